/*
 * Draws the LR-2 panel's main screen and sound list screen by sending display bytes with put(),
 * using the bytes helpers for text, positions and attributes. Channel lines and times come from
 * the channel model and the engine, and presets come from the scene memory. The shared
 * EA408Display() state records which screen is shown, where the quick-select and sound list marks
 * were last drawn, and whether the sound list frame is already up. A scrolling list goes through
 * sixRowWindow, which fits each entry to its width, and putWindowRows and putScrollMarks then
 * place it. The main screen expects EA408DrawPresetListFrame first, then EA408RedrawScreen to fill
 * it.
 */
#include "panels/lr2/Lr2MainScreen.h"

#include "panels/PanelText.h"
#include "panels/lr2/EA408Display.h"

#include "audio/ChannelClock.h"
#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "panels/ComQueue.h"
#include "presets/SceneMemory.h"

namespace lr2 {

using namespace bytes;

namespace {

constexpr int kNameField = 19;       // columns 3 to 21
constexpr int kTimeColumn = 22;
constexpr int kPresetColumn = 27;    // the preset frame's left side
constexpr int kPresetWidth = 12;     // columns 28 to 39
constexpr int kSoundWidth = 23;      // columns 3 to 25 of the sound list screen
constexpr int kSoundListRight = 26;
// The row of the selected entry in every six-row window, which putWindowRows inverts.
constexpr int kSelectedRow = 4;

bool mainScreenShown()
{
    const int screen = EA408Display().EA408Screen;
    return screen == kNoScreen || screen == kMainScreen;
}

// Panel rows run from 1 to kChannels, so a row of 0, as a cleared quick-select mark holds, is
// refused.
bool validRow(int row)
{
    return row >= 1 && row <= kChannels;
}

QByteArray digit(int row)
{
    return QByteArray::number(row);
}

// Column x's scroll marks in rows 1 and 8, or the frame's corners where nothing lies beyond.
void putScrollMarks(const SixRowWindow &window, int x)
{
    put(at(x, 1));
    put(QByteArray(1, window.moreAbove ? kMoreAbove : kTopRight));
    put(at(x, kRows));
    put(QByteArray(1, window.moreBelow ? kMoreBelow : kBottomRight));
}

// Converts the name to the display charset, then prepends the play group and after it the stop
// group, so both together read "S1/P2/Intro". With only play group 2, "Intro" becomes "P2/Intro",
// 8 bytes, padded with 11 blanks to 19.
QByteArray nameField(const QString &name, int channel)
{
    QByteArray text = EA408ConvertToDisplayCharset(name);
    const ChannelModel &channels = channelModel();
    if (const int group = channels.ChannelPlayGroup[channel])
        text.prepend("P" + QByteArray::number(group) + '/');
    if (const int group = channels.ChannelStopGroup[channel])
        text.prepend("S" + QByteArray::number(group) + '/');
    // Every field goes out at its full width, so no "~" of a longer name stays behind.
    if (text.size() > kNameField - 1)
        return text.left(kNameField - 1) + '~';
    return text + QByteArray(kNameField - text.size(), ' ');
}

bool channelPlays(int row)
{
    return validRow(row) && LMA__Channel_IsPlaying(row - 1);
}

} // namespace

// Row i holds entry selected - 2 + i, fitted to width by panels::fitField. With selected 5 and
// count 7, the rows ask for entries 3 to 6 and leave blanks for 7 and 8; moreAbove is true because
// entries 0 to 2 lie above, and moreBelow is false because 7 is not above 9.
SixRowWindow sixRowWindow(int selected, int count, int width,
                          const std::function<QByteArray(int index)> &entry, int firstIndex)
{
    SixRowWindow window;
    for (int i = 0; i < 6; ++i) {
        const int index = selected - 2 + i;
        // The selected entry is always asked for; it is empty when nothing is selected.
        const bool shown = index == selected || (index >= firstIndex && index < count);
        window.rows[i] = panels::fitField(shown ? entry(index) : QByteArray(), width);
    }
    // Selected 3 puts entry 1 in row 2, hiding entry 0; at 2 or less nothing is hidden above.
    window.moreAbove = selected >= 3;
    // The last row shows selected + 3, so more entries lie below when count - 1 exceeds it.
    window.moreBelow = count > selected + 4;
    return window;
}

// Attributes go back to normal after row 4 even when it was not inverted, so the rows below it and
// later output start plain.
void putWindowRows(const SixRowWindow &window, int x, bool invertSelected)
{
    for (int i = 0; i < 6; ++i) {
        const int y = i + 2;
        if (y == kSelectedRow && invertSelected)
            put(inverse());
        put(at(x, y) + window.rows[i]);
        if (y == kSelectedRow)
            put(normal());
    }
}

void EA408DrawPresetListFrame(bool keepQueue)
{
    // Output still queued for an earlier screen is dropped unless the caller keeps it, for example
    // a message that has yet to show.
    if (!keepQueue)
        ClearComQueue();
    put(QByteArray(1, kClear));
    put(normal());
    // One column narrower than " Preset List " between its corners: the frame is 14 wide and
    // column 40 takes the scroll mark.
    put(at(kPresetColumn, 1));
    put(kTopLeft + QByteArray(" Preset List") + kTopRight);
    for (int y = 2; y < kRows; ++y) {
        put(at(kPresetColumn, y));
        put(QByteArray(1, kSide));
        put(at(kColumns, y));
        put(QByteArray(1, kSide));
    }
    put(at(kPresetColumn, kRows));
    put(kBottomLeft + QByteArray(kPresetWidth, kLine) + kBottomRight);
    EA408Display().EA408Screen = kMainScreen;
}

// Fills columns 1 to 21 with the digit, the mark or ":", and the 19-byte field, so every call
// overwrites the whole old line.
void EA408DrawSoundLine(const QString &name, int row, bool playing)
{
    if (!mainScreenShown() || !validRow(row))
        return;
    const QByteArray field = nameField(name, row - 1);
    // The quick-select mark replaces the colon on the selected row, so a redraw keeps the mark.
    const char mark = EA408Display().EA408QuickSoundSelect == row ? kMark : ':';
    put(at(1, row));
    if (playing)
        put(blink());
    put(digit(row) + mark + field);
    if (playing)
        put(normal());
}

// Five characters fill columns 22 to 26, just left of the preset frame at 27; a longer text keeps
// its end, so "1:02:03" shows as "02:03".
void EA408DrawSoundTime(const QString &text, int row)
{
    if (!mainScreenShown() || !validRow(row) || text.isEmpty())
        return;
    put(at(kTimeColumn, row));
    put(text.right(5).toLatin1());
}

// Puts the scene list inside the preset frame as 12-wide rows from column 28, with scroll marks at
// the last column in place of the frame's right corners.
void EA4080DrawSceneList()
{
    if (!mainScreenShown())
        return;
    const PresetList &list = sceneMemory().lbx_SceneMemory;
    const SixRowWindow window =
        sixRowWindow(list.ListIndex, list.ListCount(), kPresetWidth, [&](int index) {
            // The selected index is asked for even when it is out of range, so it is checked here
            // and then gives an empty row.
            const QString name = index >= 0 && index < list.ListCount()
                                     ? list.items[index].trimmed()
                                     : QString();
            return EA408ConvertToDisplayCharset(name);
        });
    putWindowRows(window, kPresetColumn + 1);
    putScrollMarks(window, kColumns);
}

namespace {

// A row's time: the time left with the countdown on, else the sound's length, as the main
// window's duration display shows it.
QString durationText(int c)
{
    if (settingsStore().flag(SettingKey::CountDown))
        return channelTimesNow(c).remaining;
    return LMA__Channel_GetLengthStringHMS(c);
}

} // namespace

// Relies on the screen already being 0 or 1, as EA408DrawPresetListFrame leaves it, because the
// line and time functions skip themselves otherwise. A channel that failed to load shows the error
// text and "--:--" in place of a time.
void EA408RedrawScreen()
{
    for (int c = 0; c < kChannels; ++c) {
        const bool loaded = channelModel().ChannelLoaded[c];
        const SoundList &list = channelModel().lstSoundlist[c];
        const QString name = loaded ? GetSoundListColumn(c, list.ListIndex, 1)
                                    : QStringLiteral("*FILE LOAD ERROR*");
        EA408DrawSoundLine(name, c + 1, LMA__Channel_IsPlaying(c));
        EA408DrawSoundTime(loaded ? durationText(c) : QStringLiteral("--:--"), c + 1);
    }
    EA4080DrawSceneList();
    EA408Display().EA408Screen = kMainScreen;
    // Cleared here so that the next EA408DrawSoundListFrame draws the whole frame again.
    EA408Display().EA408SoundListFrameDrawn = false;
}

// Works in column 2 of each row: the row last marked gets its colon back and the selected row gets
// the mark, each blinking while its channel plays. With EA408QuickSoundSelect at 0, only the old
// mark is erased and the record becomes 0.
void EA408DrawPlayMarks()
{
    EA408DisplayState &s = EA408Display();
    if (validRow(s.EA408QuickMarkRow)) {
        put(at(2, s.EA408QuickMarkRow));
        if (channelPlays(s.EA408QuickMarkRow)) {
            put(blink());
            put(":");
            put(normal());
        } else {
            put(":");
        }
    }
    if (validRow(s.EA408QuickSoundSelect)) {
        put(at(2, s.EA408QuickSoundSelect));
        if (channelPlays(s.EA408QuickSoundSelect)) {
            put(blink());
            put(QByteArray(1, kMark));
            put(normal());
        } else {
            put(QByteArray(1, kMark));
        }
    }
    s.EA408QuickMarkRow = s.EA408QuickSoundSelect;
}

// Draws the frame only once per visit to screen 7 and then moves the channel mark. Each row starts
// with a blank at column 1, so the left side stands at column 2, the 23 inner columns at 3 to 25
// and the right side at 26; the title row is 5 + 12 + 6 = 23 wide between its corners.
void EA408DrawSoundListFrame()
{
    EA408DisplayState &s = EA408Display();
    if (!s.EA408SoundListFrameDrawn) {
        const QByteArray inner(kSoundWidth, ' ');
        for (int y = 1; y <= kRows; ++y) {
            QByteArray row = " ";
            if (y == 1)
                row += kTopLeft + QByteArray(5, kLine) + " Sound List " + QByteArray(6, kLine)
                       + kTopRight;
            else if (y == kRows)
                row += kBottomLeft + QByteArray(kSoundWidth, kLine) + kBottomRight;
            else
                row += kSide + inner + kSide;
            put(at(1, y) + row);
        }
    }
    // The frame's side where the last channel was marked, then the new mark.
    const int old = s.EA408SoundListMarkedChannel;
    if (validRow(old)) {
        // Rows 1 and 8 are the frame's top and bottom edges, so their corner comes back there
        // instead of the side.
        const char side = old == 1 ? kTopLeft : old == kRows ? kBottomLeft : kSide;
        put(at(1, old) + ' ' + side);
    }
    const int k = s.EA408SoundListChannel;
    if (validRow(k)) {
        // The marked channel shows its digit in column 1 and a branch piece in column 2 that joins
        // the frame.
        put(at(1, k) + digit(k));
        const char branch = k == 1 ? kBranchDown : k == kRows ? kBranchUp : kSideBranch;
        put(at(2, k) + branch);
    }
    s.EA408SoundListFrameDrawn = true;
}

// Places the window at column 3, 23 wide, inside the frame drawn by EA408DrawSoundListFrame, with
// scroll marks on that frame's right side at column 26.
void EA408DrawSoundList(int channel)
{
    if (channel < 0 || channel >= kChannels)
        return;
    const SoundList &list = channelModel().lstSoundlist[channel];
    // The sound list shows "§" and "´" as the LR-1 does.
    const SixRowWindow window =
        sixRowWindow(list.ListIndex, list.ListCount(), kSoundWidth, [&](int index) {
            return panels::convertToDisplayCharset(GetSoundListColumn(channel, index, 1),
                                                   panels::Signs::Ascii);
        });
    putWindowRows(window, 3);
    putScrollMarks(window, kSoundListRight);
}

void drawChannelLine(int channel)
{
    if (channel < 0 || channel >= kChannels || EA408Display().EA408Screen == kMessageScreen)
        return;
    const int row = channel + 1;
    const SoundList &list = channelModel().lstSoundlist[channel];
    if (list.ListCount() == 0) {
        // An empty name still gets any group prefixes and blanks to full width, so the old name is
        // wiped.
        EA408DrawSoundLine(QString(), row, false);
        // Five blanks are sent rather than an empty text, because EA408DrawSoundTime skips an
        // empty text and the old time would stay.
        EA408DrawSoundTime(QStringLiteral("     "), row);
    } else if (channelModel().ChannelLoaded[channel]) {
        EA408DrawSoundLine(GetSoundListColumn(channel, list.ListIndex, 1), row,
                           LMA__Channel_IsPlaying(channel));
        EA408DrawSoundTime(durationText(channel), row);
    } else {
        EA408DrawSoundLine(QStringLiteral("*FILE LOAD ERROR*"), row, false);
        EA408DrawSoundTime(QStringLiteral("--:--"), row);
    }
}

} // namespace lr2
