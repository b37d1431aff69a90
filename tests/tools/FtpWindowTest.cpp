/*
 * Drives the FTP window with real mouse and key events against a local test FTP server. It covers
 * connecting, listing, downloading, the existing-file question, unsafe names, cancelling, lost or
 * silent servers and the progress percentage, then the local page's preview, chooser and
 * remembered folders. The fixture resets globals and English captions and installs the MediaTools
 * seam; startServer must run before open so that site 0 points at the server. Modal dialogs are
 * answered by OnShow, which queues one action per showing. ScriptedUi records message boxes and
 * supplies queued password answers. FtpLocalPageTest adds an offline audio engine so the preview
 * output can be rendered and measured.
 */
#include "tools/FtpWindow.h"
#include "tools/MediaTools.h"

#include "support/RenderFixture.h"
#include "core/FtpSites.h"
#include "core/Options.h"
#include "language/LanguageLayer.h"
#include "platform/audiolib/AudioLib.h"
#include "platform/ftp/Ftp.h"
#include "support/FtpServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <deque>

#include <unistd.h>

namespace {

// Fills the buffer with a deterministic pattern: i*131 steps through byte values (i=1 gives 131,
// i=2 gives 6), and i/977 shifts the sequence by one every 977 bytes. Misplaced or repeated chunks
// of a download therefore change the content, so a byte comparison catches them.
QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 977) & 0xff);
    return bytes;
}

