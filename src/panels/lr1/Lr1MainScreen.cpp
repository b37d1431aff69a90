/*
 * Draws the eight-column main screen on the panel by queuing command bytes through send() and the
 * shape helpers. The layout number in EA9710Display picks a row of kLayouts, and every
 * column-drawing step offsets column 1's coordinates by shift(). Every drawer returns to font 12
 * (and text mode 4 where it changes it), so the next one can assume that state. EA9710RedrawScreen
 * sets screen 1 first because the name and time drawers only draw while the screen is 0 or 1. It
 * then draws frames, numbers, each channel's sound, the playing marks, the selection frame, the
 * mode letters and the preset and playlist strip.
 */
#include "panels/lr1/Lr1MainScreen.h"

#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1Commands.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneMemory.h"

#include <cmath>

namespace lr1 {

namespace {

constexpr int kColumns = 8;
constexpr int kNameWidth = 20;      // and one more for "~" or a blank
// The bar fills rows 25 to 235, a span of 210 rows, which EA9710DrawProgressBar passes to
// barEndRow.
constexpr int kBarTop = 25;
constexpr int kBarBottom = 235;
// "RESTART LOOP PAUSE PWH JTN RLB/F AUTO": a shorter text is padded to it.
constexpr int kOptionsWidth = 37;

// Coordinates of column 1; column c lies pitch × (c - 1) further towards x 0.
struct ColumnGeometry
{
    int pitch;
    int boxX1, boxX2;        // column box and number separator
    int numberX;             // channel number at y 3
    int cellX1, cellX2;      // number cell, y 2 to 19
    int nameX;               // y 25
    int timeX;               // y 196
    int barX1, barX2;        // bar strip, 0 = no bars in this layout
    int optionsX;            // y 24, 0 = no mode letters in this layout
    int frameX1, frameX2;    // selection frame, y 22 to 238
    bool strip;              // preset and playlist strip at x 0 to 37
};

// Layouts 1 and 3 have bars and no mode letters, layouts 2 and 4 have letters and no bars, and
// only layouts 3 and 4 keep the left strip for presets and playlists.
constexpr ColumnGeometry kLayouts[4] = {
    {40, 319, 282, 282, 284, 317, 296, 296, 291, 286, 0, 318, 283, false},
    {40, 319, 282, 282, 284, 317, 300, 300, 0, 0, 285, 318, 283, false},
    {35, 319, 289, 285, 317, 291, 300, 299, 297, 293, 0, 318, 290, true},
    {35, 319, 289, 285, 317, 291, 302, 301, 0, 0, 292, 318, 290, true},
};

const ColumnGeometry &geometry()
{
    const int layout = EA9710Display().EA9710Layout;
    // A layout outside 1 to 4 falls back to layout 1's row; layout 3 uses index 2.
    return kLayouts[layout >= 1 && layout <= 4 ? layout - 1 : 0];
}

int shift(int column)
{
    // With pitch 40, column 3 lies 80 further towards x 0, so its number is written at 282 - 80 =
    // 202.
    return geometry().pitch * (column - 1);
}

bool online()
{
    return EA9710Display().EA9710Online;
}

bool mainScreenShown()
{
    const int screen = EA9710Display().EA9710Screen;
    return screen == 0 || screen == 1;
}

bool validColumn(int column)
{
    return column >= 1 && column <= kColumns;
}

QByteArray numberText(int column)
{
    return text(geometry().numberX - shift(column), 3, QByteArray::number(column));
}

QByteArray numberCell(char command, int column)
{
    const ColumnGeometry &g = geometry();
    return rect(command, g.cellX1 - shift(column), 2, g.cellX2 - shift(column), 19);
}

QByteArray barStrip(char command, int column, int endRow)
{
    const ColumnGeometry &g = geometry();
    return rect(command, g.barX1 - shift(column), kBarTop, g.barX2 - shift(column), endRow);
}

// Three lines around the selected item of a list: previous, selected, next, each fitted.
struct ListLines
{
    QByteArray previous, selected, next;
};

ListLines listLines(const QStringList &items, int selected, int width)
{
    const auto line = [&](int i) {
        const QString item = i >= 0 && i < items.size() ? items[i] : QString();
        return fitField(EA9710ConvertToDisplayCharset(item), width);
    };
    // A selection of 0 or below gets a blank previous line, and an index past the end gives a
    // blank line, so the three lines always keep their width.
    return {selected >= 1 ? line(selected - 1) : fitField({}, width), line(selected),
            line(selected + 1)};
}

} // namespace

void EA9710DrawSoundFrames()
{
    if (!online())
        return;
    send(clearScreen());
    const ColumnGeometry &g = geometry();
    for (int c = 1; c <= kColumns; ++c) {
        // A box the full height of the panel per column, then a one-row rectangle at y 21 that
        // separates the number from the rest of the column.
        send(rect('B', g.boxX1 - shift(c), 0, g.boxX2 - shift(c), 239));
        send(rect('G', g.boxX1 - shift(c), 21, g.boxX2 - shift(c), 21));
    }
}

void EA9710DrawSoundNumbers()
{
    if (!online())
        return;
    send(font(14));
    send(textMode(1));
    for (int c = 1; c <= kColumns; ++c)
        send(numberText(c));
    // Back to font 12 and text mode 4, the state the other drawers expect.
    send(font(12));
    send(textMode(4));
}

QByteArray soundNameField(const QString &name, int channel)
{
    QByteArray field = EA9710ConvertToDisplayCharset(name);
    const ChannelModel &channels = channelModel();
    // channel is 0-based here (column - 1); an index outside the model gets no group letters.
    if (channel >= 0 && channel < kChannelCount) {
        if (const int group = channels.ChannelPlayGroup[channel])
            field.prepend("P" + QByteArray::number(group) + ':');
        // The stop group is prepended after the play group, so it ends up first: play group 2 and
        // stop group 1 on "Intro" give "S1:P2:Intro".
        if (const int group = channels.ChannelStopGroup[channel])
            field.prepend("S" + QByteArray::number(group) + ':');
    }
    // Every field is sent at its full width, so no "~" of a longer name stays behind.
    if (field.size() > kNameWidth)
        return field.left(kNameWidth) + '~';
    // A 20-byte field gets one blank, and an 11-byte one gets ten, so the field is always 21
    // bytes.
    return field + QByteArray(kNameWidth + 1 - field.size(), ' ');
}

void EA9710DrawSoundName(const QString &name, int column)
{
    if (!online() || !mainScreenShown() || !validColumn(column))
        return;
    send(text(geometry().nameX - shift(column), 25, soundNameField(name, column - 1)));
}

QByteArray soundTimeGlyphs(const QString &soundTime)
{
    // Only the last five characters are shown: "1:02:33" becomes "02:33".
    const QString last = soundTime.size() > 5 ? soundTime.right(5) : soundTime;
    QByteArray glyphs;
    for (const QChar c : last) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            glyphs.append(char(16 + (c.unicode() - '0')));   // the panel's digit glyphs
        else if (c == QLatin1Char(':') || c == QLatin1Char(' '))
            glyphs.append(char(c.unicode()));
        else
            glyphs.append('?');
    }
    return glyphs;
}

