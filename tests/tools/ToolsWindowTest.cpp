/*
 * Drives the Tools window as an operator would, by clicking named child widgets and pressing keys.
 * ScriptedUi hands out the file, folder and question answers queued in the fixture and records
 * each message shown. The fixture installs a MainWindowState seam so that minimizing and restoring
 * the main window around a run can be checked. It also writes a small show to disk: a playlist and
 * sounds in two folders. Archives made through backUp feed the listing and restore cases.
 * DiagnosticWatch hooks the diagnostic list so a case can press Escape or close the window at a
 * chosen point in a run.
 */
#include "tools/MediaTools.h"
#include "tools/Tools.h"
#include "tools/ToolsCdPage.h"

#include "core/ChannelModel.h"
#include "core/Diagnostics.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/MediaToolsSeam.h"
#include "platform/archive/Archive.h"
#include "platform/ui/ScriptedUi.h"

#include "support/TestEnv.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <utility>

#include <functional>

namespace {

// Records each notification the Tools window gives its CD page, in order. It reports an extraction
// as running while busy is set, so cases can check that the menu and closing hold still for it.
struct CdPageCalls final : ToolsCdPage
{
    // Off by default; a case sets it to make the window behave as if an extraction were under way.
    bool busy = false;
    QStringList calls;
    bool extracting() const override { return busy; }
    void pageChosen() override { calls << QStringLiteral("chosen"); }
    void pageLeft() override { calls << QStringLiteral("left"); }
    void activated() override { calls << QStringLiteral("activated"); }
    void unlockDoors() override { calls << QStringLiteral("unlock"); }
    void releaseDrive() override { calls << QStringLiteral("release"); }
};

// The main window's state as a run leaves it.
struct MainWindowState final : MainWindowSeam
{
    // Starts maximized so a case can see that a run minimizes without losing the maximized flag
    // and then hands back exactly this state.
    Qt::WindowStates state = Qt::WindowMaximized;
    // Every state passed to setMainWindowState, in call order, so both the minimize and the
    // restore of one run can be compared.
    QList<Qt::WindowStates> set;
    Qt::WindowStates mainWindowState() const override { return state; }
    void setMainWindowState(Qt::WindowStates s) override
    {
        state = s;
        set << s;
    }
};

// EXPECT_NE names the missing widget but lets the case go on, so callers must check for null
// themselves, as click does with ASSERT_TRUE.
template <typename W>
W *child(QWidget &window, const char *name)
{
    W *w = window.findChild<W *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void click(QWidget &window, const char *name)
{
    QWidget *w = child<QWidget>(window, name);
    ASSERT_TRUE(w);
    // Clicking the centre of the widget's own rect makes the press land inside it, whether it is a
    // button, a menu label or a menu image.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

QStringList entries(const QListWidget *list)
{
    // Item texts in row order, so list contents and their order compare in one EXPECT_EQ.
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

int selectedEntries(const QListWidget *list)
{
    // Walks the rows and counts those marked selected, e.g. 3 after List Files selects the whole
    // show.
    int n = 0;
    for (int i = 0; i < list->count(); ++i)
        n += list->item(i)->isSelected() ? 1 : 0;
    return n;
}

// Runs action whenever a diagnostic line ending in text is written: the moment of a run at
// which the test acts as the operator would.
class DiagnosticWatch
{
public:
    // Connects to rowsInserted on the model of the system window's debug list and checks only the
    // last inserted row. A batch of several rows is therefore matched on its final line only. The
    // action runs inside the insertion, so it acts while the backup or restore that wrote the line
    // is still in progress.
    DiagnosticWatch(const QString &text, std::function<void()> action)
    {
        QListWidget *list = systemWindow()->lstDebug;
        m_connection = QObject::connect(list->model(), &QAbstractItemModel::rowsInserted,
                                        [list, text, action](const QModelIndex &, int, int last) {
                                            if (list->item(last)->text().endsWith(text))
                                                action();
                                        });
    }
    // Disconnecting here keeps the action, whose captures usually refer to the case's locals, from
    // running after the case's scope has ended.
    ~DiagnosticWatch() { QObject::disconnect(m_connection); }

private:
    QMetaObject::Connection m_connection;
};

class ToolsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The channel model and playlist path are shared globals, so they are cleared before each
        // case and again after it.
        resetChannelModel();
        globals().PlaylistPath.clear();
        // Routes the window's main-window calls to the fixture's recorder for the whole case.
        seams().install(&mainWindow);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        // Uninstalls the seam before mainWindow, a fixture member, goes away; the cast selects the
        // MainWindowSeam overload of install.
        seams().install(static_cast<MainWindowSeam *>(nullptr));
        resetChannelModel();
        globals().PlaylistPath.clear();
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    QString makeFile(const QString &name, const QByteArray &bytes)
    {
        // Returns the full path under the temporary folder, ready for playlist lines and channel
        // rows.
        writeFileBytes(path(name), bytes);
        return path(name);
    }
    // A show: the playlist in a/, sounds in a/ and b/; channel 3 holds a sound that failed.
    void makeShow()
    {
        one = makeFile(QStringLiteral("a/one.wav"), "one");
        two = makeFile(QStringLiteral("b/two.wav"), "two two");
        // The second sound's line starts with two spaces; the relinked playlist in the restore
        // case holds the new path without them.
        show = makeFile(QStringLiteral("a/Show.lum"),
                        "V5\r\n" + one.toUtf8() + "\r\n  " + two.toUtf8() + "\r\nPreset\r\n");
        globals().PlaylistPath = show;
        // Each row holds path, display name and a failed flag; only the third channel's sound is
        // flagged, and that is the red row List Files leaves out.
        auto &lists = channelModel().lstSoundlist;
        lists[0].rows = {{one, QStringLiteral("one"), false}};
        // The second channel lists one.wav again, yet List Files yields show, one, two, so a sound
        // appears once however many channels use it.
        lists[1].rows = {{two, QStringLiteral("two"), false}, {one, QStringLiteral("one"), false}};
        lists[2].rows = {{path(QStringLiteral("gone.wav")), QStringLiteral("gone"), true}};
    }
    // Backs the listed show up into show.lfa.
    QString backUp(Tools &tools)
    {
        // List Files first names the show's red row (its own test looks at that); the run's
        // questions and answers come after it.
        const std::deque<ui::Answer> answers = std::exchange(scripted.answers, {});
        click(tools, "btnListFiles");
        scripted.answers = answers;
        // Drops the red-row warning so callers see only the run's own messages, e.g. exactly one
        // "Backup finished" after a clean run.
        if (!scripted.messages.empty()
            && scripted.messages.back().text.startsWith(
                QStringLiteral("These sounds could not be loaded")))
            scripted.messages.pop_back();
        // The save dialog answers with dir/show, and the archive is then expected at show.lfa
        // beside it.
        scripted.files.push_back(ui::FileChoice{{path(QStringLiteral("show"))}, 1});
        click(tools, "btnBackup");
        return path(QStringLiteral("show.lfa"));
    }
    void chooseDestination(Tools &tools, int item)
    {
        // F4 opens the popup and the view starts at row 0. Down is pressed item times and Return
        // commits, so the choice goes through the keyboard path an operator uses. For example,
        // item 1 means one Down, which lands on the second entry.
        QComboBox *combo = tools.cmbRestoreDestination;
        QTest::keyClick(combo, Qt::Key_F4);
        QAbstractItemView *view = combo->view();
        view->setCurrentIndex(view->model()->index(0, 0));
        for (int i = 0; i < item; ++i)
            QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
    }

    TempConfig config;
    // Every path the cases build lies under this folder, which QTemporaryDir removes when the
    // fixture is destroyed.
    QTemporaryDir dir;
    ui::ScriptedUi scripted;
    MainWindowState mainWindow;
    // Filled by makeShow; empty in cases that never build the show.
    QString one, two, show;
};

TEST_F(ToolsWindowTest, TheMenuChoosesOnePageAndTellsTheCdPage)
{
    Tools tools;
    CdPageCalls cd;
    tools.setCdPage(&cd);
    tools.show();

    // One flag per page; isHidden is used because it reads the page's own state even while the
    // window is hidden.
    auto shown = [&] {
        QList<bool> pages;
        for (QGroupBox *page : tools.frmTool)
            pages << !page->isHidden();
        return pages;
    };
    // The current page's menu label is the one shown bold and underlined.
    auto marked = [&](int k) {
        const QFont f = tools.lblToolmenu[k]->font();
        return f.bold() && f.underline();
    };
    // Four pages, only the first shown at start, and menu entries 2 and 3 are hidden altogether.
    EXPECT_EQ(shown(), (QList<bool>{true, false, false, false}));
    EXPECT_TRUE(marked(0));
    for (int k : {2, 3}) {
        EXPECT_TRUE(tools.lblToolmenu[k]->isHidden());
        EXPECT_TRUE(tools.imgToolmenu[k]->isHidden());
    }
    EXPECT_EQ(tools.picMenuPanel->palette().color(QPalette::Window), QColor(87, 129, 206));

    // The label and the image beside it both choose page 1, and each choice tells the CD page,
    // even when the page is already shown.
    click(tools, "lblToolmenu_1");
    EXPECT_EQ(shown(), (QList<bool>{false, true, false, false}));
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(0));
    // Chosen again while shown: the page is told again.
    click(tools, "imgToolmenu_1");
    EXPECT_EQ(cd.calls, (QStringList{QStringLiteral("chosen"), QStringLiteral("chosen")}));
    // Window activation is passed on to the CD page while its page is the one shown.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&tools, &activate);
    EXPECT_EQ(cd.calls.last(), QStringLiteral("activated"));

    // An extraction holds the page.
    cd.busy = true;
    cd.calls.clear();
    click(tools, "lblToolmenu_0");
    EXPECT_EQ(shown(), (QList<bool>{false, true, false, false}));
    EXPECT_TRUE(cd.calls.isEmpty());
    cd.busy = false;
    click(tools, "lblToolmenu_0");
    EXPECT_EQ(shown(), (QList<bool>{true, false, false, false}));
    EXPECT_EQ(cd.calls, QStringList{QStringLiteral("left")});
    cd.calls.clear();
    // Once the CD page has been left, activation is no longer passed on to it.
    QApplication::sendEvent(&tools, &activate);
    EXPECT_TRUE(cd.calls.isEmpty());
}

// The CD page needs more room than the archive page: placed where the archive page just fits,
// the window grows to the CD page and still lies on its screen.
TEST_F(ToolsWindowTest, TheCdPageGrowsTheWindowOnItsScreen)
{
    // Uses the shared window, so it is unloaded at the end to keep later cases from seeing its
    // size or position.
    Tools *tools = toolsWindow();
    tools->show();
    QApplication::processEvents();
    const QRect screen = tools->screen()->availableGeometry();
    const QSize archive = tools->frameGeometry().size();
    // QRect::right and bottom are the last pixel, hence the +1. For a screen 1920 wide and a frame
    // 600 wide, x becomes 1320 and the frame ends on the screen's last column.
    tools->move(screen.right() + 1 - archive.width(), screen.bottom() + 1 - archive.height());
    QApplication::processEvents();
    ASSERT_TRUE(screen.contains(tools->frameGeometry()));

    click(*tools, "lblToolmenu_1");
    QApplication::processEvents();
    // The window is taller on the CD page and must have moved up or left to stay within the
    // available geometry.
    EXPECT_GT(tools->frameGeometry().height(), archive.height());
    EXPECT_TRUE(screen.contains(tools->frameGeometry()))
        << tools->frameGeometry().x() << "," << tools->frameGeometry().y() << " "
        << tools->frameGeometry().width() << "x" << tools->frameGeometry().height();
    unloadToolsWindow();
}

TEST_F(ToolsWindowTest, ClosingHidesUnlessAnExtractionRunsAndEscapeAloneDoesNothing)
{
    Tools tools;
    CdPageCalls cd;
    tools.setCdPage(&cd);
    makeShow();
    tools.show();
    click(tools, "btnListFiles");
    // The list's title marks it as a backup list once files are gathered.
    EXPECT_EQ(tools.frmBRList->title(), QStringLiteral("File List for Backup"));

    // Escape with nothing running: no stop asked for, the window stays.
    QTest::keyClick(tools.lstBRFiles, Qt::Key_Escape);
    EXPECT_FALSE(tools.StopBackupRestore);
    EXPECT_TRUE(tools.isVisible());

    cd.busy = true;
    // Closing while the CD page is extracting keeps the window, but the list title goes back to
    // plain "File List" and the CD page hears nothing.
    tools.close();
    EXPECT_TRUE(tools.isVisible());
    EXPECT_EQ(tools.frmBRList->title(), QStringLiteral("File List"));
    EXPECT_TRUE(cd.calls.isEmpty());

    cd.busy = false;
    // The title bar's close and the Close button both take the same path: leave the CD page, then
    // unlock its doors, in that order.
    for (const char *how : {"title bar", "cmdClose"}) {
        tools.show();
        cd.calls.clear();
        if (QLatin1String(how) == QLatin1String("cmdClose"))
            click(tools, "cmdClose");
        else
            tools.close();
        EXPECT_TRUE(tools.isHidden()) << how;
        EXPECT_EQ(cd.calls, (QStringList{QStringLiteral("left"), QStringLiteral("unlock")})) << how;
        // Hidden, not gone: the list stays for the next showing.
        EXPECT_EQ(tools.lstBRFiles->count(), 3) << how;
    }
}

TEST_F(ToolsWindowTest, ListFilesGathersTheShowAndTheListFollowsItsCommands)
{
    Tools tools;
    tools.show();
    click(tools, "btnListFiles");
    // With no playlist loaded, List Files gathers nothing, leaves Backup off and shows no message.
    EXPECT_EQ(tools.lstBRFiles->count(), 0);
    EXPECT_FALSE(tools.btnBackup->isEnabled());

    EXPECT_TRUE(scripted.messages.empty());

    makeShow();
    click(tools, "btnListFiles");
    // The playlist comes first, then the sounds in channel order, all of them selected.
    EXPECT_EQ(entries(tools.lstBRFiles), (QStringList{show, one, two}));
    EXPECT_EQ(selectedEntries(tools.lstBRFiles), 3);
    // The sound shown in red is not in the list, and the operator is told which it is.
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].text,
              "These sounds could not be loaded and are left out of the backup:\r\n"
                  + path(QStringLiteral("gone.wav")));
    EXPECT_EQ(scripted.messages[0].title, QStringLiteral("File Backup"));
    EXPECT_EQ(scripted.messages[0].icon, ui::Icon::Exclamation);
    EXPECT_TRUE(tools.btnBackup->isEnabled());
    EXPECT_FALSE(tools.btnRestore->isEnabled());

