/*
 * Builds the file window's frame and its FTP page, and drives the remote side through the owned
 * ftp::Client. A site-list entry is turned into a login and connected. Each folder chosen in
 * cmbDir is then listed into ListView1, with every line parsed according to the system type read
 * at connect. Each server call here runs between DisableControls and EnableControls under a wait
 * cursor, and most handlers return at once while busy() is true. Failures go through FTP_Fehler,
 * which shows the message and, when the session is gone, clears the folder state through
 * sessionLost so Connect works again.
 */
#include "tools/FtpWindow.h"

#include "core/FtpSites.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/ftp/FtpClient.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// The remote page and the window's frame; the download, the local page and the audition are in
// FtpDownload.cpp.

namespace {

// The item data role under which cmbDir_Click stores each entry's ftp::Icon as an int; iconOf
// reads it back, so both must use this same role.
constexpr int kIconRole = Qt::UserRole;

// "host", "host:port" or "[v6 address]:port" of the site list's address field.
ftp::Login loginFor(const QString &address, const QString &user, const QString &password)
{
    ftp::Login login;
    login.user = user;
    login.password = password;
    // Example: "[::1]:2121" gives host "::1" and port 2121, and "host:21" gives "host" and 21. A
    // bare IPv6 address has several colons, so it is not split and its port stays unset; a
    // non-numeric port becomes 0 through toInt.
    QString host = address.trimmed();
    if (host.startsWith(u'[')) {
        const qsizetype end = host.indexOf(u']');
        // With no closing bracket the text is kept unchanged as the host, bracket included.
        if (end > 0) {
            const QString rest = host.mid(end + 1);
            // A port is taken only when a colon directly follows the bracket; any other text after
            // the bracket is dropped.
            if (rest.startsWith(u':'))
                login.port = rest.mid(1).toInt();
            host = host.mid(1, end - 1);
        }
    } else if (host.count(u':') == 1) {
        login.port = host.section(u':', 1).toInt();
        host = host.section(u':', 0, 0);
    }
    login.host = host;
    return login;
}

} // namespace

// Both pages are built before retranslateUi, fillSiteList and fillDrives, because those set text
// on and fill controls the build steps create.
FTP::FTP()
    : m_client(std::make_unique<ftp::Client>())
{
    setObjectName(QStringLiteral("FTP"));
    auto *layout = new QVBoxLayout(this);
    FileTab = new QTabWidget(this);
    FileTab->setObjectName(QStringLiteral("FileTab"));
    auto *local = new QWidget;
    auto *remote = new QWidget;
    FileTab->addTab(local, QString());
    FileTab->addTab(remote, QString());
    layout->addWidget(FileTab);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    buildLocalPage(local);
    buildRemotePage(remote);

    connect(cmdOK, &QPushButton::clicked, this, &FTP::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FTP::cmdCancel_Click);

    // Status lines from the client land in lstStatus, one row per line.
    m_client->setStatusSink([this](const QString &line) { Trace(line); });
    retranslateUi();
    fillSiteList();
    fillDrives();
    const QString remembered = globals().SoundFolder[0];
    // The remembered sound folder is used only when it is set and still exists; otherwise the home
    // folder is used.
    setLocalFolder(!remembered.isEmpty() && QDir(remembered).exists() ? remembered : QDir::homePath());
    setPreviewLevel(settingsStore().number(SettingKey::PreviewVolume));
    resize(720, 520);
}

// The preview is stopped first. The client is then released explicitly, before the other members
// are destroyed and while Trace, the target of its status sink, still has its list.
FTP::~FTP()
{
    AuditionStop();
    // The client's end cancels a transfer, waits for it and sends QUIT.
    m_client.reset();
}