// Acts each time a window of that object name is shown, from inside its own event loop (a
// modal dialog's exec()), one action per showing, in order.
class OnShow final : public QObject
{
public:
    // The filter sits on the application, so it sees the Show event of any widget, including
    // dialogs created after this object. The destructor removes it so it never outlives the test.
    explicit OnShow(const char *name) : m_name(QLatin1String(name)) { qApp->installEventFilter(this); }
    ~OnShow() override { qApp->removeEventFilter(this); }
    // Actions are taken from the front, one per Show of a matching widget. A Show with no action
    // queued is only counted in shown.
    std::deque<std::function<void(QWidget *)>> actions;
    int shown = 0;

protected:
    // The action is queued rather than run here because a modal dialog is shown before its exec()
    // loop starts. Queued, the action runs inside that loop, where clicking a button can end
    // exec(). Returning false lets the Show event reach the widget as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && watched->objectName() == m_name) {
            ++shown;
            if (!actions.empty()) {
                auto action = std::move(actions.front());
                actions.pop_front();
                auto *widget = static_cast<QWidget *>(watched);
                QMetaObject::invokeMethod(this, [action, widget] { action(widget); },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    QString m_name;
};

// EXPECT rather than ASSERT, so a missing child is reported with its name and nullptr is returned
// to the caller, which decides whether to stop.
template <typename W>
W *child(QWidget *window, const char *name)
{
    W *w = window->findChild<W *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// ASSERT_TRUE in a void helper returns from this helper only; the test goes on with the failure
// recorded. The click lands on the widget's centre, as an operator's would.
void click(QWidget *window, const char *name)
{
    QWidget *w = child<QWidget>(window, name);
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The FileRename question answered: the name typed (when given), then the button.
std::function<void(QWidget *)> answer(const char *button, const QString &name = {})
{
    // A null name, the default, leaves the proposed name untouched. Otherwise the text is selected
    // first so the typed keys replace it.
    return [button, name](QWidget *dialog) {
        if (!name.isNull()) {
            auto *box = child<QLineEdit>(dialog, "txtFileName");
            box->selectAll();
            QTest::keyClicks(box, name);
        }
        click(dialog, button);
    };
}

class FtpWindowTest : public ::testing::Test
{
protected:
    // The captions are set to English so the expected message texts match. The seam is installed
    // last, after both temporary folders are checked as created.
    void SetUp() override
    {
        resetGlobals();
        settingsStore().resetToDefaults();
        globals().Language = QStringLiteral("english");
        languageLayer().SetLanguageCaptions();
        ASSERT_TRUE(remote.isValid() && local.isValid());
        seams().install(&tools);
    }
    void TearDown() override
    {
        // The window and options dialog are unloaded before the seam is cleared. English captions
        // are restored so a test that switched to German leaves nothing behind.
        unloadFtpWindow();
        unloadOptions();
        seams().install(static_cast<MediaToolsSeam *>(nullptr));
        globals().Language = QStringLiteral("english");
        languageLayer().SetLanguageCaptions();
        resetGlobals();
    }

    // The server on remote, entered as the first site with its password stored.
    void startServer(const QStringList &extra = {})
    {
        // The server serves the remote folder. extra passes server options such as --listing,
        // --throttle or --refuse-size. Calling this again replaces the previous server and
        // rewrites site 0 with the new address.
        server = std::make_unique<FtpServer>(remote.path(), extra);
        ASSERT_GT(server->port(), 0);
        FtpSiteList &g = ftpSites();
        g.FTPName[0] = QStringLiteral("Stage");
        g.FTPAddress[0] = server->address();
        g.FTPUser[0] = QStringLiteral("show");
        g.FTPPassword[0] = QStringLiteral("secret");
        g.FTPDirectory[0] = QStringLiteral("-");
    }
    // The window shown on its FTP page, its download folder `local`.
    FTP *open()
    {
        FTP *w = ftpWindow();
        // fillSiteList reads the site list, so it must follow startServer. Tab index 1 is the FTP
        // page; index 0 is the local page.
        w->fillSiteList();
        w->setLocalFolder(local.path());
        w->show();
        w->FileTab->setCurrentIndex(1);
        return w;
    }
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < window->ListView1->topLevelItemCount(); ++i)
            names << window->ListView1->topLevelItem(i)->text(0);
        return names;
    }
    QTreeWidgetItem *entry(const QString &name) const
    {
        // Exactly one exact match is expected. Otherwise nullptr is returned, so callers ASSERT
        // before using it.
        const auto found = window->ListView1->findItems(name, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return found.isEmpty() ? nullptr : found.front();
    }
    // A click with Ctrl on each entry, as the operator adds to the selection.
    void select(const QStringList &names)
    {
        // The Ctrl modifier keeps earlier selections, so tests call clearSelection first when only
        // the new names should be selected.
        for (const QString &name : names) {
            QTreeWidgetItem *item = entry(name);
            ASSERT_TRUE(item);
            QTest::mouseClick(window->ListView1->viewport(), Qt::LeftButton, Qt::ControlModifier,
                window->ListView1->visualItemRect(item).center());
        }
    }
    void doubleClick(const QString &name)
    {
        QTreeWidgetItem *item = entry(name);
        ASSERT_TRUE(item);
        const QPoint at = window->ListView1->visualItemRect(item).center();
        // A plain click comes first, as a real double click delivers a press and release before
        // the double-click event.
        QTest::mouseClick(window->ListView1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(window->ListView1->viewport(), Qt::LeftButton, {}, at);
    }
    QStringList selected() const
    {
        QStringList names;
        for (const QTreeWidgetItem *item : window->ListView1->selectedItems())
            names << item->text(0);
        // Sorted so comparisons do not depend on the order in which items were selected.
        names.sort();
        return names;
    }
    QStringList status() const
    {
        QStringList lines;
        for (int i = 0; i < window->lstStatus->count(); ++i)
            lines << window->lstStatus->item(i)->text();
        return lines;
    }
    QStringList localFiles() const
    {
        // Hidden and system files are included so a leftover partial or temporary download file
        // would show up in the comparison.
        return QDir(local.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QString localFile(const QString &name) const { return local.filePath(name); }

    MediaTools tools;
    ui::ScriptedUi ui;
    QTemporaryDir remote;
    QTemporaryDir local;
    std::unique_ptr<FtpServer> server;
    // Stays null until a test opens the window, then points at the shared window returned by
    // ftpWindow().
    FTP *window = nullptr;
};

TEST_F(FtpWindowTest, ConnectListsFoldersDownloadsWithProgressAndDisconnects)
{
    writeFileBytes(remote.filePath(QStringLiteral("01 intro.wav")), pattern(300000));
    writeFileBytes(remote.filePath(QStringLiteral("Act 2/scene #1.wav")), pattern(1234));
    writeFileBytes(remote.filePath(QStringLiteral("notes.txt")), "cues");
    startServer();
    window = open();

    // A successful connect shows no message box; if one appears, its text is printed.
    click(window, "btnConnect");
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
    EXPECT_TRUE(window->connected());
    EXPECT_EQ(window->systemType(), u"Unix");
    ASSERT_EQ(window->cmbDir->count(), 1);
    EXPECT_EQ(window->cmbDir->currentText(), u"/");
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("01 intro.wav"), QStringLiteral("Act 2"),
                            QStringLiteral("notes.txt")}));
    EXPECT_EQ(FTP::iconOf(entry(QStringLiteral("Act 2"))), ftp::Icon::Folder);
    EXPECT_EQ(FTP::iconOf(entry(QStringLiteral("01 intro.wav"))), ftp::Icon::Sound);
    EXPECT_EQ(FTP::iconOf(entry(QStringLiteral("notes.txt"))), ftp::Icon::Other);
    // The password appears masked in the status log, and no line may contain it in clear.
    EXPECT_TRUE(status().contains(u"PASS ****"));
    for (const QString &line : status())
        EXPECT_FALSE(line.contains(u"secret")) << line.toStdString();
    // Each completed request ends with "Done", the listing last.
    EXPECT_GE(status().count(u"Done"), 2);
    EXPECT_EQ(status().back(), u"Done");

    // Into a folder from the root: "/" + name; a folder already listed is chosen, not added.
    doubleClick(QStringLiteral("Act 2"));
    EXPECT_EQ(window->cmbDir->currentText(), u"/Act 2");
    EXPECT_EQ(listed(), QStringList{QStringLiteral("scene #1.wav")});
    // Key_Up on the folder combo selects the previous entry, "/", which relists the three root
    // entries.
    QTest::keyClick(window->cmbDir, Qt::Key_Up);
    EXPECT_EQ(window->cmbDir->currentText(), u"/");
    EXPECT_EQ(listed().size(), 3);
    // The second visit to "Act 2" selects the combo entry already present, so the count stays at 2
    // instead of growing.
    doubleClick(QStringLiteral("Act 2"));
    EXPECT_EQ(window->cmbDir->count(), 2);

    // A double click on a sound downloads it: bytes identical, the percentage at 100, the
    // local list showing it, the entry deselected.
    doubleClick(QStringLiteral("scene #1.wav"));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(fileBytes(localFile(QStringLiteral("scene #1.wav"))), pattern(1234));
    EXPECT_EQ(window->lblPercent->text(), u"100 %");
    EXPECT_EQ(window->pbFTP->value(), 100);
    EXPECT_EQ(window->filFiles->findItems(QStringLiteral("scene #1.wav"), Qt::MatchExactly).size(), 1);
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_TRUE(window->btnLoad->isEnabled() && window->cmdOK->isEnabled());

    // Disconnect clears the folders and the list but keeps the status lines; Connect works again.
    const int lines = window->lstStatus->count();
    click(window, "btnDisconnect");
    EXPECT_FALSE(window->connected());
    EXPECT_EQ(window->cmbDir->count(), 0);
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 0);
    EXPECT_GE(window->lstStatus->count(), lines);
    EXPECT_EQ(status().back(), u"Disconnected");
    // Load after Disconnect shows one "Server not online" error instead of starting a transfer.
    click(window, "btnLoad");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, u" Server not online ");
    EXPECT_EQ(ui.messages[0].title, u" FTP Error!");
    click(window, "btnConnect");
    EXPECT_TRUE(window->connected());
    EXPECT_EQ(listed().size(), 3);
}

TEST_F(FtpWindowTest, AMissingPasswordIsAskedAndAWrongOneReportedInBothLanguages)
{
    startServer();
    ftpSites().FTPPassword[0].clear();
    window = open();

    // Cancel connects nothing.
    ui.passwords.push_back(std::nullopt);
    click(window, "btnConnect");
    ASSERT_EQ(ui.prompts.size(), 1u);
    EXPECT_FALSE(window->connected());
    EXPECT_EQ(window->lstStatus->count(), 0);

    const struct
    {
        const char *language;
        const char16_t *text;
        const char16_t *title;
    } cases[] = {
        {"english", u" 20530 Login incorrect ", u" FTP Error!"},
        {"deutsch", u" 20530 Anmeldung nicht korrekt ", u" FTP Fehler!"},
    };
    for (const auto &c : cases) {
        globals().Language = QLatin1String(c.language);
        languageLayer().SetLanguageCaptions();
        ui.messages.clear();
        // The stored password was cleared, so each Connect prompts again, and this queued wrong
        // answer is used.
        ui.passwords.push_back(QStringLiteral("wrong-pass"));
        click(window, "btnConnect");
        ASSERT_EQ(ui.messages.size(), 1u) << c.language;
        EXPECT_EQ(ui.messages[0].text, QString::fromUtf16(c.text));
        EXPECT_EQ(ui.messages[0].title, QString::fromUtf16(c.title));
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
        EXPECT_FALSE(window->connected());
        EXPECT_FALSE(status().contains(u"Done"));
        for (const QString &line : status())
            EXPECT_FALSE(line.contains(u"wrong-pass")) << line.toStdString();
    }
    // The last case switched to German, so the captions checked here come from the deutsch layer.
    EXPECT_EQ(window->windowTitle(), u"Dateiverwaltung");
    EXPECT_EQ(window->btnConnect->text(), u"Verbinden");
    EXPECT_EQ(window->FileTab->tabText(0), u"Lokal");

    // The right answer serves this connection only: nothing is stored.
    ui.passwords.push_back(QStringLiteral("secret"));
    click(window, "btnConnect");
    EXPECT_TRUE(window->connected());
    EXPECT_TRUE(ftpSites().FTPPassword[0].isEmpty());
    EXPECT_TRUE(status().contains(u"PASS ****"));
}

TEST_F(FtpWindowTest, ExistingFilesAreAskedAboutAndAFolderStopsTheLoop)
{
    for (const char *name : {"01 a.wav", "02 b.wav", "03 c.wav", "05 d.wav"})
        writeFileBytes(remote.filePath(QLatin1String(name)), QByteArray("new ") + name);
    writeFileBytes(remote.filePath(QStringLiteral("04 dir/x.wav")), "x");
    writeFileBytes(localFile(QStringLiteral("02 b.wav")), "old b");
    startServer();
    window = open();
    click(window, "btnConnect");
    ASSERT_EQ(listed().size(), 5);
    OnShow question("FileRename");

    // Three selected, the second exists and is skipped: the others arrive, all deselected.
    question.actions.push_back(answer("btnCancel"));
    select({QStringLiteral("01 a.wav"), QStringLiteral("02 b.wav"), QStringLiteral("03 c.wav")});
    click(window, "btnLoad");
    EXPECT_EQ(question.shown, 1);
    EXPECT_EQ(fileBytes(localFile(QStringLiteral("01 a.wav"))), "new 01 a.wav");
    EXPECT_EQ(fileBytes(localFile(QStringLiteral("02 b.wav"))), "old b");
    EXPECT_EQ(fileBytes(localFile(QStringLiteral("03 c.wav"))), "new 03 c.wav");
    EXPECT_TRUE(selected().isEmpty());

    // Rename onto a name that exists asks again; an unsafe name is refused and writes nothing.
    question.actions.push_back(answer("btnRename", QStringLiteral("01 a.wav")));
    question.actions.push_back(answer("btnRename", QStringLiteral("02 b renamed.wav")));
    select({QStringLiteral("02 b.wav")});
    click(window, "btnLoad");
    EXPECT_EQ(question.shown, 3);
    EXPECT_EQ(fileBytes(localFile(QStringLiteral("02 b renamed.wav"))), "new 02 b.wav");
    EXPECT_EQ(fileBytes(localFile(QStringLiteral("01 a.wav"))), "new 01 a.wav");
    EXPECT_EQ(fileBytes(localFile(QStringLiteral("02 b.wav"))), "old b");

    // A typed name with "../" is refused with a message naming it and a status line; nothing is
    // written outside the local folder.
    question.actions.push_back(answer("btnRename", QStringLiteral("../escaped.wav")));
    select({QStringLiteral("02 b.wav")});
    click(window, "btnLoad");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(u"../escaped.wav"));
    EXPECT_FALSE(QFile::exists(QDir(local.path()).filePath(QStringLiteral("../escaped.wav"))));
    EXPECT_TRUE(status().contains(u"Unsafe file name from the server: ../escaped.wav"));

