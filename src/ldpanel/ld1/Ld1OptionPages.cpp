// The LD-1 channel option pages: 21 the play modes and groups, 22 the output device, volume and
// pan with the option cursor.

#include "ldpanel/ld1/Ld1Panel.h"

#include "ldpanel/ld1/Ld1Text.h"

#include "audio/LMAEngine.h"
#include "core/ChannelIndex.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"

#include <QCoreApplication>

namespace ld1 {

namespace {

// Device names are cut or padded to exactly 27 characters, so a short name fully covers a longer
// one written before; from column 16 the field ends at column 42, the last column of the standard
// grid.
constexpr int kDeviceWidth = 27;
// The English labels "Output Device: ", "Volume       : " and "Pan          : " are each 15
// characters from column 1, so every page 2 value starts at column 16.
constexpr int kPage2ValueCol = 16;
// The option mark sits in column 15, the blank that ends each English page 2 label, just left of
// the values.
constexpr int kOptionCursorCol = 15;

// Uses the same context, "ld1::Panel", as the QT_TRANSLATE_NOOP markers below, so each marked
// string finds its translation.
QString pageText(const char *english)
{
    return QCoreApplication::translate("ld1::Panel", english);
}

// A line of page 1: where it stands and its label; the value follows the label directly.
struct OptionLine
{
    int col;
    int row;
    // The label ends in ": ", so its value starts at col plus the label's length: "Restart
    // : " is 18 characters, which puts the value at column 19.
    const char *label;
};

constexpr OptionLine kPage1Lines[9] = {
    {1, 3, "Restart         : "}, {1, 4, "Loop            : "},  {1, 5, "Pause           : "},
    {1, 6, "Play while hold : "}, {1, 7, "Jump to next    : "},  {25, 3, "Roll B/F   : "},
    {25, 4, "Autostart  : "},     {25, 5, "Play Group : "},      {25, 6, "Stop Group : "},
};

// The modes of the first lines, in the same order as their labels, so line n shows the flag of
// entry n-1.
constexpr PlayMode kPage1Modes[kPlayModeCount] = {PlayMode::Restart, PlayMode::Loop,
                                                  PlayMode::Pause,   PlayMode::Hold,
                                                  PlayMode::Jump,    PlayMode::Rollback,
                                                  PlayMode::Autostart};


// The value of line 1 to 9 of page 1 for a channel 1 to 32.
QString page1Value(int channel, int line)
{
    // Zero-based index; both callers have already checked the channel with
    // ChannelIndex::fromNumber.
    const std::size_t c = std::size_t(channel - 1);
    if (line <= kPlayModeCount) {
        // "- " is two characters, so it covers both letters of an English "ON" when a flag is
        // switched off.
        return modeFlag(channelModel().modes[c], kPage1Modes[line - 1])
                   ? pageText(QT_TRANSLATE_NOOP("ld1::Panel", "ON"))
                   : QStringLiteral("- ");
    }
    const ChannelModel &channels = channelModel();
    const int group = line == 8 ? channels.ChannelPlayGroup[c] : channels.ChannelStopGroup[c];
    // Only groups 1 to 8 are shown; 0 or any other value shows "-". For example, play group 3
    // gives "3".
    return group >= 1 && group <= 8 ? QString::number(group) : QStringLiteral("-");
}

// "Options for channel " and the page's tail, in the language; the number goes between.
QString titleHead()
{
    // Its length fixes where a partial redraw puts the number: the English head is 20 characters,
    // so the number goes in column 21.
    return pageText(QT_TRANSLATE_NOOP("ld1::Panel", "Options for channel "));
}

QString titleTail(int page)
{
    return page == 1 ? pageText(QT_TRANSLATE_NOOP("ld1::Panel", " (Page 1)"))
                     : pageText(QT_TRANSLATE_NOOP("ld1::Panel", " (Page 2)"));
}

QByteArray deviceText(int channel)
{
    const QString name = lmaEngine().ChannelAudio[std::size_t(channel - 1)].DeviceName;
    // For example, a 40-character name keeps its first 27 characters, and a 10-character name gets
    // 17 blanks.
    return DM500ConvertText(name.left(kDeviceWidth).leftJustified(kDeviceWidth, QLatin1Char(' ')));
}

QByteArray volumeText(int channel)
{
    return ConvertVolToString(lmaEngine().ChannelAudio[std::size_t(channel - 1)].Volume).toLatin1();
}

QByteArray panText(int channel)
{
    return DM500DrawPanBar(lmaEngine().ChannelAudio[std::size_t(channel - 1)].Pan);
}

} // namespace

void Panel::DM500DrawChannelOptionsPage1(int channel, bool full)
{
    if (!ChannelIndex::fromNumber(channel))
        return;
    // Both screen records and the channel are set before any drawing, so they hold even when the
    // port is closed and nothing is sent.
    globals().DM500Screen = 21;
    DM500LastScreen = 21;
    DM500OptionsChannel = channel;
    if (full) {
        m_out.DM500DisplayModeStandard();
        m_out.DM500WriteText(
            DM500ConvertText(titleHead() + QString::number(channel) + titleTail(1)), 1, 1,
            false, false);
        m_out.DM500DrawLine(2);
        // Each line is written together with its label, so a full draw needs no separate pass for
        // the labels.
        for (int line = 1; line <= 9; ++line)
            DM500DrawChannelOptionValues(channel, line);
        return;
    }
    // A partial draw relies on the labels still shown and rewrites only the channel number plus a
    // blank, so a shorter number clears the old last digit; for example, 12 followed by 9 sends "9
    // ".
    m_out.DM500WriteText(QByteArray::number(channel) + ' ', 1 + int(titleHead().size()), 1,
                         false, false);
    for (int line = 1; line <= 9; ++line) {
        const OptionLine &l = kPage1Lines[line - 1];
        // Each value goes right after its label; any text past the grid's last column is cut by
        // DM500WriteText.
        m_out.DM500WriteText(DM500ConvertText(page1Value(channel, line)),
                             l.col + int(qstrlen(l.label)), l.row, false, false);
    }
}

void Panel::DM500DrawChannelOptionValues(int channel, int line)
{
    // A channel or line out of range draws nothing.
    if (!ChannelIndex::fromNumber(channel) || line < 1 || line > 9)
        return;
    const OptionLine &l = kPage1Lines[line - 1];
    m_out.DM500WriteText(DM500ConvertText(QLatin1String(l.label) + page1Value(channel, line)),
                         l.col, l.row, false, false);
}

void Panel::DM500DrawChannelOptionsPage2(int channel, bool full)
{
    if (!ChannelIndex::fromNumber(channel))
        return;
    globals().DM500Screen = 22;
    DM500LastScreen = 22;
    DM500OptionsChannel = channel;
    if (full) {
        m_out.DM500DisplayModeStandard();
        m_out.DM500WriteText(
            DM500ConvertText(titleHead() + QString::number(channel) + titleTail(2)), 1, 1,
            false, false);
        m_out.DM500DrawLine(2);
        m_out.DM500WriteText(
            DM500ConvertText(pageText(QT_TRANSLATE_NOOP("ld1::Panel", "Output Device: ")))
                + deviceText(channel),
            1, 3, false, false);
        // These two labels are sent as fixed bytes, without translation, unlike the device label.
        m_out.DM500WriteText(QByteArray("Volume       : ") + volumeText(channel), 1, 5, false,
                             false);
        m_out.DM500WriteText(QByteArray("Pan          : ") + panText(channel), 1, 7, false,
                             false);
        // The blank erases the mark at DM500OldOptionRow first, then the mark goes to
        // DM500OptionRow.
        DM500DrawOptionCursor();
        return;
    }
    m_out.DM500WriteText(QByteArray::number(channel) + ' ', 1 + int(titleHead().size()), 1,
                         false, false);
    // Rewrites rows 3, 5 and 7 in the order device, volume, pan.
    for (int which = 1; which <= 3; ++which)
        DM500DrawOptionsVolumePan(channel, which);
}

void Panel::DM500DrawOptionsVolumePan(int channel, int which)
{
    if (!ChannelIndex::fromNumber(channel))
        return;
    switch (which) {
    case 1:
        // The device text is already exactly 27 characters, so no padding is added here.
        m_out.DM500WriteText(deviceText(channel), kPage2ValueCol, 3, false, false);
        break;
    case 2:
        // Two blanks cover the longer text a louder or quieter volume left.
        m_out.DM500WriteText(volumeText(channel) + "  ", kPage2ValueCol, 5, false, false);
        break;
    case 3:
        // The pan bar is always 21 characters, so it overwrites the previous bar in full; outside
        // -100 to 100 it is empty and nothing is written.
        m_out.DM500WriteText(panText(channel), kPage2ValueCol, 7, false, false);
        break;
    default:
        break;
    }
}

void Panel::DM500DrawOptionCursor()
{
    // Builds the place bytes for the mark column and a given row, in the same layout as Output's
    // place().
    auto place = [](int row) {
        QByteArray out("\x1F\x24", 2);
        out.append(char(kOptionCursorCol));
        out.append(char(row));
        return out;
    };
    // Straight to the port, one write each; a closed port ends it at the first.
    if (!m_out.writeDirect(QByteArray("\x1F\x72\x00", 3))
        || !m_out.writeDirect(place(DM500OldOptionRow)) || !m_out.writeDirect(" ")
        || !m_out.writeDirect(QByteArray("\x1B\x74\x01", 3))
        || !m_out.writeDirect(place(DM500OptionRow)) || !m_out.writeDirect(codes(kMark)))
        return;
    // Reached only when every earlier write succeeded; its own result is not needed because
    // nothing follows it.
    m_out.writeDirect(QByteArray("\x1B\x74\x00", 3));
}

} // namespace ld1