// Every control is made by named() with page as its parent. The site list and its buttons form the
// left column; the folder combo, the listing, the transfer row and the status list form the right
// column.
void FTP::buildRemotePage(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    lblFTPList = named<QLabel>(page, "lblFTPList");
    lbxFTPList = named<QListWidget>(page, "lbxFTPList");
    btnConnect = named<QPushButton>(page, "btnConnect");
    btnDisconnect = named<QPushButton>(page, "btnDisconnect");
    btnOptions = named<QPushButton>(page, "btnOptions");
    cmbDir = named<QComboBox>(page, "cmbDir");
    ListView1 = named<QTreeWidget>(page, "ListView1");
    btnLoad = named<QPushButton>(page, "btnLoad");
    pbFTP = named<QProgressBar>(page, "pbFTP");
    lblPercent = named<QLabel>(page, "lblPercent");
    lblProgress = named<QLabel>(page, "lblProgress");
    lstStatus = named<QListWidget>(page, "lstStatus");
    lblStatus = named<QLabel>(page, "lblStatus");
    // None of these buttons becomes the default button on taking focus, so Enter does not click
    // whichever one was last focused.
    for (QPushButton *b : {btnConnect, btnDisconnect, btnOptions, btnLoad})
        b->setAutoDefault(false);

    auto *left = new QVBoxLayout;
    left->addWidget(lblFTPList);
    left->addWidget(lbxFTPList, 1);
    left->addWidget(btnConnect);
    left->addWidget(btnDisconnect);
    left->addWidget(btnOptions);
    auto *right = new QVBoxLayout;
    right->addWidget(cmbDir);
    right->addWidget(ListView1, 1);
    auto *transfer = new QHBoxLayout;
    transfer->addWidget(btnLoad);
    transfer->addWidget(lblProgress);
    transfer->addWidget(pbFTP, 1);
    transfer->addWidget(lblPercent);
    right->addLayout(transfer);
    right->addWidget(lblStatus);
    right->addWidget(lstStatus);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->setColumnStretch(1, 1);

    // The bar runs from 0 to 100 with its own text hidden; the number is shown in lblPercent
    // instead.
    pbFTP->setRange(0, 100);
    pbFTP->setValue(0);
    pbFTP->setTextVisible(false);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setIconSize(QSize(16, 16));
    InitListView();

    connect(btnConnect, &QPushButton::clicked, this, &FTP::btnConnect_Click);
    connect(btnDisconnect, &QPushButton::clicked, this, &FTP::btnDisconnect_Click);
    connect(btnOptions, &QPushButton::clicked, this, &FTP::btnOptions_Click);
    connect(btnLoad, &QPushButton::clicked, this, &FTP::btnLoad_Click);
    // activated fires only on a user's choice, not on setCurrentIndex, which is why AddDirName
    // calls cmbDir_Click itself.
    connect(cmbDir, &QComboBox::activated, this, [this](int) { cmbDir_Click(); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem *item, int) { ListView1_DblClick(item); });
}

// Sets texts on controls of both pages, so both must already be built; it runs again on every
// LanguageChange.
void FTP::retranslateUi()
{
    setWindowTitle(tr("File Management"));
    FileTab->setTabText(0, tr("Local"));
    FileTab->setTabText(1, QStringLiteral("FTP"));
    lblFileName->setText(tr("File Name:"));
    lblFileType->setText(tr("File Type:"));
    cmdOK->setText(QStringLiteral("&OK"));
    cmdCancel->setText(tr("&Cancel"));
    lblFTPList->setText(tr("FTP List:"));
    btnConnect->setText(tr("Connect"));
    btnDisconnect->setText(tr("Disconnect"));
    btnLoad->setText(tr("Start Transfer"));
    btnOptions->setText(tr("Options"));
    lblProgress->setText(tr("Progress:"));
    lblStatus->setText(QStringLiteral("Status:"));
    lblLevel->setText(QStringLiteral("Volume"));
    btnPreviewPlay->setText(QStringLiteral("Play"));
    btnPreviewStop->setText(QStringLiteral("Stop"));
    chkAutoplay->setText(QStringLiteral("Autoplay"));
    frmPreview->setTitle(tr("Preview"));
    // Only an empty label is seeded, so a language change during a transfer keeps the percentage
    // shown.
    if (lblPercent->text().isEmpty())
        lblPercent->setText(QStringLiteral("0 %"));
    fillFileTypes();
    // The option off empties every tool tip of the window; the language layer does that.
    if (settingsStore().flag(SettingKey::ToolTips)) {
        cmbDir->setToolTip(tr("The paths you have selected during the actual FTP session"));
        ListView1->setToolTip(tr("Folders and files on the selected server"));
        lstStatus->setToolTip(tr("Status messages during the actual FTP session"));
        lbxFTPList->setToolTip(tr("List of your predefined FTP servers"));
        btnConnect->setToolTip(tr("Connects Lumora to the FTP server"));
        btnDisconnect->setToolTip(tr("Disconnects Lumora from the FTP server"));
        btnLoad->setToolTip(
            tr("Transmits the selected file(s) from the FTP server to your local disc"));
        btnOptions->setToolTip(tr("Opens the FTP Options dialog"));
        pbFTP->setToolTip(tr("Transfer progress during FTP transfer"));
        lblPercent->setToolTip(tr("Transfer progress in percent"));
    }
}

