/*
 * Exercises the log page of the main window through its widgets, the way an operator uses it. Each
 * test starts from a fixture that shows the form on the log tab, then drives sound events, clicks,
 * key presses and queued dialog answers, and reads the grid cell by cell. Channel-to-row
 * bookkeeping is checked through LogChannelRow, where each entry holds a channel's 1-based row, or
 * 0 when it has none. Dialogs and questions never block: answers, files, fonts and print ranges
 * are taken from queues on the ui fixture, and every question asked is recorded in ui.messages.
 */
#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"

#include "core/ConfigPaths.h"
#include "core/Diagnostics.h"
#include "core/seams/MediaToolsSeam.h"
#include "language/LanguageLayer.h"
#include "mainwindow/Logging.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>

#include <tuple>

namespace {

using K = SettingKey;

class LogList : public MainRoad
{
protected:
    // The log page shown, as the operator sees it.
    void SetUp() override
    {
        MainRoad::SetUp();
        // Tab 4 holds the log page; the form must be shown and active so that mouse clicks and key
        // events reach the grid and its editors.
        form->channelTabs()->setCurrentIndex(4);
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    QTableWidget *grid() const { return form->findChild<QTableWidget *>(QStringLiteral("Logging")); }
    Logging &log() const { return form->logging(); }
    // The text of log row r (1 and up) in column c.
    QString at(int r, int c) const
    {
        const QTableWidgetItem *item = grid()->item(r - 1, c);
        return item ? item->text() : QStringLiteral("<none>");
    }
    void setAt(int r, int c, const QString &text) { grid()->item(r - 1, c)->setText(text); }
    // The channel's selected sound is shown under this name; nothing is loaded.
    void soundNamed(int c, const QString &name)
    {
        // A single row at index 0 makes the given name the channel's current sound without loading
        // any audio.
        channelModel().lstSoundlist[c].rows = {{QStringLiteral("/snd/x.wav"), name, false}};
        channelModel().lstSoundlist[c].ListIndex = 0;
    }
    void click(const char *button)
    {
        auto *b = form->findChild<QPushButton *>(QLatin1String(button));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // A left press in the cell makes it current.
    void press(int r, int c)
    {
        // The item is scrolled into view first, because visualItemRect only gives a clickable
        // point for a row that is on screen.
        grid()->scrollToItem(grid()->item(r - 1, c));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualItemRect(grid()->item(r - 1, c)).center());
    }
    QLineEdit *editor() const
    {
        // The open cell editor is the only visible line edit inside the viewport; when no cell is
        // being edited, this returns null.
        for (QLineEdit *e : grid()->viewport()->findChildren<QLineEdit *>()) {
            if (e->isVisible())
                return e;
        }
        return nullptr;
    }
    void setSpin(const char *name, int value)
    {
        form->findChild<QSpinBox *>(QLatin1String(name))->setValue(value);
    }
    // Entries in the first rows, one a channel: "Artist - Title" names with a note.
    void fillEntries(int count)
    {
        // On an empty log, channel c gets row c + 1 and the name "Artist c+1 - Title c+1", which
        // later tests rely on.
        for (int c = 0; c < count; ++c) {
            soundNamed(c, QStringLiteral("Artist %1 - Title %1").arg(c + 1));
            form->LogSoundEvent(c);
        }
    }
    void answerFile(const QString &path) { ui.files.push_back(ui::FileChoice{{path}, 1}); }
    // Gives an empty string when nothing has been asked yet.
    QString lastMessage() const { return ui.messages.empty() ? QString() : ui.messages.back().text; }
};

TEST_F(LogList, EntriesSplitTheNameAndStartWithTheDateAndTime)
{
    struct Case
    {
        const char *name, *artist, *title;
    } const cases[] = {{"Storm - Rain", "Storm", "Rain"},
                       {"Thunder", "", "Thunder"},
                       {"A-B-C", "A", "B-C"}};
    // The three cases show how the name splits: at the first hyphen, with the parts trimmed
    // ("A-B-C" gives "A" and "B-C"), and a name without a hyphen leaves the artist empty.
    ASSERT_EQ(grid()->rowCount(), Logging::kDesignRows);
    // Three channels started in one tick: three rows.
    for (int c = 0; c < 3; ++c) {
        soundNamed(c, QString::fromUtf8(cases[c].name));
        form->LogSoundEvent(c);
    }
    // The date column uses month-day-year order.
    const QString today = QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy"));
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(cases[c].name);
        const int r = c + 1;
        EXPECT_EQ(log().LogChannelRow[c], r);
        EXPECT_EQ(at(r, 0), QString::number(r));
        EXPECT_EQ(at(r, 1), cases[c].artist);
        EXPECT_EQ(at(r, 2), cases[c].title);
        EXPECT_EQ(at(r, 3), today);
        // The time column holds a 24-hour hours:minutes value, with no seconds.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d$"))
                        .match(at(r, 4))
                        .hasMatch())
            << at(r, 4).toStdString();
        // An entry's first event does not count toward its length.
        EXPECT_EQ(at(r, 5), "00:00:00");
    }
    EXPECT_TRUE(form->LogHasEntries());
}

