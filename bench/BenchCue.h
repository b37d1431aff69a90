#pragma once

// The main window's benchmarks' cue: a tone (10 seconds unless asked otherwise) in channel 1's
// sound list, selected and loaded as an operator's click would leave it.

#include "BenchTone.h"

#include "mainwindow/MainForm.h"

#include "core/ChannelModel.h"
#include "core/ProgramState.h"

#include <QListWidget>
#include <QTemporaryDir>

#include <cstdio>

// False, with a line naming the benchmark, when the cue did not load.
inline bool loadCueOnChannelOne(MainForm &form, const QTemporaryDir &dir, const char *bench,
                                int seconds = 10)
{
    const QString path = writeTone(dir.filePath(QStringLiteral("cue.wav")), seconds);
    channelModel().lstSoundlist[0].rows = {{path, QStringLiteral("cue"), false}};
    form.soundListChanged(0);
    form.panel(0).lstSoundlist->setCurrentRow(0);
    if (!channelModel().ChannelLoaded[0]) {
        std::fprintf(stderr, "%s: the cue did not load\n", bench);
        return false;
    }
    return true;
}
