/*
 * Holds the FTP window's download loop and its local file page. btnLoad_Click walks the selected
 * remote entries, and downloadEntry checks each name and asks FileRename when a local file is in
 * the way. LoadFromFTPServer then fetches the file, feeding showProgress through the client's
 * callback. The local page keeps m_localFolder (always absolute, ending in "/") and m_pattern in
 * step with the drive, folder and file-type lists. It previews files on the preview channel.
 * cmdOK_Click records the folder in SoundFolder and puts it in Tag, and chooseSoundFiles turns Tag
 * and the selected files into full paths.
 */
#include "tools/FtpWindow.h"

#include "audio/ChannelControls.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/ProgramState.h"
#include "core/RemoteFileBrowser.h"
#include "platform/ftp/FtpClient.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

// The download loop, the file-exists question, the local page and the audition of the FTP
// window.

namespace {

QString withSlash(const QString &folder)
{
    // Paths are built as folder + name, so the folder needs exactly one trailing slash. "/" stays
    // as it is.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Any directory entry of that name: hidden files and links (also broken ones) count, since
// the download would replace them.
bool existsLocally(const QString &path)
{
    const QFileInfo info(path);
    // QFileInfo::exists follows links, so a broken link reports false. isSymLink catches that
    // case.
    return info.exists() || info.isSymLink();
}

} // namespace

// ---- file-exists question

FileRename::FileRename()
{
    setObjectName(QStringLiteral("FileRename"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    txtMessage = new QPlainTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setReadOnly(true);
    frmFilename = new QGroupBox(this);
    frmFilename->setObjectName(QStringLiteral("frmFilename"));
    auto *frame = new QVBoxLayout(frmFilename);
    txtFileName = new QLineEdit(frmFilename);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    frame->addWidget(txtFileName);
    auto *buttons = new QHBoxLayout;
    btnOverwrite = new QPushButton(this);
    btnOverwrite->setObjectName(QStringLiteral("btnOverwrite"));
    btnRename = new QPushButton(this);
    btnRename->setObjectName(QStringLiteral("btnRename"));
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnOverwrite, btnRename, btnCancel}) {
        // With autoDefault off, none of the three buttons is pressed by Enter, so a new name can
        // be typed without choosing an answer by accident.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addWidget(txtMessage);
    layout->addWidget(frmFilename);
    layout->addLayout(buttons);
    // Each button stores a fixed word in Tag, and downloadEntry compares against exactly these
    // words.
    connect(btnOverwrite, &QPushButton::clicked, this, [this] { answer(QStringLiteral("Overwrite")); });
    connect(btnRename, &QPushButton::clicked, this, [this] { answer(QStringLiteral("Rename")); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { answer(QStringLiteral("Cancel")); });
    retranslateUi();
}

void FileRename::retranslateUi()
{
    setWindowTitle(tr("File Error"));
    txtMessage->setPlainText(tr("This filename already exists on your local drive! Select "
                                "[Overwrite] to overwrite the file or type a new name for the "
                                "file and select [Rename] or select [Cancel] to skip the transfer !"));
    frmFilename->setTitle(tr("File already exists..."));
    btnOverwrite->setText(tr("&Overwrite"));
    btnRename->setText(tr("&Rename"));
    btnCancel->setText(tr("&Cancel"));
}

void FileRename::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void FileRename::showEvent(QShowEvent *event)
{
    // Tag is cleared on every showing. Closing the dialog any other way leaves it empty, which
    // downloadEntry treats as a skip.
    Tag.clear();
    // The suggested name is selected, so typing replaces it.
    txtFileName->selectAll();
    txtFileName->setFocus();
    QDialog::showEvent(event);
}

void FileRename::answer(const QString &word)
{
    Tag = word;
    accept();
}

// ---- download

std::optional<int> FTP::progressPercent(qint64 size, qint64 bytes)
{
    // An unknown size of zero, or no bytes yet, gives no percentage, and the label then keeps its
    // text.
    if (size <= 0 || bytes <= 0)
        return std::nullopt;
    // size / bytes gives a ratio, and 100 divided by that ratio is the percentage. For example,
    // size 1000 and bytes 250 give a ratio of 4 and a result of 25. Size 800 and bytes 4 give 0.5,
    // which becomes 0. More bytes than size give a value above 100.
    const float q = float(size) / float(bytes);
    // Halves go to the even number, as the display always rounded.
    return int(std::nearbyint(100.0f / q));
}

void FTP::showProgress(qint64 bytes)
{
    const std::optional<int> percent = progressPercent(m_fileSize, bytes);
    if (!percent)
        return;
    lblPercent->setText(QString::number(*percent) + QStringLiteral(" %"));
    lblPercent->repaint();
    // A value outside 0 to 100 still shows in the label but is kept off the progress bar.
    if (*percent < 0 || *percent > 100)
        return;
    pbFTP->setValue(*percent);
    if (*percent == 100) {
        // At 100 % the file filter switches to "*.wav" and the local list is read again.
        m_pattern = QStringLiteral("*.wav");
        readFileList();
    }
}

void FTP::DisableControls()
{
    setControlsEnabled(false);
}

void FTP::EnableControls()
{
    setControlsEnabled(true);
}

void FTP::setControlsEnabled(bool enabled)
{
    // FileTab and the list views are switched together with the buttons.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdOK, cmdCancel, drvDrive, dirDirectory,
             filFiles, cboFileType, btnConnect, btnDisconnect, ListView1, cmbDir, btnLoad,
             txtFileName, btnOptions, FileTab})
        w->setEnabled(enabled);
    // Keys still reach the window (Escape stops a transfer) while every control is off.
    if (!enabled)
        setFocus();
    // Lets the disabled state paint before the caller goes into its blocking transfer loop.
    QCoreApplication::processEvents();
}

void FTP::btnLoad_Click()
{
    if (busy())
        return;
    if (!m_connected || !m_client->session().isConnected()) {
        criticalBox(tr(" Server not online "));
        return;
    }
    const QString target = localFolder();
    m_cancelled = false;
    DisableControls();
    // A folder in the selection ends the whole run. Files before it stay downloaded and
    // deselected, and the ones after it stay selected.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (!item->isSelected())
            continue;
        if (iconOf(item) == ftp::Icon::Folder) {
            criticalBox(tr("Can't download folders "));
            break;
        }
        // false stops the run after a cancel, a lost connection or a failed download.
        if (!downloadEntry(item, target))
            break;
        // Skipped and downloaded entries alike are deselected, so a second click takes up only the
        // rest.
        item->setSelected(false);
    }
    EnableControls();
}

