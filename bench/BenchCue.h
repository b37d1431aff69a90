#pragma once

// The main window's benchmarks' cue: a 10-second tone in channel 1's sound list, selected and
// loaded as an operator's click would leave it.

#include "BenchTone.h"

#include "mainwindow/MainForm.h"

#include "core/ChannelModel.h"
#include "core/ProgramState.h"

#include <QListWidget>
#include <QTemporaryDir>

#include <cstdio>

// False, with a line naming the benchmark, when the cue did not load.
inline bool loadCueOnChannelOne(MainForm &form, const QTemporaryDir &dir, const char *bench)
{
    const QString path = writeTone(dir.filePath(QStringLiteral("cue.wav")), 10);
    channelModel().lstSoundlist[0].rows = {{path, QStringLiteral("cue"), false}};
    form.soundListChanged(0);
    form.panel(0).lstSoundlist->setCurrentRow(0);
    if (!globals().ChannelLoaded[0]) {
        std::fprintf(stderr, "%s: the cue did not load\n", bench);
        return false;
    }
    return true;
}