TEST_F(LogList, TheLengthCountsOneSecondAnEventWithoutAnHourLimit)
{
    soundNamed(0, QStringLiteral("Rain"));
    struct Case
    {
        int events;
        const char *length;
    } const cases[] = {{1, "00:00:00"}, {61, "00:01:00"}, {3601, "01:00:00"}};
    // The first event creates the entry and each further one adds a second: 61 events give 60
    // seconds, which is 00:01:00, and 3601 give 3600 seconds, which is 01:00:00.
    for (const Case &k : cases) {
        form->resetLogChannelRow(0);
        for (int i = 0; i < k.events; ++i)
            form->LogSoundEvent(0);
        EXPECT_EQ(at(log().LogChannelRow[0], 5), k.length) << k.events;
    }
    // Each reset began a new entry.
    EXPECT_EQ(log().LogChannelRow[0], 3);

    // A length typed by hand is read back and added to, and the hours roll past 99 into a third
    // digit.
    setAt(3, 5, QStringLiteral("99:59:59"));
    form->LogSoundEvent(0);
    EXPECT_EQ(at(3, 5), "100:00:00");
    form->LogSoundEvent(0);
    EXPECT_EQ(at(3, 5), "100:00:01");
}

TEST_F(LogList, AFullGridGrowsByANumberedRow)
{
    for (int i = 0; i < Logging::kDesignRows; ++i) {
        soundNamed(0, QStringLiteral("Sound %1").arg(i));
        form->resetLogChannelRow(0);
        form->LogSoundEvent(0);
    }
    // Fifty resets, each followed by an event, use up every design row, which also pins
    // kDesignRows at 50.
    ASSERT_EQ(grid()->rowCount(), 50);
    soundNamed(1, QStringLiteral("Encore"));
    form->LogSoundEvent(1);
    EXPECT_EQ(grid()->rowCount(), 51);
    // A new entry on a full grid appends row 51 and numbers it.
    EXPECT_EQ(log().LogChannelRow[1], 51);
    EXPECT_EQ(at(51, 0), "51");
    EXPECT_EQ(at(51, 2), "Encore");

    // A title emptied by hand frees its row for the next entry.
    setAt(10, 2, QString());
    soundNamed(2, QStringLiteral("Bows"));
    form->LogSoundEvent(2);
    // The next entry takes the first row whose title is empty, even in the middle of the grid, and
    // the grid does not grow.
    EXPECT_EQ(log().LogChannelRow[2], 10);
    EXPECT_EQ(at(10, 2), "Bows");
    EXPECT_EQ(grid()->rowCount(), 51);
}