    // The context menu: the right button opens it and leaves the selection alone.
    QWidget *viewport = tools.lstBRFiles->viewport();
    const QPoint onFirst = tools.lstBRFiles->visualItemRect(tools.lstBRFiles->item(0)).center();
    // Deselect All runs first and Select All second. The count read before each shows that the
    // right click left the selection alone: 3 before deselecting, 0 before selecting.
    for (const auto &[item, expected] :
         {std::pair{"mnuBUDeselectAll", 0}, std::pair{"mnuBUSelectAll", 3}}) {
        QTest::mouseClick(viewport, Qt::RightButton, {}, onFirst);
        ASSERT_TRUE(tools.mnuBackup->isVisible());
        EXPECT_EQ(selectedEntries(tools.lstBRFiles), 3 - expected) << "before " << item;
        QAction *action = tools.mnuBackup->findChild<QAction *>(QLatin1String(item));
        ASSERT_TRUE(action);
        QTest::mouseClick(tools.mnuBackup, Qt::LeftButton, {},
                          tools.mnuBackup->actionGeometry(action).center());
        EXPECT_EQ(selectedEntries(tools.lstBRFiles), expected) << item;
    }

    // Add File: appended, current and selected, whatever it is.
    scripted.files.push_back(ui::FileChoice{{one}, 0});
    click(tools, "btnAddFile");
    EXPECT_EQ(entries(tools.lstBRFiles), (QStringList{show, one, two, one}));
    EXPECT_EQ(tools.lstBRFiles->currentRow(), 3);
    EXPECT_EQ(scripted.fileDialogs.back().title,
              QStringLiteral("Load additional files for Backup..."));
    // Remove File takes the current row, here the appended row 3.
    click(tools, "btnRemoveFile");
    EXPECT_EQ(entries(tools.lstBRFiles), (QStringList{show, one, two}));