void FTP::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void FTP::keyPressEvent(QKeyEvent *event)
{
    // Escape during a request cancels it instead of closing the window; in any other case the
    // dialog's default handling applies.
    if (event->key() == Qt::Key_Escape && busy()) {
        cancelTransfer();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Any close that goes through done is refused while a request runs. The request is cancelled
// instead, and the caller closes again afterwards.
void FTP::done(int result)
{
    // Escape and the title bar's close during a request stop a transfer; the window stays.
    if (busy()) {
        cancelTransfer();
        return;
    }
    // Only a reject clears the result and stops the preview, so after OK the Tag holding the
    // chosen folder survives.
    if (result == QDialog::Rejected && m_stopOnClose) {
        AuditionStop();
        Tag.clear();
    }
    // The flag is reset on every close, so btnOptions_Click's false value spares the audition for
    // exactly one close.
    m_stopOnClose = true;
    QDialog::done(result);
}

bool FTP::busy() const
{
    return m_client->busy();
}

void FTP::cancelTransfer()
{
    // The flag is set before the client is cancelled, so the cancel is already recorded when the
    // running request returns.
    m_cancelled = true;
    m_client->cancel();
}

void FTP::showFirstTab()
{
    FileTab->setCurrentIndex(0);
}

// Rows follow the order of listedFtpEntries, and btnConnect_Click and btnOptions_Click map a row
// back to its entry through that same list.
void FTP::fillSiteList()
{
    const FtpSiteList &g = ftpSites();
    lbxFTPList->clear();
    for (int entry : listedFtpEntries())
        lbxFTPList->addItem(g.FTPName[entry]);
    if (lbxFTPList->count() > 0)
        lbxFTPList->setCurrentRow(0);
}

void FTP::Trace(const QString &text)
{
    // A multi-line message becomes one row per line. Each new row is made current, so the list
    // follows the newest line.
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        lstStatus->addItem(line);
        lstStatus->setCurrentRow(lstStatus->count() - 1);
    }
}

void FTP::criticalBox(const QString &text)
{
    ui::message(text, tr(" FTP Error!"), ui::Icon::Critical, ui::Buttons::Ok, this);
}

// The row is mapped through a fresh listedFtpEntries, and the range check covers a site list that
// changed since the list was filled.
void FTP::btnConnect_Click()
{
    const FtpSiteList &g = ftpSites();
    const QVector<int> entries = listedFtpEntries();
    const int row = lbxFTPList->currentRow();
    if (busy() || m_connected || row < 0 || row >= entries.size())
        return;
    const int entry = entries[row];
    QString password = g.FTPPassword[entry];
    // A prompt appears only when a user name is stored without a password. An entry with neither
    // connects without asking, and cancelling the prompt aborts the connect.
    if (password.isEmpty() && !g.FTPUser[entry].isEmpty()) {
        // Nothing stored: asked for this connection only, kept nowhere.
        const std::optional<QString> typed = ui::service().passwordBox(
            tr("Password for %1 on %2:").arg(g.FTPUser[entry], g.FTPAddress[entry]),
            tr("FTP Log-in"), this);
        if (!typed)
            return;
        password = *typed;
    }
    // The placeholder holds while connecting and stays after a failed connect; a real type is set
    // only on success.
    m_systemType = QStringLiteral("-");
    setCursor(Qt::WaitCursor);
    lstStatus->clear();
    DisableControls();
    const std::optional<ftp::Error> e =
        m_client->connect(loginFor(g.FTPAddress[entry], g.FTPUser[entry], password));
    // The password is overwritten with blanks once connect has returned.
    password.fill(u' ');
    EnableControls();
    unsetCursor();
    if (e && e->timedOut) {
        // No answer within the connect time: told as a time-out, not as a refused connect.
        m_connected = false;
        criticalBox(tr("Time Out Error while trying to connect"));
        return;
    }
    if (e) {
        FTP_Fehler(*e, QStringLiteral("btnConnect"));
        return;
    }
    // m_connected and m_site are set only on this successful path, which every listing and double
    // click requires.
    m_connected = true;
    m_site = entry;
    m_systemType = ftp::systemType(m_client->session().systemReply());
    const bool os9 = m_systemType == u"OS/9";
    cmbDir->clear();
    if (os9) {
        // An OS/9 server gets this fixed set of folders in the combo before its start folder is
        // added.
        for (const char *folder : {"/sc00", "/sc10", "/sc20", "/sc30", "/sc40", "/sc50", "/sc60"})
            cmbDir->addItem(QLatin1String(folder));
    }
    QString start = m_client->session().loginFolder();
    const QString siteFolder = g.FTPDirectory[entry];
    // A site folder replaces the login folder only for OS/9, and only when it is neither empty nor
    // "-".
    if (os9 && !siteFolder.isEmpty() && siteFolder != u"-")
        start = siteFolder;
    InitListView();
    AddDirName(start);
}

void FTP::btnDisconnect_Click()
{
    // The session state is cleared after disconnect whatever the server answered.
    if (busy() || !m_client->session().isConnected())
        return;
    DisableControls();
    m_client->disconnect();
    EnableControls();
    sessionLost();
}

void FTP::sessionLost()
{
    // m_site keeps its last value; only m_connected marks a live session.
    m_connected = false;
    cmbDir->clear();
    ListView1->clear();
}

void FTP::InitListView()
{
    ListView1->clear();
    ListView1->setColumnCount(3);
    ListView1->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date")});
    // Widths come from the current width, with 300 as the floor for a list not yet laid out. At
    // 300 the columns are 176 (300/1.7 truncated), 50 and 50.
    const int width = qMax(ListView1->width(), 300);
    ListView1->setColumnWidth(0, int(width / 1.7));
    ListView1->setColumnWidth(1, width / 6);
    ListView1->setColumnWidth(2, width / 6);
    ListView1->headerItem()->setTextAlignment(1, Qt::AlignRight);
    ListView1->headerItem()->setTextAlignment(2, Qt::AlignRight);
}

void FTP::AddDirName(const QString &path)
{
    // Reusing a matching entry keeps each folder once in the combo. Visiting "/pub" twice selects
    // the first "/pub" rather than adding another.
    int at = -1;
    for (int i = 0; i < cmbDir->count() && at < 0; ++i) {
        if (cmbDir->itemText(i) == path)
            at = i;
    }
    if (at < 0) {
        cmbDir->addItem(path);
        at = cmbDir->count() - 1;
    }
    cmbDir->setCurrentIndex(at);
    cmbDir_Click();
}

QString FTP::remotePathOf(const QString &name) const
{
    const QString folder = cmbDir->currentText();
    // Examples: "/" and "music" give "/music"; "/pub" and "a.wav" give "/pub/a.wav".
    return folder == u"/" ? u'/' + name : folder + u'/' + name;
}

void FTP::cmbDir_Click()
{
    if (busy() || !m_connected || !m_client->session().isConnected())
        return;
    const QString folder = cmbDir->currentText();
    if (!folder.isEmpty())
        ListView1->clear();
    QStringList lines;
    setCursor(Qt::WaitCursor);
    DisableControls();
    // Blocks in the client's wait until the whole listing is in lines or an error comes back.
    const std::optional<ftp::Error> e = m_client->list(folder, lines);
    EnableControls();
    unsetCursor();
    if (e) {
        FTP_Fehler(*e, QStringLiteral("Change Directory - cmbDir"));
        return;
    }
    const QString &type = m_systemType;
    for (const QString &line : lines) {
        // The system type chosen at connect decides how each line is read. A line without an entry
        // is skipped, and a refused name is traced whether or not an entry came with it.
        const ftp::ParsedLine parsed = ftp::parseListLine(type, line);
        if (!parsed.refusedName.isEmpty())
            refusedName(parsed.refusedName);
        if (!parsed.entry)
            continue;
        auto *item = new QTreeWidgetItem(ListView1,
            QStringList{parsed.entry->name, parsed.entry->size, parsed.entry->date});
        // The kind is stored so that a double click (through iconOf) can tell folders from sound
        // files.
        item->setData(0, kIconRole, int(parsed.entry->icon));
        item->setTextAlignment(1, Qt::AlignRight);
        item->setTextAlignment(2, Qt::AlignRight);
        switch (parsed.entry->icon) {
        case ftp::Icon::Folder: item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon)); break;
        case ftp::Icon::Sound: item->setIcon(0, style()->standardIcon(QStyle::SP_MediaVolume)); break;
        case ftp::Icon::Other: item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon)); break;
        case ftp::Icon::None: break;
        }
    }
}

