#include "panels/PanelShowEvents.h"

#include "panels/lr2/EA408Display.h"
#include "panels/lr2/Lr2MainScreen.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/ShowEvents.h"

namespace lr2 {

namespace {

bool inUse()
{
    return comModeIs("LR-2");
}

// The panel has a row for each of the first eight channels.
bool hasRow(int c)
{
    return inUse() && c >= 0 && c < 8;
}

// The row shows the selected sound's name, marked while it plays; a stopped channel shows
// its length.
void showRunState(int c, RunState state)
{
    if (!hasRow(c))
        return;
    const bool playing = state == RunState::Started || state == RunState::Resumed;
    EA408DrawSoundLine(GetSoundListColumn(c, channelModel().lstSoundlist[c].ListIndex, 1), c + 1,
                       playing);
    if (state == RunState::Stopped)
        EA408DrawSoundTime(LMA__Channel_GetLengthStringHMS(c), c + 1);
}

void showRecall(RecallStep step)
{
    if (!inUse())
        return;
    if (step == RecallStep::Starting) {
        EA408ShowMessage(QStringLiteral(" Loading Preset - please wait...       "), 500);
    } else if (step == RecallStep::Finished) {
        EA408DrawPresetListFrame(false);
        EA408RedrawScreen();
    }
}

} // namespace

void followShowEvents(QObject *context)
{
    ShowEvents &events = showEvents();
    QObject::connect(&events, &ShowEvents::runStateChanged, context, &showRunState);
    QObject::connect(&events, &ShowEvents::positionChanged, context,
                     [](int c, const ChannelPosition &at) {
                         // The clock's readings and the global roll; a channel moved
                         // otherwise shows at the clock's next reading.
                         const bool timed = at.cause == ChannelPosition::Playing ||
                                            at.cause == ChannelPosition::Rolled;
                         if (timed && hasRow(c))
                             EA408DrawSoundTime(channelTimes(at.seconds, at.length).elapsed, c + 1);
                     });
    // A channel's sound, modes or groups changed, or its sounds went: its row follows.
    const auto showChannel = [](int c) {
        if (inUse())
            drawChannelLine(c);
    };
    QObject::connect(&events, &ShowEvents::modeReleased, context,
                     [showChannel](int c, PlayMode) { showChannel(c); });
    QObject::connect(&events, &ShowEvents::channelControlReleased, context,
                     [showChannel](int c, ChannelControl control) {
                         if (control == ChannelControl::Groups)
                             showChannel(c);
                     });
    QObject::connect(&events, &ShowEvents::channelSoundSet, context, showChannel);
    QObject::connect(&events, &ShowEvents::channelEmptied, context, showChannel);
    QObject::connect(&events, &ShowEvents::recallStepped, context,
                     [](RecallStep step, int, long) { showRecall(step); });
    QObject::connect(&events, &ShowEvents::newPlaylist, context, [] {
        if (inUse())
            EA408DrawPresetListFrame(true);
    });
}

} // namespace lr2