bool FTP::downloadEntry(QTreeWidgetItem *item, const QString &targetFolder)
{
    QString name = item->text(0);
    if (!ftp::isSafeFileName(name)) {
        // An unsafe remote name is skipped, not fatal: the loop goes on with the next entry.
        refusedName(name);
        return true;
    }
    // The remote path is fixed from the listed name, so a rename changes only the local file.
    const QString remotePath = remotePathOf(name);
    txtFileName->setText(name);
    // For these two system types the size comes from the listing's second column, rounded. For
    // Unix, LoadFromFTPServer asks the server for it.
    if (m_systemType == u"OS/9" || m_systemType == u"Microsoft NT")
        m_fileSize = long(std::lround(item->text(1).trimmed().toDouble()));
    // The file exists: the operator overwrites, renames (asked again while the new name
    // exists too) or skips it.
    while (existsLocally(targetFolder + name)) {
        if (!m_fileRename)
            m_fileRename = std::make_unique<FileRename>();
        m_fileRename->txtFileName->setText(name);
        // The dialog is created once and reused. Its showEvent clears Tag on each showing.
        m_fileRename->exec();
        QCoreApplication::processEvents();
        const QString answer = m_fileRename->Tag;
        if (answer == u"Overwrite")
            break;
        // Any answer other than Overwrite or Rename skips the file but keeps the loop going.
        if (answer != u"Rename")
            return true;
        const QString typed = m_fileRename->txtFileName->text();
        if (!ftp::isSafeFileName(typed)) {
            refusedName(typed);
            ui::message(tr("Unsafe file name: ") + typed, tr(" FTP Error!"), ui::Icon::Critical,
                ui::Buttons::Ok, this);
            return true;
        }
        name = typed;
        txtFileName->setText(name);
    }
    const bool goOn = LoadFromFTPServer(remotePath, targetFolder + name);
    // The run continues only when the download went on and was not cancelled while the connection
    // stayed up.
    return goOn && !m_cancelled && m_connected;
}