void FTP::refusedName(const QString &name)
{
    // One readable line, however long the name.
    constexpr qsizetype kShown = 80;
    // Example: a 200-character name is shown as its first 80 characters followed by an ellipsis.
    const QString shown = name.size() > kShown ? name.left(kShown) + QStringLiteral("…") : name;
    Trace(tr("Unsafe file name from the server: ") + shown);
}

ftp::Icon FTP::iconOf(const QTreeWidgetItem *item)
{
    return ftp::Icon(item->data(0, kIconRole).toInt());
}

void FTP::ListView1_DblClick(QTreeWidgetItem *item)
{
    // A folder is opened by appending its name to the current path; a sound file starts the
    // transfer of the selection as Start Transfer would.
    if (busy() || !item || !m_client->session().isConnected())
        return;
    switch (iconOf(item)) {
    case ftp::Icon::Folder: AddDirName(remotePathOf(item->text(0))); break;
    case ftp::Icon::Sound: btnLoad_Click(); break;
    default: break;
    }
}

void FTP::btnOptions_Click()
{
    // The row is read and the result cleared before the window closes. The Options dialog is then
    // shown non-modally.
    const QVector<int> entries = listedFtpEntries();
    const int row = lbxFTPList->currentRow();
    Tag.clear();
    m_stopOnClose = false; // the audition goes on
    done(QDialog::Rejected);
    Options *options = optionsDialog();
    // The site chosen here is selected on the dialog's site list; the dialog keeps the page
    // the operator last had open.
    if (row >= 0 && row < entries.size())
        options->selectFtpEntry(entries[row]);
    options->show();
    options->raise();
}

