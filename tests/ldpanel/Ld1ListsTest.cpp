/*
 * Tests that draw the panel's list screens into the simulator and read back the rows, the reversed
 * selection bar and the bytes sent. The lists are sound files and playlists from folders, a
 * channel's sound list and the preset list. Before each test the fixture points the sound and
 * playlist settings at two fresh subfolders, sets display size 3 and sets up the display. Some
 * tests move the shared remote file browser as another panel would, to check that the screens keep
 * their own folder and choice. ScriptedUi collects the messages shown to the user.
 */
#include "Ld1Fixture.h"

#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/RemoteFileBrowser.h"
#include "platform/ui/ScriptedUi.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

// The list screens on the simulator: sound selection (3), sounds and playlists from disk (4,
// 5) and preset selection (6).
class Ld1Lists : public Ld1Screen
{
protected:
    void SetUp() override
    {
        Ld1Screen::SetUp();
        // The folders exist before the settings point at them, so every list screen finds its
        // folder unless a test removes it.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sounds")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lists")));
        sounds = dir.filePath(QStringLiteral("sounds"));
        lists = dir.filePath(QStringLiteral("lists"));
        settingsStore().setText(SettingKey::DefaultSoundPath, sounds);
        settingsStore().setText(SettingKey::DefaultPlayListDir, lists);
        settingsStore().setNumber(SettingKey::DM500Size, 3);
        // Size 3 is set before the display is set up; sent() then drains that output, so each test
        // starts from a quiet panel.
        panel.DM500InitDisplayMode();
        sent();
    }
    // Opening for writing creates an empty file; its contents never matter, only its name. The
    // ASSERT ends only this helper.
    static void touch(const QString &folder, const QString &name)
    {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Rows 3 to 8 as the list shows them: each row's text from column 2 (row 5 from column
    // 1), right blanks dropped.
    QStringList rows() const
    {
        QStringList out;
        // Six rows; the selection sits on row 5, the third of them.
        for (int row = 3; row <= 8; ++row)
            out << sim.rowText(row).trimmed();
        return out;
    }
    // Row 5 reversed from column 1 over the length, nothing reversed after it.
    void expectSelectionBar(const QString &text)
    {
        EXPECT_EQ(sim.text(1, 5, int(text.size())), text);
        // Checks one column past the text, but never past column 42. " cue1.wav " (10 columns)
        // checks 11: ten reversed and one plain. A 42-column text checks exactly 42.
        const int shown = std::min(int(text.size()) + 1, 42);
        EXPECT_EQ(sim.reverseMap(1, 5, shown),
                  QString(text.size(), QChar('#')) + QString(shown - int(text.size()), '.'));
    }

    QString sounds;
    QString lists;
    ui::ScriptedUi ui;
};

TEST_F(Ld1Lists, SoundFilesScrollAroundTheSelectionFromTheFirstToPastTheLast)
{
    // Seven sound files and one text file, which the sound list must leave out.
    for (int i = 1; i <= 7; ++i)
        touch(sounds, QStringLiteral("cue%1.wav").arg(i));
    touch(sounds, QStringLiteral("notes.txt"));
    globals().CurrentChannel = 4;
    panel.DM500DrawSoundDirectory(true);
    sent();
    EXPECT_EQ(globals().DM500Screen, 4);
    EXPECT_EQ(panel.DM500LastScreen, 4);
    EXPECT_EQ(sim.rowText(1).trimmed(), QStringLiteral("Load sound from disk for channel 5"));
    // The title starts at column 2 of row 1.
    EXPECT_EQ(sim.text(2, 1, 1), QStringLiteral("L"));
    // Row 2 is a rule of box-drawing characters across all 42 columns.
    EXPECT_EQ(sim.rowText(2), QString(42, QChar(0x2500)));
    // The first file is selected, so the two rows above the bar are blank.
    EXPECT_EQ(rows(), (QStringList{"", "", "cue1.wav", "cue2.wav", "cue3.wav", "cue4.wav"}));
    expectSelectionBar(QStringLiteral(" cue1.wav "));
    EXPECT_EQ(remoteFileBrowser().fileIndex(), 0);

    struct Step
    {
        int plus;
        QStringList rows;
    };
    // After three pluses cue4 sits on row 5; after six, cue7 does, with blanks below it.
    const Step steps[] = {
        {3, {"cue2.wav", "cue3.wav", "cue4.wav", "cue5.wav", "cue6.wav", "cue7.wav"}},
        {3, {"cue5.wav", "cue6.wav", "cue7.wav", "", "", ""}},
        // Past the last: nothing moves, but the rows are drawn again.
        {1, {"cue5.wav", "cue6.wav", "cue7.wav", "", "", ""}},
    };
    for (const Step &s : steps) {
        for (int i = 0; i < s.plus; ++i)
            panel.DM500StepListSelection(true);
        EXPECT_FALSE(sent().isEmpty());
        EXPECT_EQ(rows(), s.rows);
        EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
    }
    // Index 6 is the seventh file, cue7.wav.
    EXPECT_EQ(panel.listedFileIndex(), 6);
    EXPECT_EQ(remoteFileBrowser().fileIndex(), 6);
    EXPECT_EQ(panel.DM500ChosenFile(), QDir(sounds).filePath(QStringLiteral("cue7.wav")));
}

TEST_F(Ld1Lists, ALongNameIsCutTo41AndTheBarEndsAtTheLastColumn)
{
    // 56 x's plus ".wav" make 60 characters; the list cuts each name to 41.
    const QString longName = QString(56, QChar('x')) + QStringLiteral(".wav");   // 60
    touch(sounds, QStringLiteral("a.wav"));
    touch(sounds, longName);
    panel.DM500DrawSoundDirectory(true);
    sent();
    // The long name is second, so before the step it shows on row 6 below a.wav.
    EXPECT_EQ(sim.text(2, 6, 41), longName.left(41));
    panel.DM500StepListSelection(true);
    sent();
    EXPECT_EQ(sim.text(2, 4, 41), QStringLiteral("a.wav").leftJustified(41));
    // One blank plus 41 characters fill all 42 columns, so the bar has no plain column after it.
    expectSelectionBar(QLatin1Char(' ') + longName.left(41));
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST_F(Ld1Lists, EmptyFoldersShowTheirTextReversedOnRowFiveInBothLanguages)
{
    struct Case
    {
        const char *language;
        int screen;
        const char *title;
        const char *text;
    };
    const Case cases[] = {
        {"english", 4, "Load sound from disk for channel 1", "No sound files were found!"},
        {"deutsch", 4, "Sound von Disk laden für Kanal 1", "Keine Sound Dateien vorhanden!"},
        {"english", 5, "Load Playlist from disk", "No playlist files were found!"},
        {"deutsch", 5, "Playlist von Disk laden", "Keine Playlist Dateien vorhanden!"},
    };
    // Each folder holds only the other kind's file, so both lists come out empty.
    touch(sounds, QStringLiteral("show.lum"));
    touch(lists, QStringLiteral("take.wav"));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " screen " << c.screen);
        setLanguage(c.language);
        clearPanel();
        globals().CurrentChannel = 0;
        if (c.screen == 4)
            panel.DM500DrawSoundDirectory(true);
        else
            panel.DM500DrawPlaylistDirectory(true);
        sent();
        EXPECT_EQ(sim.rowText(1).trimmed(), QString::fromUtf8(c.title));
        expectSelectionBar(QLatin1Char(' ') + QString::fromUtf8(c.text));
        // Rows 6 to 8 stay blank under the message.
        EXPECT_EQ(rows().mid(3), (QStringList{"", "", ""}));
        EXPECT_EQ(panel.DM500ChosenFile(), QString());
    }
}