void EA9710DrawSoundTime(const QString &soundTime, int column)
{
    if (!online() || !mainScreenShown() || !validColumn(column))
        return;
    send(text(geometry().timeX - shift(column), 196, soundTimeGlyphs(soundTime)));
}

void EA9710DrawProgressBar(int column, int mode, int position)
{
    const ColumnGeometry &g = geometry();
    // Unlike the other drawers this one does not check whether the panel is online; layouts
    // without bars (barX1 0) draw nothing.
    if (!mainScreenShown() || !validColumn(column) || g.barX1 == 0)
        return;
    if (mode == 1) {
        send(barStrip('L', column, kBarBottom));
        return;
    }
    const int channel = column - 1;
    // Mode 2 asks the engine for the position; any mode other than 1 and 2 uses the given
    // position.
    const int seconds = mode == 2 ? LMA__Channel_GetPositionInSec(channel) : position;
    const int length = LMA__Channel_GetLengthInSec(channel);
    const std::optional<int> end = barEndRow(seconds, length, kBarTop, 210, kBarBottom);
    if (!end)
        return;
    const int endRow = *end;
    int &last = EA9710Display().EA9710BarEnd[column];
    // The strip is cleared and refilled only when the end row moves, so a bar called every tick
    // with the same second sends nothing.
    if (endRow != last) {
        send(barStrip('L', column, kBarBottom));
        send(barStrip('E', column, endRow));
    }
    // EA9710BarEnd is indexed by column (1 to 8); EA9710RedrawScreen zeroes it so the next call
    // always draws.
    last = endRow;
}

