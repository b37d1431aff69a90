#pragma once

#include "EngineFixture.h"
#include "OverviewCells.h"

#include "audio/Playback.h"
#include "audio/StartOffsets.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/DisplayPanelSeam.h"
#include "core/seams/PanelsSeam.h"
#include "core/seams/TriggersSeam.h"
#include "core/seams/ViewsSeam.h"
#include "support/MovedPosition.h"
#include "support/SelectedChannel.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

#include <string>

// A list as one readable text, for comparisons whose failures should say what differed.
inline std::string text(const QStringList &list)
{
    return list.join(QStringLiteral(", ")).toStdString();
}

// Stands in for every view and output the transport tells of a change. Play-state
// notifications go into one ordered list of short tokens; the displays keep their last value.
// What the show's changes tell the panels goes into a list of its own, with the sound the
// channel has selected at that moment: "Started 3 Sound 0", "jumped 5".
// Sounds load through the channel's sound (audio/ChannelSound.h), which this counts.
class TransportRecorder final : public MainWindowSeam,
                                public ViewsSeam,
                                public TriggersSeam,
                                public PanelsSeam,
                                public DisplayPanelSeam
{
public:
    QStringList events;
    QMap<int, int> slider;                 // by channel; -1 = its minimum
    QMap<int, QString> pos, dur, tile;
    QMap<int, int> tilePercent, progress, soundChanges;
    QMap<int, bool> marker;
    QMap<QPair<int, int>, QString> cells;  // channel, logical column
    QList<int> selected;                   // channels the main window was asked to select
    QStringList keys;                      // "down 65 1", "up 65 1"
    QStringList runs;

    TransportRecorder()
    {
        QObject::connect(&showEvents(), &ShowEvents::runStateChanged, &m_following,
                         [this](int c, RunState state) {
                             static const char *const names[] = {"Started", "Resumed", "Paused",
                                                                 "Stopped", "Silenced"};
                             const QString name =
                                 GetSoundListColumn(c, channelModel().lstSoundlist[c].ListIndex, 1);
                             runs << QString("%1 %2 %3")
                                         .arg(QLatin1String(names[int(state)]))
                                         .arg(c + 1)
                                         .arg(name)
                                         .trimmed();
                         });
        QObject::connect(&showEvents(), &ShowEvents::soundJumped, &m_following,
                         [this](int c) { runs << QString("jumped %1").arg(c + 1); });
        ShowEvents &e = showEvents();
        QObject::connect(&e, &ShowEvents::soundChanged, &m_following,
                         [this](int c, const SoundChange &) { ++soundChanges[c]; });
        QObject::connect(&e, &ShowEvents::playLookChanged, &m_following,
                         [this](int, PlayLook look) {
                             static const char *const names[] = {"", "ON", "OFF", "PAUSE", "END"};
                             events << names[int(look)];
                         });
        followMovedPosition(
            m_following,
            [this](int c, const QString &p, const QString &d) {
                pos[c] = p;
                if (!d.isNull())
                    dur[c] = d;
            },
            [this](int c, int percent) { slider[c] = percent; });
        // The main window's mark of a start offset.
        QObject::connect(&e, &ShowEvents::startOffsetChanged, &m_following,
                         [this](int c, qint32 offset) { marker[c] = offset >= 1; });
        followOverviewCells(m_following, cells);
        QObject::connect(&e, &ShowEvents::logRowStarted, &m_following,
                         [this](int) { events << "LOG"; });
        QObject::connect(&e, &ShowEvents::soundLogged, &m_following,
                         [this](int) { events << "LOGEVENT"; });
        followRowPosition(m_following, {cells, &progress, &tile, &tilePercent});
        followSelection(m_following, [this](int oneBased) { selected << oneBased; });
        QObject::connect(&showEvents(), &ShowEvents::restPositionChanged, &m_following,
                         [this](int) { events << "LD1row"; });
    }

    // Main window
    void Form_KeyDown(int code, int shift) override { keys << QString("down %1 %2").arg(code).arg(shift); }
    void Form_KeyUp(int code, int shift) override
    {
        keys << QString("up %1 %2").arg(code).arg(shift);
    }
    // Triggers
    void SetGPOByFunction(int, int state) override { events << (state ? "GPO+" : "GPO-"); }
    void MidiOutNoteOn(int) override { events << "NOTE+"; }
    void MidiOutNoteOff(int) override { events << "NOTE-"; }
    // Panels

private:
    QObject m_following;   // the connections to the show's changes, as long as the recorder
};

// Installs the recorder as every seam the transport speaks to; nullptr takes it out again.
inline void installRecorder(TransportRecorder *r)
{
    seams().install(static_cast<MainWindowSeam *>(r));
    seams().install(static_cast<ViewsSeam *>(r));
    seams().install(static_cast<TriggersSeam *>(r));
    seams().install(static_cast<PanelsSeam *>(r));
    seams().install(static_cast<DisplayPanelSeam *>(r));
}

// The transport over the in-memory library: one device, sounds known to the library by path,
// every view recorded.
class TransportTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        startWithOneDevice();
        settingsStore().resetToDefaults();
        resetChannelModel();
        resetOffsetsWindow();
        installRecorder(&views);
        // The engine's events reach the transport as the program hands them on.
        engineEvents = std::make_unique<EngineEvents>();
    }
    void TearDown() override
    {
        engineEvents.reset();
        installRecorder(nullptr);
        resetChannelModel();
        EngineTest::TearDown();
    }

    // Loads a sound of `frames` stereo frames at 44100 Hz on channel c, as the main window does.
    void load(int c, const QString &path, std::int64_t frames = 30 * 44100)
    {
        addFile(path.toStdString(), 2, frames);
        ASSERT_TRUE(LMA__Channel_Load_Sound(c, path));
        channelModel().ChannelLoaded[c] = true;
    }
    // A sound list of `count` sounds with row `selected` loaded. The files are on disk (empty),
    // as a load asks for them there before the library opens them.
    void loadList(int c, int count, int selected = 0)
    {
        SoundList &list = channelModel().lstSoundlist[c];
        for (int i = 0; i < count; ++i) {
            const QString path = soundDir.filePath(QString("%1-%2.wav").arg(c).arg(i));
            QFile(path).open(QIODevice::WriteOnly);
            addFile(path.toStdString(), 2, 30 * 44100);
            list.rows.push_back({path, QString("Sound %1").arg(i), false});
        }
        list.ListIndex = selected;
        load(c, list.rows[selected].path);
    }
    // Every event the library has queued reaches the transport.
    void deliver() { lib->deliverEvents(); }
    std::int64_t frames(int c) { return fakeStream(c).position / 4; }
    audiolib::PlayState state(int c) { return fakeStream(c).state; }
    PlayModes &modes(int c) { return channelModel().modes[c]; }
    ChannelAudioRecord &rec(int c) { return lmaEngine().ChannelAudio[c]; }

    TransportRecorder views;
    std::unique_ptr<EngineEvents> engineEvents;
    QTemporaryDir soundDir;
};
