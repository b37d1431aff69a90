#pragma once

#include "support/FakeAudioLib.h"
#include "support/SelectedChannel.h"
#include "support/ShowHelpers.h"

#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "audio/StartOffsets.h"
#include "core/ChannelModel.h"
#include "core/Diagnostics.h"
#include "core/OverviewLayoutState.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/PanelsSeam.h"
#include "core/seams/PleaseWaitSeam.h"
#include "core/seams/ViewsSeam.h"
#include "platform/ui/ScriptedUi.h"
#include "presets/PlaylistReading.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneMemory.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QMap>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Whole files as bytes: written files are compared byte for byte.
inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The paths of a channel's sound list, in order.
inline QStringList soundPaths(int channel)
{
    QStringList paths;
    for (const SoundRow &row : channelModel().lstSoundlist[channel].rows)
        paths << row.path;
    return paths;
}

// The paths behind the entries of the recent playlists, in order.
inline QStringList recentPaths()
{
    QStringList out;
    for (int i = 0; i < recentPlaylists().ListCount(); ++i)
        out << recentPlaylists().PlaylistPaths[i];
    return out;
}

// Records what the presets tell the windows, and lets a test act inside a recall.
class PresetWindows final : public MainWindowSeam,
                            public ViewsSeam,
                            public PleaseWaitSeam,
                            public PanelsSeam
{
public:
    std::vector<bool> sceneFrame; // the preset frames enabled, in order
    std::vector<bool> busyCursor;
    std::vector<int> selectedChannels; // selectChannel, one-based
    std::vector<int> clickedLists;     // the channels whose selected sound was loaded
    std::vector<bool> overviewRedraw;
    std::vector<bool> panelBusy;       // a recall's start (true) and end told to the panels

    PresetWindows()
    {
        QObject::connect(&showEvents(), &ShowEvents::recallStepped, &m_following,
                         [this](RecallStep step, int, long) {
                             if (step == RecallStep::Starting || step == RecallStep::Ended)
                                 panelBusy.push_back(step == RecallStep::Starting);
                         });
        ShowEvents &e = showEvents();
        QObject::connect(
            &e, &ShowEvents::soundChanged, &m_following,
            [this](int channel, const SoundChange &) { clickedLists.push_back(channel); });
        followSelection(m_following,
                        [this](int oneBased) { selectedChannels.push_back(oneBased); });
        QObject::connect(&e, &ShowEvents::recallRunning, &m_following,
                         [this](bool running) { sceneFrame.push_back(!running); });
        QObject::connect(&e, &ShowEvents::channelsRefilling, &m_following,
                         [this](RefillCause, bool refilling) {
                             overviewRedraw.push_back(!refilling);
                             if (!refilling && onOverviewRedrawOn)
                                 onOverviewRedrawOn();
                         });
        // The overview's status texts, as the views write them.
        QObject::connect(
            &e, &ShowEvents::presetSelected, &m_following,
            [this](const QString &name) { presetStatus = "Preset: " + name.trimmed() + "   "; });
        QObject::connect(&e, &ShowEvents::playlistNamed, &m_following, [this](const QString &name) {
            playlistStatus = "Playlist: " + name + "   ";
        });
        // What the reader read of a layout block is found broken once it is told.
        QObject::connect(&e, &ShowEvents::overviewLayoutRead, &m_following, [this] {
            if (layoutRefused)
                overviewLayoutState().PlaylistLayout.complete = false;
        });
    }
    int presetListChanges = 0;
    bool waitShown = false;
    int progress = -1;
    QString presetStatus;
    QString playlistStatus;
    std::function<void(int)> onLabelChannel;
    std::function<void()> onOverviewRedrawOn;
    std::function<void()> onPresetListChanged;

    QMap<int, QString> cueCaptions; // lblMTCstart per channel
    void setMTCStartCaption(int channel, const QString &text) override
    {
        cueCaptions[channel] = text;
    }
    void setBusyCursor(bool busy) override { busyCursor.push_back(busy); }
    void presetListChanged() override
    {
        ++presetListChanges;
        if (onPresetListChanged)
            onPresetListChanged();
    }
    void LabelChannel(int channel) override
    {
        if (onLabelChannel)
            onLabelChannel(channel);
    }
    void show(bool) override { waitShown = true; }
    void setProgress(int value) override { progress = value; }
    void hide() override { waitShown = false; }
    // A layout block that a check of the file let pass is found bad as it is read.
    bool layoutRefused = false;

private:
    QObject m_following;   // the connections to the show's changes, as long as the recorder
};

// A fresh program state with the engine over the in-memory library, one output device, the
// windows recorded and message boxes answered.
class PresetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        resetTransportState();
        resetChannelModel();
        resetSceneMemory();
        LoadedFileFormat() = 0;
        clearRecentPlaylists();
        resetLMAEngine();
        resetOffsetsWindow();
        globals().Language = "english";
        settingsStore().resetToDefaults();
        auto owned = std::make_unique<FakeAudioLib>();
        lib = owned.get();
        setAudioLib(std::move(owned));
        setEngineExitHook([] {});
        seams().install(static_cast<MainWindowSeam *>(&windows));
        seams().install(static_cast<ViewsSeam *>(&windows));
        seams().install(static_cast<PleaseWaitSeam *>(&windows));
        seams().install(static_cast<PanelsSeam *>(&windows));
        systemWindow()->lstDebug->clear();
        systemWindow()->chkShowAudioDebug->setChecked(true);
    }
    void TearDown() override
    {
        seams().install(static_cast<MainWindowSeam *>(nullptr));
        seams().install(static_cast<ViewsSeam *>(nullptr));
        seams().install(static_cast<PleaseWaitSeam *>(nullptr));
        seams().install(static_cast<PanelsSeam *>(nullptr));
        setEngineExitHook({});
        resetLMAEngine();
    }

    void startEngine()
    {
        lib->addDevice(1, "Speakers");
        lib->addDevice(2, "Headphones");
        LMA__Start();
        systemWindow()->lstDebug->clear();
    }
    // A sound loaded on the channel, as the sound list's handler would leave it.
    void loadSound(int c)
    {
        const std::string path = "/sounds/channel" + std::to_string(c) + ".wav";
        lib->files[path] = FakeAudioLib::File{2, 44100, 44100 * 30, 16};
        ASSERT_TRUE(LMA__Channel_Load_Sound(c, QString::fromStdString(path)));
        channelModel().ChannelLoaded[c] = true;
    }

    TempConfig config;
    ui::ScriptedUi ui;
    PresetWindows windows;
    FakeAudioLib *lib = nullptr;
};