TEST_F(Ld1Lists, TheChannelNumberOfScreenFourFollowsTheTitleInEachLanguage)
{
    struct Case
    {
        const char *language;
        int numberCol;
    };
    touch(sounds, QStringLiteral("a.wav"));
    // The German title is two columns shorter, so its number starts at column 33 instead of 35.
    for (const Case c : {Case{"english", 35}, Case{"deutsch", 33}}) {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        clearPanel();
        globals().CurrentChannel = 11;
        panel.DM500DrawSoundDirectory(true);
        const QByteArray bytes = sent();
        // CurrentChannel 11 shows as channel 12.
        EXPECT_EQ(sim.text(c.numberCol, 1, 2), QStringLiteral("12"));
        if (QLatin1String(c.language) == QLatin1String("deutsch")) {
            // The converted title: ü goes out as the panel's code.
            EXPECT_TRUE(bytes.contains(QByteArray("Sound von Disk laden f\x81r Kanal 12")));
        }
        // A partial draw after the channel changed to 1: its digit and a blank over the 2.
        globals().CurrentChannel = 0;
        panel.DM500DrawSoundDirectory(false);
        sent();
        // The partial draw writes "1" followed by blanks, so no digit of "12" is left.
        EXPECT_EQ(sim.text(c.numberCol, 1, 3), QStringLiteral("1  "));
    }
}

