/*
 * Draws the LD-1 panel's text dialogs: a 40-character name editor, yes/no questions and short
 * status messages, each first setting DM500Screen so the key handlers know which dialog is up. The
 * editor keeps the name in DM500EditBuffer, padded with spaces to 40 characters, with DM500EditPos
 * as the 1-based character under the cursor, drawn at column DM500EditPos + 1 on row 3.
 * DM500DrawEditText remembers the cursor cell so that the next cursor move can rewrite it without
 * its mark. The + and - keys step each character through a fixed alphabet in Windows-1252 order.
 */
#include "ldpanel/ld1/Ld1Panel.h"

#include "ldpanel/ld1/Ld1Text.h"

#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "platform/richtext/Windows1252.h"
#include "presets/SceneMemory.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace ld1 {

namespace {

// Edit positions run from 1 to kNameLength, so the cursor columns run from 2 to 41.
constexpr int kNameLength = 40;
constexpr int kEditRow = 3;

// The accented letters of the name alphabet, by Windows-1252 code.
constexpr std::array<int, 34> kAccented{196, 197, 198, 199, 201, 209, 214, 220, 223,
                                        224, 225, 226, 228, 229, 230, 231, 232, 233,
                                        234, 235, 236, 237, 238, 239, 241, 242, 243,
                                        244, 246, 249, 250, 251, 252, 255};

// The characters a name may hold: space, digits, ASCII letters and the accented letters above.
bool inAlphabet(int code)
{
    return code == ' ' || (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')
           || (code >= 'a' && code <= 'z')
           || std::find(kAccented.begin(), kAccented.end(), code) != kAccented.end();
}

// A character's Windows-1252 code; one the code page lacks counts as "?".
int codeOf(const QString &character)
{
    // An empty cell reads as a space, so it steps like one.
    if (character.isEmpty())
        return ' ';
    return windows1252Byte(character.toUcs4().value(0)).value_or('?');
}


} // namespace

// ---- The name editor.

QString Panel::DM500NextCharacter(const QString &character, bool up)
{
    // The top code, 255, is already the last letter, so stepping up from it returns the character
    // unchanged.
    int code = codeOf(character);
    if (up && code == 255)
        return character;
    if (code < 32)
        code = 32;
    // Codes outside the alphabet are skipped. For example, 'Z' (90) up passes 91 to 96 and lands
    // on 'a' (97), and 'a' down lands back on 'Z'. A '?' for an unmapped character (63) steps up
    // to 'A' (65).
    if (up) {
        do
            ++code;
        while (!inAlphabet(code) && code < 255);
    } else {
        do
            --code;
        while (!inAlphabet(code) && code > 32);
    }
    // Stepping down from a space reaches 31 and stops there, so this clamp keeps the result at a
    // space.
    if (code < 32)
        code = 32;
    return QString(QChar(windows1252Char(static_cast<unsigned char>(code))));
}

void Panel::DM500EditChangeCharacter(bool up)
{
    // Guards the slice below: a position outside 1 to 40 would cut the wrong part of the buffer.
    if (DM500EditPos < 1 || DM500EditPos > kNameLength)
        return;
    const QString current = DM500EditBuffer.mid(DM500EditPos - 1, 1);
    const int code = codeOf(current);
    // The alphabet ends at 255 going up and at a space going down; at either end the key does
    // nothing.
    if ((up && code == 255) || (!up && current == QLatin1String(" ")))
        return;
    const QString next = DM500NextCharacter(current, up);
    // Only the one cell is redrawn, at the cursor's own column, which also keeps it marked as the
    // cursor.
    DM500EditBuffer = DM500EditBuffer.left(DM500EditPos - 1) + next + DM500EditBuffer.mid(DM500EditPos);
    DM500DrawEditText(DM500ConvertText(next), kEditRow, DM500EditCursorCol);
}

void Panel::DM500EditDeleteCharacter()
{
    if (DM500EditPos < 1 || DM500EditPos > kNameLength)
        return;
    // Removes the character and shifts the rest left. The padding keeps the buffer at 40
    // characters, e.g. "ABC" with the cursor on 'B' becomes "AC" followed by spaces.
    DM500EditBuffer = (DM500EditBuffer.left(DM500EditPos - 1) + DM500EditBuffer.mid(DM500EditPos))
                          .leftJustified(kNameLength, u' ', true);
    // The whole line is rewritten because every character after the cursor has moved.
    m_out.DM500WriteText(DM500ConvertText(DM500EditBuffer), 2, kEditRow, false, false);
    DM500DrawEditText(DM500ConvertText(DM500EditBuffer.mid(DM500EditPos - 1, 1)), kEditRow,
                      DM500EditPos + 1);
}

void Panel::DM500DrawEditText(const QByteArray &text, int row, int col)
{
    // Before the cursor moves, its old cell is rewritten from the saved text without the mark.
    if (row != 0 && col != 0)
        m_out.DM500WriteText(DM500EditCursorText, DM500EditCursorCol, DM500EditCursorRow, false, false);
    DM500EditCursorRow = row;
    DM500EditCursorCol = col;
    DM500EditCursorText = text;
    m_out.DM500WriteText(text, col, row, false, true);
}

void Panel::DM500MoveEditCursor(bool right)
{
    // Column 41 is position 40, the last character, and column 2 is position 1; the cursor stops
    // at both ends.
    if (right ? DM500EditCursorCol >= 41 : DM500EditCursorCol < 3)
        return;
    DM500EditPos += right ? 1 : -1;
    DM500DrawEditText(DM500ConvertText(DM500EditBuffer.mid(DM500EditPos - 1, 1)), kEditRow,
                      DM500EditPos + 1);
}

// Opens the editor on one screen, which the key handlers treat as the name editor. The cursor
// state is reset and the edit starts at the first character.
void Panel::showNameEditor(int screen, const QByteArray &title, const QString &name,
                           const QByteArray &enterHelp)
{
    globals().DM500Screen = screen;
    DM500LastScreen = screen;
    DM500EditCursorRow = 0;
    DM500EditCursorCol = 0;
    DM500EditCursorText.clear();
    DM500EditPos = 1;
    m_out.DM500DisplayModeStandard();
    m_out.DM500WriteText(title, 2, 1, false, false);
    m_out.DM500DrawDialogFrame(2);
    // Longer names are cut to 40 characters and shorter ones are padded, so every position from 1
    // to 40 is a real character.
    DM500EditBuffer = name.left(kNameLength).leftJustified(kNameLength, u' ');
    m_out.DM500WriteText(DM500ConvertText(DM500EditBuffer), 2, kEditRow, false, false);
    DM500DrawEditText(DM500ConvertText(DM500EditBuffer.left(1)), kEditRow, 2);
    m_out.DM500WriteText(said(QT_TRANSLATE_NOOP("ld1::Panel", "<- / -> : move cursor")), 2, 5, false, false);
    m_out.DM500WriteText(said(QT_TRANSLATE_NOOP("ld1::Panel", "+ / -   : change character")), 2, 6,
                         false, false);
    m_out.DM500WriteText(enterHelp, 2, 7, false, false);
    m_out.DM500WriteText(said(QT_TRANSLATE_NOOP("ld1::Panel", "Cancel  : close dialog")), 2, 8, false, false);
}

void Panel::DM500ShowSavePlaylistAs()
{
    // Opens the editor on screen 11, where Enter saves the playlist and asks before overwriting.
    const QString &playlist = globals().PlaylistName;
    // The name without its extension; a name too short to have one starts the editor empty.
    QString name = playlist.size() >= 4 ? playlist.left(playlist.size() - 4) : QString();
    if (playlist.isEmpty())
        name = QCoreApplication::translate("ld1::Panel", "New Playlist ");
    showNameEditor(11, said(QT_TRANSLATE_NOOP("ld1::Panel", "Save Playlist as...")), name,
                   said(QT_TRANSLATE_NOOP("ld1::Panel", "Enter   : save playlist")));
}

void Panel::DM500ShowRenamePreset()
{
    // Opens the editor on screen 13 with the selected preset's name trimmed, or an empty name if
    // no preset is selected.
    if (!enabled())
        return;
    const PresetList &list = sceneMemory().lbx_SceneMemory;
    const QString name = list.ListIndex >= 0 && list.ListIndex < list.ListCount()
                             ? list.items[list.ListIndex].trimmed()
                             : QString();
    showNameEditor(13, said(QT_TRANSLATE_NOOP("ld1::Panel", "Rename Preset")), name,
                   said(QT_TRANSLATE_NOOP("ld1::Panel", "Enter   : save name")));
}

// ---- Questions and messages.

void Panel::showQuestion(int screen, bool remember, std::initializer_list<DialogLine> lines)
{
    // Sets the screen the Enter and Cancel keys act on. Only the questions asked with remember set
    // also record it as DM500LastScreen.
    globals().DM500Screen = screen;
    if (remember)
        DM500LastScreen = screen;
    DM500ClearScreen();
    m_out.DM500DisplayModeStandard();
    for (const DialogLine &l : lines)
        m_out.DM500WriteText(said(l.text.source, l.text.comment), l.col, l.row, false, false);
}

// Screen 7 does not update DM500LastScreen, unlike the other questions.
void Panel::DM500AskRemoveAll()
{
    showQuestion(7, false, {{10, 2, QT_TRANSLATE_NOOP3("ld1::Panel", "Would you like to remove", "remove all")},
                            {10, 3, QT_TRANSLATE_NOOP3("ld1::Panel", "all presets and sounds?", "remove all")},
                            {10, 5, QT_TRANSLATE_NOOP3("ld1::Panel", "Enter = YES / Cancel = NO", "remove all")}});
}

void Panel::DM500AskRemovePreset()
{
    showQuestion(8, true, {{10, 2, QT_TRANSLATE_NOOP3("ld1::Panel", "Would you like to remove", "remove preset")},
                           {10, 3, QT_TRANSLATE_NOOP3("ld1::Panel", "the selected preset?", "remove preset")},
                           {10, 5, QT_TRANSLATE_NOOP3("ld1::Panel", "Enter = YES / Cancel = NO", "remove preset")}});
}

void Panel::DM500AskRemoveSound()
{
    showQuestion(9, true, {{10, 2, QT_TRANSLATE_NOOP3("ld1::Panel", "Would you like to remove", "remove sound")},
                           {10, 3, QT_TRANSLATE_NOOP3("ld1::Panel", "this sound from the list?", "remove sound")},
                           {10, 5, QT_TRANSLATE_NOOP3("ld1::Panel", "Enter = YES / Cancel = NO", "remove sound")}});
}

void Panel::DM500AskOverwritePlaylist()
{
    showQuestion(12, true,
                 {{7, 2, QT_TRANSLATE_NOOP3("ld1::Panel", "A Playlist with this name", "overwrite")},
                  {7, 3, QT_TRANSLATE_NOOP3("ld1::Panel", "already exists! Would you like", "overwrite")},
                  {7, 4, QT_TRANSLATE_NOOP3("ld1::Panel", "to overwrite this Playlist?", "overwrite")},
                  {7, 6, QT_TRANSLATE_NOOP3("ld1::Panel", "Enter = YES / Cancel = NO", "overwrite")}});
}

// Screen 100 is one that neither Enter nor Cancel acts on.
void Panel::showMessage(const QByteArray &text, int col, bool blink, bool displayMode)
{
    globals().DM500Screen = 100;
    DM500ClearScreen();
    if (displayMode)
        m_out.DM500DisplayModeStandard();
    m_out.DM500WriteText(text, col, 4, blink, false);
}

void Panel::DM500ShowLoadingPreset()
{
    // The start column depends on whether a translation exists: 12 for a translated text, 14 for
    // the source text.
    showMessage(said(QT_TRANSLATE_NOOP("ld1::Panel", "Loading Preset...")),
                translated("Loading Preset...") ? 12 : 14, false,
                false);
    // Holds the message for 500 while events keep running, so it stays readable before loading
    // goes on.
    WaitWithEvents(500);
}

void Panel::DM500ShowLoadingSound()
{
    showMessage(said(QT_TRANSLATE_NOOP("ld1::Panel", "Loading Sound...")),
                translated("Loading Sound...") ? 12 : 14, false,
                false);
    WaitWithEvents(500);
}

void Panel::DM500ShowSavingPlaylist()
{
    // Blinks, and sets the display mode first, as the other two messages do not.
    showMessage(said(QT_TRANSLATE_NOOP("ld1::Panel", "Saving Playlist...")),
                translated("Saving Playlist...") ? 9 : 14,
                true, true);
}

void Panel::showLogging(bool on)
{
    // The frame's inner width matches the text it surrounds: "Logging = ON" has 12 characters and
    // "Logging = OFF" has 13.
    const int inner = on ? 12 : 13;
    globals().DM500Screen = 100;
    DM500ClearScreen();
    m_out.DM500DisplayModeStandard();
    m_out.DM500WriteText(codes(201) + codes(205, inner) + codes(187), 15, 3, false, false);
    m_out.DM500WriteText(codes(186), 15, 4, false, false);
    // The right side sits just past the inner width, e.g. column 15 + 12 + 1 = 28 for ON.
    m_out.DM500WriteText(codes(186), 15 + inner + 1, 4, false, false);
    m_out.DM500WriteText(codes(200) + codes(205, inner) + codes(188), 15, 5, false, false);
    m_out.DM500WriteText(on ? said(QT_TRANSLATE_NOOP("ld1::Panel", "Logging = ON")) : said(QT_TRANSLATE_NOOP("ld1::Panel", "Logging = OFF")),
                         16, 4, false, false);
    WaitWithEvents(750);
}

void Panel::DM500ShowLoggingOn()
{
    showLogging(true);
}

void Panel::DM500ShowLoggingOff()
{
    showLogging(false);
}

} // namespace ld1