TEST_F(LogList, PlayedSoundsAreLoggedByTheTransportAndThePlayTimer)
{
    struct FtpShown final : MediaToolsSeam
    {
        bool ftpWindowVisible() const override { return shown; }
        bool shown = false;
    } tools;
    // The local seam stands in for the media tools so the test can decide whether the FTP window
    // counts as shown.
    seams().install(&tools);
    settingsStore().setFlag(K::Logging, true);
    setRows(0, {sound(QStringLiteral("Storm - Rain.wav"), 20 * kRate)});
    setRows(1, {sound(QStringLiteral("Thunder.wav"), 20 * kRate)});
    pick(0, 0);
    pick(1, 0);
    // Starting playback creates each channel's entry at 00:00:00, and each of the two clock ticks
    // adds a second.
    form->cmdPlay_MouseDown(0, 1);
    form->cmdPlay_MouseDown(1, 1);
    clock->tick();
    clock->tick();
    EXPECT_EQ(at(1, 1), "Storm");
    EXPECT_EQ(at(1, 2), "Rain");
    EXPECT_EQ(at(2, 2), "Thunder");
    EXPECT_EQ(at(1, 5), "00:00:02");
    EXPECT_EQ(at(2, 5), "00:00:02");
    // Only the two playing channels got entries.
    EXPECT_EQ(at(3, 2), "");

    // While the FTP window is shown, or with logging off, the timer writes nothing.
    tools.shown = true;
    clock->tick();
    tools.shown = false;
    settingsStore().setFlag(K::Logging, false);
    clock->tick();
    EXPECT_EQ(at(1, 5), "00:00:02");
    // The seam points at a local object, so it is removed before the test returns.
    seams().install(static_cast<MediaToolsSeam *>(nullptr));
}

TEST_F(LogList, ThePressEditsTheCellAndTheNumbersStayFixed)
{
    fillEntries(2);
    // One left press in a notes cell is enough to open its editor.
    press(1, 6);
    ASSERT_NE(editor(), nullptr);
    QTest::keyClicks(editor(), QStringLiteral("Cue 12"));
    QTest::keyClick(editor(), Qt::Key_Return);
    // Without this turn of the event loop the typed text is not yet in the cell.
    QCoreApplication::processEvents();   // the editor commits on its next turn
    EXPECT_EQ(at(1, 6), "Cue 12");

    // Typing on a current cell edits it too; Escape leaves the cell as it was.
    press(2, 6);
    // The press opened an editor; Escape closes it so that the next keys go to the grid itself.
    QTest::keyClick(editor(), Qt::Key_Escape);
    QTest::keyClicks(grid(), QStringLiteral("late"));
    ASSERT_NE(editor(), nullptr);
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(at(2, 6), "");

    // Column 0 holds the row numbers: a press opens no editor and typed digits leave the number
    // unchanged.
    press(2, 0);
    EXPECT_EQ(editor(), nullptr);
    QTest::keyClicks(grid(), QStringLiteral("7"));
    EXPECT_EQ(at(2, 0), "2");
}

TEST_F(LogList, DeletingARowIsRefusedWhilePlayingAndMovesTheRememberedRows)
{
    fillEntries(4);   // channels 0 to 3 in rows 1 to 4
    setRows(5, {sound(QStringLiteral("Bell.wav"))});
    pick(5, 0);
    // Channel 5 keeps playing while the delete button is clicked, which triggers the refusal.
    form->cmdPlay_MouseDown(5, 1);
    ASSERT_TRUE(LMA__Channel_IsPlaying(5));
    press(2, 6);
    ui.messages.clear();
    click("btnLogDeleteRow");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Logging");
    EXPECT_EQ(ui.messages[0].text, "Deleting rows is not possible\r\nwhile sounds are playing!");
    EXPECT_EQ(at(2, 2), "Title 2");

    LMA__Channel_Stop(5);
    ui.messages.clear();
    // Cancel keeps the row; the question names the current row, which was set by the press on row
    // 2.
    ui.answers = {ui::Answer::Cancel};
    click("btnLogDeleteRow");
    EXPECT_EQ(lastMessage(), "Delete row 2 ?");
    EXPECT_EQ(at(2, 2), "Title 2");

    // With no answer queued, the question counts as answered OK.
    click("btnLogDeleteRow");   // answered OK
    EXPECT_EQ(at(2, 2), "Title 3");
    EXPECT_EQ(at(3, 2), "Title 4");
    // The rows below move up one place, an empty row is added at the bottom so the count stays at
    // 50, and the numbers in column 0 stay where they were.
    EXPECT_EQ(at(4, 2), "");
    EXPECT_EQ(at(50, 2), "");
    EXPECT_EQ(at(2, 0), "2");
    EXPECT_EQ(grid()->rowCount(), 50);
    // Channel 1's entry went; 2 and 3 write where their entries are now.
    EXPECT_EQ(log().LogChannelRow, (std::array<int, kChannelCount>{1, 0, 2, 3}));
    form->LogSoundEvent(2);
    // Channel 2's next event lands in row 2 and adds a second to the length its entry already had.
    EXPECT_EQ(at(2, 5), "00:00:01");
    form->LogSoundEvent(1);
    // Channel 1 lost its entry, so its next event takes the first free row, row 4.
    EXPECT_EQ(log().LogChannelRow[1], 4);
}