std::optional<int> barEndRow(int position, int length, int top, int span, int bottom)
{
    // No bar for a sound without a length; a position past the end fills the area only.
    if (position < 1 || length <= 0)
        return std::nullopt;
    const float quotient = float(length) / float(position);
    // Length 300 and position 100 give a quotient of 3 and 210 / 3 = 70, so the row is 25 + 70 =
    // 95. Position 300 on a 200-second sound gives 25 + 315, which is capped at 235.
    return std::min(bottom, top + int(std::nearbyint(float(span) / quotient)));
}

void EA9710InvertSoundNumber(int column, bool playing)
{
    if (!online() || !mainScreenShown() || !validColumn(column))
        return;
    send(font(14));
    // The cell is filled ('E') for a playing channel and cleared ('L') otherwise, and the number
    // is drawn over it in the matching text mode.
    send(numberCell(playing ? 'E' : 'L', column));
    send(textMode(playing ? 2 : 1));
    send(numberText(column));
    send(font(12));
    send(textMode(4));
}

void EA9710DrawSoundSelectionFrame(int column, bool erase)
{
    if (!online() || !validColumn(column))
        return;
    const int layout = EA9710Display().EA9710Layout;
    const ColumnGeometry &g = geometry();
    // Draw mode 2 while erasing, restored to 1 afterwards, so the same rectangle removes the frame
    // it drew.
    if (erase)
        send(drawMode(2));
    // The raw layout number is checked here. Layouts 1 to 3 get a 2-wide frame, and layout 4 or
    // any other number gets width 1.
    if (layout >= 1 && layout <= 3)
        send(lineWidth(2, 2));
    send(rect('K', g.frameX1 - shift(column), 22, g.frameX2 - shift(column), 238));
    send(lineWidth(1, 1));
    if (erase)
        send(drawMode(1));
}

QString soundOptionsText(int channel)
{
    if (channel < 0 || channel >= kChannelCount)
        return {};
    const PlayModes &m = channelModel().modes[channel];
    QString text;
    if (m.restart)
        text += QLatin1String("RESTART ");
    if (m.loop)
        text += QLatin1String("LOOP ");
    if (m.pause)
        text += QLatin1String("PAUSE ");
    if (m.hold)
        text += QLatin1String("PWH ");
    if (m.jump)
        text += QLatin1String("JTN ");
    if (m.rollback)
        text += QLatin1String("RLB/F ");
    if (m.autostart)
        text += QLatin1String("AUTO");
    // A mode switched off must leave no letters of its own behind.
    return text.leftJustified(kOptionsWidth, QLatin1Char(' '));
}

void EA9710DrawSoundOptions(int column, const QString &optionsText)
{
    const ColumnGeometry &g = geometry();
    if (!online() || !validColumn(column) || g.optionsX == 0)
        return;
    send(text(g.optionsX - shift(column), 24, optionsText.toLatin1()));
}

void EA9710GetSoundOptions()
{
    // The layouts with bars show no letters: nothing to send there.
    if (!online() || geometry().optionsX == 0)
        return;
    // Font 11 for all eight columns, sent once instead of per column.
    send(font(11));
    for (int i = 0; i < kColumns; ++i)
        EA9710DrawSoundOptions(i + 1, soundOptionsText(i));
    send(font(12));
}

void drawColumnOptions(int column)
{
    if (!online() || !validColumn(column) || geometry().optionsX == 0)
        return;
    send(font(11));
    EA9710DrawSoundOptions(column, soundOptionsText(column - 1));
    send(font(12));
}

void EA9710DrawSceneFrame()
{
    if (!online() || !geometry().strip)
        return;
    send(font(11));
    if (EA9710Display().EA9710SceneOnlyMode) {
        // In scene-only mode the preset box takes the whole height, and the 14 blanks clear the
        // rest of the title line where EA9710DrawPlayList writes its scene-only title.
        send(rect('B', 37, 0, 0, 240));
        send(text(34, 11, "Preset Memory" + QByteArray(14, ' ')));
    } else {
        send(rect('B', 37, 0, 0, 118));
        send(text(34, 11, "Preset Memory"));
    }
    send(font(12));
}

