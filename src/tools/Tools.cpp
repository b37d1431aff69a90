/*
 * Builds the Tools window in code: a coloured menu panel whose labels pick one of four page
 * frames, the archive page with its file list and its backup and restore groups, and the CD page,
 * whose extraction folder follows the settings store. Every key typed in the window or its
 * children passes through eventFilter, so Escape can raise StopBackupRestore during a run. Mouse
 * releases on the menu labels call HighlightTool, which shows one frame and tells the CD page
 * whether it was chosen or left. The CD page's behaviour comes from a ToolsCdPage installed later
 * with setCdPage; until then cdPage() returns the file-local g_noCdPage. A close from the title
 * bar only hides the window, unless unload has set m_unloading first.
 */
#include "tools/Tools.h"
#include "tools/ToolsCdPage.h"
#include "tools/ToolsWidgets.h"

#include "core/Helpers.h"
#include "core/Report.h"
#include "core/SettingsStore.h"
#include "platform/archive/ArchiveWorker.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>

namespace {

using toolswidgets::indexed;
using toolswidgets::named;

// Nothing plays until the CD player fills the page in.
ToolsCdPage g_noCdPage;

// Opening the list marks the next choice as the operator's (cmbRestoreDestination_DropDown).
class DropDownCombo final : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Called just before the popup opens. Tools sets it to raise m_comboDroppedDown, so the
    // activated handler can tell a choice made in the opened list from other activations.
    std::function<void()> droppedDown;
    void showPopup() override
    {
        // An empty function is skipped, so the combo behaves as a plain QComboBox when nothing is
        // installed.
        if (droppedDown)
            droppedDown();
        QComboBox::showPopup();
    }
};

} // namespace