TEST_F(LogList, ClearEmptiesTheEntriesAndKeepsTheRowsAndTheirNumbers)
{
    fillEntries(2);
    soundNamed(3, QStringLiteral("Wind"));
    // Two entries plus fifty more grow the grid past the 50 design rows, to 52.
    for (int i = 0; i < 50; ++i) {
        form->resetLogChannelRow(3);
        form->LogSoundEvent(3);
    }
    ASSERT_EQ(grid()->rowCount(), 52);
    ui.answers = {ui::Answer::Cancel};
    click("btnLogNew");
    EXPECT_EQ(lastMessage(), "Delete all Log entries ?");
    EXPECT_TRUE(form->LogHasEntries());

    click("btnLogNew");
    EXPECT_FALSE(form->LogHasEntries());
    // Clearing empties the cells but keeps the grown row count and the numbers in column 0.
    EXPECT_EQ(grid()->rowCount(), 52);
    for (int r : {1, 2, 51, 52})
        EXPECT_EQ(at(r, 0), QString::number(r));
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(log().LogChannelRow[c], 0) << c;
}

TEST_F(LogList, SaveNamesGetTheLogEndingUnlessTheyEndInOne)
{
    fillEntries(2);
    struct Case
    {
        const char *typed, *saved;
        // The text flag says the file must have been written in the tab-separated text form rather
        // than the log format.
        bool text;
    } const cases[] = {{"show", "show.llg", false},
                       {"show.txt", "show.txt", true},
                       {"SHOW.TXT", "SHOW.TXT.llg", false},
                       {"show.llg.old", "show.llg.old.llg", false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.typed);
        answerFile(file(QString::fromUtf8(k.typed)));
        click("btnLogSave");
        const QByteArray bytes = fileBytes(file(QString::fromUtf8(k.saved)));
        EXPECT_TRUE(bytes.startsWith(k.text ? "No.\tArtist\tTitle" : "Lumora log 1\r\n"));
        // The setting stores the full path of the file saved last.
        EXPECT_EQ(settingsStore().text(K::LogFileDirectory), file(QString::fromUtf8(k.saved)));
    }
    const ui::FileDialog &d = ui.fileDialogs.back();
    EXPECT_EQ(d.title, "Save Log File");
    EXPECT_EQ(d.filters, QStringList({"All files (*.*)", "Log format (*.llg)",
                                      "Export ASCII Text (*.txt)"}));
    EXPECT_EQ(d.filterIndex, 1);
    // The log page asks its own overwrite question, so the dialog must not ask as well.
    EXPECT_FALSE(d.confirmOverwrite);
    EXPECT_EQ(d.fileName, file("SHOW.TXT.llg"));   // the file saved last
    EXPECT_TRUE(ui.messages.empty());

    // An existing file: the question, No by default; No leaves the file, Yes replaces it.
    writeFileBytes(file("kept.llg"), "old");
    answerFile(file("kept.llg"));
    // No is also the question's default answer, checked below; the old bytes must survive.
    ui.answers = {ui::Answer::No};
    click("btnLogSave");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "File exists! Overwrite?");
    EXPECT_EQ(ui.messages[0].title, "File Error");
    EXPECT_EQ(ui.messages[0].defaultAnswer, ui::Answer::No);
    EXPECT_EQ(fileBytes(file("kept.llg")), "old");
    answerFile(file("kept.llg"));
    // With the answer queue empty, the overwrite question is answered yes and the file is
    // rewritten in the log format.
    click("btnLogSave");
    EXPECT_TRUE(fileBytes(file("kept.llg")).startsWith("Lumora log 1"));

    // A cancelled dialog changes nothing.
    const QString last = settingsStore().text(K::LogFileDirectory);
    // No file answer is queued, so the dialog is cancelled and the stored path stays.
    click("btnLogSave");
    EXPECT_EQ(settingsStore().text(K::LogFileDirectory), last);
}

