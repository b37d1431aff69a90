/*
 * Tests the LD1 panel's dialog screens over the simulator: how the name alphabet steps, how the
 * save dialog starts, how the name editor moves and deletes, and the question and message screens
 * in both languages. Each fixture test sets the language and globals, calls a panel show or key
 * method, then calls sent() to pump what the panel wrote into the simulator. It then checks both
 * the panel's own state (screen numbers, edit buffer, edit position) and the simulator's rows,
 * cells and raw bytes. Every test ends by requiring that the simulator logged no protocol errors.
 */
#include "Ld1Fixture.h"

#include "audio/LMAEngine.h"

#include <QFile>

#include <gtest/gtest.h>

// The dialog screens, the name editor and the keys that work on them, over the simulator.
class Ld1Dialogs : public Ld1Screen
{
protected:
    // The cells of row 3 from column 2 that are reversed, as '#'.
    QString editCursor() { return sim.reverseMap(1, 3, 42); }
    // Builds a 42-cell map with '#' only at the 1-based col, for comparison with editCursor; for
    // example, cursorAt(2) gives one '.', then '#', then 40 dots.
    static QString cursorAt(int col) { return QString(col - 1, u'.') + u'#' + QString(42 - col, u'.'); }
};

// The table shows that stepping stops at both ends: " " down stays " " and "ÿ" up stays "ÿ". Other
// characters below "0", such as "-" and tab, step up to "0".
TEST(Ld1NameAlphabet, StepsByWindows1252CodeWithoutWrapAndEndsForAnyCharacter)
{
    struct Case
    {
        const char *from;
        bool up;
        const char *to;
    };
    const Case cases[] = {
        {" ", true, "0"},  {"9", true, "A"},  {"Z", true, "a"},  {"z", true, "Ä"},
        {"ü", true, "ÿ"},  {"ÿ", true, "ÿ"},  {"0", false, " "}, {" ", false, " "},
        {"Ä", false, "z"}, {"-", false, " "}, {"-", true, "0"},  {"\t", true, "0"},
        {"€", true, "Ä"},  {"Ç", true, "É"},
        // Outside Windows-1252: taken as "?".
        {"漢", true, "A"}, {"漢", false, "9"}, {"😀", true, "A"},
    };
    for (const Case &c : cases) {
        // Each character is built from UTF-8, so a character outside the BMP reaches the panel as
        // two UTF-16 units.
        EXPECT_EQ(ld1::Panel::DM500NextCharacter(QString::fromUtf8(c.from), c.up),
                  QString::fromUtf8(c.to))
            << c.from << (c.up ? " up" : " down");
    }
}

