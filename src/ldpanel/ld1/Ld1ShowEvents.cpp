#include "ldpanel/ld1/Ld1Layout.h"
#include "ldpanel/ld1/Ld1Panel.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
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
        if (!channelModel().ChannelLoaded[c] && g.DM500Screen == 1)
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

int screen()
{
    return globals().DM500Screen;
}

// A channel without a sound: its row shows a question mark and no time, the sound selection
// its empty list.
void showSoundGone(Panel &panel, int c)
{
    const int n = c + 1;
    if (screen() == 1) {
        panel.DM500UpdateChannelFlags(QStringLiteral("?"), n, 0);
        if (panel.DM500HoursWidth() == 0)
            panel.DM500WriteChannelTime(QStringLiteral("--:--"), n);
        else if (panel.DM500HoursWidth() == 3)
            panel.DM500WriteChannelTime(QStringLiteral("--:--:--"), n);
    } else if (screen() == 3) {
        panel.DM500ShowSoundSelection(c, false);
    }
}

// A loaded sound's name and length on its row; a sound that failed shows none.
void showSoundSet(Panel &panel, int c)
{
    if (screen() == 1 && channelModel().ChannelLoaded[c]) {
        const int row = channelModel().lstSoundlist[std::size_t(c)].ListIndex;
        panel.DM500UpdateChannelFlags(GetSoundListColumn(c, row, 1), c + 1, 0);
        panel.DM500WriteChannelTime(LMA__Channel_GetLengthStringHMS(c), c + 1);
    } else {
        showSoundGone(panel, c);
    }
}

// The layout of four channels with their mode lines, as the settings number it.
constexpr int kLayoutWithModesSetting = 2;

// A mode's release redraws that mode and the modes it can switch off; a group's release
// (no mode) the channel's row, keeping its bar, or the group lines of its option page.
void showModesOrGroups(Panel &panel, int c, std::optional<PlayMode> mode)
{
    const int n = c + 1;
    const std::vector<int> fields = mode ? displayModeFields(*mode) : std::vector<int>{8, 9};
    switch (screen()) {
    case 1:
        if (!mode) {
            const int row = channelModel().lstSoundlist[std::size_t(c)].ListIndex;
            panel.DM500UpdateChannelFlags(GetSoundListColumn(c, row, 1), n,
                                          panel.DM500LastBarLength[std::size_t(n)]);
        } else if (settingsStore().number(SettingKey::DM500Size) == kLayoutWithModesSetting) {
            for (const int field : fields)
                panel.DM500DrawChannelModes(n, field);
        }
        break;
    case 21:
        if (panel.DM500OptionsChannel != n) {
            panel.DM500DrawChannelOptionsPage1(n, false);
            break;
        }
        for (const int field : fields)
            panel.DM500DrawChannelOptionValues(n, field);
        break;
    default:
        break;
    }
}

// The panel follows the selection: the bank that holds the channel on the main screen, the
// channel's page on the option pages.
void showSelection(Panel &panel, int c)
{
    const int n = c + 1;
    switch (screen()) {
    case 1:
        panel.DM500FollowSelectedChannel(n, true);
        panel.DM500HighlightChannel(n);
        panel.DM500DrawSelectionCursor();
        panel.DM500DrawPlayStates();
        break;
    case 21:
        if (panel.DM500OptionsChannel != n)
            panel.DM500DrawChannelOptionsPage1(n, false);
        break;
    case 22:
        if (panel.DM500OptionsChannel != n)
            panel.DM500DrawChannelOptionsPage2(n, false);
        break;
    default:
        break;
    }
}

// Option page 2 shows the output (line 1), volume (2) and pan (3); another channel's page is
// drawn for the channel.
void showStripControl(Panel &panel, int c, int line)
{
    if (screen() != 22)
        return;
    if (panel.DM500OptionsChannel == c + 1)
        panel.DM500DrawOptionsVolumePan(c + 1, line);
    else
        panel.DM500DrawChannelOptionsPage2(c + 1, false);
}

void showControlReleased(Panel &panel, int c, ChannelControl control)
{
    switch (control) {
    case ChannelControl::Select:
        showSelection(panel, c);
        return;
    case ChannelControl::Groups:
        showModesOrGroups(panel, c, std::nullopt);
        return;
    case ChannelControl::Output:
        showStripControl(panel, c, 1);
        return;
    case ChannelControl::Volume:
        showStripControl(panel, c, 2);
        return;
    case ChannelControl::Pan:
        showStripControl(panel, c, 3);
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
    QObject::connect(&events, &ShowEvents::restPositionChanged, context,
                     [&panel](int c) { panel.DM500ChannelChanged(c); });
    QObject::connect(&events, &ShowEvents::modeReleased, context, [&panel](int c, PlayMode mode) {
        if (switchedOn() && isChannel(c))
            showModesOrGroups(panel, c, mode);
    });
    QObject::connect(&events, &ShowEvents::channelControlReleased, context,
                     [&panel](int c, ChannelControl control) {
                         if (switchedOn() && isChannel(c))
                             showControlReleased(panel, c, control);
                     });
    QObject::connect(&events, &ShowEvents::channelSoundSet, context, [&panel](int c) {
        if (switchedOn() && isChannel(c))
            showSoundSet(panel, c);
    });
    QObject::connect(&events, &ShowEvents::channelEmptied, context, [&panel](int c) {
        if (switchedOn() && isChannel(c))
            showSoundGone(panel, c);
    });
    QObject::connect(&events, &ShowEvents::recallStepped, context,
                     [&panel](RecallStep step, int c, long) { showRecall(panel, step, c); });
    QObject::connect(&events, &ShowEvents::newPlaylist, context, [&panel] {
        if (switchedOn())
            panel.DM500DrawMainScreenFromFirstChannel();
    });
}

} // namespace ld1