TEST_F(LogList, LogFilesAndTextsLoadBackEveryCell)
{
    fillEntries(3);
    // Tabs, backslashes, a CR LF pair and non-ASCII text in a cell must all survive the log format
    // unchanged.
    setAt(1, 6, QStringLiteral("tab\there, back\\slash \\t, line\r\nend, Grüße ♪"));
    // Leading and trailing spaces must survive too.
    setAt(2, 1, QStringLiteral("  spaced  "));
    setSpin("updLogColWidth", 80);
    grid()->setFont(QFont(QStringLiteral("DejaVu Serif"), 11, QFont::Bold));
    const LogTable before = log().table();

    answerFile(file("show.llg"));
    click("btnLogSave");
    ui.answers = {ui::Answer::Ok};
    click("btnLogNew");
    // The width, the font and a fresh entry are changed after the save so the load has to restore
    // each of them.
    setSpin("updLogColWidth", 100);
    grid()->setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    form->LogSoundEvent(0);
    ASSERT_EQ(log().LogChannelRow[0], 1);
    answerFile(file("show.llg"));
    click("btnLogLoad");
    EXPECT_EQ(log().table().rows, before.rows);
    EXPECT_EQ(log().table().widthsTwips, before.widthsTwips);
    EXPECT_EQ(grid()->font().family(), "DejaVu Serif");
    EXPECT_TRUE(grid()->font().bold());
    // A load drops every channel's remembered row.
    EXPECT_EQ(log().LogChannelRow[0], 0);   // its next event begins a new entry
    EXPECT_EQ(ui.fileDialogs.back().title, "Load Log File");
    EXPECT_EQ(ui.fileDialogs.back().filters.at(2), "Import ASCII Text (*.txt)");

    // Tab text: every cell but the characters that would split it.
    setAt(1, 6, QStringLiteral("plain note, Grüße"));
    const LogTable plain = log().table();
    answerFile(file("show.txt"));
    click("btnLogSave");
    const QByteArray text = fileBytes(file("show.txt"));
    EXPECT_TRUE(text.startsWith("No.\tArtist\tTitle\tDate\tTime\tLength\tNotes\r\n1\tArtist 1\t"));
    EXPECT_TRUE(text.contains("Grüße\r\n"));
    ui.answers = {ui::Answer::Ok};
    click("btnLogNew");
    answerFile(file("show.txt"));
    click("btnLogLoad");
    EXPECT_EQ(log().table().rows, plain.rows);
    // Only the two clear confirmations were asked; the text load itself reported nothing.
    EXPECT_TRUE(ui.messages.size() == 2u) << lastMessage().toStdString();   // the two Clears
}

