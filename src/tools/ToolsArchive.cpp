// The archive page of the Tools window: List Files, Add and Remove File, Start Backup, List
// Archive, the restore destination, Start Restore and the relink of a restored playlist.

#include "tools/BackupRun.h"
#include "tools/Tools.h"

#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/seams/MainWindowSeam.h"
#include "platform/archive/ArchiveWorker.h"
#include "platform/ui/UiService.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

namespace {

// Message lines are joined with CR LF.
const QString kCrLf = QStringLiteral("\r\n");

QStringList archiveFilters()
{
    // archiveDialog picks entry 1, the archive type, as the starting filter.
    return {Tools::tr("All files (*.*)"), Tools::tr("Lumora File Archive (*.lfa)")};
}

// The archive dialogs open where the last archive was; else in the home folder (the program's
// own folder is not the operator's to write).
ui::FileDialog archiveDialog(const QString &title, const QString &lastArchive)
{
    ui::FileDialog d;
    d.title = title;
    // Example: the last archive /data/shows/a.lfa opens the dialog in /data/shows with that path
    // filled in as the name.
    d.folder = lastArchive.isEmpty() ? QDir::homePath() : QFileInfo(lastArchive).path();
    d.fileName = lastArchive;
    d.filters = archiveFilters();
    d.filterIndex = 1;
    // The backup asks its own question before it replaces an archive.
    d.confirmOverwrite = false;
    return d;
}

void reportError(const QString &procedure, const QString &operation, const archive::Error &e)
{
    // Shows the error under the procedure's name and adds a debug line naming the operation, for
    // example "Error 5 during Backup".
    ShowErrorMessage(procedure, {e.number, e.text});
    AddDebugMessage(QStringLiteral("Error %1 during ").arg(e.number) + operation, false);
}

bool askOverwrite(const QString &path, QWidget *owner)
{
    ui::Message m;
    m.text = Tools::tr("The file %1 allready exist!").arg(path) + kCrLf +
             Tools::tr("Would you like to overwrite it?");
    m.title = Tools::tr("File Error");
    m.icon = ui::Icon::Question;
    m.buttons = ui::Buttons::YesNo;
    // No is the default button, so only an explicit Yes overwrites.
    m.defaultAnswer = ui::Answer::No;
    return ui::service().message(m, owner) == ui::Answer::Yes;
}

} // namespace

// The window's side of a backup or restore: the entries as the operator sees and changes them,
// the questions, and each member run on the archive worker while the window waits.
class ToolsRun final : public BackupHost
{
public:
    // Built on the stack for a single run and holding a reference to the window, so it lives only
    // inside btnBackup_Click or btnRestore_Click. backup chooses the wording of questions and
    // progress.
    ToolsRun(Tools &tools, bool backup)
        : m_tools(tools)
        , m_backup(backup)
    {}

    int entryCount() const override { return m_tools.lstBRFiles->count(); }
    bool isSelected(int entry) const override
    {
        const QListWidgetItem *item = m_tools.lstBRFiles->item(entry);
        // An index past the end of the list counts as not selected.
        return item && item->isSelected();
    }
    QString entryPath(int entry) const override { return m_tools.entryPath(entry); }
    void reachEntry(int entry) override
    {
        // The wait cursor is set and events are processed so that it shows before the member
        // starts; the current row then moves to the entry without changing the selection.
        m_tools.setCursor(Qt::WaitCursor);
        QCoreApplication::processEvents();
        if (QListWidgetItem *item = m_tools.lstBRFiles->item(entry))
            m_tools.lstBRFiles->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    }
    bool stopRequested() override
    {
        // The program ends: stopped as a Yes would, without a question.
        if (m_tools.m_exitRequested)
            return true;
        // Escape was not pressed, so the run goes on.
        if (!m_tools.StopBackupRestore)
            return false;
        m_tools.unsetCursor();
        if (m_tools.askToStop(m_backup))
            return true;
        // No clears the flag. unload may have run while the question was open, so m_exitRequested
        // is read again and decides the answer.
        m_tools.StopBackupRestore = false;
        return m_tools.m_exitRequested;
    }
    bool overwrite(const QString &path) override
    {
        // The cursor is reset so the question is not shown under the wait cursor.
        m_tools.unsetCursor();
        return askOverwrite(path, &m_tools);
    }
    std::optional<archive::Error> runMember(int entry, const MemberWork &work) override
    {
        // Shown in English in both languages, as the window always did.
        m_tools.setEntryProgress(
            entry, m_backup ? QStringLiteral("   (Backup in progress, hit Esc to stop...)")
                            : QStringLiteral("   (Restore in progress, hit Esc to stop...)"));
        // The entry shows its suffix and the events let it paint. After the worker returns, the
        // suffix is removed whatever the result, and the worker's error, or none, is passed back.
        QCoreApplication::processEvents();
        std::optional<archive::Error> result = m_tools.m_worker->run(work);
        m_tools.setEntryProgress(entry, QString());
        QCoreApplication::processEvents();
        return result;
    }
    void diagnostic(const QString &text) override { m_tools.diagnostic(text); }

private:
    Tools &m_tools;
    bool m_backup;
};