    // A folder second: the first file arrives (overwritten), then the folder message, and
    // nothing after it; the folder and the file after it keep their selection.
    ui.messages.clear();
    question.actions.push_back(answer("btnOverwrite"));
    // The previous refusal left "02 b.wav" selected, so the selection is cleared to load only the
    // three names below.
    window->ListView1->clearSelection();
    select({QStringLiteral("03 c.wav"), QStringLiteral("04 dir"), QStringLiteral("05 d.wav")});
    // "03 c.wav" is written again locally so it exists when loaded, and the queued Overwrite
    // answer is used.
    writeFileBytes(localFile(QStringLiteral("03 c.wav")), "old c");
    click(window, "btnLoad");
    EXPECT_EQ(fileBytes(localFile(QStringLiteral("03 c.wav"))), "new 03 c.wav");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, u"Can't download folders ");
    EXPECT_FALSE(QFile::exists(localFile(QStringLiteral("05 d.wav"))));
    // The loop stops at the folder: the folder and every entry after it stay selected and nothing
    // after it is downloaded.
    EXPECT_EQ(selected(), (QStringList{QStringLiteral("04 dir"), QStringLiteral("05 d.wav")}));
    EXPECT_TRUE(window->btnLoad->isEnabled() && window->FileTab->isEnabled());
}