bool FTP::LoadFromFTPServer(const QString &remotePath, const QString &localPath)
{
    // A dropped session returns false, which ends btnLoad_Click's loop.
    if (!m_client->session().isConnected())
        return false;
    setCursor(Qt::BusyCursor);
    if (m_systemType == u"Unix") {
        qint64 size = -1;
        if (const std::optional<ftp::Error> e = m_client->size(remotePath, size)) {
            unsetCursor();
            FTP_Fehler(*e, QStringLiteral("FTP Error - LoadFromFTPServer"));
            // After a size error the run goes on to the next file only while m_connected is still
            // true.
            return m_connected;
        }
        // No size is no percentage, never the previous file's.
        m_fileSize = size > 0 ? long(size) : 0;
    }
    // A file of unknown size shows no percentage at all, not the last file's.
    pbFTP->setValue(0);
    // An empty label stays empty, because showProgress gets no percentage for a zero size.
    lblPercent->setText(m_fileSize > 0 ? QStringLiteral("0 %") : QString());
    const std::optional<ftp::Error> e = m_client->download(remotePath, localPath,
        [this](const ftp::Progress &p) { showProgress(p.done); });
    unsetCursor();
    if (!e) {
        // The finished file is in place only now: the local list shows it.
        readFileList();
        return true;
    }
    if (e->number == ftp::kCancelled) {
        // m_cancelled makes downloadEntry report false even if a later check would pass.
        m_cancelled = true;
        Trace(tr("Transfer cancelled"));
        return false;
    }
    FTP_Fehler(*e, QStringLiteral("FTP Error - LoadFromFTPServer"));
    return m_connected;
}

// ---- local page

void FTP::buildLocalPage(QWidget *page)
{
    // These widgets already exist under the page and are looked up by object name. Only sldLevel
    // is created here.
    drvDrive = named<QComboBox>(page, "drvDrive");
    lblFolder = named<QLabel>(page, "lblFolder");
    dirDirectory = named<QListWidget>(page, "dirDirectory");
    filFiles = named<QListWidget>(page, "filFiles");
    txtFileName = named<QLineEdit>(page, "txtFileName");
    cboFileType = named<QComboBox>(page, "cboFileType");
    lblFileName = named<QLabel>(page, "lblFileName");
    lblFileType = named<QLabel>(page, "lblFileType");
    frmPreview = named<QGroupBox>(page, "frmPreview");
    btnPreviewPlay = named<QPushButton>(frmPreview, "btnPreviewPlay");
    btnPreviewStop = named<QPushButton>(frmPreview, "btnPreviewStop");
    chkAutoplay = named<QCheckBox>(frmPreview, "chkAutoplay");
    sldLevel = new QSlider(Qt::Vertical, frmPreview);
    sldLevel->setObjectName(QStringLiteral("sldLevel"));
    lblLevel = named<QLabel>(frmPreview, "lblLevel");
    for (QPushButton *b : {btnPreviewPlay, btnPreviewStop})
        b->setAutoDefault(false);

    auto *preview = new QGridLayout(frmPreview);
    preview->addWidget(btnPreviewPlay, 0, 0);
    preview->addWidget(btnPreviewStop, 1, 0);
    preview->addWidget(chkAutoplay, 2, 0);
    preview->addWidget(sldLevel, 0, 1, 3, 1);
    preview->addWidget(lblLevel, 3, 1);
    auto *grid = new QGridLayout(page);
    grid->addWidget(lblFileName, 0, 0);
    grid->addWidget(txtFileName, 1, 0);
    grid->addWidget(filFiles, 2, 0, 2, 1);
    grid->addWidget(lblFileType, 4, 0);
    grid->addWidget(cboFileType, 5, 0);
    grid->addWidget(lblFolder, 0, 1, 2, 1);
    grid->addWidget(dirDirectory, 2, 1);
    grid->addWidget(drvDrive, 5, 1);
    grid->addWidget(frmPreview, 2, 2, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // Extended selection lets several files be picked at once, and chooseSoundFiles returns all of
    // them.
    filFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    sldLevel->setRange(0, 100);
    sldLevel->setInvertedAppearance(false);

    connect(drvDrive, &QComboBox::activated, this, &FTP::drvDrive_Change);
    connect(dirDirectory, &QListWidget::itemActivated, this, &FTP::dirDirectory_Change);
    connect(cboFileType, &QComboBox::activated, this, &FTP::cboFileType_Click);
    connect(filFiles, &QListWidget::itemPressed, this, &FTP::filFiles_MouseDown);
    connect(filFiles, &QListWidget::itemDoubleClicked, this, &FTP::filFiles_DblClick);
    connect(btnPreviewPlay, &QPushButton::pressed, this, &FTP::AuditionPlay);
    connect(btnPreviewStop, &QPushButton::pressed, this, &FTP::AuditionStop);
    connect(sldLevel, &QSlider::valueChanged, this, &FTP::sldLevel_Change);
}

void FTP::fillFileTypes()
{
    // Every language switch, also to the language in force, goes back to WAV files, and the
    // local list follows.
    cboFileType->clear();
    // Index 0 is "All files", so index 1 is the WAV entry. cboFileType_Click(1) cuts "*.wav" out
    // of "Sound files (*.wav)" and sets it as m_pattern.
    cboFileType->addItem(tr("All files (*.*)"));
    for (const char *kind : {"wav", "aif", "mp1", "mp2", "mp3", "ogg", "wma"})
        cboFileType->addItem(tr("Sound files (*.%1)").arg(QLatin1String(kind)));
    cboFileType->setCurrentIndex(1);
    cboFileType_Click(1);
}

void FTP::fillDrives()
{
    // Drives are mount points: the root, removable media and the volumes of home and the
    // folder shown.
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (volume.isValid() && volume.isReady()
            && (root.startsWith(u"/media/") || root.startsWith(u"/mnt/")
                || root.startsWith(u"/run/media/")))
            roots << root;
    }
    // The home folder's drive is always listed, even when it is not under a media mount.
    roots << driveRoot(QDir::homePath());
    // Duplicates are removed before sorting, so "/" is listed once even when home lies on the root
    // volume.
    roots.removeDuplicates();
    roots.sort();
    drvDrive->clear();
    drvDrive->addItems(roots);
}