void FTP::FTP_Fehler(const ftp::Error &error, const QString &procedure)
{
    const int n = error.number;
    // Number 0 means no error: nothing is shown, and the session is left as it is.
    if (n == 0)
        return;
    const QString N = u' ' + QString::number(n);
    QString text;
    // Login and connection failures count as a lost session. A file access error and any unlisted
    // number keep the session unless the client itself is no longer connected.
    bool lost = true;
    switch (n) {
    case ftp::kLoginIncorrect: text = N + tr(" Login incorrect "); break;
    case ftp::kNotConnected: text = N + tr(" No connection to FTP-Server "); break;
    case ftp::kConnectFailed: text = N + tr(" Connect to FTP-Server failed"); break;
    case ftp::kServiceClosing:
        text = N + tr(" The username/password provided is invalid, aborting ");
        break;
    case ftp::kAlreadyConnected:
        text = N + tr(" Already connected to the FTP-Server ");
        break;
    case ftp::kFileAccess:
        text = N + tr(" Could not access file. ") + QStringLiteral("\r\n")
            + tr("The file is already in use on the server or on your PC!");
        // A local file refused (a link at its name, no room): the operator needs the reason.
        if (error.local && !error.text.isEmpty())
            text += QStringLiteral("\r\n") + error.text;
        lost = false;
        break;
    default: {
        QString description = error.text;
        if (!error.replyLine.isEmpty())
            description += QStringLiteral(" (") + error.replyLine + u')';
        // The generic text reads: Error n = "description (reply line)", then "reported in module"
        // with the caller's name, with each part ended by a carriage return.
        text = tr("Error ") + QString::number(n) + QStringLiteral(" = \"") + description
            + QStringLiteral("\"\r") + tr("reported in module '") + procedure
            + QStringLiteral("'\r");
        lost = false;
    }
    }
    // A session the server ended is over whatever the number: Connect must work again.
    if (lost || !m_client->session().isConnected()) {
        // A session ended by the error number alone is still open in the client, so it is closed
        // here and the next Connect does not find it connected.
        if (m_client->session().isConnected())
            m_client->disconnect();
        sessionLost();
    }
    criticalBox(text);
    // Clears a wait cursor a caller may still have set.
    unsetCursor();
}