TEST_F(FtpWindowTest, UnsafeListedNamesAreSkippedWithAMessage)
{
    QTemporaryDir listing;
    const QString lines = listing.filePath(QStringLiteral("list.txt"));
    // A Unix-style listing with CRLF line ends replaces the server's own listing. Names containing
    // "../" or a backslash are dropped from the list and reported in the status log.
    writeFileBytes(lines,
        "total 3\r\n"
        "-rw-r--r--   1 user  group   123 Jan 10 12:34 ../evil.wav\r\n"
        "-rw-r--r--   1 user  group   123 Jan 10 12:34 01 intro.wav\r\n"
        "-rw-r--r--   1 user  group   123 Jan 10 12:34 a\\b.wav\r\n");
    startServer({QStringLiteral("--listing"), lines});
    window = open();
    click(window, "btnConnect");
    EXPECT_EQ(listed(), QStringList{QStringLiteral("01 intro.wav")});
    EXPECT_TRUE(status().contains(u"Unsafe file name from the server: ../evil.wav"));
    EXPECT_TRUE(status().contains(u"Unsafe file name from the server: a\\b.wav"));
}

TEST_F(FtpWindowTest, EscapeAndALostServerLeaveTheOldFileAndConnectWorksAgain)
{
    writeFileBytes(remote.filePath(QStringLiteral("01 intro.wav")), pattern(300000));
    writeFileBytes(localFile(QStringLiteral("01 intro.wav")), "old take");
    // The throttle option is relied on so that the progress bar changes before the transfer ends,
    // giving the handlers below a moment mid-transfer.
    startServer({QStringLiteral("--throttle"), QStringLiteral("65536")});
    window = open();
    click(window, "btnConnect");
    OnShow question("FileRename");

    // Escape mid-transfer: the file dropped, its selection kept, the window still open.
    question.actions.push_back(answer("btnOverwrite"));
    // Escape is sent on the first positive progress value. The connection is dropped after Load
    // returns so later changes send nothing.
    auto escape = QObject::connect(window->pbFTP, &QProgressBar::valueChanged, [this](int v) {
        if (v > 0)
            QTest::keyClick(window, Qt::Key_Escape);
    });
    select({QStringLiteral("01 intro.wav")});
    click(window, "btnLoad");
    QObject::disconnect(escape);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(status().back(), u"Transfer cancelled");
    EXPECT_EQ(fileBytes(localFile(QStringLiteral("01 intro.wav"))), "old take");
    // Only the old file is left in the folder, so no partial download stays beside it.
    EXPECT_EQ(localFiles(), QStringList{QStringLiteral("01 intro.wav")});
    EXPECT_EQ(selected(), QStringList{QStringLiteral("01 intro.wav")});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->connected());

    // The server goes away mid-transfer: reported, the old file kept, the session over.
    question.actions.push_back(answer("btnOverwrite"));
    // Stopping the server from inside the progress handler cuts the transfer mid-file. The window
    // reports it, ends the session and clears the folders.
    auto kill = QObject::connect(window->pbFTP, &QProgressBar::valueChanged, [this](int v) {
        if (v > 0)
            server->stop();
    });
    click(window, "btnLoad");
    QObject::disconnect(kill);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, u" FTP Error!");
    EXPECT_EQ(fileBytes(localFile(QStringLiteral("01 intro.wav"))), "old take");
    EXPECT_EQ(localFiles(), QStringList{QStringLiteral("01 intro.wav")});
    EXPECT_FALSE(window->connected());
    EXPECT_EQ(window->cmbDir->count(), 0);
    EXPECT_TRUE(status().contains(u"Disconnected"));

    // The server back (on another port): Connect reaches it.
    startServer();
    question.actions.push_back(answer("btnOverwrite"));
    click(window, "btnConnect");
    ASSERT_TRUE(window->connected());
    select({QStringLiteral("01 intro.wav")});
    click(window, "btnLoad");
    EXPECT_EQ(fileBytes(localFile(QStringLiteral("01 intro.wav"))), pattern(300000));
}

