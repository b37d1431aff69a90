/*
 * Holds the one channel model and the commands that change it. Each command checks the channel,
 * writes the model, then emits channelSettingsChanged on showEvents with the setting that changed,
 * and the views follow. modeFlag maps each PlayMode to its flag in PlayModes, so setPlayMode can
 * switch any mode and the modes it excludes. Group writes pass through setGroup, which holds the 0
 * to 8 range. Presets leave through storeChannelState and come back through recallChannelState,
 * with the groups turned into their texts and back.
 */
#include "core/ChannelModel.h"

#include "core/ProgramState.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
ChannelModel g_model;
}

ChannelModel &channelModel()
{
    return g_model;
}

void resetChannelModel()
{
    // A fresh model puts every array back to its defaults: no rows, ListIndex -1, all modes off,
    // groups 0, and the unwritten note in black.
    g_model = ChannelModel{};
}

QString GetSoundListColumn(int channel, int row, int column)
{
    if (channel < 0 || channel >= kChannelCount)
        return {};
    const SoundList &list = g_model.lstSoundlist[channel];
    // Checked against the list's own count, so a channel with an empty list gives "" for every
    // row.
    if (row < 0 || row >= list.ListCount())
        return {};
    switch (column) {
    case 0: return list.rows[row].path;
    case 1: return list.rows[row].name;
    default: return {};
    }
}

bool &modeFlag(PlayModes &modes, PlayMode mode)
{
    switch (mode) {
    case PlayMode::Restart: return modes.restart;
    case PlayMode::Loop: return modes.loop;
    case PlayMode::Pause: return modes.pause;
    case PlayMode::Hold: return modes.hold;
    case PlayMode::Jump: return modes.jump;
    case PlayMode::Rollback: return modes.rollback;
    case PlayMode::Autostart: break;
    }
    // Autostart breaks out to here, and so does any value outside the enum, so every path returns
    // a flag.
    return modes.autostart;
}

bool modeFlag(const PlayModes &modes, PlayMode mode)
{
    // The cast only shares the mapping; the flag is read through the reference and never written.
    return modeFlag(const_cast<PlayModes &>(modes), mode);
}

namespace {

void showModes(int channel)
{
    emit showEvents().channelSettingsChanged(channel, ChannelSetting::Modes);
}

void showGroups(int channel)
{
    emit showEvents().channelSettingsChanged(channel, ChannelSetting::Groups);
}

bool setGroup(std::array<int, kChannelCount> &groups, int channel, int group)
{
    CHECK_OR(isChannel(channel), return false);
    if (group < 0 || group > kMaxGroup)
        return false;
    groups[channel] = group;
    showGroups(channel);
    return true;
}

} // namespace

void setPlayMode(int channel, PlayMode mode, bool on)
{
    CHECK_OR(isChannel(channel), return);
    bool &flag = modeFlag(g_model.modes[channel], mode);
    // Setting a mode to the value it already has stops here, without telling the views.
    if (flag == on)
        return;
    flag = on;
    showModes(channel);
    // Only switching a mode on excludes others, and switching off calls nothing more, so the
    // recursion is one level deep. Example: hold switched on while restart and autostart are on
    // gives three Modes notifications: hold, then restart off, then autostart off.
    if (!on)
        return;
    switch (mode) {
    case PlayMode::Restart:
        setPlayMode(channel, PlayMode::Pause, false);
        setPlayMode(channel, PlayMode::Hold, false);
        setPlayMode(channel, PlayMode::Jump, false);
        break;
    case PlayMode::Pause:
    case PlayMode::Jump:
        setPlayMode(channel, PlayMode::Restart, false);
        break;
    case PlayMode::Hold:
        setPlayMode(channel, PlayMode::Restart, false);
        setPlayMode(channel, PlayMode::Autostart, false);
        break;
    case PlayMode::Autostart:
        setPlayMode(channel, PlayMode::Hold, false);
        break;
    case PlayMode::Loop:
    case PlayMode::Rollback:
        break;
    }
}

void setPlayModeAllChannels(PlayMode mode, bool on)
{
    for (int c = 0; c < kChannelCount; ++c)
        setPlayMode(c, mode, on);
}

