#pragma once

#include <QFrame>
#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// A page frame of the settings dialog: a plain frame whose title stands above its controls,
// captioned through the "title" property like a group box.
class OptionsPage final : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    OptionsPage(const QString &title, QWidget *parent);

    QString title() const { return m_title; }
    void setTitle(const QString &title);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};

// The settings dialog: a page tree, one page frame shown at a time, and the close button. The
// values its pages show and edit live in the settings store (settingsStore()); the pages bind
// their controls to it. Created on first use, hidden (never destroyed) when closed, so every
// close saves and it reopens on the page it showed. UI thread only.
class Options final : public QWidget
{
    Q_OBJECT
public:
    explicit Options(QWidget *parent = nullptr);
    ~Options() override;

    // Hides every page frame; the caller then shows one and marks its node.
    void HideAllOptionFrames();
    // The settings of the dialog to the store's file, with the MIDI rows into the preset.
    bool SaveRegistrySettings();
    // Switches to the page of the node's text; group nodes keep the page shown.
    void treOptions_NodeClick(QTreeWidgetItem *node);
    // Shows one page frame (a member such as frmOptionsFTP), its node marked in the tree.
    void showPage(QFrame *page);
    // The close button and the close box: saves, checks the default playlist, playlist
    // folder and sound folder, and hides the dialog. False when it stays open.
    bool cmdSave_Click();
    // The title and the close button's tool tip in the language in force.
    void retranslateUi();

    // A page frame by its name ("frmOptionsAudio" ...), nullptr when there is none.
    QFrame *pageFrame(const QString &name) const;
    // The page frame shown, nullptr when none is.
    QFrame *visiblePage() const;

    // FTP page. A list position stands for the entry in its item's data, so an entry without
    // a name (kept, not listed) shifts nothing.
    void fillFtpList();                 // from the entries, selecting the first
    void selectFtpEntry(int entry);     // the FTP window passes its selection on
    int ftpEntryAt(int position) const; // -1 when there is no such item
    void lbxFTPList_Click();
    void btnNew_Click();
    void btnSave_Click();
    void btnDelete_Click();

    // The lists built when the dialog is created, for the pages that use them: MIDI notes
    // (each name followed by "|"), MIDI channels, GPI/O directions, output durations and
    // output intervals.
    QString noteList;
    QString channelList;
    QString directionList;
    QString durationList;
    QString intervalList;

    QTreeWidget *treOptions = nullptr;
    QPushButton *cmdSave = nullptr;

    QFrame *frmOptionsInterface = nullptr;
    QFrame *frmOptionsAudio = nullptr;
    QFrame *frmOptionsOutputDevices = nullptr;
    QFrame *frmOptionsSoundlist = nullptr;
    QFrame *frmOptionsPlaylist = nullptr;
    QFrame *frmOptionsLog = nullptr;
    QFrame *frmOptionsTouchscreen = nullptr;
    QFrame *frmOptionsFTP = nullptr;
    QFrame *frmOptionsRS232Remote = nullptr;
    QFrame *frmOptionsUSBRemote = nullptr;
    QFrame *frmOptionsGPIO = nullptr;
    QFrame *frmOptionsMIDISetup = nullptr;
    QFrame *frmOptionsMIDIAssign = nullptr;
    QFrame *frmOptionsMIDIMonitor = nullptr;
    QFrame *frmOptionsDisplayLD1 = nullptr;

    QListWidget *lbxFTPList = nullptr;
    QLineEdit *txtFTPName = nullptr;
    QLineEdit *txtFTPAdress = nullptr;
    QLineEdit *txtFTPUsername = nullptr;
    QLineEdit *txtFTPPassword = nullptr;
    QLineEdit *txtFTPDirectory = nullptr;
    QPushButton *btnNew = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnDelete = nullptr;

    // The hidden file browser shared by the panels (remoteFileBrowser() holds its state).
    QFrame *SSFrame3 = nullptr;
    QComboBox *lbxRemoteDrive = nullptr;
    QListWidget *lbxRemoteDir = nullptr;
    QListWidget *lbxRemoteFiles = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void buildFtpPage();
    void buildRemoteBrowser();
    void showRemoteBrowser();
    void showFtpFields(int entry);
    // One failed path check of the close: the page shown, the question asked.
    bool askAboutPath(QFrame *page, const QString &title, const QString &path,
                      const QString &problem, bool retryOffered);
    void focusField(const QString &name);
};

// The dialog, created on first use.
Options *optionsDialog();
// The dialog when it exists, else nullptr.
Options *loadedOptions();
// Destroys the dialog (program end, tests).
void unloadOptions();

// The parts above the core fill their own pages: a builder finds its frame with pageFrame()
// and binds its controls to the store. Builders run, in the order added, when the dialog is
// built, after the core's pages and before the settings load reaches them; one added while the
// dialog exists runs on it at once. Adding under a name already taken replaces that builder.
using OptionsPageBuilder = std::function<void(Options &)>;
void addOptionsPages(const QString &name, OptionsPageBuilder builder);

// The page tree's nodes in the language ("english" or "deutsch"; any other gives none), all
// expanded; node keys in Qt::UserRole.
void fillOptionsTree(QTreeWidget *tree, const QString &language);
// Marks node `number` of the loaded dialog's tree (from 1, in the order the nodes were added)
// as the selected node, without the click that would show its page.
void selectOptionsNode(int number);