// The order of construction matters: the menu panel and the four frames must exist before
// buildArchivePage and buildCdPage fill frames 0 and 1. retranslateUi must come after all of them,
// since it sets text on every control and refills the destination combo.
Tools::Tools()
    : QWidget(nullptr, Qt::Window)
    , m_worker(std::make_unique<archive::Worker>())
{
    setObjectName(QStringLiteral("Tools"));
    setWindowTitle(QStringLiteral("Tools"));

    auto *top = new QHBoxLayout(this);
    buildMenuPanel();
    top->addWidget(picMenuPanel);
    auto *right = new QVBoxLayout;
    top->addLayout(right, 1);
    // One frame per menu entry, each with stretch 1 in the right column; HighlightTool keeps
    // exactly one of them visible. Frames 2 and 3 get no content.
    for (int k = 0; k < kToolCount; ++k) {
        frmTool[k] = named<QGroupBox>(this, indexed("frmTool", k));
        right->addWidget(frmTool[k], 1);
    }
    buildArchivePage();
    buildCdPage();
    cmdClose = named<QPushButton>(this, QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, &Tools::cmdClose_Click);
    right->addWidget(cmdClose, 0, Qt::AlignRight);

    // Record and Editor are never offered.
    for (int k = 2; k < kToolCount; ++k) {
        imgToolmenu[k]->hide();
        lblToolmenu[k]->hide();
    }
    // Sets every text now; the same call runs again on each LanguageChange.
    retranslateUi();
    // The window is not yet visible, so no fit on screen happens. With no CD page set, the
    // pageLeft call reaches g_noCdPage.
    HighlightTool(kArchivePage);

    // The window sees every key typed into its controls first.
    installEventFilter(this);
    // Filters are installed only on children that exist now. Controls added later, such as the CD
    // player's, are hooked by setCdPage.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

Tools::~Tools() = default;

void Tools::buildMenuPanel()
{
    picMenuPanel = named<QFrame>(this, QStringLiteral("picMenuPanel"));
    // Form_Load: the menu panel's colour.
    picMenuPanel->setAutoFillBackground(true);
    QPalette palette = picMenuPanel->palette();
    // A fixed blue background with white text, set through the palette; setAutoFillBackground
    // above is what makes the frame paint it.
    palette.setColor(QPalette::Window, QColor(87, 129, 206));
    palette.setColor(QPalette::WindowText, Qt::white);
    picMenuPanel->setPalette(palette);
    auto *column = new QVBoxLayout(picMenuPanel);
    // One icon per menu entry, in the order of the page indices: entry 0 is the archive, entry 1
    // the CD.
    const QStyle::StandardPixmap icons[kToolCount] = {QStyle::SP_DriveHDIcon,
                                                      QStyle::SP_DriveCDIcon, QStyle::SP_MediaPlay,
                                                      QStyle::SP_FileDialogDetailedView};
    for (int k = 0; k < kToolCount; ++k) {
        // Both labels of each entry get the window's event filter in the constructor, which is how
        // a click on either the icon or the text picks the page.
        imgToolmenu[k] = named<QLabel>(picMenuPanel, indexed("imgToolmenu", k));
        imgToolmenu[k]->setPixmap(style()->standardIcon(icons[k]).pixmap(32, 32));
        imgToolmenu[k]->setAlignment(Qt::AlignCenter);
        lblToolmenu[k] = named<QLabel>(picMenuPanel, indexed("lblToolmenu", k));
        lblToolmenu[k]->setAlignment(Qt::AlignCenter);
        column->addWidget(imgToolmenu[k]);
        column->addWidget(lblToolmenu[k]);
    }
    // The stretch keeps the entries packed at the top of the panel.
    column->addStretch(1);
}

void Tools::buildArchivePage()
{
    QGroupBox *page = frmTool[kArchivePage];
    // Grid layout: the file list spans two rows in column 0, and the backup and restore groups
    // stack in column 1.
    auto *grid = new QGridLayout(page);

    frmBRList = named<QGroupBox>(page, QStringLiteral("frmBRList"));
    auto *listLayout = new QVBoxLayout(frmBRList);
    lstBRFiles = named<QListWidget>(frmBRList, QStringLiteral("lstBRFiles"));
    // Each entry is selected or not on its own.
    lstBRFiles->setSelectionMode(QAbstractItemView::MultiSelection);
    // Mouse presses arrive at the viewport, not at the list itself, so the filter goes there to
    // catch the right button before the selection changes.
    lstBRFiles->viewport()->installEventFilter(this);
    listLayout->addWidget(lstBRFiles);
    lstRelink = named<QListWidget>(page, QStringLiteral("lstRelink"));
    lstRelink->hide();
    grid->addWidget(frmBRList, 0, 0, 2, 1);

    // Shown by lstBRFiles_MouseDown. Its two actions set the selection of every entry at once
    // through setAllSelected.
    mnuBackup = new QMenu(this);
    mnuBackup->setObjectName(QStringLiteral("mnuBackup"));
    QAction *selectAll = mnuBackup->addAction(QStringLiteral("Select All"));
    selectAll->setObjectName(QStringLiteral("mnuBUSelectAll"));
    connect(selectAll, &QAction::triggered, this, [this] { setAllSelected(true); });
    QAction *deselectAll = mnuBackup->addAction(QStringLiteral("Deselect All"));
    deselectAll->setObjectName(QStringLiteral("mnuBUDeselectAll"));
    connect(deselectAll, &QAction::triggered, this, [this] { setAllSelected(false); });

    frmBackup = named<QGroupBox>(page, QStringLiteral("frmBackup"));
    auto *backup = new QVBoxLayout(frmBackup);
    btnListFiles = named<QPushButton>(frmBackup, QStringLiteral("btnListFiles"));
    btnAddFile = named<QPushButton>(frmBackup, QStringLiteral("btnAddFile"));
    btnRemoveFile = named<QPushButton>(frmBackup, QStringLiteral("btnRemoveFile"));
    btnBackup = named<QPushButton>(frmBackup, QStringLiteral("btnBackup"));
    for (QPushButton *b : {btnListFiles, btnAddFile, btnRemoveFile, btnBackup})
        backup->addWidget(b);
    connect(btnListFiles, &QPushButton::clicked, this, &Tools::btnListFiles_Click);
    connect(btnAddFile, &QPushButton::clicked, this, &Tools::btnAddFile_Click);
    connect(btnRemoveFile, &QPushButton::clicked, this, &Tools::btnRemoveFile_Click);
    connect(btnBackup, &QPushButton::clicked, this, &Tools::btnBackup_Click);
    grid->addWidget(frmBackup, 0, 1);

    frmRestore = named<QGroupBox>(page, QStringLiteral("frmRestore"));
    auto *restore = new QVBoxLayout(frmRestore);
    btnListArchive = named<QPushButton>(frmRestore, QStringLiteral("btnListArchive"));
    auto *restoreDestination =
        named<DropDownCombo>(frmRestore, QStringLiteral("cmbRestoreDestination"));
    // Each opening of the list arms one choice; cmbRestoreDestination_Click clears the flag again.
    restoreDestination->droppedDown = [this] { m_comboDroppedDown = true; };
    cmbRestoreDestination = restoreDestination;
    // Its entries are refilled in each language: the box takes the width of the ones it holds.
    cmbRestoreDestination->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    btnRestore = named<QPushButton>(frmRestore, QStringLiteral("btnRestore"));
    for (QWidget *w :
         {static_cast<QWidget *>(btnListArchive), static_cast<QWidget *>(cmbRestoreDestination),
          static_cast<QWidget *>(btnRestore)})
        restore->addWidget(w);
    connect(btnListArchive, &QPushButton::clicked, this, &Tools::btnListArchive_Click);
    connect(btnRestore, &QPushButton::clicked, this, &Tools::btnRestore_Click);
    // Only a choice made in the opened list acts (cmbRestoreDestination_DropDown).
    connect(cmbRestoreDestination, &QComboBox::activated, this,
            &Tools::cmbRestoreDestination_Click);
    grid->addWidget(frmRestore, 1, 1);

    // Backup waits for a file list and restore waits for an archive listing; btnListFiles_Click
    // and btnListArchive_Click turn them on.
    btnBackup->setEnabled(false);
    btnRestore->setEnabled(false);
    cmbRestoreDestination->setEnabled(false);
}

void Tools::buildCdPage()
{
    QGroupBox *page = frmTool[kCdPage];
    auto *column = new QVBoxLayout(page);
    frmCDExtract = named<QGroupBox>(page, QStringLiteral("frmCDExtract"));
    auto *extract = new QHBoxLayout(frmCDExtract);
    lblCDExtPath = named<QLabel>(frmCDExtract, QStringLiteral("lblCDExtPath"));
    lblCDExtractPath = named<QLineEdit>(frmCDExtract, QStringLiteral("lblCDExtractPath"));
    lblCDExtractPath->setReadOnly(true);
    btnCDPathSelect = named<QPushButton>(frmCDExtract, QStringLiteral("btnCDPathSelect"));
    connect(btnCDPathSelect, &QPushButton::clicked, this, &Tools::btnCDPathSelect_Click);
    extract->addWidget(lblCDExtPath);
    extract->addWidget(lblCDExtractPath, 1);
    extract->addWidget(btnCDPathSelect);
    // The stretch placed first pushes the extract row to the bottom of the page.
    column->addStretch(1);
    column->addWidget(frmCDExtract);
    // The settings loader writes the target folder into the window.
    settingsStore().onChanged(SettingKey::CDExtractPath, this, [this] {
        showCdExtractFolder(settingsStore().text(SettingKey::CDExtractPath));
    });
    showCdExtractFolder(settingsStore().text(SettingKey::CDExtractPath));
}

void Tools::showCdExtractFolder(const QString &folder)
{
    // A path longer than the field shows from its start, where the drive and the outer folders
    // tell where the tracks go; the whole path is in the tip.
    lblCDExtractPath->setText(folder);
    lblCDExtractPath->setCursorPosition(0);
    lblCDExtractPath->setToolTip(folder);
}

void Tools::retranslateUi()
{
    cmdClose->setText(tr("Close"));
    // QT_TR_NOOP only marks the four menu names for translation; tr() translates them on each
    // call, so a language switch relabels the panel.
    const char *tools[kToolCount] = {QT_TR_NOOP("Archive"), QT_TR_NOOP("CD Ripping"),
                                     QT_TR_NOOP("Record"), QT_TR_NOOP("Editor")};
    for (int k = 0; k < kToolCount; ++k)
        lblToolmenu[k]->setText(tr(tools[k]));
    frmTool[kArchivePage]->setTitle(tr("Archive"));
    frmTool[kCdPage]->setTitle(tr("CD Ripping"));
    // The list frame's title is chosen from m_listCaption, not kept as text, so a language switch
    // while a backup list or an archive listing is shown keeps the matching caption in the new
    // language.
    switch (m_listCaption) {
    case ListCaption::Plain:
        frmBRList->setTitle(tr("File List"));
        break;
    case ListCaption::Backup:
        frmBRList->setTitle(tr("File List for Backup"));
        break;
    case ListCaption::Restore:
        frmBRList->setTitle(tr("Archive File List for Restore"));
        break;
    }
    frmBackup->setTitle(tr("Backup"));
    btnListFiles->setText(tr("List Files"));
    btnBackup->setText(tr("Start Backup"));
    btnAddFile->setText(tr("Add File"));
    btnRemoveFile->setText(tr("Remove File"));
    frmRestore->setTitle(tr("Restore"));
    btnListArchive->setText(tr("List Archive"));
    btnRestore->setText(tr("Start Restore"));
    refillRestoreDestination();
    frmCDExtract->setTitle(tr("Extract"));
    lblCDExtPath->setText(tr("Target directory:"));
    btnCDPathSelect->setText(tr("Select..."));
}

void Tools::refillRestoreDestination()
{
    // Refilled in the new language with the chosen item kept, or none when none was chosen;
    // nothing acts on it. The first filling starts on the first item.
    const bool first = cmbRestoreDestination->count() == 0;
    // currentIndex is -1 when nothing was chosen, and setCurrentIndex(-1) after the refill leaves
    // the box empty. On the first fill count is 0, so item 0 is chosen.
    const int chosen = cmbRestoreDestination->currentIndex();
    // The combo sends no signal while it is cleared and refilled.
    const QSignalBlocker quiet(cmbRestoreDestination);
    cmbRestoreDestination->clear();
    cmbRestoreDestination->addItem(tr("Restore to original folder"));
    cmbRestoreDestination->addItem(tr("Restore to other folder"));
    cmbRestoreDestination->setCurrentIndex(first ? 0 : chosen);
    // The window is not made narrower than the entries of this language need.
    cmbRestoreDestination->setMinimumWidth(cmbRestoreDestination->sizeHint().width());
}

void Tools::changeEvent(QEvent *event)
{
    // Texts are redone before the base handler sees the event.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

ToolsCdPage *Tools::cdPage() const
{
    // Never returns nullptr, so callers use the page without checks.
    return m_cdPage ? m_cdPage : &g_noCdPage;
}

QWidget *Tools::cdPageFrame() const
{
    return frmTool[kCdPage];
}

void Tools::setCdPage(ToolsCdPage *page)
{
    m_cdPage = page;
    // The player's controls on the CD page see keys through the window too.
    for (QWidget *child : frmTool[kCdPage]->findChildren<QWidget *>()) {
        child->removeEventFilter(this);
        child->installEventFilter(this);
    }
}

void Tools::HighlightTool(int index)
{
    // An index out of range, for example -1 or 4, does nothing, and a running extraction refuses
    // any switch of page.
    if (index < 0 || index >= kToolCount || cdPage()->extracting())
        return;
    for (int k = 0; k < kToolCount; ++k) {
        QFont font = lblToolmenu[k]->font();
        // The chosen label is bold and underlined, and only its frame is visible.
        font.setBold(k == index);
        font.setUnderline(k == index);
        lblToolmenu[k]->setFont(font);
        frmTool[k]->setVisible(k == index);
    }
    // The CD page needs more room than the archive: the window grows to it at once and stays
    // on its screen, wherever the window manager had put it.
    if (isVisible()) {
        // activate() applies the new page's size hint now, before fitOnScreen measures the window.
        layout()->activate();
        fitOnScreen(this);
    }
    // The CD page hears pageChosen on each selection of its entry and pageLeft on every other
    // choice, including when the archive page is chosen again.
    if (index == kCdPage)
        cdPage()->pageChosen();
    else
        cdPage()->pageLeft();
}

void Tools::Form_Activate()
{
    // isHidden reads the frame's own flag, not the window's visibility, so only activation while
    // the CD page is the current page reaches the player.
    if (!frmTool[kCdPage]->isHidden())
        cdPage()->activated();
}

bool Tools::event(QEvent *event)
{
    // Window activation arrives here rather than in changeEvent. It is handled before the base
    // handler.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(event);
}

bool Tools::Form_KeyDown(int key)
{
    // ToolsRun::stopRequested reads this flag between members and asks the stop question there.
    if (key == Qt::Key_Escape && BackupRestoreInProgress)
        StopBackupRestore = true;
    // The key goes on to its control.
    return false;
}

bool Tools::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses from every watched widget go to Form_KeyDown. Since it returns false, none of
    // them is consumed here.
    if (event->type() == QEvent::KeyPress)
        return Form_KeyDown(static_cast<QKeyEvent *>(event)->key());
    if (watched == lstBRFiles->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            // globalPosition is in screen coordinates, which is what QMenu::popup expects.
            lstBRFiles_MouseDown(mouse->globalPosition().toPoint());
            // The right button opens the menu and leaves the selection alone.
            return true;
        }
        return false;
    }
    // Releases, not presses, pick the page. Only the left button counts, and the release is still
    // passed on.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int k = 0; k < kToolCount; ++k) {
            if (watched == imgToolmenu[k] || watched == lblToolmenu[k]) {
                if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                    HighlightTool(k);
                return false;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tools::lstBRFiles_MouseDown(const QPoint &at)
{
    // Centred on the pointer.
    const QSize size = mnuBackup->sizeHint();
    // Example: a menu 120 px wide, opened with the pointer at x = 500, appears with its left edge
    // at 440 and its top at the pointer.
    mnuBackup->popup(at - QPoint(size.width() / 2, 0));
}

void Tools::setAllSelected(bool selected)
{
    for (int i = 0; i < lstBRFiles->count(); ++i)
        lstBRFiles->item(i)->setSelected(selected);
}

void Tools::closeEvent(QCloseEvent *event)
{
    // m_unloading is set only by unload, so the close that unload triggers goes through. Any other
    // close becomes cmdClose_Click, which can keep the window open during an extraction.
    if (m_unloading) {
        event->accept();
        return;
    }
    // Form_QueryUnload: the title bar's close is the Close button.
    event->ignore();
    cmdClose_Click();
}

void Tools::cmdClose_Click()
{
    // The caption is reset even when an extraction keeps the window open.
    m_listCaption = ListCaption::Plain;
    frmBRList->setTitle(tr("File List"));
    if (cdPage()->extracting())
        return;
    // The page is told it was left and the drive doors are unlocked, then the window is hidden;
    // the object lives on for the next Tools button.
    cdPage()->pageLeft();
    cdPage()->unlockDoors();
    hide();
}

void Tools::releaseCdDrive()
{
    cdPage()->releaseDrive();
}

void Tools::btnCDPathSelect_Click()
{
    const QString folder = BrowseForFolder(this);
    // An empty folder means the dialog was cancelled, and nothing changes.
    if (folder.isEmpty())
        return;
    SettingsStore &store = settingsStore();
    // A value the store refuses is reported under btnCDPathSelect with this error number and text.
    // The field is updated only after the value has been both set and written.
    if (!store.setText(SettingKey::CDExtractPath, folder)) {
        ShowErrorMessage(QStringLiteral("btnCDPathSelect"),
                         {75, tr("The setting could not be written")});
        return;
    }
    // A file that cannot be written is reported by the store.
    if (!store.writeKey(SettingKey::CDExtractPath))
        return;
    showCdExtractFolder(folder);
}

void Tools::addEntry(const QString &path, bool current)
{
    // The path is stored in UserRole as well as in the text, because setEntryProgress appends a
    // suffix to the text during a run.
    auto *item = new QListWidgetItem(path, lstBRFiles);
    item->setData(Qt::UserRole, path);
    // New entries start selected. With current set, the current row moves without touching the
    // selection (NoUpdate).
    item->setSelected(true);
    if (current)
        lstBRFiles->setCurrentItem(item, QItemSelectionModel::NoUpdate);
}

QString Tools::entryPath(int entry) const
{
    const QListWidgetItem *item = lstBRFiles->item(entry);
    // An entry out of range gives an empty string.
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void Tools::setEntryProgress(int entry, const QString &suffix)
{
    if (QListWidgetItem *item = lstBRFiles->item(entry))
        item->setText(item->data(Qt::UserRole).toString() + suffix);
}

int Tools::selectedCount() const
{
    int count = 0;
    for (int i = 0; i < lstBRFiles->count(); ++i)
        count += lstBRFiles->item(i)->isSelected() ? 1 : 0;
    return count;
}

void Tools::playlistLoaded()
{
    // After a playlist load the list no longer matches any show or archive, so backup, restore and
    // the destination are switched off. clearBackupFileList below only empties the list.
    lstBRFiles->clear();
    btnBackup->setEnabled(false);
    btnRestore->setEnabled(false);
    cmbRestoreDestination->setEnabled(false);
}

void Tools::clearBackupFileList()
{
    lstBRFiles->clear();
}

void Tools::diagnostic(const QString &text)
{
    // At the program's end the diagnostics window is gone; nothing brings it back.
    if (!m_exitRequested)
        AddDebugMessage(text, false);
}

bool Tools::unload()
{
    // During a run: m_exitRequested makes stopRequested answer yes without a question, and the
    // window hides and returns false. endRun later closes it and calls deleteLater. With no run,
    // the close passes closeEvent because m_unloading is set.
    if (m_runActive) {
        m_exitRequested = true;
        StopBackupRestore = true;
        // The member being written is finished; the run then ends at its next file.
        m_worker->wait();
        m_deleteWhenDone = true;
        m_unloading = true;
        hide();
        return false;
    }
    m_unloading = true;
    close();
    return true;
}