    // A new playlist empties the list; a loaded one also turns backup and restore off.
    tools.clearBackupFileList();
    EXPECT_EQ(tools.lstBRFiles->count(), 0);
    EXPECT_TRUE(tools.btnBackup->isEnabled());
    click(tools, "btnListFiles");
    tools.playlistLoaded();
    EXPECT_EQ(tools.lstBRFiles->count(), 0);
    EXPECT_FALSE(tools.btnBackup->isEnabled());
    EXPECT_FALSE(tools.cmbRestoreDestination->isEnabled());
    // Remove File on an empty list removes nothing.
    click(tools, "btnRemoveFile");
    EXPECT_FALSE(tools.btnBackup->isEnabled());
}

TEST_F(ToolsWindowTest, EscapeMidBackupAsksAtTheNextFileNoGoesOnYesKeepsWhatWasAdded)
{
    makeShow();
    const QString three = makeFile(QStringLiteral("c/three.wav"), "three");
    // A fourth sound on another channel gives the run four files, so stopping before the fourth
    // can be seen.
    channelModel().lstSoundlist[4].rows = {{three, QStringLiteral("three"), false}};
    Tools tools;
    tools.show();

    QList<bool> enabledDuringRun;
    int escapes = 0;
    DiagnosticWatch watch(QStringLiteral(" to Archive ") + path(QStringLiteral("show.lfa")), [&] {
        enabledDuringRun << tools.picMenuPanel->isEnabled() << tools.cmdClose->isEnabled()
                         << tools.btnBackup->isEnabled() << tools.lstBRFiles->isEnabled();
        // Escape while the first and the third file are written.
        if (++escapes != 2)
            QTest::keyClick(tools.lstBRFiles, Qt::Key_Escape);
    });
    // The first question is answered No, so the run goes on; the second is answered Yes, so it
    // stops.
    scripted.answers = {ui::Answer::No, ui::Answer::Yes};
    const QString lfa = backUp(tools);

    // Asked before the second file (No) and before the fourth (Yes); no closing message.
    ASSERT_EQ(scripted.messages.size(), 2u);
    for (const ui::Message &m : scripted.messages) {
        EXPECT_EQ(m.title, QStringLiteral("File Backup"));
        EXPECT_EQ(m.text, QStringLiteral("Would you like to cancel the Backup process?"));
    }
    archive::Reader reader;
    // open and read report success by returning false. The archive holds the three files written
    // before the Yes, plus the path list as its last entry.
    ASSERT_FALSE(reader.open(lfa));
    ASSERT_EQ(reader.count(), 4);
    EXPECT_EQ(reader.name(3), QStringLiteral("PathInfo.txt"));
    QByteArray list;
    ASSERT_FALSE(reader.read(3, 1 << 20, list));
    // The path list ends with a "~" line even when the run was stopped.
    EXPECT_EQ(list, (show + QStringLiteral("\r\n") + one + QStringLiteral("\r\n") + two +
                     QStringLiteral("\r\n~\r\n"))
                        .toUtf8());

    // The first snapshot, taken while writing, shows menu, Close and Backup off but the list on,
    // so Escape keys can still reach it.
    EXPECT_EQ(enabledDuringRun.mid(0, 4), (QList<bool>{false, false, false, true}));
    for (QWidget *w :
         {static_cast<QWidget *>(tools.picMenuPanel), static_cast<QWidget *>(tools.cmdClose),
          static_cast<QWidget *>(tools.btnBackup), static_cast<QWidget *>(tools.btnListArchive)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // Minimized for the run, then its own state again; the entries show their paths again.
    EXPECT_EQ(mainWindow.set, (QList<Qt::WindowStates>{Qt::WindowMaximized | Qt::WindowMinimized,
                                                       Qt::WindowMaximized}));
    // The fourth sound stays listed although it was never written.
    EXPECT_EQ(entries(tools.lstBRFiles), (QStringList{show, one, two, three}));
    EXPECT_FALSE(tools.BackupRestoreInProgress);
    // A stopped backup leaves the dialog's folder as it was.
    EXPECT_TRUE(tools.BackupRestoreDirectory.isEmpty());
}

TEST_F(ToolsWindowTest, ARestoreToAnotherFolderRelinksThePlaylistAndKeepsTheOldOne)
{
    makeShow();
    Tools tools;
    tools.show();
    const QString lfa = backUp(tools);
    ASSERT_EQ(scripted.messages.size(), 1u);
    // The folder of the chosen save path is remembered after a finished backup.
    EXPECT_EQ(scripted.messages[0].text, QStringLiteral("Backup finished, 3 files saved!"));
    EXPECT_EQ(tools.BackupRestoreDirectory, path(QStringLiteral("show")));
    scripted.messages.clear();

    // The archive dialog opens where the last archive went.
    scripted.files.push_back(ui::FileChoice{{lfa}, 1});
    click(tools, "btnListArchive");
    // The archive dialog opens in the parent of the remembered path, which is the folder holding
    // show.lfa.
    EXPECT_EQ(scripted.fileDialogs.back().folder, dir.path());
    EXPECT_EQ(scripted.fileDialogs.back().title, QStringLiteral("Load Archive Directory"));
    EXPECT_EQ(entries(tools.lstBRFiles), (QStringList{show, one, two}));
    EXPECT_EQ(tools.frmBRList->title(), QStringLiteral("Archive File List for Restore"));
    EXPECT_TRUE(tools.btnRestore->isEnabled());
    EXPECT_FALSE(tools.btnBackup->isEnabled());
    EXPECT_FALSE(tools.btnAddFile->isEnabled());

    // The folder picker cancelled: item 0 again, the list as it was.
    chooseDestination(tools, 1);
    EXPECT_EQ(tools.cmbRestoreDestination->currentIndex(), 0);
    EXPECT_EQ(entries(tools.lstBRFiles), (QStringList{show, one, two}));

    const QString dest = path(QStringLiteral("new"));
    ASSERT_TRUE(QDir().mkpath(dest));
    // The first round writes into an empty folder. The second finds every file already there and
    // asks about each one.
    for (int round = 0; round < 2; ++round) {
        scripted.folders.push_back(dest);
        chooseDestination(tools, 1);
        ASSERT_EQ(tools.cmbRestoreDestination->currentIndex(), 1);
        const QString base = dest + QLatin1Char('/');
        ASSERT_EQ(entries(tools.lstBRFiles),
                  (QStringList{base + QStringLiteral("Show.lum"), base + QStringLiteral("one.wav"),
                               base + QStringLiteral("two.wav")}));
        scripted.messages.clear();
        // The title bar's close mid-run hides the window; the run goes on to its message.
        DiagnosticWatch closing(QStringLiteral("Restoring file 2 = ") + base
                                    + QStringLiteral("one.wav"),
                                [&] { tools.close(); });
        click(tools, "btnRestore");
        EXPECT_TRUE(tools.isHidden());
        tools.show();

        // The second round replaces every file, the question's default being No.
        const size_t questions = round == 0 ? 0 : 3;
        ASSERT_EQ(scripted.messages.size(), questions + 1) << round;
        for (size_t q = 0; q < questions; ++q) {
            EXPECT_EQ(scripted.messages[q].title, QStringLiteral("File Error"));
            EXPECT_EQ(scripted.messages[q].defaultAnswer, ui::Answer::No);
        }
        EXPECT_EQ(scripted.messages.back().text,
                  QStringLiteral("Backup finished, 3 files restored!\r\n"
                                 "All soundfile references in 'Show.lum' have been relinked!\r\n"
                                 "(More info can be found in the manual under "
                                 "'Backup/Restore')"));
        // The relinked playlist points at the new folder, and the leading spaces of the second
        // sound line are gone.
        EXPECT_EQ(fileBytes(base + QStringLiteral("Show.lum")),
                  "V5\r\n" + (base + QStringLiteral("one.wav")).toUtf8() + "\r\n" +
                      (base + QStringLiteral("two.wav")).toUtf8() + "\r\nPreset\r\n");
        EXPECT_EQ(fileBytes(base + QStringLiteral("two.wav")), "two two");
        // Each round restores the playlist as archived, which the relink then keeps.
        EXPECT_EQ(fileBytes(base + QStringLiteral("Show.lum_old")), fileBytes(show)) << round;
        EXPECT_TRUE(tools.btnRestore->isEnabled());
        EXPECT_FALSE(tools.btnAddFile->isEnabled());
        EXPECT_TRUE(tools.picMenuPanel->isEnabled());
    }

    // The picker cancelled after another folder was listed: the source paths again.
    chooseDestination(tools, 1);
    EXPECT_EQ(tools.cmbRestoreDestination->currentIndex(), 0);
    EXPECT_EQ(entries(tools.lstBRFiles), (QStringList{show, one, two}));
}

TEST_F(ToolsWindowTest, AMissingSourceFolderStopsTheRestoreWithItsMessage)
{
    makeShow();
    Tools tools;
    tools.show();
    const QString lfa = backUp(tools);
    // Removing b/ leaves two.wav with no folder to go to. one.wav is changed so that restoring it
    // can be seen.
    ASSERT_TRUE(QDir(path(QStringLiteral("b"))).removeRecursively());
    writeFileBytes(one, "changed");
    scripted.files.push_back(ui::FileChoice{{lfa}, 1});
    click(tools, "btnListArchive");
    scripted.messages.clear();
    click(tools, "btnRestore");

    // Show.lum and one.wav exist: two questions (Yes), then the folder b/ is missing.
    ASSERT_EQ(scripted.messages.size(), 3u);
    EXPECT_EQ(scripted.messages[2].title, QStringLiteral("Directory Error"));
    EXPECT_EQ(scripted.messages[2].text,
              QStringLiteral("The directoy ") + path(QStringLiteral("b")) +
                  QStringLiteral(" does not exist!\r\nYou must create it first"));
    // one.wav was restored before the missing folder stopped the run, and the folder is not
    // created.
    EXPECT_EQ(fileBytes(one), "one");
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("b"))));
    EXPECT_TRUE(tools.btnListFiles->isEnabled());
    EXPECT_FALSE(tools.BackupRestoreInProgress);
}