TEST_F(LogList, AWindowsTextImportsItsUmlauts)
{
    // The file is written in a single-byte encoding, and its escapes must come back as the umlauts
    // the expectations show. The second line holds only a number, and the header names become the
    // column captions.
    writeFileBytes(file("old.txt"), "Nr.\tInterpret\tTitel\tDatum\tZeit\tL\xe4nge\tAnmerkungen\r\n"
                                    "1\tDie \xc4rzte\tM\xe4""dchen\t05-01-2003\t20:15\t00:03:10\r\n"
                                    "2\r\n");
    answerFile(file("old.txt"));
    click("btnLogLoad");
    // The grid takes the file's row count, 2, rather than keeping the 50 design rows.
    EXPECT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(grid()->horizontalHeaderItem(5)->text(), "Länge");
    EXPECT_EQ(at(1, 1), "Die Ärzte");
    EXPECT_EQ(at(1, 2), "Mädchen");
    // Cells that are missing from a short line load as empty.
    EXPECT_EQ(at(1, 6), "");
    EXPECT_EQ(at(2, 0), "2");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LogList, DamagedOrOversizedFilesAreRefusedAndTheGridStays)
{
    fillEntries(2);
    answerFile(file("good.llg"));
    click("btnLogSave");
    const QByteArray good = fileBytes(file("good.llg"));
    // One byte over the cell limit.
    const QByteArray longCell(kLogMaxCellLength + 1, 'x');
    // A header line plus kLogMaxRows data lines is one line too many.
    QByteArray manyRows = "No.\r\n";
    for (int r = 0; r < kLogMaxRows; ++r)
        manyRows += "1\r\n";
    struct Case
    {
        const char *name;
        QByteArray bytes;
    } const cases[] = {
        {"cut.llg", good.left(good.size() - 30)},
        {"headless.llg", good.mid(good.indexOf('\n') + 1)},
        {"empty.llg", QByteArray()},
        {"toolong.llg", QByteArray(good).replace("Title 1", longCell)},
        {"manyrows.llg", QByteArray(good).replace("rows\t51", "rows\t100001")},
        {"wide.txt", "a\tb\tc\td\te\tf\tg\th\r\n"},
        {"toolong.txt", "No.\r\n1\t" + longCell + "\r\n"},
        {"manyrows.txt", manyRows},
        {"empty.txt", QByteArray()},
    };
    const LogTable before = log().table();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        writeFileBytes(file(QString::fromUtf8(k.name)), k.bytes);
        answerFile(file(QString::fromUtf8(k.name)));
        ui.messages.clear();
        click("btnLogLoad");
        ASSERT_EQ(ui.messages.size(), 1u);
        // The error message names the routine that failed, and the grid, the remembered rows and
        // the stored path all stay as they were.
        EXPECT_TRUE(ui.messages[0].text.contains("'Log_File_Load'"))
            << ui.messages[0].text.toStdString();
        EXPECT_EQ(log().table().rows, before.rows);
        EXPECT_EQ(log().LogChannelRow[1], 2);
        EXPECT_EQ(settingsStore().text(K::LogFileDirectory), file("good.llg"));
    }
}

TEST_F(LogList, TheBackupAsksForAMissingFolderAndNamesItsFileByTheTime)
{
    const QString folder = file(QStringLiteral("Backups/Show A"));
    settingsStore().setText(K::LoggingBackupPath, folder);
    // An empty log writes nothing and asks nothing.
    EXPECT_TRUE(form->Log_Backup_Save());
    EXPECT_TRUE(ui.messages.empty());

    fillEntries(2);
    struct Case
    {
        ui::Answer answer;
        bool done;
        bool written;
    } const cases[] = {{ui::Answer::No, true, false},
                       {ui::Answer::Cancel, false, false},
                       {ui::Answer::Yes, true, true}};
    for (const Case &k : cases) {
        ui.messages.clear();
        ui.answers = {k.answer};
        const Result<> saved = form->Log_Backup_Save();
        EXPECT_EQ(saved.ok(), k.done);
        EXPECT_EQ(saved.isCancelled(), !k.done);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, "Directory Error");
        EXPECT_EQ(ui.messages[0].text,
                  "The Log file backup folder\r\n\r\n" + folder
                      + "\r\n\r\ndoes not exist! Would you like to create this folder?");
        EXPECT_EQ(QDir(folder).exists(), k.written);
    }
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The name carries the date and time as year-month-day and hours-minutes-seconds, with hyphens
    // in place of colons.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                                       "^Log Backup \\(\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\)\\.llg$"))
                    .match(files[0])
                    .hasMatch())
        << files[0].toStdString();
    // The backup must read back with the same rows the grid holds.
    const Result<LogTable> backup = readLogFile(QDir(folder).filePath(files[0]));
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup.value().rows, log().table().rows);

    // A write that fails is reported, and the caller goes on.
    settingsStore().setText(K::LoggingBackupPath, QStringLiteral("/proc"));
    ui.messages.clear();
    const Result<> failed = form->Log_Backup_Save();
    ASSERT_FALSE(failed);
    EXPECT_FALSE(failed.isCancelled());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains("'Log_Backup_Save'"));
    QListWidget *lines = systemWindow()->lstDebug;
    // The failure is also written as a line in the debug list of the system window.
    EXPECT_TRUE(lines->item(lines->count() - 1)->text().contains("Log backup not written"));
}