void FTP::selectDriveOf(const QString &folder)
{
    // A folder on a drive that is not listed gets that drive added, so the combo can always show
    // it.
    const QString root = driveRoot(folder);
    int at = drvDrive->findText(root);
    if (at < 0) {
        drvDrive->addItem(root);
        at = drvDrive->count() - 1;
    }
    drvDrive->setCurrentIndex(at);
}

void FTP::drvDrive_Change(int index)
{
    const QString drive = drvDrive->itemText(index);
    const auto &g = globals();
    QString folder;
    // Takes the first stored sound folder, from slot 1 to slot 10, that lies on the chosen drive.
    // Without one, the drive's root is used.
    for (int k = 1; k <= 10 && folder.isEmpty(); ++k) {
        if (!g.SoundFolder[k].isEmpty() && sameDrive(g.SoundFolder[k], drive))
            folder = g.SoundFolder[k];
    }
    if (folder.isEmpty())
        folder = driveRoot(drive);
    if (!QFileInfo(folder).isDir()) {
        ui::message(tr("Drive/Path error!"), tr("Error"), ui::Icon::Exclamation, ui::Buttons::Ok,
            this);
        // On a bad drive the combo goes back to the drive of the folder still shown.
        selectDriveOf(m_localFolder);
        return;
    }
    setLocalFolder(folder);
}

void FTP::dirDirectory_Change(QListWidgetItem *item)
{
    if (!item)
        return;
    QCoreApplication::processEvents();
    // The item text is relative, and ".." included. setLocalFolder cleans the path, so
    // "/home/u/a/.." becomes "/home/u/".
    setLocalFolder(QDir(m_localFolder).absoluteFilePath(item->text()));
}