TEST_F(FtpWindowTest, AServerThatNeverAnswersIsATimeOutAndARefusedConnectAFailure)
{
    SilentListener silent;
    ASSERT_GT(silent.port(), 0);
    startServer();
    // The stopped server's address is kept so that connecting there is refused, unlike the silent
    // listener, which accepts and never answers.
    const QString refused = server->address();
    server->stop();
    const struct
    {
        const char *language;
        QString address;
        const char16_t *title;
        const char16_t *text;
    } cases[] = {
        {"english", silent.address(), u" FTP Error!", u"Time Out Error while trying to connect"},
        {"deutsch", silent.address(), u" FTP Fehler!",
         u"Time Out Fehler w\u00e4hrend Verbindungsversuch"},
        {"english", refused, u" FTP Error!", u" 10060 Connect to FTP-Server failed"},
    };
    window = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        globals().Language = QLatin1String(c.language);
        languageLayer().SetLanguageCaptions();
        ftpSites().FTPAddress[0] = c.address;
        ui.messages.clear();
        click(window, "btnConnect");
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, QString::fromUtf16(c.title));
        EXPECT_EQ(ui.messages[0].text, QString::fromUtf16(c.text));
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
        EXPECT_FALSE(window->connected());
        EXPECT_EQ(window->cmbDir->count(), 0);
        // After each failure the buttons and tabs are enabled again and the cursor is back to the
        // arrow.
        EXPECT_TRUE(window->btnConnect->isEnabled() && window->FileTab->isEnabled());
        EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    }

    // Nothing is left half open: the next Connect reaches a server that answers.
    startServer();
    ui.messages.clear();
    click(window, "btnConnect");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(window->connected());
}

TEST_F(FtpWindowTest, ALinkAtTheTargetIsRefusedNeverWrittenThrough)
{
    writeFileBytes(remote.filePath(QStringLiteral("x.wav")), "from the server");
    writeFileBytes(remote.filePath(QStringLiteral("y.wav")), "second");
    QTemporaryDir elsewhere;
    const QString library = elsewhere.filePath(QStringLiteral("library.wav"));
    writeFileBytes(library, "the library's take");
    // x.wav in the local folder is a symbolic link to a file elsewhere. Overwrite is answered, yet
    // the download must not write through the link.
    ASSERT_EQ(::symlink(QFile::encodeName(library).constData(),
                  QFile::encodeName(localFile(QStringLiteral("x.wav"))).constData()),
        0);
    startServer();
    window = open();
    click(window, "btnConnect");
    OnShow question("FileRename");
    question.actions.push_back(answer("btnOverwrite"));

    select({QStringLiteral("x.wav"), QStringLiteral("y.wav")});
    click(window, "btnLoad");
    EXPECT_EQ(question.shown, 1);
    EXPECT_EQ(fileBytes(library), "the library's take");
    EXPECT_TRUE(QFileInfo(localFile(QStringLiteral("x.wav"))).isSymLink());
    ASSERT_EQ(ui.messages.size(), 1u);
    // The refusal is a single message starting with the " 20608" code and saying the target is not
    // a plain file. The next selected file is still downloaded.
    EXPECT_TRUE(ui.messages[0].text.startsWith(u" 20608")) << ui.messages[0].text.toStdString();
    EXPECT_TRUE(ui.messages[0].text.contains(u"not a plain file"));
    // The next file still arrives, and nothing half written is left.
    EXPECT_EQ(fileBytes(localFile(QStringLiteral("y.wav"))), "second");
    EXPECT_EQ(localFiles(), (QStringList{QStringLiteral("x.wav"), QStringLiteral("y.wav")}));
    EXPECT_TRUE(window->connected());
}

