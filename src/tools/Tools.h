#pragma once

#include <QWidget>

#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class ToolsCdPage;
struct RestoreResult;

namespace archive {
class Worker;
}

// The Tools window: a menu panel on the left chooses the page, the archive page (backup of a
// show with its sounds into one archive, and restore from it) or the CD page. Loaded hidden at
// start, shown modeless and without owner by the main window's Tools button, only hidden when
// closed, unloaded at the program's end. A backup or restore runs its files one by one: each
// member is added or extracted on the archive worker while this window waits in a nested event
// loop, so the show and the window's own list stay usable. UI thread only.
class Tools final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kToolCount = 4;
    static constexpr int kArchivePage = 0;
    static constexpr int kCdPage = 1;

    Tools();
    ~Tools() override;

    // Makes menu entry index (0 to 3) the current tool and shows its page; nothing while a CD
    // extraction runs.
    void HighlightTool(int index);
    void cmdClose_Click();

    // The CD player's share of the frame (not owned; nullptr: nothing plays).
    void setCdPage(ToolsCdPage *page);
    // The CD page, where the player puts its controls.
    QWidget *cdPageFrame() const;

    // From outside: a playlist was loaded (list emptied, backup and restore off) or a new one
    // made (list emptied).
    void playlistLoaded();
    void clearBackupFileList();
    // The program ends. A running backup or restore stops as a Yes to the stop question would;
    // the member being written is finished first. Returns false when a run still has to
    // unwind: the window then deletes itself once it has.
    bool unload();
    void releaseCdDrive();

    // The window's state.
    bool StopBackupRestore = false;
    bool BackupRestoreInProgress = false;
    QString BackupRestoreDirectory;
    QString SourceArchivePath;
    QString NewRestorePath;
    bool RelinkedPlaylist = false;

    // Archive page, backup half.
    void btnListFiles_Click();
    void btnAddFile_Click();
    void btnRemoveFile_Click();
    void btnBackup_Click();
    // Restore half.
    void btnListArchive_Click();
    bool ListArchive(const QString &archivePath);
    void btnRestore_Click();
    QString RelinkPlaylist(const QStringList &pathList);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class ToolsRun;

    void buildMenuPanel();
    void buildArchivePage();
    void buildCdPage();
    void showCdExtractFolder(const QString &folder);
    void retranslateUi();
    void Form_Activate();
    // Escape while a backup or restore runs asks for a stop at the next file.
    bool Form_KeyDown(int key);
    void lstBRFiles_MouseDown(const QPoint &at);
    void setAllSelected(bool selected);
    void btnCDPathSelect_Click();
    void cmbRestoreDestination_Click(int index);
    void listOtherFolder(const QString &folder);
    void refillRestoreDestination();

    // Entries: the path is kept beside the text, which shows progress while a run goes on.
    void addEntry(const QString &path, bool current);
    QString entryPath(int entry) const;
    void setEntryProgress(int entry, const QString &suffix);
    int selectedCount() const;

    // A run's frame: the controls it disables, the main window minimized, this window on top.
    void beginRun(const QList<QWidget *> &disabled);
    void endRun(const QList<QWidget *> &enabled);
    bool askToStop(bool backup);
    void reportRestoreStop(const RestoreResult &result);
    void diagnostic(const QString &text);

    ToolsCdPage *cdPage() const;

public:
    // Controls, by the names the window declares.
    QFrame *picMenuPanel = nullptr;
    std::array<QLabel *, kToolCount> imgToolmenu{};
    std::array<QLabel *, kToolCount> lblToolmenu{};
    std::array<QGroupBox *, kToolCount> frmTool{};
    QPushButton *cmdClose = nullptr;
    QGroupBox *frmBRList = nullptr;
    QListWidget *lstBRFiles = nullptr;
    QListWidget *lstRelink = nullptr;
    QMenu *mnuBackup = nullptr;
    QGroupBox *frmBackup = nullptr;
    QPushButton *btnListFiles = nullptr;
    QPushButton *btnAddFile = nullptr;
    QPushButton *btnRemoveFile = nullptr;
    QPushButton *btnBackup = nullptr;
    QGroupBox *frmRestore = nullptr;
    QPushButton *btnListArchive = nullptr;
    QComboBox *cmbRestoreDestination = nullptr;
    QPushButton *btnRestore = nullptr;
    QGroupBox *frmCDExtract = nullptr;
    QLabel *lblCDExtPath = nullptr;
    QLineEdit *lblCDExtractPath = nullptr;
    QPushButton *btnCDPathSelect = nullptr;

private:
    ToolsCdPage *m_cdPage = nullptr;
    std::unique_ptr<archive::Worker> m_worker;
    // Which caption the file list's frame shows, so a language switch keeps it.
    enum class ListCaption { Plain, Backup, Restore } m_listCaption = ListCaption::Plain;
    // Add File's dialog keeps its folder and name from one use to the next.
    QString m_addFileFolder;
    QString m_addFileName;
    bool m_runActive = false;     // a run's frame is on the stack (its nested loops may run)
    bool m_exitRequested = false; // the program ends: the run stops without asking
    bool m_unloading = false;     // the close that follows is the program's, not the user's
    bool m_deleteWhenDone = false;
    // The list shows the members under NewRestorePath (the other folder), not the source paths.
    bool m_listedOtherFolder = false;
    // The destination list was opened: its next choice is the operator's.
    bool m_comboDroppedDown = false;
    Qt::WindowStates m_mainWindowState;
};