TEST_F(Ld1Dialogs, TheSaveDialogStartsFromThePlaylistNameInBothLanguages)
{
    struct Case
    {
        const char *language;
        const char *playlist;
        const char *title;
        const char *name;
    };
    // The ".lum" suffix is dropped ("Show.lum" gives "Show"). An empty playlist name gives the
    // language's default name with its trailing blank, and "ab" gives an empty name.
    const Case cases[] = {
        {"english", "Show.lum", "Save Playlist as...", "Show"},
        {"english", "", "Save Playlist as...", "New Playlist "},
        {"english", "ab", "Save Playlist as...", ""},
        {"deutsch", "", "Playliste speichern als...", "Neue Playlist "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.playlist);
        setLanguage(c.language);
        globals().PlaylistName = QString::fromUtf8(c.playlist);
        panel.DM500ShowSavePlaylistAs();
        sent();
        EXPECT_EQ(globals().DM500Screen, 11);
        EXPECT_EQ(panel.DM500LastScreen, 11);
        // The buffer is always 40 wide, so "Show" is followed by 36 blanks.
        EXPECT_EQ(panel.DM500EditBuffer, QString::fromUtf8(c.name).leftJustified(40));
        EXPECT_EQ(sim.text(2, 1, int(strlen(c.title))), QLatin1String(c.title));
        // The 40-character buffer sits between two box bars, 42 cells in all, which puts buffer
        // position 1 at column 2.
        EXPECT_EQ(sim.rowText(3), QChar(0x2551) + panel.DM500EditBuffer + QChar(0x2551));
        EXPECT_EQ(editCursor(), cursorAt(2));
        EXPECT_EQ(sim.rowText(2).left(2), QStringLiteral("╔═"));
    }
    // The German help line carries the panel's ä (132).
    EXPECT_EQ(sim.rowBytes(6).mid(1, 24), QByteArray("+ / -   : Zeichen \x84ndern"));
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST_F(Ld1Dialogs, TheEditorKeepsOneReversedCharacterStopsAtItsEndsAndDeletes)
{
    globals().PlaylistName = QStringLiteral("ABC.lum");
    panel.DM500ShowSavePlaylistAs();
    sent();

    // Plus and minus step the character under the cursor.
    panel.DM500KeyPlusMinus(true);
    sent();
    // Column 2 of row 3 is the first buffer character, so these are the first three letters; plus
    // turns "A" into "B".
    EXPECT_EQ(sim.text(2, 3, 3), QStringLiteral("BBC"));
    panel.DM500KeyPlusMinus(false);
    panel.DM500KeyPlusMinus(false);
    sent();
    // Two steps down from "B" go "B", then "A", then "9", following the alphabet order tested
    // above.
    EXPECT_EQ(sim.text(2, 3, 3), QStringLiteral("9BC"));
    EXPECT_EQ(editCursor(), cursorAt(2));

    // Right stops at column 41, left at column 2; one reversed character all along.
    for (int i = 0; i < 45; ++i)
        panel.DM500KeyLeftRight(true);
    sent();
    // Forty-five presses are more than the buffer holds, so the position shows the right-hand
    // stop. Position 40 is drawn at column 41, one column right of the position.
    EXPECT_EQ(panel.DM500EditPos, 40);
    EXPECT_EQ(editCursor(), cursorAt(41));
    // Delete at 40 leaves a blank there.
    panel.DM500KeyUpDown(false);
    sent();
    // Delete keeps the buffer at its fixed width of 40.
    EXPECT_EQ(panel.DM500EditBuffer.size(), 40);
    for (int i = 0; i < 45; ++i)
        panel.DM500KeyLeftRight(false);
    sent();
    EXPECT_EQ(panel.DM500EditPos, 1);
    EXPECT_EQ(editCursor(), cursorAt(2));

    // Delete at position 2 of "9BC": "9C" and blanks; up does nothing.
    panel.DM500KeyLeftRight(true);
    // Up is pressed first to show it leaves the buffer alone; only down deletes.
    panel.DM500KeyUpDown(true);
    panel.DM500KeyUpDown(false);
    sent();
    // Deleting "B" at position 2 pulls "C" left and pads with a blank, while the cursor stays at
    // position 2, which is column 3.
    EXPECT_EQ(panel.DM500EditBuffer, QStringLiteral("9C").leftJustified(40));
    EXPECT_EQ(sim.text(2, 3, 40), QStringLiteral("9C").leftJustified(40));
    EXPECT_EQ(editCursor(), cursorAt(3));
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST_F(Ld1Dialogs, QuestionsAndMessagesInBothLanguages)
{
    struct Case
    {
        // The std::function holds a pointer to a member function, and c.show(panel) calls it on
        // the fixture's panel.
        std::function<void(ld1::Panel &)> show;
        int screen;
        bool remembered;
        // A col of 0 means the text is checked against the whole trimmed row instead of a fixed
        // column.
        int col, row;
        const char *english;
        const char *german;   // as the panel reads it back
    };
    const Case cases[] = {
        {&ld1::Panel::DM500AskRemoveAll, 7, false, 10, 3, "all presets and sounds?", "Sounds entfernt werden?"},
        {&ld1::Panel::DM500AskRemovePreset, 8, true, 10, 2, "Would you like to remove", "Soll das gewählte Preset"},
        {&ld1::Panel::DM500AskRemoveSound, 9, true, 10, 3, "this sound from the list?", "Liste entfernt werden?"},
        {&ld1::Panel::DM500AskOverwritePlaylist, 12, true, 7, 4, "to overwrite this Playlist?", "Playlist überschrieben werden?"},
        {&ld1::Panel::DM500ShowSavingPlaylist, 100, false, 0, 4, "Saving Playlist...", "Playlist wird gespeichert..."},
        {&ld1::Panel::DM500ShowLoadingPreset, 100, false, 0, 4, "Loading Preset...", "Preset wird geladen..."},
        {&ld1::Panel::DM500ShowLoggingOff, 100, false, 16, 4, "Logging = OFF", "Logging = AUS"},
    };
    for (const char *language : {"english", "deutsch"}) {
        setLanguage(language);
        const bool english = QLatin1String(language) == QLatin1String("english");
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << language << " " << c.english);
            // Seeding 5 and 1 shows whether each call overwrote the remembered screen; the message
            // screens, 100, leave it at 5.
            panel.DM500LastScreen = 5;
            globals().DM500Screen = 1;
            c.show(panel);
            sent();
            EXPECT_EQ(globals().DM500Screen, c.screen);
            EXPECT_EQ(panel.DM500LastScreen, c.remembered ? c.screen : 5);
            const QString text = QString::fromUtf8(english ? c.english : c.german);
            if (c.col > 0)
                EXPECT_EQ(sim.text(c.col, c.row, int(text.size())), text);
            else
                EXPECT_EQ(sim.rowText(c.row).trimmed(), text);
        }
    }
    // The logging box around the text, and the German ü of the overwrite question (129).
    EXPECT_EQ(sim.rowText(3).mid(14, 15), QStringLiteral("╔═════════════╗"));
    EXPECT_EQ(sim.rowText(4).mid(14, 15), QStringLiteral("║Logging = AUS║"));
    // The language is still German from the loop's last pass, so this redraws the question with
    // the panel's own ü byte.
    panel.DM500AskOverwritePlaylist();
    sent();
    // The string is split after "\x81" so that the following "be" are not read as further hex
    // digits of the escape.
    EXPECT_EQ(sim.rowBytes(4).mid(6, 12), QByteArray("Playlist \x81" "be"));
    EXPECT_TRUE(sim.cell(14, 4).blink == false);
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}