// SIZE answered with 550 is a size not known: the file still arrives, without a percentage,
// and the next file's percentage is its own.
TEST_F(FtpWindowTest, FilesWhoseSizeTheServerRefusesArriveWithoutAPercentage)
{
    writeFileBytes(remote.filePath(QStringLiteral("a.wav")), pattern(200000));
    writeFileBytes(remote.filePath(QStringLiteral("b secret.wav")), pattern(150000));
    writeFileBytes(remote.filePath(QStringLiteral("c.wav")), pattern(1000));
    // --refuse-size makes the server answer SIZE with 550 for names matching *secret*, so that
    // file's size stays unknown.
    startServer({QStringLiteral("--refuse-size"), QStringLiteral("*secret*")});
    window = open();
    click(window, "btnConnect");
    ASSERT_TRUE(window->connected());
    int highest = -1;
    QObject::connect(window->pbFTP, &QProgressBar::valueChanged,
        [&highest](int v) { highest = std::max(highest, v); });

    // Files are loaded in turn, and highest is reset for each one. It must end equal to bar: the
    // bar moves to 100 for a known size, and to 0, never higher, for a refused one. Placing "b
    // secret.wav" after "c.wav" checks that the earlier 100 % is cleared, not carried over.
    const struct
    {
        const char *name;
        int size;
        const char16_t *percent; // the label once the file is in
        int bar;
    } files[] = {
        {"a.wav", 200000, u"100 %", 100},
        {"b secret.wav", 150000, u"", 0},
        {"c.wav", 1000, u"100 %", 100},
        {"b secret.wav", 150000, u"", 0},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const QString name = QLatin1String(f.name);
        // The local copy is removed first so no existing-file question interrupts the loop.
        QFile::remove(localFile(name));
        highest = -1;
        window->ListView1->clearSelection();
        select({name});
        click(window, "btnLoad");
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
        EXPECT_EQ(fileBytes(localFile(name)), pattern(f.size));
        EXPECT_EQ(window->lblPercent->text(), QString::fromUtf16(f.percent));
        EXPECT_EQ(window->pbFTP->value(), f.bar);
        EXPECT_EQ(highest, f.bar);
    }
    EXPECT_TRUE(status().contains(u"550 SIZE not allowed in ASCII mode."));
    EXPECT_TRUE(window->connected());
}

TEST_F(FtpWindowTest, ANameNoFileCouldTakeIsSkippedAndTheSessionGoesOn)
{
    writeFileBytes(remote.filePath(QStringLiteral("01 intro.wav")), pattern(3000));
    writeFileBytes(remote.filePath(QStringLiteral("02 next.wav")), pattern(4000));
    QTemporaryDir listing;
    const QString lines = listing.filePath(QStringLiteral("list.txt"));
    // A 5000-character file name and a 300-character folder name are both refused as unsafe. Each
    // status line stays under 200 characters, so the name is shortened in the message.
    const QByteArray longName = QByteArray(5000, 'n') + ".wav";
    writeFileBytes(lines,
        "-rw-r--r--   1 user  group  3000 Jan 10 12:34 01 intro.wav\r\n"
        "-rw-r--r--   1 user  group   123 Jan 10 12:34 " + longName + "\r\n"
        "drwxr-xr-x   2 user  group  4096 Jan 10 12:34 " + QByteArray(300, 'd') + "\r\n"
        "-rw-r--r--   1 user  group  4000 Jan 10 12:34 02 next.wav\r\n");
    startServer({QStringLiteral("--listing"), lines});
    window = open();
    click(window, "btnConnect");
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("01 intro.wav"), QStringLiteral("02 next.wav")}));
    const QStringList refused = status().filter(u"Unsafe file name from the server: ");
    ASSERT_EQ(refused.size(), 2);
    for (const QString &line : refused)
        EXPECT_LT(line.size(), 200);

    // Everything listed is downloaded, one after the other, on the same session.
    QTest::keyClick(window->ListView1, Qt::Key_A, Qt::ControlModifier);
    click(window, "btnLoad");
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
    EXPECT_EQ(fileBytes(localFile(QStringLiteral("01 intro.wav"))), pattern(3000));
    EXPECT_EQ(fileBytes(localFile(QStringLiteral("02 next.wav"))), pattern(4000));
    EXPECT_TRUE(window->connected());
}