TEST_F(LogList, PrintingLeavesOutUntitledRowsOnAskAndKeepsTheGrid)
{
    fillEntries(3);
    setAt(2, 2, QString());
    setAt(2, 6, QStringLiteral("note without title"));
    const LogTable before = log().table();
    ui.printFile = file("log.pdf");

    // Cancelled: nothing printed.
    click("btnLogPrint");
    EXPECT_FALSE(QFile::exists(file("log.pdf")));

    // When checked, this box leaves out rows with an empty title.
    QTest::mouseClick(form->findChild<QCheckBox *>(QStringLiteral("chkLogPrintEmpty")),
                      Qt::LeftButton);
    ui.printRanges = {ui::PrintRange::All};
    click("btnLogPrint");
    EXPECT_TRUE(fileBytes(file("log.pdf")).startsWith("%PDF"));
    const QList<QStringList> &printed = log().lastPrintout().rows;
    ASSERT_EQ(printed.size(), 3);
    EXPECT_EQ(printed[0], before.rows[0]);
    EXPECT_EQ(printed[1], before.rows[1]);
    // Row 2 had a note but no title and is skipped, so the third printed row is grid row 3 and
    // keeps its number.
    EXPECT_EQ(printed[2], before.rows[3]);   // keeps its number 3
    EXPECT_EQ(log().table().rows, before.rows);
    // Printing changes neither the grid nor the remembered rows.
    EXPECT_EQ(log().LogChannelRow, (std::array<int, kChannelCount>{1, 2, 3}));

    QTest::mouseClick(form->findChild<QCheckBox *>(QStringLiteral("chkLogPrintEmpty")),
                      Qt::LeftButton);
    ui.printRanges = {ui::PrintRange::All};
    click("btnLogPrint");
    // With the box cleared again, the printout has 51 rows, the untitled ones included.
    EXPECT_EQ(log().lastPrintout().rows.size(), 51);
}

// The margin boxes take what the operator types: a number moves the spin button (within its
// range) and applies; anything else shows the margin in force again.
TEST_F(LogList, AMarginTypedIntoItsBoxApplies)
{
    form->show();
    struct Case
    {
        const char *typed;
        int mm, twips;
        const char *shown;
    } const cases[] = {{"25", 25, 1418, "25"}, {"abc", 25, 1418, "25"},
                       {"250", 100, 5670, "100"}, {" 7 ", 7, 397, "7"}};
    // Both margin boxes run the same cases, each paired with its spin button and the Logging field
    // it sets.
    for (const auto &[boxName, spinName, margin] :
         {std::tuple{"txtLRMargin", "updLRMargin", &Logging::LogPrintMarginLR},
          std::tuple{"txtTBMargin", "updTBMargin", &Logging::LogPrintMarginTB}}) {
        auto *box = form->findChild<QLineEdit *>(QLatin1String(boxName));
        auto *spin = form->findChild<QSpinBox *>(QLatin1String(spinName));
        ASSERT_TRUE(box && spin) << boxName;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(boxName) + " " + c.typed);
            box->setFocus();
            // Selecting all first makes the typed text replace the old value rather than add to
            // it.
            box->selectAll();
            QTest::keyClicks(box, QLatin1String(c.typed));
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_EQ(spin->value(), c.mm);
            EXPECT_EQ(log().*margin, c.twips);
            EXPECT_EQ(box->text(), QLatin1String(c.shown));
        }
    }
}

