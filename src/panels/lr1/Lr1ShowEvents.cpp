#include "panels/PanelShowEvents.h"

#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1HotkeyScreen.h"
#include "panels/lr1/Lr1MainScreen.h"
#include "panels/lr1/Lr1Menu.h"
#include "panels/lr1/Lr1SoundBox.h"
#include "panels/lr1/Lr1TextReader.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"

namespace lr1 {

namespace {

bool inUse()
{
    return comModeIs("LR-1");
}

bool hotkeys()
{
    return settingsStore().flag(SettingKey::HotkeyMode);
}

// A playing channel's number (or hot key) is inverted; a stopped one shows its length and
// an empty bar.
void showRunState(int c, RunState state)
{
    if (!inUse())
        return;
    const bool playing = state == RunState::Started || state == RunState::Resumed;
    if (hotkeys())
        EA9710InvertHotkeyNumber(c + 1, playing);
    else
        EA9710InvertSoundNumber(c + 1, playing);
    if (state != RunState::Stopped)
        return;
    if (hotkeys()) {
        EA9710DrawHotkeyProgressBar(c + 1, 1, 0);
    } else {
        EA9710DrawSoundTime(LMA__Channel_GetLengthStringHMS(c), c + 1);
        EA9710DrawProgressBar(c + 1, 1, 0);
    }
}

// The bar follows the play position (mode 2) or stands where the roll put it (mode 3).
// The panel draws the clock's readings and the global roll; a channel moved otherwise shows
// at the clock's next reading.
bool drawsTime(const ChannelPosition &at)
{
    return at.cause == ChannelPosition::Playing || at.cause == ChannelPosition::Rolled;
}

void showTime(int c, const ChannelPosition &at)
{
    if (!inUse() || !drawsTime(at))
        return;
    const bool playing = at.cause == ChannelPosition::Playing;
    const int mode = playing ? 2 : 3;
    const int position = playing ? 0 : at.seconds;
    if (hotkeys()) {
        EA9710DrawHotkeyProgressBar(c + 1, mode, position);
    } else {
        EA9710DrawSoundTime(channelTimes(at.seconds, at.length).elapsed, c + 1);
        EA9710DrawProgressBar(c + 1, mode, position);
    }
}

// The keys are ignored from the start of a recall to its end; busy is what this recall set.
bool g_recallBusy = false;

void showRecall(RecallStep step, int c, long textLine)
{
    switch (step) {
    case RecallStep::Starting:
        g_recallBusy = inUse();
        if (g_recallBusy)
            EA9710Display().EA9710Busy = true;
        return;
    case RecallStep::ChannelStarting:
        if (inUse())
            EA9710ShowMessageBox(QStringLiteral("Loading Preset -"),
                                 QStringLiteral("Channel %1").arg(c + 1), 0, c == 0);
        return;
    case RecallStep::ChannelDone:
        return;
    case RecallStep::Finished:
        if (!inUse())
            return;
        clearPanelSelection();
        if (hotkeys()) {
            EA9710ShowMessageBox(QStringLiteral("Loading Hotkeys..."), QString(), 0, true);
            EA9710RedrawHotkeyScreen();
        } else {
            EA9710RedrawScreen();
            EA9710GetSoundOptions();
            EA9710DrawSceneList();
        }
        if (textLine >= 0)
            EA9710Display().EA9710TextTopLine = textLine;
        return;
    case RecallStep::Ended:
        if (g_recallBusy)
            EA9710Display().EA9710Busy = false;
        g_recallBusy = false;
        return;
    }
}

// An emptied channel shows no name and no time.
void showEmptied(int c)
{
    if (!inUse())
        return;
    const int n = c + 1;
    const int screen = EA9710Display().EA9710Screen;
    if (screen == 1) {
        EA9710DrawSoundName(QString(), n);
        EA9710DrawSoundTime(QStringLiteral("     "), n);
    } else if (screen == 7) {
        EA9710DrawHotkeyFunction(n);
    }
    // The redrawn cell may cross the frame of the selected hotkey cell.
    if (const int cell = EA9710Display().EA9710HotkeyCell; cell > 0)
        EA9710DrawHotkeySelectionFrame(cell, false);
}

// The sound setting screen's line of each control: 14 output, 11 volume, 12 pan.
void showControlReleased(int c, ChannelControl control)
{
    switch (control) {
    case ChannelControl::Groups:
        showChannelChanged(c);
        return;
    case ChannelControl::Output:
    case ChannelControl::Volume:
    case ChannelControl::Pan:
        if (soundBoxShows(c)) {
            const int line = control == ChannelControl::Output   ? 14
                             : control == ChannelControl::Volume ? 11
                                                                 : 12;
            EA9710DrawSoundSettingOptions(line, c);
        }
        return;
    case ChannelControl::Select:
        return;
    }
}

void showNewPlaylist()
{
    if (!inUse())
        return;
    if (hotkeys()) {
        EA9710ShowMessageBox(QStringLiteral("Initializing Hotkeys..."), QString(), 0, true);
        EA9710RedrawHotkeyScreen();
    } else {
        EA9710RedrawScreen();
    }
}

} // namespace

void showChannelChanged(int channel)
{
    if (!inUse() || channel < 0 || channel >= kChannelCount)
        return;
    switch (EA9710Display().EA9710Screen) {
    case 1:
        if (channel >= 8)
            return;
        drawColumnSound(channel);
        // Modes and groups change here too: the column's letters follow (layouts 2 and 4).
        drawColumnOptions(channel + 1);
        break;
    case 2:
        // The box shows this channel: its modes, groups and sounds follow.
        if (soundBoxShows(channel)) {
            for (int line = 2; line <= 10; ++line)
                EA9710DrawSoundSettingOptions(line, channel);
            EA9710DrawSoundSettingSoundList(channel);
        }
        break;
    case 7:
        drawHotkeyCellSound(channel);
        break;
    default:
        break;
    }
}

void followShowEvents(QObject *context)
{
    ShowEvents &events = showEvents();
    QObject::connect(&events, &ShowEvents::runStateChanged, context, &showRunState);
    QObject::connect(&events, &ShowEvents::positionChanged, context, &showTime);
    QObject::connect(&events, &ShowEvents::soundJumped, context, [](int c) {
        if (soundBoxShows(c))
            EA9710DrawSoundSettingSoundList(c);
    });
    QObject::connect(&events, &ShowEvents::channelSettingsChanged, context,
                     [](int c, ChannelSetting what) {
                         // Line 13 of the sound setting screen is the varispeed.
                         if (what == ChannelSetting::VariSpeed && soundBoxShows(c))
                             EA9710DrawSoundSettingOptions(13, c);
                     });
    QObject::connect(&events, &ShowEvents::modeReleased, context,
                     [](int c, PlayMode) { showChannelChanged(c); });
    QObject::connect(&events, &ShowEvents::channelControlReleased, context, &showControlReleased);
    QObject::connect(&events, &ShowEvents::channelSoundSet, context, &showChannelChanged);
    QObject::connect(&events, &ShowEvents::channelEmptied, context, &showEmptied);
    QObject::connect(&events, &ShowEvents::recallStepped, context, &showRecall);
    QObject::connect(&events, &ShowEvents::playlistLoading, context, [] {
        // The play list on the main screen shows the load going on.
        if (inUse() && EA9710Display().EA9710Screen == 1)
            EA9710DrawPlayList();
    });
    QObject::connect(&events, &ShowEvents::newPlaylist, context, &showNewPlaylist);
}

void followScript(QObject *context)
{
    ShowEvents &events = showEvents();
    QObject::connect(&events, &ShowEvents::scriptChanged, context, [] {
        // A linked text that is missing gives the panel nothing to show.
        const ProgramState &g = globals();
        if (FileExists(g.TextFilePath + g.TextFileName))
            EA9710TextReaderLink(panelTextName(g.TextFileName));
    });
    QObject::connect(&events, &ShowEvents::scriptCleared, context,
                     [](bool) { EA9710TextReaderClear(); });
}

} // namespace lr1
