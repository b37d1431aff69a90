// The overview grid under a running show, offscreen with the window shown; prints
// `name: value` lines:
//   overview_second_cpu_ms  CPU of one second of pushed writes, painted: one play-timer tick
//                           (Position, Duration and the Sound bar of 32 playing channels) and
//                           four colour-timer ticks repainting the channel column
//   overview_refill_ms      a preset recall's part: the grid emptied, 32 rows filled, one redraw
//   script_open_ms          a 240 KB rich-text script, 4,000 lines in one paragraph (soft
//                           breaks), each with a bold speaker: read into a document
//   script_shown_ms         the same script linked to the playlist with the script reader
//                           open: read, laid out and painted
// Autosizing and the progress bars are on, as at a fresh start; the touch panel, the script
// reader and the keyboard view are created and hidden, as in the program.
#include "BenchStage.h"

#include "views/OVForm.h"
#include "views/ScriptFiles.h"
#include "views/TextReader.h"
#include "views/Views.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/audiolib/AudioLib.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

namespace {

constexpr int kRate = 44100;
constexpr int kSoundSeconds = 300;
constexpr int kRuns = 30;
constexpr int kScriptLines = 4000;

// A silent mono WAV whose header claims the length; the engine reads only what it plays.
QString writeWav(const QString &path, int frames)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataBytes = quint32(frames * 2);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    f.write(QByteArray(qsizetype(dataBytes), '\0'));
    return path;
}

// The script as a word processor writes a play typed with soft line breaks: one paragraph,
// a bold name and the spoken line on each of its lines.
QString writeScript(const QString &path, int lines)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
                     "{\\colortbl;\\red0\\green0\\blue0;}\n\\pard\\f0\\fs24 ";
    static const char *const kNames[] = {"HAMLET", "OPHELIA", "HORATIO", "GERTRUDE"};
    for (int line = 0; line < lines; ++line) {
        rtf += "{\\b ";
        rtf += kNames[line % 4];
        rtf += ":} Line ";
        rtf += QByteArray::number(line + 1);
        rtf += " of the play, as the cue sheet has it.\\line\n";
    }
    rtf += "}\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size())
        return {};
    return path;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    chooseOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!startOfflineStage(dir, "bench_views"))
        return 1;

    Views views;
    views.textReader();
    views.SetOverviewDefault();
    views.ResetOverviewColumns();
    settingsStore().setFlag(SettingKey::ShowProgress, true);
    OVForm &window = views.overviewWindow();
    window.resize(1600, 900);
    window.show();

    const QString path = writeWav(dir.filePath(QStringLiteral("cue.wav")), kSoundSeconds * kRate);
    for (int c = 0; c < kChannelCount; ++c) {
        SoundList &list = channelModel().lstSoundlist[c];
        list.rows = {{path, QStringLiteral("Cue %1 of the second act").arg(c + 1), false}};
        list.ListIndex = 0;
        if (!LMA__Channel_Load_Sound(c, path)) {
            std::fprintf(stderr, "bench_views: channel %d did not load\n", c + 1);
            return 1;
        }
        channelModel().ChannelLoaded[c] = true;
        views.OverviewFillRow(c + 1);
    }
    settle();

    // One second of the show as the timers push it.
    const QColor play = settingsStore().colour(SettingKey::ButtonColorPlayNew);
    const QColor end = settingsStore().colour(SettingKey::ButtonColorEnd);
    double secondMs = 0;
    for (int s = 1; s <= kRuns; ++s) {
        const double start = cpuMs();
        for (int c = 0; c < kChannelCount; ++c) {
            const int position = (s + c) % kSoundSeconds;
            views.setOverviewCell(c, OverviewColPosition, SecondsToTimeString(position));
            views.setOverviewCell(c, OverviewColDuration,
                                  SecondsToTimeString(kSoundSeconds - position));
            views.setOverviewProgress(c, position * 100 / kSoundSeconds);
        }
        QCoreApplication::processEvents();
        for (int tick = 0; tick < 4; ++tick) {
            for (int c = 0; c < kChannelCount; ++c)
                views.playStatePainted(c, (tick + c) % 2 ? 1 : 4, (tick + c) % 2 ? play : end);
            QCoreApplication::processEvents();
        }
        secondMs += cpuMs() - start;
    }

    double refillMs = 0;
    for (int run = 0; run < kRuns; ++run) {
        const double start = cpuMs();
        views.OverviewClearCells();
        views.setOverviewRedraw(false);
        for (int c = 0; c < kChannelCount; ++c)
            views.OverviewFillRow(c + 1);
        views.setOverviewRedraw(true);
        QCoreApplication::processEvents();
        refillMs += cpuMs() - start;
    }

    std::printf("overview_second_cpu_ms: %.2f\n", secondMs / kRuns);
    std::printf("overview_refill_ms: %.2f\n", refillMs / kRuns);
    views.overviewWindow().hide();

    const QString script = writeScript(dir.filePath(QStringLiteral("script.rtf")), kScriptLines);
    if (script.isEmpty()) {
        std::printf("script_open_ms: skipped (the script could not be written)\n");
        std::printf("script_shown_ms: skipped (the script could not be written)\n");
    } else {
        // The file read into a document as Open... and a playlist's link read it.
        QTextDocument document;
        QString error;
        QElapsedTimer open;
        open.start();
        const bool read = readScript(script, ScriptType::RichText, document, &error);
        const double openMs = double(open.nsecsElapsed()) * 1e-6;
        if (!read || document.characterCount() < kScriptLines * 40)
            std::printf("script_open_ms: skipped (the script did not read)\n");
        else
            std::printf("script_open_ms: %.1f\n", openMs);

        // Linked as a playlist links it, with the reader open: read, laid out and painted.
        views.showTextReader();
        settle();
        globals().TextFilePath = dir.path() + QLatin1Char('/');
        globals().TextFileName = QStringLiteral("script.rtf");
        QElapsedTimer shown;
        shown.start();
        views.textReaderScriptChanged();
        settle();
        const double shownMs = double(shown.nsecsElapsed()) * 1e-6;
        if (views.textReaderPlainText().size() < kScriptLines * 40)
            std::printf("script_shown_ms: skipped (the reader did not show the script)\n");
        else
            std::printf("script_shown_ms: %.1f\n", shownMs);
        views.textReader().hide();
    }
    LMA__Shutdown();
    return 0;
}