void Tools::btnListFiles_Click()
{
    // The rows of every channel's sound list are collected in channel order and passed with the
    // playlist path to showFiles. Its files become entries, all selected and none current.
    lstBRFiles->clear();
    m_listCaption = ListCaption::Backup;
    frmBRList->setTitle(tr("File List for Backup"));
    QList<QList<SoundRow>> channels;
    for (const SoundList &list : channelModel().lstSoundlist)
        channels.append(list.rows);
    const ShowFiles show = showFiles(globals().PlaylistPath, channels);
    for (const QString &path : show.files)
        addEntry(path, false);
    // Backup is enabled only when there is at least one entry. Restore and its destination go off,
    // since the list no longer shows an archive.
    btnBackup->setEnabled(lstBRFiles->count() > 0);
    btnRestore->setEnabled(false);
    cmbRestoreDestination->setEnabled(false);
    if (!show.leftOut.isEmpty()) {
        const QString crlf = QStringLiteral("\r\n");
        ui::message(tr("These sounds could not be loaded and are left out of the backup:") + crlf
                        + show.leftOut.join(crlf),
                    tr("File Backup"), ui::Icon::Exclamation, ui::Buttons::Ok, this);
    }
}

void Tools::btnAddFile_Click()
{
    ui::FileDialog d;
    d.title = tr("Load additional files for Backup...");
    d.folder = m_addFileFolder.isEmpty() ? QDir::homePath() : m_addFileFolder;
    d.fileName = m_addFileName;
    d.filters = {tr("All files (*.*)")};
    d.filterIndex = 0;
    const std::optional<ui::FileChoice> choice = ui::service().openFile(d, false, this);
    if (!choice || choice->paths.isEmpty())
        return;
    const QString path = choice->paths.first();
    // The folder and the full path are remembered for the next dialog. The new entry becomes the
    // current row, so Remove File would remove it next.
    m_addFileFolder = QFileInfo(path).path();
    m_addFileName = path;
    addEntry(path, true);
    btnBackup->setEnabled(true);
}

void Tools::btnRemoveFile_Click()
{
    // Removes the current row, not the selected ones. takeItem hands the item over, so delete
    // frees it; a currentRow of -1 removes nothing.
    const int current = lstBRFiles->currentRow();
    if (lstBRFiles->count() > 0 && current >= 0)
        delete lstBRFiles->takeItem(current);
    if (lstBRFiles->count() == 0)
        btnBackup->setEnabled(false);
}

bool Tools::askToStop(bool backup)
{
    ui::Message m;
    m.text = backup ? tr("Would you like to cancel the Backup process?")
                    : tr("Would you like to cancel the Restore process?");
    m.title = backup ? tr("File Backup") : tr("File Restore");
    m.icon = ui::Icon::Critical;
    m.buttons = ui::Buttons::YesNo;
    return ui::service().message(m, this) == ui::Answer::Yes;
}