void EA9710DrawPlaylistFrame()
{
    // In scene-only mode there is no playlist box; the playlist name goes into the preset title
    // line instead.
    if (!online() || !geometry().strip || EA9710Display().EA9710SceneOnlyMode)
        return;
    send(font(11));
    send(rect('B', 37, 121, 0, 239));
    send(text(34, 147, "Playlist"));
    send(font(12));
}

void EA9710DrawSceneList()
{
    if (!online() || !geometry().strip)
        return;
    const PresetList &list = sceneMemory().lbx_SceneMemory;
    const ListLines lines =
        listLines(list.items, list.ListIndex, EA9710Display().EA9710SceneOnlyMode ? 28 : 13);
    send(font(11));
    send(text(22, 9, lines.previous));
    send(text(12, 1, '>' + lines.selected));
    send(text(2, 9, lines.next));
    send(font(12));
}

void EA9710DrawPlayList()
{
    if (!online() || !geometry().strip)
        return;
    const RecentPlaylistList &list = recentPlaylists();
    const ListLines lines = listLines(list.items, list.ListIndex, 13);
    send(font(11));
    if (EA9710Display().EA9710SceneOnlyMode) {
        send(text(34, 11, "Preset Memory: " + lines.selected));
    } else {
        send(text(22, 130, lines.previous));
        send(text(12, 122, '>' + lines.selected));
        send(text(2, 130, lines.next));
    }
    send(font(12));
}

QString EA9710GetSoundName(int channel, int row)
{
    if (channel < 0 || channel >= kChannelCount)
        return {};
    const SoundList &list = channelModel().lstSoundlist[channel];
    // Only a row inside the list can be flagged missing; any other row goes to GetSoundListColumn
    // as it is.
    if (row >= 0 && row < list.ListCount() && list.rows[row].missing)
        return QStringLiteral("*FILE LOAD ERROR*");
    return GetSoundListColumn(channel, row, 1);
}

void drawColumnSound(int channel)
{
    // channel is 0-based and indexes lstSoundlist before any check, so it must be a valid channel.
    const SoundList &list = channelModel().lstSoundlist[channel];
    const int column = channel + 1;
    if (list.ListCount() == 0) {
        EA9710DrawSoundName(QString(), column);
        EA9710DrawSoundTime(QStringLiteral("     "), column);
    } else if (channelModel().ChannelLoaded[channel]) {
        EA9710DrawSoundName(GetSoundListColumn(channel, list.ListIndex, 1), column);
        EA9710DrawSoundTime(SecondsToTimeString(LMA__Channel_GetLengthInSec(channel)), column);
    } else {
        EA9710DrawSoundName(QStringLiteral("*FILE LOAD ERROR*"), column);
        EA9710DrawSoundTime(QStringLiteral("--:--"), column);
    }
}

void EA9710RedrawScreen()
{
    if (!online())
        return;
    EA9710DisplayState &ea = EA9710Display();
    // Screen 1 is set before drawing, because the name, time and number drawers skip everything
    // unless the screen is 0 or 1.
    ea.EA9710Screen = 1;
    // The strips are cleared with the screen: every bar is drawn anew.
    ea.EA9710BarEnd.fill(0);
    EA9710ClearScreen();
    EA9710DrawSoundFrames();
    EA9710DrawSoundNumbers();
    for (int i = 0; i < kColumns; ++i) {
        drawColumnSound(i);
        // The number of a playing channel is shown inverted again, because the cleared screen lost
        // it.
        if (LMA__Channel_IsPlaying(i))
            EA9710InvertSoundNumber(i + 1, true);
    }
    if (validColumn(ea.EA9710SelectedChannel)) {
        EA9710DrawSoundSelectionFrame(ea.EA9710SelectedChannel, false);
        // HotkeyCell remembers the framed column so the next selection move erases this frame.
        ea.EA9710HotkeyCell = ea.EA9710SelectedChannel;
    }
    EA9710DrawSceneFrame();
    EA9710DrawPlaylistFrame();
    EA9710GetSoundOptions();
    EA9710DrawSceneList();
    EA9710DrawPlayList();
}

} // namespace lr1