TEST_F(LogList, MarginsAndPageWidthFollowTheirSpinButtons)
{
    // At start, the values the spin buttons hold apply.
    EXPECT_EQ(log().LogPrintMarginLR, 567);
    EXPECT_EQ(log().LogPrintMarginTB, 567);
    // At the default column-width setting, column 1 is 2205 twips wide.
    EXPECT_EQ(log().columnWidth(1), 2205);

    struct Case
    {
        int mm, twips;
    } const margins[] = {{10, 567}, {5, 284}, {1, 57}, {0, 0}, {15, 850}};
    for (const Case &k : margins) {
        setSpin("updLRMargin", k.mm);
        setSpin("updTBMargin", k.mm);
        EXPECT_EQ(log().LogPrintMarginLR, k.twips) << k.mm;
        EXPECT_EQ(log().LogPrintMarginTB, k.twips) << k.mm;
        EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("txtLRMargin"))->text(),
                  QString::number(k.mm));
    }
    // The setting loaded at start moves the spin button, which applies it.
    settingsStore().setNumber(K::LogColWidth, 50);
    // At 50 percent each column gets half its full width, rounded down: column 1 goes from 2205 to
    // 1102.
    const std::array<int, kLogColumns> half = {405, 1102, 1102, 652, 352, 502, 1050};
    for (int c = 0; c < kLogColumns; ++c)
        EXPECT_EQ(log().columnWidth(c), half[c]) << c;
    // The header section size in pixels is the width in twips divided by kTwipsPerPixel.
    EXPECT_EQ(grid()->horizontalHeader()->sectionSize(1), 1102 / kTwipsPerPixel);
    // The grid's maximum width is the sum of all column widths plus 320, divided by 15.
    EXPECT_EQ(grid()->maximumWidth(), (405 + 2 * 1102 + 652 + 352 + 502 + 1050 + 320) / 15);
}

TEST_F(LogList, TheFontDialogSetsTheGridAndItsSettings)
{
    QFont chosen(QStringLiteral("DejaVu Sans Mono"));
    chosen.setPointSizeF(12.5);
    chosen.setBold(true);
    ui.fonts = {chosen};
    click("btnLogFont");
    EXPECT_EQ(grid()->font().family(), "DejaVu Sans Mono");
    EXPECT_TRUE(grid()->font().bold());
    EXPECT_EQ(readStoredSetting("User", "LogFontName", ""), "DejaVu Sans Mono");
    // Bold is stored as "-1" and not-bold as "0".
    EXPECT_EQ(readStoredSetting("User", "LogFontBold", ""), "-1");
    EXPECT_EQ(readStoredSetting("User", "LogFontItalic", ""), "0");

    // No font is queued for this click, so the dialog is cancelled and the grid keeps the chosen
    // font.
    click("btnLogFont");   // cancelled
    EXPECT_EQ(grid()->font().family(), "DejaVu Sans Mono");
}

TEST_F(LogList, QuestionsAreGermanInGerman)
{
    globals().Language = QStringLiteral("deutsch");
    languageLayer().loadTranslation(QStringLiteral("deutsch"));
    fillEntries(1);
    press(1, 6);
    // Both the delete-row and the clear questions are cancelled; saving to a new file asks
    // nothing, so exactly two questions are recorded.
    ui.answers = {ui::Answer::Cancel, ui::Answer::Cancel};
    click("btnLogDeleteRow");
    click("btnLogNew");
    answerFile(file("a.llg"));
    click("btnLogSave");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Zeile 1 löschen?");
    // The German clear question ends with a space after the question mark.
    EXPECT_EQ(ui.messages[1].text, "Alle Log Einträge löschen ? ");
    EXPECT_EQ(ui.fileDialogs.back().title, "Log Datei speichern");
    EXPECT_EQ(ui.fileDialogs.back().filters,
              QStringList({"Alle Dateien (*.*)", "Log Format (*.llg)",
                           "ASCII Text exportieren (*.txt)"}));
    // The English translation is restored so that later tests see English text.
    languageLayer().loadTranslation(QStringLiteral("english"));
}

} // namespace