TEST_F(ToolsWindowTest, AnArchiveWithoutItsPathListIsReportedAndListsNothing)
{
    // What an older program left after a backup stopped with Escape: files, no path list.
    const QString lfa = path(QStringLiteral("stopped.lfa"));
    // Writer calls also report success by returning false; the archive gets a sound but no
    // PathInfo.txt.
    archive::Writer writer;
    ASSERT_FALSE(writer.create(lfa));
    ASSERT_FALSE(writer.addData("one", QStringLiteral("one.wav")));
    ASSERT_FALSE(writer.finish());
    Tools tools;
    tools.show();
    scripted.files.push_back(ui::FileChoice{{lfa}, 1});
    click(tools, "btnListArchive");
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].title, QStringLiteral("Error!"));
    // The error names the listing routine, and the list stays empty with Restore off.
    EXPECT_TRUE(scripted.messages[0].text.contains(QLatin1String("ListArchive")));
    EXPECT_EQ(tools.lstBRFiles->count(), 0);
    EXPECT_FALSE(tools.btnRestore->isEnabled());
    EXPECT_TRUE(tools.btnAddFile->isEnabled());
}

TEST_F(ToolsWindowTest, ExitDuringABackupStopsItAsYesWouldAndTheWindowGoes)
{
    makeShow();
    // A real MediaTools is installed so that unloadTools goes through the seam the window itself
    // uses.
    MediaTools seam;
    seams().install(&seam);
    // QPointer becomes null once the window is deleted, which the last check relies on.
    QPointer<Tools> tools = toolsWindow();
    seam.showTools();
    DiagnosticWatch watch(QStringLiteral("Writing ") + one + QStringLiteral(" to Archive ") +
                              path(QStringLiteral("show.lfa")),
                          [&] { seams().mediaTools().unloadTools(); });
    const QString lfa = backUp(*tools);
    // The seam is a local, so it is removed before the checks and before it goes out of scope.
    seams().install(static_cast<MediaToolsSeam *>(nullptr));

    // No question and no closing message; the archive holds the files written and their list.
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_EQ(loadedToolsWindow(), nullptr);
    archive::Reader reader;
    ASSERT_FALSE(reader.open(lfa));
    // Show.lum and one.wav were written, then the path list; two.wav never was.
    ASSERT_EQ(reader.count(), 3);
    EXPECT_EQ(reader.name(1), QStringLiteral("one.wav"));
    EXPECT_EQ(reader.name(2), QStringLiteral("PathInfo.txt"));
    EXPECT_EQ(mainWindow.state, Qt::WindowMaximized);
    // The window is deleted through deferred deletion, so those events must be processed before
    // the pointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tools.isNull());
}

