/*
 * Draws the LD-1 main screen and keeps the state the other panel screens share. DM500OpenPort sets
 * the handshake, opens the configured port, treats low clear-to-send as no panel, and resets the
 * bank and mark state. Drawing reads layout() from the settings each time and asks channelSlot or
 * markSlot where a channel goes. Rows, numbers and times become Output::textCommand bytes sent
 * through writeField under a per-field key, and they are coalesced while m_live is set. Most
 * drawing methods do nothing unless globals().DM500Screen is 1, and the selection mark goes out
 * through writeDirect, remembering where it was drawn so the next draw can blank it.
 */
#include "ldpanel/ld1/Ld1Panel.h"

#include "ldpanel/ld1/Ld1Layout.h"
#include "ldpanel/ld1/Ld1Text.h"

#include "audio/ChannelControls.h"
#include "audio/LMAEngine.h"
#include "core/ChannelIndex.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/SettingsStore.h"
#include "core/seams/MainWindowSeam.h"
#include "platform/serial/PortChooser.h"
#include "platform/serial/SerialPort.h"
#include "platform/ui/UiService.h"
#include "presets/SceneMemory.h"

#include <QCoreApplication>

#include <algorithm>

namespace ld1 {

namespace {

// Passed unchanged to the port's open, together with the port name.
constexpr const char *kPortSettings = "19200,N,8,1";
// The serial control's number for a port it could not take for any other reason.
constexpr int kPortNotAvailable = 8010;
// The preset box spans 14 columns from column 29 and ends at column 42: a side, 12 name
// characters, then a side.
constexpr int kPresetBoxCol = 29;
constexpr int kPresetFieldWidth = 12;
// Mode fields are 4 columns apart (three characters and a blank), so field f starts at column 4 +
// 4(f-1).
constexpr int kModeLineCol = 4;

// The port the setting names, through the serial layer's chooser; an older file's number with
// too few ports on the machine names none, and the message shows the number.
QString panelPortName()
{
    const QString stored = settingsStore().text(SettingKey::DM500ComPort);
    const QString name = serial::portFromSetting(stored);
    // When the chooser names no port, the stored text itself, trimmed, is used, so the error
    // message can still show it.
    return name.isEmpty() ? stored.trimmed() : name;
}

QString panelText(const char *english)
{
    return QCoreApplication::translate("ld1::Panel", english);
}

} // namespace

// ---- Settings.

bool Panel::enabled() const
{
    return settingsStore().flag(SettingKey::DM500Enabled);
}

int Panel::layout() const
{
    // The setting is 1-based; a stored 0 gives index -1 and falls back to kEightChannels.
    const int index = settingsStore().number(SettingKey::DM500Size) - 1;
    return index >= 0 && index < kLayoutCount ? index : kEightChannels;
}

int Panel::DM500HoursWidth() const
{
    // Setting 2 adds the three columns "hh:" in front of mm:ss.
    return settingsStore().number(SettingKey::DM500TimeFormat) == 2 ? 3 : 0;
}

bool Panel::onMainScreen() const
{
    return globals().DM500Screen == 1;
}

bool Panel::visible(int channel) const
{
    return channelSlot(layout(), DM500FirstChannel, channel).has_value();
}

// ---- Port, start state and banner.

void Panel::portError(const QString &text)
{
    ui::message(text, panelText(QT_TRANSLATE_NOOP("ld1::Panel", "LD-1 Display COM Port Error")),
                ui::Icon::Critical);
    // Once switched off, the panel stays silent until the setting is turned on again.
    settingsStore().setFlag(SettingKey::DM500Enabled, false);
}

void Panel::DM500OpenPort()
{
    serial::Port *port = m_out.port();
    if (!port)
        return;
    const QString name = panelPortName();
    // The panel stops us with clear-to-send while its buffer is full.
    port->setHandshake(serial::Handshake::RtsCts);
    port->setRequestToSend(true);
    // An already open port is kept as it is and only gets the handshake and request-to-send set
    // above.
    if (!port->isOpen()) {
        const QString why = port->open(name, QLatin1String(kPortSettings));
        if (!why.isEmpty()) {
            switch (port->lastOpenFailure()) {
            case serial::OpenFailure::NotFound:
                portError(panelText(QT_TRANSLATE_NOOP("ld1::Panel", "COM Port %1 does not exist"))
                              .arg(name));
                return;
            case serial::OpenFailure::Busy:
                portError(panelText(QT_TRANSLATE_NOOP("ld1::Panel", "COM Port %1 is already in use"))
                              .arg(name));
                return;
            default:
                // Refused permission and the rest: the system's own reason, the box kept.
                ShowErrorMessage(QStringLiteral("DM500OpenPort"),
                                 RunError{kPortNotAvailable, QStringLiteral("%1: %2").arg(name, why)});
                return;
            }
        }
    }
    // Low clear-to-send right after opening is taken to mean no panel is attached, and the port is
    // closed again.
    if (!port->clearToSend()) {
        port->close();
        portError(panelText(QT_TRANSLATE_NOOP("ld1::Panel", "No Display connected at COM port %1"))
                      .arg(name));
        return;
    }
    // The brightness setting is stored counting from 0, while the panel's levels count from 1.
    m_out.DM500SetBrightness(settingsStore().number(SettingKey::DM500Brightness) + 1);
    // A fresh start: the first bank, the main screen, the option mark on row 3, and no old
    // selection mark to erase.
    DM500FirstChannel = 0;
    globals().DM500Screen = 1;
    DM500CursorRow = 1;
    DM500OldCursorRow = 0;
    DM500OldCursorCol = 0;
    DM500OptionRow = 3;
    DM500OldOptionRow = 3;
    DM500FirstVisibleChannel = 1;
    DM500LastVisibleChannel = layoutInfo(layout()).bankSize;
    // Takes the mark column of channel 1 in the current layout.
    DM500CursorCol = markSlot(layout(), 1)->markCol;
}

void Panel::DM500ClosePort()
{
    if (m_out.isOpen())
        m_out.port()->close();
}

void Panel::DM500ClearScreen()
{
    // Otherwise, queued field writes would land on the cleared screen.
    m_out.live().drop();
    m_out.DM500SendString(QByteArray(1, kClearScreen));
    // Bars are redrawn only when their length changes, so zeroing the lengths forces the next bar
    // to be written.
    DM500LastBarLength.fill(0);
}

void Panel::DM500InitDisplayMode()
{
    if (layoutInfo(layout()).fourChannelMode)
        m_out.DM500DisplayModeFourChannel();
    else
        m_out.DM500DisplayModeStandard();
    m_out.DM500CursorOff();
}

void Panel::DM500ShowStartBanner()
{
    DM500ClearScreen();
    DM500InitDisplayMode();
    const bool four = layoutInfo(layout()).fourChannelMode;
    // The 19-character banner starts at column 7 of 32 or column 13 of 42, on row 2 or row 4.
    m_out.DM500WriteText("Lumora Display LD-1", four ? 7 : 13, four ? 2 : 4, false, false);
}

// ---- Rows, times and banks.

QString Panel::DM500GroupLetters(int index, const QString &text)
{
    if (index < 0 || index >= kChannelCount)
        return text;
    const ChannelModel &channels = channelModel();
    // The play group wins: play group 3 with stop group 2 gives "P3-" before the text.
    if (channels.ChannelPlayGroup[std::size_t(index)] >= 1)
        return QStringLiteral("P%1-").arg(channels.ChannelPlayGroup[std::size_t(index)]) + text;
    if (channels.ChannelStopGroup[std::size_t(index)] >= 1)
        return QStringLiteral("S%1-").arg(channels.ChannelStopGroup[std::size_t(index)]) + text;
    return text;
}

void Panel::writeRow(const QString &text, int channel, int bar, bool padded, bool prefix)
{
    const int l = layout();
    const auto slot = channelSlot(l, DM500FirstChannel, channel);
    if (!slot)
        return;
    const LayoutInfo &info = layoutInfo(l);
    QByteArray field =
        DM500ConvertText(prefix && info.groupPrefix ? DM500GroupLetters(channel - 1, text) : text);
    // In layouts that cut the name field for hours, the hh: columns come out of the name field.
    const int width = info.nameWidth - (info.hoursCut ? DM500HoursWidth() : 0);
    field = field.left(width);
    if (padded)
        field = field.leftJustified(width, ' ');

    m_out.writeField(liveKey(LiveField::Number, channel),
                     {m_out.textCommand(channelNumberText(l, channel), slot->numberCol, slot->row,
                                        false, true)},
                     m_live);
    // The first reversed characters are written reversed and the rest normal. For example, "Intro"
    // padded to 10 with bar 3 sends "Int" reversed, then "ro" plus five blanks from nameCol + 3.
    // When the whole field is reversed, the second command is empty and writeField drops it.
    const int reversed = std::clamp(bar, 0, int(field.size()));
    m_out.writeField(
        liveKey(LiveField::Name, channel),
        {m_out.textCommand(field.left(reversed), slot->nameCol, slot->row, false, true),
         m_out.textCommand(field.mid(reversed), slot->nameCol + reversed, slot->row, false, false)},
        m_live);
}

void Panel::DM500WriteRow(const QString &text, int channel, int bar)
{
    writeRow(text, channel, bar, true, true);
}

void Panel::DM500UpdateChannelFlags(const QString &text, int channel, int bar)
{
    if (!onMainScreen() || !visible(channel))
        return;
    DM500WriteRow(text, channel, bar);
    // In that layout the channel's mode line is rewritten as well.
    if (layout() == kFourWithModeLines)
        DM500DrawModeLine(channel);
}

void Panel::writeTime(const QString &text, int channel)
{
    const auto slot = channelSlot(layout(), DM500FirstChannel, channel);
    // A timeCol of 0 means the slot has no time.
    if (!slot || slot->timeCol == 0)
        return;
    const int hours = DM500HoursWidth();
    const QByteArray command = m_out.textCommand(
        DM500ConvertText(hours == 0 ? text.right(5) : text), slot->timeCol - hours, slot->row,
        false, false);
    m_out.writeField(liveKey(LiveField::Time, channel), {command}, m_live);
}

void Panel::DM500WriteChannelTime(const QString &text, int channel)
{
    if (onMainScreen())
        writeTime(text, channel);
}

void Panel::DM500UpdatePlayState(int channel, bool highlight)
{
    if (!onMainScreen())
        return;
    const int l = layout();
    if (const auto slot = channelSlot(l, DM500FirstChannel, channel)) {
        m_out.writeField(liveKey(LiveField::Number, channel),
                         {m_out.textCommand(channelNumberText(l, channel), slot->numberCol,
                                            slot->row, false, highlight)},
                         m_live);
    }
}

void Panel::DM500BankStart(bool up)
{
    DM500FirstChannel = steppedBankStart(layout(), DM500FirstChannel, up);
}

void Panel::DM500StepLayout()
{
    const int l = layout();
    // Index l becomes stored value (l+1) mod kThirtyTwoChannels + 1, which is index (l+1) mod
    // kThirtyTwoChannels, so the layout just before kThirtyTwoChannels wraps to index 0. At
    // kThirtyTwoChannels the setting is left as it is.
    if (l != kThirtyTwoChannels)
        settingsStore().setNumber(SettingKey::DM500Size, (l + 1) % kThirtyTwoChannels + 1);
    // Only the display mode is sent; the rows are not redrawn here.
    DM500InitDisplayMode();
}

void Panel::DM500SelectLayout()
{
    if (!enabled())
        return;
    ProgramState &g = globals();
    g.DM500Screen = 1;
    DM500InitDisplayMode();
    // Forces a redraw of the bank holding the current channel (0-based, hence +1), which also
    // clears the screen.
    DM500FollowSelectedChannel(g.CurrentChannel + 1, false);
    DM500HighlightChannel(g.CurrentChannel + 1);
    // The screen was just cleared, so there is no old mark to blank.
    DM500OldCursorRow = 0;
    DM500OldCursorCol = 0;
    DM500DrawSelectionCursor();
    DM500DrawPlayStates();
}

// ---- The main screen.

void Panel::drawChannel(int channel)
{
    const int c = channel - 1;
    const ChannelModel &channels = channelModel();
    const bool loaded = channels.ChannelLoaded[std::size_t(c)];
    const bool offset = channels.ChannelStartOffset[std::size_t(c)] > 0;
    const LayoutInfo &info = layoutInfo(layout());

    if (loaded) {
        const SoundList &list = channelModel().lstSoundlist[std::size_t(c)];
        // Shows column 1 of the sound list at its current index, unpadded because the screen was
        // just cleared.
        writeRow(GetSoundListColumn(c, list.ListIndex, 1), channel, 0, false, true);
    } else {
        // An empty channel shows "?" without group letters.
        writeRow(QStringLiteral("?"), channel, 0, false, false);
    }
    if (info.modeLines)
        DM500DrawModeLine(channel);
    // A start offset hands the time and bar to channelChanged, even in layouts that show no times.
    if (!info.hasTime) {
        if (offset)
            channelChanged(c);
        return;
    }
    if (!loaded)
        writeTime(QStringLiteral("--:--:--"), channel);
    else if (offset)
        channelChanged(c);
    else
        writeTime(LMA__Channel_GetLengthStringHMS(c), channel);
}

void Panel::DM500DrawRows()
{
    const int l = layout();
    const int size = layoutInfo(l).bankSize;
    // When one bank holds every channel, it always starts at channel 1.
    if (size == kChannels)
        DM500FirstChannel = 0;
    DM500ClearScreen();
    DM500FirstVisibleChannel = DM500FirstChannel + 1;
    // For example, a bank of 8 with DM500FirstChannel at 8 shows channels 9 to 16.
    DM500LastVisibleChannel = DM500FirstChannel + size;
    for (int channel = DM500FirstVisibleChannel; channel <= DM500LastVisibleChannel; ++channel)
        drawChannel(channel);
}

void Panel::DM500DrawPresetList()
{
    if (!onMainScreen())
        return;
    const PresetList &list = sceneMemory().lbx_SceneMemory;
    const int selected = list.ListIndex;
    auto field = [&](int index) {
        const QString name = index >= 0 && index < list.ListCount()
                                 ? list.items[index].trimmed().left(kPresetFieldWidth)
                                 : QString();
        return DM500ConvertText(name.leftJustified(kPresetFieldWidth, ' '));
    };
    const QByteArray side = codes(179);
    m_out.DM500WriteText(codes(218) + codes(196) + " PRESETS " + codes(196, 2) + codes(191),
                         kPresetBoxCol, 1, false, false);
    for (int row = 2; row <= 7; ++row) {
        // Rows 2 to 7 show entries selected-2 to selected+3. With selection 0, rows 2 and 3 are
        // blank and row 4 shows entry 0.
        const QByteArray text = field(selected + row - 4);
        if (row == 4) {
            // The selected row is written in three parts so that only the 12 name columns are
            // reversed, not the sides at columns 29 and 42.
            m_out.DM500WriteText(side, kPresetBoxCol, row, false, false);
            m_out.DM500WriteText(text, kPresetBoxCol + 1, row, false, true);
            m_out.DM500WriteText(side, kColumns, row, false, false);
        } else {
            m_out.DM500WriteText(side + text + side, kPresetBoxCol, row, false, false);
        }
    }
    m_out.DM500WriteText(codes(192) + codes(196, kPresetFieldWidth) + codes(217), kPresetBoxCol,
                         8, false, false);
}

void Panel::DM500DrawMainScreen()
{
    if (!onMainScreen())
        return;
    DM500LastScreen = 1;
    DM500DrawRows();
    if (layout() == kEightWithPresets)
        DM500DrawPresetList();
    // DM500DrawRows has cleared the screen, so the old mark is gone; zeroing these keeps
    // DM500DrawSelectionCursor from blanking its former place.
    DM500OldCursorRow = 0;
    DM500OldCursorCol = 0;
    DM500HighlightChannel(globals().CurrentChannel + 1);
    DM500DrawSelectionCursor();
    DM500DrawPlayStates();
}

void Panel::DM500FollowSelectedChannel(int channel, bool onlyIfHidden)
{
    if (!onMainScreen())
        return;
    DM500LastScreen = 1;
    // Only with onlyIfHidden does a visible channel skip the redraw; an invalid channel keeps the
    // bank, but the rows are still drawn.
    if (onlyIfHidden && channel >= DM500FirstVisibleChannel && channel <= DM500LastVisibleChannel)
        return;
    if (ChannelIndex::fromNumber(channel))
        DM500FirstChannel = bankStartOf(layout(), channel);
    DM500DrawRows();
    if (layout() == kEightWithPresets)
        DM500DrawPresetList();
}

void Panel::DM500ChangeBank(bool up)
{
    ProgramState &g = globals();
    DM500BankStart(up);
    g.DM500Screen = 1;
    DM500InitDisplayMode();
    // DM500FirstChannel is the 0-based index of the bank's first channel, so the selection moves
    // there and the mark follows it in DM500DrawMainScreen.
    g.CurrentChannel = DM500FirstChannel;
    DM500DrawMainScreen();
    // The main window's channel controls follow the panel's new selection.
    channelControls().selectChannel(g.CurrentChannel);
}

void Panel::DM500RedrawScreen(int screen)
{
    // Zero-based; the option pages take channel numbers, hence the +1.
    const int current = globals().CurrentChannel;
    switch (screen) {
    case 1:
        globals().DM500Screen = 1;
        DM500InitDisplayMode();
        DM500DrawMainScreen();
        break;
    case 3:
        DM500ShowSoundSelection(current, true);
        break;
    case 4:
        DM500DrawSoundDirectory(true);
        break;
    case 5:
        DM500DrawPlaylistDirectory(true);
        break;
    case 6:
        DM500ShowPresetSelection(true);
        break;
    case 21:
        DM500DrawChannelOptionsPage1(current + 1, true);
        break;
    case 22:
        DM500DrawChannelOptionsPage2(current + 1, true);
        break;
    default:
        // The questions, the rename dialog and the messages are not drawn again.
        break;
    }
}

void Panel::DM500DrawMainScreenFromFirstChannel()
{
    // Reset even off the main screen, so the next main-screen draw starts from the first bank.
    DM500FirstChannel = 0;
    if (!onMainScreen())
        return;
    DM500InitDisplayMode();
    DM500DrawMainScreen();
}

void Panel::DM500RecallStarting()
{
    // No rows are drawn here: only the display mode is sent, plus the preset box when the layout
    // has one and the main screen is shown.
    DM500LastScreen = 1;
    DM500FirstChannel = 0;
    DM500FirstVisibleChannel = 1;
    DM500LastVisibleChannel = layoutInfo(layout()).bankSize;
    DM500InitDisplayMode();
    if (layout() == kEightWithPresets)
        DM500DrawPresetList();
}

void Panel::DM500ShowChannelUnloaded(int index)
{
    if (!onMainScreen())
        return;
    DM500UpdateChannelFlags(QStringLiteral("?"), index + 1, 0);
    DM500WriteChannelTime(QStringLiteral("--:--:--"), index + 1);
}

void Panel::DM500RecallFinished()
{
    // The whole screen again: every channel's name and time as the preset left them, the
    // selection mark on the current channel.
    DM500OldCursorRow = 0;
    DM500OldCursorCol = 0;
    DM500DrawMainScreen();
}

// ---- Selection mark, paused bars and mode lines.

void Panel::DM500HighlightChannel(int channel)
{
    // A channel with no mark slot in the layout leaves the mark position unchanged.
    if (const auto slot = markSlot(layout(), channel)) {
        DM500CursorRow = slot->row;
        DM500CursorCol = slot->markCol;
    }
}

void Panel::DM500DrawSelectionCursor()
{
    auto place = [](int col, int row) {
        QByteArray out("\x1F\x24", 2);
        out.append(char(col));
        out.append(char(row));
        return out;
    };
    if (!m_out.writeDirect(QByteArray("\x1F\x72\x00", 3)))
        return;
    // A row and column of zero mean no mark is on screen, so nothing is blanked.
    if (DM500OldCursorRow >= 1 || DM500OldCursorCol >= 1) {
        if (!m_out.writeDirect(place(DM500OldCursorCol, DM500OldCursorRow))
            || !m_out.writeDirect(" "))
            return;
    }
    if (!m_out.writeDirect(QByteArray("\x1B\x74\x01", 3))
        || !m_out.writeDirect(place(DM500CursorCol, DM500CursorRow))
        || !m_out.writeDirect(codes(kMark)) || !m_out.writeDirect(QByteArray("\x1B\x74\x00", 3)))
        return;
    // The old position is recorded only when every write went out, so after a failed draw the
    // former place is still blanked next time.
    DM500OldCursorRow = DM500CursorRow;
    DM500OldCursorCol = DM500CursorCol;
}

void Panel::DM500DrawPlayStates()
{
    for (int channel = 1; channel <= kChannels; ++channel) {
        // Only paused channels get their bar redrawn here; the play timer refreshes the playing
        // channels' bars.
        if (LMA__Channel_IsPaused(channel - 1))
            DM500UpdateChannelBar(channel);
    }
}

QByteArray Panel::modeField(int channel, int field) const
{
    static constexpr const char *kLetters[kPlayModeCount] = {"RES", "LOP", "PAU", "PWH",
                                                             "JTN", "RLB", "AUT"};
    static constexpr PlayMode kModes[kPlayModeCount] = {
        PlayMode::Restart, PlayMode::Loop, PlayMode::Pause, PlayMode::Hold,
        PlayMode::Jump, PlayMode::Rollback, PlayMode::Autostart};
    const std::size_t c = std::size_t(channel - 1);
    // Fields 1 to 7 are the modes, shown as three letters or "---".
    if (field >= 1 && field <= kPlayModeCount) {
        const bool set = modeFlag(channelModel().modes[c], kModes[field - 1]);
        return set ? QByteArray(kLetters[field - 1]) : QByteArray("---");
    }
    const int group = field == 8   ? channelModel().ChannelPlayGroup[c]
                      : field == 9 ? channelModel().ChannelStopGroup[c]
                                   : -1;
    if (group < 0)
        return {};
    // Field 8 is the play group and field 9 the stop group, shown as "PG3" or "SG3" when set and
    // "---" at 0. Any other field, or a negative group, gives an empty result.
    return group >= 1 ? QByteArray(field == 8 ? "PG" : "SG") + QByteArray::number(group)
                      : QByteArray("---");
}

void Panel::DM500DrawModeLine(int channel)
{
    // Only the first four channels of the bank have mode lines, on rows 2, 4, 6 and 8.
    if (channel <= DM500FirstChannel || channel > DM500FirstChannel + 4 || channel > kChannels)
        return;
    QByteArray line;
    for (int field = 1; field <= 9; ++field) {
        const QByteArray text = modeField(channel, field);
        // A set stop group is the line's last field and has no blank after it.
        line += field == 9 && text != "---" ? text : text + ' ';
    }
    // Nine fields of four columns starting at column 4; for example, channel DM500FirstChannel + 3
    // goes on row 6.
    m_out.DM500WriteText(line, kModeLineCol, 2 * (channel - DM500FirstChannel), false, false);
}

void Panel::DM500DrawChannelModes(int channel, int field)
{
    if (channel <= DM500FirstChannel || channel > DM500FirstChannel + 4 || channel > kChannels)
        return;
    // Field f starts at column 4 + 4(f-1), so field 8 starts at column 32.
    m_out.DM500WriteText(modeField(channel, field), kModeLineCol + 4 * (field - 1),
                         2 * (channel - DM500FirstChannel), false, false);
}

} // namespace ld1
