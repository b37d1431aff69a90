#include "ldpanel/ld1/Ld1Panel.h"

#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"

#include <QObject>

namespace ld1 {

namespace {

bool switchedOn()
{
    return settingsStore().flag(SettingKey::DM500Enabled);
}

// A recall draws the main screen from the first channel, each channel as it comes (an unloaded
// one with its flags and time), and the selection at its end.
void showRecall(Panel &panel, RecallStep step, int c)
{
    if (!switchedOn())
        return;
    ProgramState &g = globals();
    switch (step) {
    case RecallStep::Starting:
        g.DM500Screen = 1;
        panel.DM500RecallStarting();
        return;
    case RecallStep::ChannelDone:
        if (!g.ChannelLoaded[c] && g.DM500Screen == 1)
            panel.DM500ShowChannelUnloaded(c);
        return;
    case RecallStep::Finished:
        panel.DM500RecallFinished();
        return;
    case RecallStep::ChannelStarting:
    case RecallStep::Ended:
        return;
    }
}

} // namespace

void followShowEvents(QObject *context, Panel &panel)
{
    ShowEvents &events = showEvents();
    // A press marks the channel playing, a pause paused; a stop redraws its row instead, and
    // the global transport leaves the marks as they are.
    QObject::connect(&events, &ShowEvents::runStateChanged, context,
                     [&panel](int c, RunState state) {
                         if (!switchedOn())
                             return;
                         if (state == RunState::Started)
                             panel.DM500FlashPlayState(c + 1, false);
                         else if (state == RunState::Paused)
                             panel.DM500FlashPlayState(c + 1, true);
                     });
    // The colour timer's flash: the number's live field.
    QObject::connect(&events, &ShowEvents::playFlashed, context, [&panel](int c, bool lit) {
        if (switchedOn())
            panel.DM500FlashPlayState(c + 1, lit);
    });
    QObject::connect(&events, &ShowEvents::channelRedrawn, context,
                     [&panel](int c) { panel.DM500ChannelChanged(c); });
    QObject::connect(&events, &ShowEvents::recallStepped, context,
                     [&panel](RecallStep step, int c, long) { showRecall(panel, step, c); });
    QObject::connect(&events, &ShowEvents::newPlaylist, context, [&panel] {
        if (switchedOn())
            panel.DM500DrawMainScreenFromFirstChannel();
    });
}

} // namespace ld1