QString groupText(int group)
{
    // Out-of-range values also show as none, so 9 and -1 both give "---".
    if (group <= 0 || group > kMaxGroup)
        return QStringLiteral("---");
    return QString::number(group);
}

int groupFromText(const QString &text)
{
    // Only the leading digits count. "3abc" gives 3, "---" and "-1" give 0, and "12" gives -1. A
    // run of digits too long for an int fails toInt and also gives -1.
    int end = 0;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    if (end == 0)
        return 0;
    bool ok = false;
    const int group = text.left(end).toInt(&ok);
    return ok && group <= kMaxGroup ? group : -1;
}

bool setPlayGroup(int channel, int group)
{
    return setGroup(g_model.ChannelPlayGroup, channel, group);
}

bool setStopGroup(int channel, int group)
{
    return setGroup(g_model.ChannelStopGroup, channel, group);
}

void clearOtherGroup(int channel, bool playGroupTouched)
{
    CHECK_OR(isChannel(channel), return);
    // The opposite kind of group: touching the play group clears the stop group, and the reverse.
    auto &other = playGroupTouched ? g_model.ChannelStopGroup : g_model.ChannelPlayGroup;
    // An empty group is skipped, so no needless Groups notification is sent.
    if (other[channel] != 0)
        setGroup(other, channel, 0);
}

QString channelInfoCaption(const QString &text)
{
    // Compared with the stored English text, so only the unwritten note is translated.
    return text == QLatin1String(kUnwrittenChannelInfo)
               ? QCoreApplication::translate("MainForm", "Channel Info")
               : text;
}

void setChannelInfoText(int channel, const QString &text)
{
    CHECK_OR(isChannel(channel), return);
    g_model.info[channel].text = text;
    emit showEvents().channelSettingsChanged(channel, ChannelSetting::Info);
}

void setChannelInfoColour(int channel, const QColor &colour)
{
    CHECK_OR(isChannel(channel), return);
    g_model.info[channel].colour = colour;
    emit showEvents().channelSettingsChanged(channel, ChannelSetting::Info);
}

ChannelState storeChannelState(int channel)
{
    ChannelState s;
    // An invalid channel gives the default state: no modes, both groups "---", an empty note in
    // black and no row.
    CHECK_OR(isChannel(channel), return s);
    s.modes = g_model.modes[channel];
    s.playGroup = groupText(g_model.ChannelPlayGroup[channel]);
    s.stopGroup = groupText(g_model.ChannelStopGroup[channel]);
    // A note longer than 50 characters comes back cut short after a recall.
    s.info = g_model.info[channel].text.left(kStoredInfoLength);
    s.infoColour = g_model.info[channel].colour;
    s.soundListIndex = g_model.lstSoundlist[channel].ListIndex;
    return s;
}

void recallChannelState(int channel, const ChannelState &state)
{
    CHECK_OR(isChannel(channel), return);
    g_model.modes[channel] = state.modes;
    // groupFromText gives -1 for an out-of-range text, and max turns that into 0, no group.
    // Example: "9" gives -1, which becomes 0.
    g_model.ChannelPlayGroup[channel] = std::max(0, groupFromText(state.playGroup));
    g_model.ChannelStopGroup[channel] = std::max(0, groupFromText(state.stopGroup));
    g_model.info[channel] = ChannelInfo{state.info, state.infoColour};
    SoundList &list = g_model.lstSoundlist[channel];
    // Checked against the rows the list holds now, which may differ from those present when the
    // state was stored.
    list.ListIndex = state.soundListIndex >= 0 && state.soundListIndex < list.ListCount()
                         ? state.soundListIndex
                         : -1;
    // The modes were written directly, not through setPlayMode, so stored modes that exclude each
    // other come back as they were. The views are told once for each setting afterwards.
    showModes(channel);
    showGroups(channel);
    emit showEvents().channelSettingsChanged(channel, ChannelSetting::Info);
    // The selected row reaches the main window through its seam, not through a
    // channelSettingsChanged signal.
    seams().mainWindow().soundListChanged(channel);
}