void Tools::beginRun(const QList<QWidget *> &disabled)
{
    m_runActive = true;
    // The main window's state is saved and then minimized, so endRun brings back exactly the
    // earlier state; a maximized window comes back maximized.
    m_mainWindowState = seams().mainWindow().mainWindowState();
    seams().mainWindow().setMainWindowState(m_mainWindowState | Qt::WindowMinimized);
    for (QWidget *w : disabled)
        w->setEnabled(false);
    SetWindowTopMost(this);
}

void Tools::endRun(const QList<QWidget *> &enabled)
{
    // Order: flags and cursor, main window back, topmost off, controls on, m_runActive off, then
    // the deletion that unload asked for, if any.
    BackupRestoreInProgress = false;
    unsetCursor();
    seams().mainWindow().setMainWindowState(m_mainWindowState);
    SetWindowNotTopMost(this);
    for (QWidget *w : enabled)
        w->setEnabled(true);
    m_runActive = false;
    if (m_deleteWhenDone) {
        // The program ended during the run: the window goes once the run has unwound.
        close();
        deleteLater();
    }
}

void Tools::btnBackup_Click()
{
    // An Escape left over from earlier does not stop this run.
    StopBackupRestore = false;
    if (selectedCount() == 0) {
        ui::message(tr("No files selected!"), tr("Backup Error"), ui::Icon::Exclamation,
                    ui::Buttons::Ok, this);
        return;
    }
    const std::optional<ui::FileChoice> choice = ui::service().saveFile(
        archiveDialog(tr("Please select a filename for the Backup Archive..."),
                      BackupRestoreDirectory),
        this);
    if (!choice || choice->paths.isEmpty())
        return;
    const QString chosen = choice->paths.first();
    // The overwrite question and the backup both use name, the path archiveFileName makes from the
    // choice.
    const QString name = archiveFileName(chosen);
    // An older archive of that name stays until the new one is complete.
    if (QFileInfo::exists(name) && !askOverwrite(name, this))
        return;

    BackupRestoreInProgress = true;
    diagnostic(QStringLiteral("Starting Backup process..."));
    // The same list is passed to beginRun and endRun, so exactly the disabled controls come back
    // on.
    const QList<QWidget *> controls{picMenuPanel, cmdClose,      btnListFiles, btnListArchive,
                                    btnAddFile,   btnRemoveFile, btnBackup};
    beginRun(controls);
    ToolsRun run(*this, true);
    const BackupResult result = runBackup(name, run);
    if (result.error) {
        reportError(QStringLiteral("Backup_Error"), QStringLiteral("Backup"), *result.error);
    } else {
        // A cancelled run or an ending program shows no message and keeps the earlier directory; a
        // finished backup makes the next dialog open at this archive.
        if (!result.cancelled && !m_exitRequested) {
            ui::message(tr("Backup finished, %1 files saved!").arg(result.added.size()),
                        tr("File Backup"), ui::Icon::Information, ui::Buttons::Ok, this);
            BackupRestoreDirectory = chosen;
        }
        diagnostic(QStringLiteral("Backup process finished."));
    }
    endRun(controls);
}

void Tools::btnListArchive_Click()
{
    const std::optional<ui::FileChoice> choice = ui::service().openFile(
        archiveDialog(tr("Load Archive Directory"), BackupRestoreDirectory), false, this);
    if (!choice || choice->paths.isEmpty())
        return;
    SourceArchivePath = choice->paths.first();
    // A path without .lfa anywhere in it lists nothing and leaves the buttons as they are.
    if (!SourceArchivePath.contains(QLatin1String(".lfa")))
        return;
    ListArchive(SourceArchivePath);
    {
        // Back to item 0 without a signal, whatever was chosen for an earlier archive.
        const QSignalBlocker quiet(cmbRestoreDestination);
        cmbRestoreDestination->setCurrentIndex(0);
    }
    BackupRestoreDirectory = SourceArchivePath;
    // Only a non-empty listing enables restore and the destination, and turns the backup controls
    // off.
    if (lstBRFiles->count() > 0) {
        btnRestore->setEnabled(true);
        cmbRestoreDestination->setEnabled(true);
        btnBackup->setEnabled(false);
        btnAddFile->setEnabled(false);
        btnRemoveFile->setEnabled(false);
    }
}

