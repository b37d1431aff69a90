#include "panels/PanelShowEvents.h"

#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1HotkeyScreen.h"
#include "panels/lr1/Lr1MainScreen.h"
#include "panels/lr1/Lr1Menu.h"
#include "panels/lr1/Lr1SoundBox.h"

#include "audio/LMAEngine.h"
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
void showTime(int c, const ShownTime &time)
{
    if (!inUse())
        return;
    const bool playing = time.cause == ShownTime::Playing;
    const int mode = playing ? 2 : 3;
    const int position = playing ? 0 : time.seconds;
    if (hotkeys()) {
        EA9710DrawHotkeyProgressBar(c + 1, mode, position);
    } else {
        EA9710DrawSoundTime(time.position, c + 1);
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

void followShowEvents(QObject *context)
{
    ShowEvents &events = showEvents();
    QObject::connect(&events, &ShowEvents::runStateChanged, context, &showRunState);
    QObject::connect(&events, &ShowEvents::timesChanged, context, &showTime);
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
    QObject::connect(&events, &ShowEvents::recallStepped, context, &showRecall);
    QObject::connect(&events, &ShowEvents::playlistLoading, context, [] {
        // The play list on the main screen shows the load going on.
        if (inUse() && EA9710Display().EA9710Screen == 1)
            EA9710DrawPlayList();
    });
    QObject::connect(&events, &ShowEvents::newPlaylist, context, &showNewPlaylist);
}

} // namespace lr1