TEST_F(Ld1Lists, PlaylistsMatchWithoutLetterCaseAndAnUnselectedListShowsItsFirstEntry)
{
    // c.txt must be left out, and the .lum filter must match X.LUM in any letter case.
    for (const char *name : {"b.lum", "X.LUM", "a.lum", "c.txt"})
        touch(lists, QLatin1String(name));
    // Another browser left the shared list on the folder without a selection.
    RemoteFileBrowser &browser = remoteFileBrowser();
    browser.showFolder(lists, QStringLiteral("*.lum"));
    browser.setFileIndex(-1);
    // A partial draw on a list with no selection.
    panel.DM500DrawPlaylistDirectory(false);
    sent();
    // Sorting puts the capital X.LUM before the lower-case names; with no selection, the first
    // entry still sits on row 5 under the bar.
    EXPECT_EQ(rows(), (QStringList{"", "", "X.LUM", "a.lum", "b.lum", ""}));
    expectSelectionBar(QStringLiteral(" X.LUM "));

    // The same on screen 4: two reversed blanks, the first entries below.
    for (const char *name : {"a.wav", "B.WAV", "c.Mp3", "d.flac"})
        touch(sounds, QLatin1String(name));
    // d.flac is left out and c.Mp3 is kept, since the filter matches without letter case.
    browser.showFolder(sounds, QStringLiteral("*.wav;*.aif;*.mp1;*.mp2;*.mp3;*.ogg;*.wma"));
    browser.setFileIndex(-1);
    panel.DM500DrawSoundDirectory(false);
    sent();
    // Here row 5 is blank, and the list starts below it with B.WAV.
    EXPECT_EQ(rows(), (QStringList{"", "", "", "B.WAV", "a.wav", "c.Mp3"}));
    expectSelectionBar(QStringLiteral("  "));
}

TEST_F(Ld1Lists, TheChosenFileStaysTheListedOneWhateverMovesTheSharedList)
{
    for (const char *name : {"a.wav", "b.wav", "c.wav"})
        touch(sounds, QLatin1String(name));
    touch(lists, QStringLiteral("other.wav"));
    panel.DM500DrawSoundDirectory(true);
    // b.wav, the second file, is chosen.
    panel.DM500StepListSelection(true);
    sent();
    const QString chosen = QDir(sounds).filePath(QStringLiteral("b.wav"));
    EXPECT_EQ(panel.DM500ChosenFile(), chosen);

    // Another panel's browser moves the shared list elsewhere and selects there.
    remoteFileBrowser().lbxRemoteDir_Change(lists);
    remoteFileBrowser().setFileIndex(0);
    // The chosen file still comes from the panel's own listing, not from the moved browser.
    EXPECT_EQ(panel.DM500ChosenFile(), chosen);
    panel.DM500StepListSelection(true);
    sent();
    // Stepping continues from b.wav to c.wav in the panel's own list.
    expectSelectionBar(QStringLiteral(" c.wav "));
    // The draw put its own folder back into the shared list.
    EXPECT_EQ(remoteFileBrowser().folder(), sounds);

    // A listed file that has gone since is no choice.
    ASSERT_TRUE(QFile::remove(QDir(sounds).filePath(QStringLiteral("c.wav"))));
    EXPECT_EQ(panel.DM500ChosenFile(), QString());
    // Nor is any file once the panel shows another screen.
    globals().DM500Screen = 1;
    EXPECT_EQ(panel.DM500ChosenFile(), QString());
}