bool Tools::ListArchive(const QString &archivePath)
{
    // The list is cleared first, so a failed open or read leaves an empty list under the restore
    // caption.
    lstBRFiles->clear();
    m_listedOtherFolder = false;
    m_listCaption = ListCaption::Restore;
    frmBRList->setTitle(tr("Archive File List for Restore"));
    diagnostic(QStringLiteral("Extracting PathInfo.txt from Archive..."));
    archive::Reader reader;
    // The variant ends holding either the open error, or readPathList's list or error.
    std::variant<QStringList, archive::Error> list = archive::Error{};
    if (auto e = reader.open(archivePath))
        list = *e;
    else
        list = readPathList(reader);
    if (auto *e = std::get_if<archive::Error>(&list)) {
        reportError(QStringLiteral("ListArchive"), QStringLiteral("ListArchive"), *e);
        return false;
    }
    diagnostic(QStringLiteral("o.k."));
    diagnostic(QStringLiteral("Reading PathInfo.txt contents..."));
    for (const QString &path : std::get<QStringList>(list))
        addEntry(path, false);
    diagnostic(QStringLiteral("o.k."));
    return true;
}

void Tools::cmbRestoreDestination_Click(int index)
{
    // An activation without a prior opening of the list is ignored. Clearing the flag allows one
    // choice for each opening.
    if (!m_comboDroppedDown)
        return;
    m_comboDroppedDown = false;
    // Item 0 lists the archive again, so the entries show the source paths.
    if (index == 0) {
        if (!SourceArchivePath.isEmpty())
            ListArchive(SourceArchivePath);
        return;
    }
    const QString folder = BrowseForFolder(this);
    if (folder.isEmpty()) {
        // Back to the source folders, and the list shows them again: entries left under an
        // earlier other folder would not be where item 0 restores to.
        {
            const QSignalBlocker quiet(cmbRestoreDestination);
            cmbRestoreDestination->setCurrentIndex(0);
        }
        if (m_listedOtherFolder && !SourceArchivePath.isEmpty())
            ListArchive(SourceArchivePath);
        return;
    }
    // The chosen folder is kept with AddBackslash applied; it is listed only once an archive has
    // been chosen.
    NewRestorePath = AddBackslash(folder);
    if (!SourceArchivePath.isEmpty())
        listOtherFolder(NewRestorePath);
}

void Tools::listOtherFolder(const QString &folder)
{
    archive::Reader reader;
    // If the archive cannot be opened, the current list stays.
    if (auto e = reader.open(SourceArchivePath)) {
        ShowErrorMessage(QStringLiteral("cmbRestoreDestination"), {e->number, e->text});
        return;
    }
    lstBRFiles->clear();
    m_listedOtherFolder = true;
    // Members 0 to count − 2 are listed; for a reader holding 5 members, k runs from 0 to 3.
    for (int k = 0; k < reader.count() - 1; ++k) {
        // Shown where the restore will put it; a name that cannot be put there shows as it
        // is and is refused by the restore.
        const QString name = reader.name(k);
        // Each entry is made current in turn, so the last one listed ends up current.
        addEntry(otherFolderTarget(folder, name).value_or(folder + name), true);
    }
}

void Tools::reportRestoreStop(const RestoreResult &result)
{
    // Called only when result.stop is set. A cancelled run shows nothing.
    const RestoreStop &stop = *result.stop;
    switch (stop.kind) {
    case RestoreStop::Error:
        reportError(QStringLiteral("Restore_Error"), QStringLiteral("Restore"), stop.error);
        break;
    case RestoreStop::DirectoryError:
        ui::message(restoreStopText(stop), tr("Directory Error"), ui::Icon::Critical,
                    ui::Buttons::Ok, this);
        break;
    case RestoreStop::UnsafePath:
    case RestoreStop::NoSpace:
        ui::message(restoreStopText(stop), tr("File Restore"), ui::Icon::Critical, ui::Buttons::Ok,
                    this);
        break;
    case RestoreStop::Cancelled:
        break;
    }
}