void FTP::setLocalFolder(const QString &folder)
{
    m_localFolder = withSlash(QDir::cleanPath(QDir(folder).absolutePath()));
    lblFolder->setText(m_localFolder);
    dirDirectory->clear();
    // The root has no parent, so ".." is left out there.
    if (m_localFolder != u"/")
        dirDirectory->addItem(QStringLiteral(".."));
    dirDirectory->addItems(QDir(m_localFolder).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    readFileList();
    selectDriveOf(m_localFolder);
}

QString FTP::localFolder() const
{
    return m_localFolder;
}

void FTP::readFileList()
{
    QStringList selected;
    // Selected names are remembered and selected again after the list is rebuilt.
    for (const QListWidgetItem *item : filFiles->selectedItems())
        selected << item->text();
    // "*.*" names every file, also one without a dot.
    const QString pattern = m_pattern == u"*.*" ? QStringLiteral("*") : m_pattern;
    filFiles->clear();
    filFiles->addItems(QDir(m_localFolder).entryList(
        QStringList{pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase));
    for (int i = 0; i < filFiles->count(); ++i) {
        if (selected.contains(filFiles->item(i)->text()))
            filFiles->item(i)->setSelected(true);
    }
}

void FTP::cboFileType_Click(int index)
{
    const QString text = cboFileType->itemText(index);
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.indexOf(u')');
    // The pattern is the text between the first "(" and the first ")". A translated entry without
    // both leaves the list as it is.
    if (open < 0 || close <= open)
        return;
    m_pattern = text.mid(open + 1, close - open - 1);
    readFileList();
}

void FTP::filFiles_MouseDown(QListWidgetItem *item)
{
    if (!item)
        return;
    txtFileName->setText(item->text());
    // Any running preview stops on each press. With autoplay on, AuditionPlay then plays the first
    // selected file in list order.
    AuditionStop();
    if (chkAutoplay->isChecked())
        AuditionPlay();
}

void FTP::filFiles_DblClick(QListWidgetItem *item)
{
    if (!item)
        return;
    txtFileName->setText(item->text());
    cmdOK_Click();
}

void FTP::AuditionPlay()
{
    QListWidgetItem *first = nullptr;
    for (int i = 0; i < filFiles->count() && !first; ++i) {
        if (filFiles->item(i)->isSelected())
            first = filFiles->item(i);
    }
    if (!first)
        return;
    // The path exactly as listed: names differ by letter case here.
    const QString path = m_localFolder + first->text();
    SoundStop(kPreviewChannel);
    LMAEngine &engine = lmaEngine();
    // The load result is kept on the engine, and playback starts only when the load succeeded.
    engine.PreviewLoadResult = LMA__Channel_Load_Sound(kPreviewChannel, path);
    // The volume is applied before play, so the preview starts at the slider's level.
    channelControls().setPreviewVolume(sldLevel->value());
    if (engine.PreviewLoadResult) {
        SoundPlay(kPreviewChannel);
        return;
    }
    ui::message(tr("Error while loading:") + QStringLiteral("\r\n") + path, tr("Error"),
        ui::Icon::Critical, ui::Buttons::Ok, this);
}

void FTP::AuditionStop()
{
    SoundStop(kPreviewChannel);
}

void FTP::sldLevel_Change(int value)
{
    channelControls().setPreviewVolume(value);
}

void FTP::setPreviewLevel(int volume)
{
    sldLevel->setValue(volume);
}

void FTP::cmdOK_Click()
{
    // OK does nothing while the file name box is empty. This also covers a double-click that left
    // it empty.
    if (txtFileName->text().isEmpty())
        return;
    auto &g = globals();
    const QString folder = m_localFolder;
    // Slot 0 always takes the chosen folder. Slots 1 to 10 hold at most one folder per drive.
    g.SoundFolder[0] = folder;
    for (int k = 1; k <= 10; ++k) {
        QString &slot = g.SoundFolder[k];
        if (slot == folder)
            break;
        // The first empty slot, or one on the same drive, is overwritten. For example, "/mnt/a/x/"
        // in slot 1 is replaced by "/mnt/a/y/". When the folder is already stored, the loop stops
        // without a change. When every slot is full with other drives, only slot 0 holds the
        // folder.
        if (slot.isEmpty() || sameDrive(slot, folder)) {
            slot = folder;
            break;
        }
    }
    AuditionStop();
    // chooseSoundFiles reads Tag as the folder prefix for the returned paths.
    Tag = folder;
    m_stopOnClose = false;
    done(QDialog::Accepted);
}

void FTP::cmdCancel_Click()
{
    // Tag was cleared by chooseSoundFiles and stays empty, so the caller gets no paths.
    done(QDialog::Rejected);
}

QStringList FTP::chooseSoundFiles(const QString &startFolder)
{
    // A start folder that is not a directory is ignored, and the last folder shown stays.
    if (!startFolder.isEmpty() && QFileInfo(startFolder).isDir())
        setLocalFolder(startFolder);
    txtFileName->clear();
    Tag.clear();
    exec();
    if (Tag.isEmpty())
        return {};
    QStringList paths;
    for (int i = 0; i < filFiles->count(); ++i) {
        // Each selected file in the final list becomes Tag + name, in list order.
        if (filFiles->item(i)->isSelected())
            paths << Tag + filFiles->item(i)->text();
    }
    return paths;
}