TEST_F(Ld1Lists, AMissingFolderKeepsTheScreenAndOnlyTheSoundScreenReportsIt)
{
    const QString gone = dir.filePath(QStringLiteral("gone"));
    settingsStore().setText(SettingKey::DefaultSoundPath, gone);
    settingsStore().setText(SettingKey::DefaultPlayListDir, gone);
    globals().DM500Screen = 1;
    // Both screen fields start at 1, to show that a failed draw leaves them as they are.
    panel.DM500LastScreen = 1;

    panel.DM500DrawSoundDirectory(true);
    EXPECT_EQ(globals().DM500Screen, 1);
    EXPECT_EQ(panel.DM500LastScreen, 1);
    // Nothing is sent when the sound folder is missing.
    EXPECT_TRUE(silent());
    // One message, naming the drawing method and the missing folder.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("DM500DrawSoundDirectory")));
    EXPECT_TRUE(ui.messages[0].text.contains(gone));

    panel.DM500DrawPlaylistDirectory(true);
    EXPECT_EQ(globals().DM500Screen, 1);
    EXPECT_TRUE(silent());
    // The playlist screen also stays on screen 1 and silent, but adds no message.
    EXPECT_EQ(ui.messages.size(), 1u);
}

// An empty folder setting lists the folder last used for that kind of file, else the home;
// never the program's own folder, where no show lies.
TEST_F(Ld1Lists, AnEmptyFolderSettingListsTheLastUsedFolderOrTheHome)
{
    // A real folder to stand as the one last used.
    const QString used = dir.filePath(QStringLiteral("used"));
    ASSERT_TRUE(QDir().mkpath(used));
    struct Case
    {
        bool sounds;
        QString lastUsed;
        QString listed;
    };
    // A remembered folder is listed as it is. An empty one, or the program's own folder, falls
    // back to the home folder.
    const Case cases[] = {
        {true, used, used},
        {true, QString(), QDir::homePath()},
        {true, ProgramFolder(), QDir::homePath()},
        {false, used, used},
        {false, QString(), QDir::homePath()},
        {false, ProgramFolder(), QDir::homePath()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((QStringLiteral("sounds %1, last used \"%2\"").arg(c.sounds).arg(c.lastUsed))
                         .toStdString());
        settingsStore().setText(SettingKey::DefaultSoundPath, QString());
        settingsStore().setText(SettingKey::DefaultPlayListDir, QString());
        (c.sounds ? globals().SoundFolder[0] : globals().PlaylistFolder) = c.lastUsed;
        if (c.sounds)
            panel.DM500DrawSoundDirectory(true);
        else
            panel.DM500DrawPlaylistDirectory(true);
        sent();
        EXPECT_EQ(globals().DM500Screen, c.sounds ? 4 : 5);
        // Both sides are made absolute, so relative and trailing-separator forms compare equal;
        // the std::string form prints readably if they differ.
        EXPECT_EQ(QDir(remoteFileBrowser().folder()).absolutePath().toStdString(),
                  QDir(c.listed).absolutePath().toStdString());
    }
}

TEST_F(Ld1Lists, PresetsAreTrimmedCutAndSteppedWithoutARecall)
{
    PresetList &presets = sceneMemory().lbx_SceneMemory;
    // Padded, overlong and plain names: the list shows them trimmed and cut to 41.
    presets.items = {QStringLiteral("  Intro  "), QString(50, QChar('p')),
                     QStringLiteral("Finale")};
    presets.ListIndex = 0;
    panel.DM500ShowPresetSelection(true);
    sent();
    EXPECT_EQ(globals().DM500Screen, 6);
    EXPECT_EQ(sim.rowText(1).trimmed(), QStringLiteral("Select Preset"));
    EXPECT_EQ(rows(), (QStringList{"", "", "Intro", QString(41, QChar('p')), "Finale", ""}));
    expectSelectionBar(QStringLiteral(" Intro "));

    // Minus on the first: the rows again, nothing moved.
    panel.DM500StepListSelection(false);
    // Minus at the first preset still redraws the rows, without moving the selection.
    EXPECT_FALSE(sent().isEmpty());
    EXPECT_EQ(presets.ListIndex, 0);

    panel.DM500StepListSelection(true);
    panel.DM500StepListSelection(true);
    sent();
    EXPECT_EQ(rows(), (QStringList{"Intro", QString(41, QChar('p')), "Finale", "", "", ""}));
    EXPECT_EQ(presets.ListIndex, 2);
    // Stepping through presets only moves the selection; it starts no scene recall.
    EXPECT_FALSE(globals().SceneRecalling);
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST_F(Ld1Lists, GermanPresetScreenConvertsItsTitleAndNames)
{
    setLanguage("deutsch");
    PresetList &presets = sceneMemory().lbx_SceneMemory;
    presets.items = {QStringLiteral("Männerchor")};
    presets.ListIndex = 0;
    panel.DM500ShowPresetSelection(true);
    // The German title and the preset name must reach the panel converted, with ä sent as byte
    // 0x84.
    const QByteArray bytes = sent();
    EXPECT_TRUE(bytes.contains(QByteArray("Preset Auswahl")));
    EXPECT_TRUE(bytes.contains(QByteArray(" M\x84nnerchor ")));
}

TEST_F(Ld1Lists, SoundSelectionShowsNamesOrTheFileErrorAroundTheSelectedRow)
{
    // Channel 3's list with five sounds; the third field marks Sound 2 as a file error.
    SoundList &list = channelModel().lstSoundlist[2];
    for (int i = 1; i <= 5; ++i)
        list.rows.append({QStringLiteral("/s/%1.wav").arg(i), QStringLiteral("Sound %1").arg(i),
                          i == 2});
    struct Case
    {
        const char *language;
        int selected;
        bool full;
        QStringList rows;
    };
    // The selected row lands on row 5 in each case, whether the draw is full or partial; the
    // German case shows the German error text.
    const Case cases[] = {
        {"english", 0, true, {"", "", "Sound 1", "*** FILE ERROR ***", "Sound 3", "Sound 4"}},
        {"english", 4, false, {"Sound 3", "Sound 4", "Sound 5", "", "", ""}},
        {"deutsch", 1, false, {"", "Sound 1", "*** DATEI FEHLER ***", "Sound 3", "Sound 4",
                               "Sound 5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " row " << c.selected);
        setLanguage(c.language);
        clearPanel();
        list.ListIndex = c.selected;
        panel.DM500ShowSoundSelection(2, c.full);
        sent();
        EXPECT_EQ(globals().DM500Screen, 3);
        EXPECT_EQ(rows(), c.rows);
        expectSelectionBar(QLatin1Char(' ') + c.rows[2] + QLatin1Char(' '));
    }
    setLanguage("english");
    panel.DM500ShowSoundSelection(2, true);
    sent();
    EXPECT_EQ(sim.rowText(1).trimmed(), QStringLiteral("Sound selection for channel 3"));
    // Out-of-range indices, 5 past the end and -1, give no error text.
    EXPECT_EQ(panel.DM500ShowFileError(2, 5), QString());
    EXPECT_EQ(panel.DM500ShowFileError(2, -1), QString());

    // An empty list: its text on row 5, not reversed.
    list.rows.clear();
    list.ListIndex = -1;
    panel.DM500ShowSoundSelection(2, false);
    sent();
    EXPECT_EQ(sim.text(1, 5, 28), QStringLiteral(" No sounds existing in list!"));
    // The empty-list text is written to row 5 but not reversed.
    EXPECT_EQ(sim.reverseMap(1, 5, 28), QString(28, QChar('.')));
    EXPECT_EQ(rows(), (QStringList{"", "", "No sounds existing in list!", "", "", ""}));
}

TEST_F(Ld1Lists, RedrawBringsBackEachListScreenInFull)
{
    touch(sounds, QStringLiteral("a.wav"));
    touch(lists, QStringLiteral("a.lum"));
    sceneMemory().lbx_SceneMemory.items = {QStringLiteral("One")};
    sceneMemory().lbx_SceneMemory.ListIndex = 0;
    // Channel 7 appears in the titles of screens 3 and 4.
    globals().CurrentChannel = 6;
    struct Case
    {
        int screen;
        const char *title;
    };
    for (const Case c : {Case{3, "Sound selection for channel 7"},
                         Case{4, "Load sound from disk for channel 7"},
                         Case{5, "Load Playlist from disk"}, Case{6, "Select Preset"}}) {
        SCOPED_TRACE(c.screen);
        clearPanel();
        // Redraw from a cleared panel must rebuild the title and rule of every list screen.
        panel.DM500RedrawScreen(c.screen);
        sent();
        EXPECT_EQ(globals().DM500Screen, c.screen);
        EXPECT_EQ(sim.rowText(1).trimmed(), QLatin1String(c.title));
        EXPECT_EQ(sim.rowText(2), QString(42, QChar(0x2500)));
    }
}

TEST_F(Ld1Lists, ControlBytesInSoundPresetAndPlaylistNamesReachThePanelAsQuestionMarks)
{
    // Each is a command byte of the panel (0x0C clears, 0x1B and 0x1F open commands) or of
    // another one; a name from a file, a playlist or the keyboard may hold any of them.
    const char controls[] = {0x01, 0x09, 0x0A, 0x0C, 0x0D, 0x10, 0x1B, 0x1F};
    // Builds a three-character name with the control byte in the middle, such as "S", byte, "x".
    const auto named = [](char head, char c) {
        return QString(QChar(head)) + QChar(char16_t(c)) + QChar('x');
    };
    for (const char c : controls) {
        SCOPED_TRACE(int(c));
        load(0, named('S', c));
        PresetList &presets = sceneMemory().lbx_SceneMemory;
        presets.items = {named('P', c)};
        presets.ListIndex = 0;
        setLayout(3);
        // A freshly set-up main screen in layout 3, starting at channel 1, shows the loaded sound
        // and the selected preset.
        globals().DM500Screen = 1;
        panel.DM500FirstChannel = 0;
        panel.DM500InitDisplayMode();
        panel.DM500DrawMainScreen();
        sent();
        // The sound in channel 1's row, the preset selected in the preset box.
        EXPECT_TRUE(sim.rowText(1).contains(QStringLiteral("S?x")));
        // The preset box shows the name at column 30 of row 4.
        EXPECT_EQ(sim.text(30, 4, 3), QStringLiteral("P?x"));

        panel.DM500ShowPresetSelection(true);
        sent();
        expectSelectionBar(QStringLiteral(" P?x "));

        // Empties the playlist folder, so the listed file is the only one from this byte.
        for (const QString &old : QDir(lists).entryList(QDir::Files))
            QFile::remove(QDir(lists).filePath(old));
        touch(lists, named('L', c) + ".lum");
        remoteFileBrowser().showFolder(lists, QStringLiteral("*.lum"));
        panel.DM500DrawPlaylistDirectory(true);
        sent();
        // The playlist name reaches the panel with the byte as '?', and the simulator reports no
        // protocol error.
        expectSelectionBar(QStringLiteral(" L?x.lum "));
        EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
    }
}