TEST_F(FtpWindowTest, OptionsSelectsTheChosenSiteAndKeepsTheDialogsPage)
{
    FtpSiteList &g = ftpSites();
    g.FTPName[0] = QStringLiteral("Stage");
    g.FTPName[1] = QStringLiteral("Booth");
    window = open();
    Options *options = optionsDialog();
    options->showPage(options->frmOptionsAudio);
    options->hide();
    window->lbxFTPList->setCurrentRow(1);

    // Options hides this window and opens the options dialog on the page it last showed, with the
    // site selected here (row 1, "Booth") chosen in its list.
    click(window, "btnOptions");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->Tag.isEmpty());
    EXPECT_TRUE(options->isVisible());
    EXPECT_EQ(options->visiblePage(), options->frmOptionsAudio);
    ASSERT_TRUE(options->lbxFTPList->currentItem());
    EXPECT_EQ(options->lbxFTPList->currentItem()->text(), u"Booth");
    EXPECT_EQ(options->txtFTPName->text(), u"Booth");
}

TEST(FtpProgress, PercentOfTheKnownSize)
{
    const struct
    {
        qint64 size;
        qint64 bytes;
        std::optional<int> percent;
    } cases[] = {
        {1000, 500, 50}, {1000, 1000, 100}, {200, 1, 0}, {200, 5, 2}, {1000, 1500, 150},
        {0, 500, std::nullopt}, {1000, 0, std::nullopt}, {-1, 500, std::nullopt},
    };
    // The percentage is truncated: 1 of 200 gives 0 and 5 of 200 gives 2. It is not capped: 1500
    // of 1000 gives 150. A size of 0 or below, or zero bytes so far, gives no percentage.
    for (const auto &c : cases)
        EXPECT_EQ(FTP::progressPercent(c.size, c.bytes), c.percent) << c.size << "/" << c.bytes;
}

// The local page over the offline engine: the audition on the preview channel, the chooser's
// result and the remembered folder per drive.
class FtpLocalPageTest : public FtpWindowTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first. Then the engine is reset and started on the offline audio
        // library, so the preview channel can be rendered without a sound device.
        FtpWindowTest::SetUp();
        resetLMAEngine();
        setAudioLib(audiolib::createOfflineLib());
        ASSERT_TRUE(LMA__Start());
        // The preview device as the program's start restores it.
        lmaEngine().ChannelAudio[kPreviewChannel].Device = 1;
        lmaEngine().ChannelAudio[kPreviewChannel].DeviceName = QStringLiteral("Offline");
        writeWav(localFile(QStringLiteral("tone.wav")), 2, kRate, 8192);
        writeWav(localFile(QStringLiteral("Cue B.wav")), 2, kRate, 4096);
        writeFileBytes(localFile(QStringLiteral("broken.wav")), "not a sound");
        window = ftpWindow();
        window->setLocalFolder(local.path());
        window->show();
        // This fixture starts on tab 0, the local page, listing the two WAV files and the broken
        // one.
        window->FileTab->setCurrentIndex(0);
    }
    void TearDown() override
    {
        FtpWindowTest::TearDown();
        resetLMAEngine();
    }
    void press(const QString &name, Qt::KeyboardModifiers modifiers = {})
    {
        const auto found = window->filFiles->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QTest::mouseClick(window->filFiles->viewport(), Qt::LeftButton, modifiers,
            window->filFiles->visualItemRect(found.front()).center());
    }
    // The loudest sample of the preview channel over the next frames (100 ms by default).
    float previewPeak(int frames = 4410)
    {
        // The buffer holds two samples per frame, so frames*2 values are rendered. Events are
        // delivered afterwards so state changes from the render, such as a channel ending, are
        // seen.
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        EXPECT_TRUE(audioLib()->render(lmaEngine().ChannelAudio[kPreviewChannel].Device,
            out.data(), frames).ok());
        audioLib()->deliverEvents();
        float peak = 0;
        for (float v : out)
            peak = std::max(peak, std::abs(v));
        return peak;
    }
};