void Tools::btnRestore_Click()
{
    RelinkedPlaylist = false;
    StopBackupRestore = false;
    // With nothing selected, the call returns without any message.
    if (selectedCount() == 0)
        return;
    // beginRun disables Add and Remove, but endRun is not given them; they are set back afterwards
    // to the states saved here.
    const bool addEnabled = btnAddFile->isEnabled();
    const bool removeEnabled = btnRemoveFile->isEnabled();
    beginRun({picMenuPanel, cmdClose, btnListFiles, btnListArchive, btnAddFile, btnRemoveFile,
              btnRestore, cmbRestoreDestination});
    BackupRestoreInProgress = true;
    diagnostic(QStringLiteral("Starting Restore process..."));

    // Where the files go is what the list shows: the chosen folder only once it was listed.
    const bool other = m_listedOtherFolder && !NewRestorePath.isEmpty();
    ToolsRun run(*this, false);
    const RestoreResult result =
        runRestore(SourceArchivePath,
                   other ? RestoreDestination::OtherFolder : RestoreDestination::SourceFolders,
                   NewRestorePath, run);
    // A cancel counts as finished for the log. Any other stop is reported and logs no finish.
    bool finished = !result.stop;
    if (result.stop && result.stop->kind == RestoreStop::Cancelled) {
        if (!m_exitRequested)
            diagnostic(QStringLiteral("Restore process cancelled on user request"));
        finished = true;
    } else if (result.stop) {
        reportRestoreStop(result);
    } else {
        QString name;
        // The playlist is relinked only for a restore into the other folder while the combo still
        // shows item 1.
        if (other && cmbRestoreDestination->currentIndex() == 1)
            name = RelinkPlaylist(result.pathList);
        QString text = tr("Backup finished, %1 files restored!").arg(result.restored);
        // RelinkedPlaylist is set only by a successful relink, so a failed or skipped relink
        // leaves the plain message.
        if (RelinkedPlaylist) {
            text += kCrLf + tr("All soundfile references in '%1' have been relinked!").arg(name) +
                    kCrLf + tr("(More info can be found in the manual under 'Backup/Restore')");
        }
        if (!m_exitRequested)
            ui::message(text, tr("File Restore"), ui::Icon::Information, ui::Buttons::Ok, this);
    }
    if (finished)
        diagnostic(QStringLiteral("Restore process finished."));
    endRun(
        {picMenuPanel, cmdClose, btnListFiles, btnListArchive, btnRestore, cmbRestoreDestination});
    // Entry i still stands for member i.
    btnAddFile->setEnabled(addEnabled);
    btnRemoveFile->setEnabled(removeEnabled);
}

QString Tools::RelinkPlaylist(const QStringList &pathList)
{
    diagnostic(QStringLiteral("Searching for first Playlist entry..."));
    // Only the first entry ending in .lum is used. Its file name is looked for under
    // NewRestorePath and handed to relinkPlaylist with the run's path list and the new folder.
    for (int i = 0; i < lstBRFiles->count(); ++i) {
        const QString entry = entryPath(i);
        if (!entry.endsWith(QLatin1String(".lum")))
            continue;
        diagnostic(QStringLiteral("Playlist file found."));
        const QString name = FileNameFromPath(entry);
        diagnostic(QStringLiteral("Opening Playlist ") + entry);
        diagnostic(QStringLiteral("Searching and relinking Playlist entries..."));
        if (auto e = relinkPlaylist(NewRestorePath + name, pathList, NewRestorePath)) {
            reportError(QStringLiteral("RelinkPlaylist"), QStringLiteral("RelinkPlaylist"), *e);
            // On an error the name is empty and RelinkedPlaylist stays false.
            return {};
        }
        diagnostic(QStringLiteral("Relinked Playlist written."));
        RelinkedPlaylist = true;
        return name;
    }
    diagnostic(QStringLiteral("No Playlist found in archive!"));
    return {};
}