TEST_F(ToolsWindowTest, TheCdFolderButtonStoresWhatThePickerChose)
{
    Tools tools;
    tools.show();
    click(tools, "lblToolmenu_1");
    const QString before = tools.lblCDExtractPath->text();
    // With no folder queued, the picker cancels and the shown path stays as it was.
    click(tools, "btnCDPathSelect");
    EXPECT_EQ(tools.lblCDExtractPath->text(), before);

    scripted.folders.push_back(dir.path());
    click(tools, "btnCDPathSelect");
    EXPECT_EQ(tools.lblCDExtractPath->text(), dir.path());
    EXPECT_EQ(settingsStore().text(SettingKey::CDExtractPath), dir.path());
    // The settings store outlives the case, so its defaults are put back for later cases.
    settingsStore().resetToDefaults();
}

TEST_F(ToolsWindowTest, ALongCdFolderShowsFromItsStartWhicheverRoadSetsIt)
{
    Tools tools;
    tools.show();
    click(tools, "lblToolmenu_1");
    const QString deep = dir.filePath(QStringLiteral("Shows/Spring season/Act one/Sound effects"
                                                     "/Extracted from the rehearsal discs"));
    ASSERT_TRUE(QDir().mkpath(deep));
    const std::pair<const char *, std::function<void()>> roads[] = {
        {"picker",
         [&] {
             scripted.folders.push_back(deep);
             click(tools, "btnCDPathSelect");
         }},
        {"settings", [&] { settingsStore().setText(SettingKey::CDExtractPath, deep); }}};
    for (const auto &[road, set] : roads) {
        SCOPED_TRACE(road);
        // Setting "/" first makes each road an actual change, so the field must update from either
        // source.
        settingsStore().setText(SettingKey::CDExtractPath, QStringLiteral("/"));
        set();
        QLineEdit *field = tools.lblCDExtractPath;
        ASSERT_EQ(field->text(), deep);
        // The path must be wider than the field, or the scroll position would not matter.
        ASSERT_GT(field->fontMetrics().horizontalAdvance(deep), field->width());
        field->repaint(); // the field scrolls its text as it paints
        // The caret, and with it the shown part, stands at the path's start.
        const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // A caret in the field's first quarter means the start of the path, not its end, is in
        // view.
        EXPECT_LT(caret.left(), field->width() / 4);
        EXPECT_EQ(field->toolTip(), deep);
    }
    settingsStore().resetToDefaults();
}

} // namespace