TEST_F(FtpLocalPageTest, AutoplayAuditionsOnThePreviewChannelAtTheSlidersLevel)
{
    // Setting the preview level from outside also moves the slider, which the first check
    // confirms.
    seams().mediaTools().setPreviewLevel(100);
    EXPECT_EQ(window->sldLevel->value(), 100);
    const int stored = settingsStore().number(SettingKey::PreviewVolume);

    click(window, "chkAutoplay");
    ASSERT_TRUE(window->chkAutoplay->isChecked());
    press(QStringLiteral("tone.wav"));
    EXPECT_EQ(window->txtFileName->text(), u"tone.wav");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_NEAR(previewPeak(), 0.25f, 0.01f);

    // The level from outside reaches the preview channel, never the stored setting.
    seams().mediaTools().setPreviewLevel(50);
    EXPECT_EQ(lmaEngine().ChannelAudio[kPreviewChannel].Volume, 50);
    EXPECT_EQ(settingsStore().number(SettingKey::PreviewVolume), stored);

    // With Autoplay off a press only stops the preview; Play with nothing selected does nothing.
    click(window, "chkAutoplay");
    press(QStringLiteral("tone.wav"));
    EXPECT_FALSE(LMA__Channel_IsPlaying(kPreviewChannel));
    // The first render consumes the stop's ramp. Only after it must the channel be silent.
    previewPeak(audiolib::kDezipFrames); // the stop's click-free ramp
    EXPECT_EQ(previewPeak(), 0.0f);
    window->filFiles->clearSelection();
    click(window, "btnPreviewPlay");
    EXPECT_FALSE(LMA__Channel_IsPlaying(kPreviewChannel));

    // The path as listed, letter case and all; a broken file is reported.
    press(QStringLiteral("Cue B.wav"));
    click(window, "btnPreviewPlay");
    EXPECT_TRUE(LMA__Channel_IsPlaying(kPreviewChannel));
    click(window, "btnPreviewStop");
    EXPECT_FALSE(LMA__Channel_IsPlaying(kPreviewChannel));
    press(QStringLiteral("broken.wav"));
    click(window, "btnPreviewPlay");
    ASSERT_EQ(ui.messages.size(), 1u);
    // A file that cannot be decoded shows an "Error" box whose text is "Error while loading:"
    // followed by CRLF and the full path.
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Error while loading:\r\n") + localFile(QStringLiteral("broken.wav")));
    EXPECT_EQ(ui.messages[0].title, u"Error");
}

TEST_F(FtpLocalPageTest, TheChooserReturnsTheSelectedFilesAndNothingOnCancel)
{
    // The window is hidden so previewSoundFiles shows it itself. The OnShow actions then answer
    // from inside its modal loop.
    window->hide();
    OnShow shown("FTP");
    shown.actions.push_back([this](QWidget *) {
        press(QStringLiteral("Cue B.wav"));
        press(QStringLiteral("tone.wav"), Qt::ControlModifier);
        click(window, "cmdOK");
    });
    // OK returns the full paths of the selected files and makes this folder, with a trailing
    // slash, the current sound folder.
    const QStringList chosen = seams().mediaTools().previewSoundFiles(local.path());
    EXPECT_EQ(chosen, (QStringList{localFile(QStringLiteral("Cue B.wav")),
                          localFile(QStringLiteral("tone.wav"))}));
    EXPECT_EQ(globals().SoundFolder[0], local.path() + u'/');
    EXPECT_FALSE(window->isVisible());

    shown.actions.push_back([this](QWidget *) {
        press(QStringLiteral("tone.wav"));
        click(window, "cmdCancel");
    });
    EXPECT_TRUE(seams().mediaTools().previewSoundFiles(local.path()).isEmpty());
    // The title bar's close is Cancel too.
    shown.actions.push_back([this](QWidget *) {
        press(QStringLiteral("tone.wav"));
        window->close();
    });
    EXPECT_TRUE(seams().mediaTools().previewSoundFiles(local.path()).isEmpty());
    // Cancel and the title bar's close both return an empty list; each of the three calls showed
    // the window once.
    EXPECT_EQ(shown.shown, 3);
}

TEST_F(FtpLocalPageTest, OkRemembersOneFolderPerDrive)
{
    // Two "drives": folders under /tmp and under /var/tmp.
    QTemporaryDir otherDrive(QStringLiteral("/var/tmp/lumora-ftp-XXXXXX"));
    ASSERT_TRUE(otherDrive.isValid());
    const QString sounds = local.filePath(QStringLiteral("Sounds"));
    const QString show = local.filePath(QStringLiteral("Show"));
    const QString cues = otherDrive.filePath(QStringLiteral("Cues"));
    for (const QString &folder : {sounds, show, cues}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        writeWav(folder + QStringLiteral("/a.wav"), 2, 100, 0);
    }
    auto &g = globals();
    g.SoundFolder[1] = sounds + u'/';

    // OK with no file name does nothing.
    window->setLocalFolder(show);
    window->txtFileName->clear();
    click(window, "cmdOK");
    EXPECT_TRUE(window->isVisible());

    // SoundFolder[0] is always the folder just used. Slots 1 and 2 hold one folder per drive.
    // Traced: Show replaces Sounds in slot 1 (same drive). Cues, on the other drive, goes to slot
    // 2 with slot 1 kept. Sounds then replaces Show in slot 1, and Cues stays.
    const struct
    {
        QString folder;
        QString first;
        QString second;
    } steps[] = {
        {show, show + u'/', QString()},
        {cues, show + u'/', cues + u'/'},
        {sounds, sounds + u'/', cues + u'/'},
    };
    for (const auto &step : steps) {
        window->show();
        window->setLocalFolder(step.folder);
        press(QStringLiteral("a.wav"));
        click(window, "cmdOK");
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(g.SoundFolder[0], step.folder + u'/');
        EXPECT_EQ(g.SoundFolder[1], step.first);
        EXPECT_EQ(g.SoundFolder[2], step.second);
    }
}

} // namespace
