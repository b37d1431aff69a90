#pragma once

#include <QDialog>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace ftp {
class Client;
struct Error;
enum class Icon;
}

// The file-exists question of a download: Overwrite, Rename (under the name typed) or Cancel.
// Created on first use, hidden when answered. UI thread only.
class FileRename final : public QDialog
{
    Q_OBJECT
public:
    FileRename();

    // "Overwrite", "Rename", "Cancel", or "" when closed another way.
    QString Tag;

    QPlainTextEdit *txtMessage = nullptr;
    QGroupBox *frmFilename = nullptr;
    QLineEdit *txtFileName = nullptr;
    QPushButton *btnOverwrite = nullptr;
    QPushButton *btnRename = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    void answer(const QString &word);
};

// The file window: the local page chooses sound files (and auditions them on the preview
// channel), the FTP page connects to a server of the site list, browses its folders and
// downloads files into the local folder. Every server request runs on the FTP client's worker
// while the window waits in a nested event loop with its controls off, so the show goes on;
// a click that would start a second request meanwhile does nothing. Created on first use,
// hidden when closed, deleted at the program's end. UI thread only.
class FTP final : public QDialog
{
    Q_OBJECT
public:
    FTP();
    ~FTP() override; // a transfer is cancelled and the session closed first

    // The result: "" after Cancel, Options or the title bar's close; after OK the chosen
    // folder, ending in "/". The chosen files are the selected entries of filFiles.
    QString Tag;
    // The chooser of the main window: opened modally in startFolder (when it exists); the full
    // paths of the selected files after OK, nothing after Cancel.
    QStringList chooseSoundFiles(const QString &startFolder);

    // From outside.
    void showFirstTab();
    void fillSiteList();           // the site list changed
    void setPreviewLevel(int volume);
    bool busy() const;             // a request to the server runs
    void cancelTransfer();
    bool connected() const { return m_connected; } // logged in to a site
    // The server's kind as its system reply names it ("Unix", "OS/9", ...), "-" while
    // connecting.
    QString systemType() const { return m_systemType; }

    // Remote page.
    void btnConnect_Click();
    void btnDisconnect_Click();
    void btnLoad_Click();
    void btnOptions_Click();
    void Trace(const QString &text);
    void AddDirName(const QString &path);
    void InitListView();
    // The folder of an entry or file below the selected cmbDir entry ("/" + name at the root).
    QString remotePathOf(const QString &name) const;
    void FTP_Fehler(const ftp::Error &error, const QString &procedure);

    // Local page.
    void cmdOK_Click();
    void cmdCancel_Click();
    void AuditionPlay();
    void AuditionStop();
    void setLocalFolder(const QString &folder);
    QString localFolder() const; // ends in "/"
    void readFileList();

    // The text of lblPercent for bytes of a file of size; nothing when no percentage can be
    // told (size or bytes 0 or unknown).
    static std::optional<int> progressPercent(qint64 size, qint64 bytes);
    // The kind of a remote entry (folder, sound, other, none).
    static ftp::Icon iconOf(const QTreeWidgetItem *item);

    // Controls, by the names the window declares.
    QTabWidget *FileTab = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    // Local page
    QComboBox *drvDrive = nullptr;
    QListWidget *dirDirectory = nullptr;
    QListWidget *filFiles = nullptr;
    QLineEdit *txtFileName = nullptr;
    QComboBox *cboFileType = nullptr;
    QLabel *lblFileName = nullptr;
    QLabel *lblFileType = nullptr;
    QLabel *lblFolder = nullptr;
    QGroupBox *frmPreview = nullptr;
    QPushButton *btnPreviewPlay = nullptr;
    QPushButton *btnPreviewStop = nullptr;
    QCheckBox *chkAutoplay = nullptr;
    QSlider *sldLevel = nullptr;
    QLabel *lblLevel = nullptr;
    // FTP page
    QListWidget *lbxFTPList = nullptr;
    QLabel *lblFTPList = nullptr;
    QPushButton *btnConnect = nullptr;
    QPushButton *btnDisconnect = nullptr;
    QPushButton *btnOptions = nullptr;
    QComboBox *cmbDir = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QPushButton *btnLoad = nullptr;
    QProgressBar *pbFTP = nullptr;
    QLabel *lblPercent = nullptr;
    QLabel *lblProgress = nullptr;
    QListWidget *lstStatus = nullptr;
    QLabel *lblStatus = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    // A control of the window: made inside parent under its declared name.
    template <typename W>
    static W *named(QWidget *parent, const char *name)
    {
        auto *w = new W(parent);
        w->setObjectName(QLatin1String(name));
        return w;
    }
    void buildLocalPage(QWidget *page);
    void buildRemotePage(QWidget *page);
    void retranslateUi();
    void fillFileTypes();

    void cmbDir_Click();
    void ListView1_DblClick(QTreeWidgetItem *item);
    void showProgress(qint64 bytes);
    // One file of the download loop; false when the loop must stop (a cancel, a lost server).
    bool downloadEntry(QTreeWidgetItem *item, const QString &targetFolder);
    bool LoadFromFTPServer(const QString &remotePath, const QString &localPath);
    void DisableControls();
    void EnableControls();
    void setControlsEnabled(bool enabled);
    void sessionLost();
    void refusedName(const QString &name);
    void criticalBox(const QString &text);

    void drvDrive_Change(int index);
    void dirDirectory_Change(QListWidgetItem *item);
    void cboFileType_Click(int index);
    void filFiles_MouseDown(QListWidgetItem *item);
    void filFiles_DblClick(QListWidgetItem *item);
    void sldLevel_Change(int value);
    void fillDrives();
    void selectDriveOf(const QString &folder);

    std::unique_ptr<ftp::Client> m_client;
    std::unique_ptr<FileRename> m_fileRename;
    QString m_localFolder;
    QString m_pattern = QStringLiteral("*.wav");
    bool m_cancelled = false;   // Escape during a download
    bool m_stopOnClose = true;  // a close stops the audition (not the Options button's)
    int m_site = -1;          // the site entry of the connection
    bool m_connected = false;
    QString m_systemType;
    // Bytes of the file being downloaded, 0 unknown (no percentage is shown).
    long m_fileSize = 0;
};
