/*
 * Builds and runs the program's Options window: a tree of page names on the left, in English or
 * German, and a stack of page frames on the right, of which one is shown at a time. A click on a
 * tree node, or a call to showPage, hides every frame and shows the one that node names. The Close
 * button and the window frame's close both save the settings store and the FTP sites, then check
 * the default playlist and sound paths before the window is hidden. The FTP page edits the site
 * table through a list whose items carry their table index. One window lives in g_options and is
 * created by optionsDialog; page builders registered with addOptionsPages run on it after
 * Form_Load at construction, or at once when it already exists.
 */
#include "core/Options.h"

#include "core/ConfigPaths.h"
#include "core/FtpSites.h"
#include "core/Helpers.h"
#include "core/KeyRouting.h"
#include "core/OptionsPages.h"
#include "core/ProgramState.h"
#include "core/RemoteFileBrowser.h"
#include "core/Report.h"
#include "core/SettingsStore.h"
#include "core/seams/TriggersSeam.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QFontMetrics>
#include <QPainter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include <cerrno>
#include <sys/stat.h>

namespace {

// The one Options window. QPointer turns null by itself when the window is deleted, so
// loadedOptions and addOptionsPages see an unloaded dialog as null.
QPointer<Options> g_options;

// A registered page builder under its name; registering the same name again replaces the builder
// and keeps its place in the order.
struct PageBuilder
{
    QString name;
    OptionsPageBuilder build;
};

std::vector<PageBuilder> &pageBuilders()
{
    // A function-local static, so the list exists from the first registration on, whenever that
    // comes.
    static std::vector<PageBuilder> builders;
    return builders;
}

// One node of the options tree, listed in the order the tree shows it.
struct PageNode
{
    // A name that does not depend on the language, stored in the node's Qt::UserRole data;
    // showPage finds the node by it.
    const char *key;
    // True makes the node top-level; the nodes after it hang under it until the next root.
    bool root;
    const char *english;
    const char *german;
    QFrame *Options::*frame;   // nullptr: a group node without a page
};

const std::array<PageNode, 19> &pageNodes()
{
    // Display and FTP are roots that carry a page of their own, so clicking them shows that page;
    // the other roots are groups without a page.
    static const std::array<PageNode, 19> nodes{{
        {"Program", true, "Program", "Programm", nullptr},
        {"Interface", false, "Interface", "Oberfläche", &Options::frmOptionsInterface},
        {"Playback", true, "Playback", "Wiedergabe", nullptr},
        {"Audio", false, "Audio", "Audio", &Options::frmOptionsAudio},
        {"Output Devices", false, "Output Devices", "Ausgangsgeräte",
         &Options::frmOptionsOutputDevices},
        {"Soundlist", false, "Soundlist", "Sound Liste", &Options::frmOptionsSoundlist},
        {"Playlist", false, "Playlist", "Playlist", &Options::frmOptionsPlaylist},
        {"Log", false, "Log", "Log", &Options::frmOptionsLog},
        {"Control", true, "Control", "Steuerung", nullptr},
        {"RS232Remote", false, "RS-232 Remote", "RS-232 Remote", &Options::frmOptionsRS232Remote},
        {"USBRemote", false, "USB Remote", "USB Remote", &Options::frmOptionsUSBRemote},
        {"GPIO", false, "GPI/O", "GPI/O", &Options::frmOptionsGPIO},
        {"Touchscreen", false, "Touchscreen", "Touchscreen", &Options::frmOptionsTouchscreen},
        {"MIDI", true, "MIDI", "MIDI", nullptr},
        {"MIDISetup", false, "Setup", "Einstellungen", &Options::frmOptionsMIDISetup},
        {"MIDIAssign", false, "Assign", "Zuweisung", &Options::frmOptionsMIDIAssign},
        {"MIDIMonitor", false, "Monitor", "Monitor", &Options::frmOptionsMIDIMonitor},
        {"Display", true, "Display", "Display", &Options::frmOptionsDisplayLD1},
        {"FTP", true, "FTP", "FTP", &Options::frmOptionsFTP},
    }};
    return nodes;
}

// Links a frame's object name to its Options member; the order matters because visiblePage answers
// with the first frame that is not hidden.
struct FrameSlot
{
    const char *name;
    QFrame *Options::*member;
    const char *title;   // as built; the language switch captions some of them
};

// The fifteen page frames; HideAllOptionFrames, pageFrame and visiblePage work on these only.
const FrameSlot kFrames[] = {
    {"frmOptionsInterface", &Options::frmOptionsInterface, "Interface"},
    {"frmOptionsAudio", &Options::frmOptionsAudio, "Audio"},
    {"frmOptionsOutputDevices", &Options::frmOptionsOutputDevices, "Output Devices"},
    {"frmOptionsSoundlist", &Options::frmOptionsSoundlist, "Soundlist"},
    {"frmOptionsPlaylist", &Options::frmOptionsPlaylist, "Playlist"},
    {"frmOptionsLog", &Options::frmOptionsLog, "Log"},
    {"frmOptionsTouchscreen", &Options::frmOptionsTouchscreen, "Touchscreen"},
    {"frmOptionsFTP", &Options::frmOptionsFTP, "FTP"},
    {"frmOptionsRS232Remote", &Options::frmOptionsRS232Remote, "RS-232 Remote"},
    {"frmOptionsUSBRemote", &Options::frmOptionsUSBRemote, "USB Remote"},
    {"frmOptionsGPIO", &Options::frmOptionsGPIO, "GPI/O"},
    {"frmOptionsMIDISetup", &Options::frmOptionsMIDISetup, "MIDI Setup"},
    {"frmOptionsMIDIAssign", &Options::frmOptionsMIDIAssign, "MIDI Assign"},
    {"frmOptionsMIDIMonitor", &Options::frmOptionsMIDIMonitor, "MIDI Monitor"},
    {"frmOptionsDisplayLD1", &Options::frmOptionsDisplayLD1, "LD-1 Display Setup"},
};

// Gives the widget an object name, which the findChild lookup in focusField relies on, and returns
// the same pointer so creating and naming stay one expression.
template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The GPI/O function names; entry n is function number n.
QString gpioFunctionList(bool inputs)
{
    QStringList names;
    // OFF is function 0, so channel c's play/stop is function c; the input list then goes on with
    // STOP All Channels as function kChannelCount + 1.
    names << Options::tr("OFF (no function assigned)");
    for (int c = 1; c <= kChannelCount; ++c)
        names << Options::tr("PLAY/STOP Channel ") + QString::number(c);
    if (inputs) {
        names << Options::tr("STOP All Channels") << Options::tr("Next Preset")
              << Options::tr("Previous Preset") << Options::tr("Recall Preset")
              << Options::tr("Pause Preset")
              << Options::tr("Rollback Preset")
              << Options::tr("Roll FWD Preset") << Options::tr("Continue")
              << Options::tr("Repeat")
              << Options::tr("Select next channel")
              << Options::tr("Select previous channel")
              << Options::tr("Select next sound")
              << Options::tr("Select previous sound");
    } else {
        // Outputs end with eight names F1 to F8 instead of the input commands.
        for (int f = 1; f <= 8; ++f)
            names << QStringLiteral("X-Keys F") + QString::number(f);
    }
    // Kept as one '|'-separated text, which Form_Load stores in the trigger tables.
    return names.join(QLatin1Char('|'));
}

} // namespace

void fillOptionsTree(QTreeWidget *tree, const QString &language)
{
    // The tree is hidden while it is cleared and refilled, and shown again even when the language
    // fills nothing in.
    tree->setVisible(false);
    tree->clear();
    // Only "english" and "deutsch" give node texts; any other language leaves the tree empty.
    const bool english = language == QLatin1String("english");
    if (english || language == QLatin1String("deutsch")) {
        QTreeWidgetItem *root = nullptr;
        for (const PageNode &node : pageNodes()) {
            const QString text = QString::fromUtf8(english ? node.english : node.german);
            // A node goes under the last root seen, while a root, or a node before any root,
            // becomes top-level; with the table above, Interface goes under Program and Audio to
            // Log go under Playback.
            auto *item = node.root || !root ? new QTreeWidgetItem(tree, {text})
                                            : new QTreeWidgetItem(root, {text});
            item->setData(0, Qt::UserRole, QString::fromUtf8(node.key));
            if (node.root)
                root = item;
        }
        // Every group starts open, so each page node can be seen without a click.
        tree->expandAll();
    }
    tree->setVisible(true);
}

void selectOptionsNode(int number)
{
    // Does nothing while no window is loaded; this never creates one.
    Options *options = loadedOptions();
    if (!options)
        return;
    int n = 0;
    for (QTreeWidgetItemIterator it(options->treOptions); *it; ++it) {
        // Counts from 1 over all nodes in tree order: 1 is Program, 2 Interface, 4 Audio. A number
        // below 1 or past the last node selects nothing.
        if (++n == number) {
            // Only the selection moves: setCurrentItem does not emit itemClicked, so the page
            // shown stays as it is.
            options->treOptions->setCurrentItem(*it);
            return;
        }
    }
}

OptionsPage::OptionsPage(const QString &title, QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setTitle(title);
}

void OptionsPage::setTitle(const QString &title)
{
    m_title = title;
    QFont bold = font();
    bold.setBold(true);
    // The page's layout starts below the title.
    const int line = QFontMetrics(bold).height();
    // The top margin is the bold line height plus 6, while paintEvent draws the title from y 3
    // over that height; with a 16-pixel line, the children start at 22 and 3 pixels stay free
    // below the title.
    setContentsMargins(0, line + 6, 0, 0);
    // Repaints so a new title shows at once.
    update();
}

void OptionsPage::paintEvent(QPaintEvent *event)
{
    // The frame is drawn first so that the title lies on top of it.
    QFrame::paintEvent(event);
    QPainter painter(this);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(8, 3, width() - 16, QFontMetrics(bold).height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

Options::Options(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Options"));

    treOptions = named(new QTreeWidget(this), "treOptions");
    treOptions->setHeaderHidden(true);
    treOptions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treOptions->setMaximumWidth(200);
    // itemClicked comes from mouse clicks only, so a selection moved by code (showPage,
    // selectOptionsNode) never switches pages through here.
    connect(treOptions, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *node) { treOptions_NodeClick(node); });

    // The pages lie on top of each other; HideAllOptionFrames plus one shown picks the page.
    auto *pages = new QWidget(this);
    // All frames share grid cell 0,0; the one that is visible fills the area.
    auto *stack = new QGridLayout(pages);
    stack->setContentsMargins(0, 0, 0, 0);
    for (const FrameSlot &slot : kFrames) {
        // Each page carries its title; those that follow the language are set below.
        auto *frame = named(new OptionsPage(QString::fromUtf8(slot.title), pages), slot.name);
        frame->setVisible(false);
        stack->addWidget(frame, 0, 0);
        // Fills, through the member pointer, the Options member that the slot names.
        this->*slot.member = frame;
    }
    // Interface is the first page shown; the tree selection made below matches it.
    frmOptionsInterface->setVisible(true);

    // The button named cmdSave is the Close button; its click saves before it hides the window.
    cmdSave = named(new QPushButton(QStringLiteral("&Close"), this), "cmdSave");
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });

    auto *top = new QHBoxLayout;
    top->addWidget(treOptions);
    top->addWidget(pages, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdSave);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(760, 520);

    buildInterfacePage(*this);
    buildSoundlistPage(*this);
    buildPlaylistPage(*this);
    buildLogPage(*this);
    buildTouchscreenPage(*this);
    buildFtpPage();
    // retranslateUi captions cmdSave and the FTP labels, so it must run after buildFtpPage.
    retranslateUi();
    buildRemoteBrowser();
    fillOptionsTree(treOptions, globals().Language);
    // Node texts follow the language; the page shown stays.
    settingsStore().onChanged(SettingKey::Language, this,
                              [this] { fillOptionsTree(treOptions, globals().Language); });
    // Selects the first child of Program, the Interface node, to match the frame shown above; with
    // an empty tree (a language other than the two) nothing is selected.
    if (QTreeWidgetItem *program = treOptions->topLevelItem(0); program && program->childCount())
        treOptions->setCurrentItem(program->child(0));
    // The channel keys act here as in the main window.
    setKeyPolicy(this, channelKeysPolicy());
    // The filter on the whole application lets eventFilter select the FTP fields' text when they
    // take focus.
    qApp->installEventFilter(this);
    Form_Load();
    // The higher parts' pages may use the lists Form_Load built.
    for (const PageBuilder &builder : pageBuilders())
        builder.build(*this);
}

Options::~Options() = default;

void Options::Form_Load()
{
    // Each note name is followed by '|', the last one too, unlike channelList, which is joined.
    QStringList notes = seams().triggers().FillMidiNoteNames(true);
    noteList.clear();
    for (const QString &name : notes)
        noteList += name + QLatin1Char('|');
    QStringList channels;
    // Gives "1|2|...|16".
    for (int c = 1; c <= 16; ++c)
        channels << QString::number(c);
    channelList = channels.join(QLatin1Char('|'));
    directionList = QStringLiteral("IN|OUT|OFF");

    TriggerTables &t = globals().triggers;
    // The GPI/O lists go into the shared trigger tables, not into the dialog, so they are read
    // from there.
    t.GPIFunctionList = gpioFunctionList(true);
    t.GPOFunctionList = gpioFunctionList(false);

    // Duration k is k seconds; the blank is where a sign would stand.
    durationList = QStringLiteral("Hold");
    // Gives "Hold| 1| 2|...| 180": index 3 reads " 3".
    for (int k = 1; k <= 180; ++k)
        durationList += QStringLiteral("| ") + QString::number(k);
    // Index 0 is Hold, followed by eleven fixed values.
    intervalList = QStringLiteral("Hold|50|100|250|500|750|1000|1500|2000|3000|4000|5000");
}

QFrame *Options::pageFrame(const QString &name) const
{
    // Compares with the slot's name; any name that is not among the fifteen frames gives null.
    for (const FrameSlot &slot : kFrames) {
        if (name == QLatin1String(slot.name))
            return this->*slot.member;
    }
    return nullptr;
}

QFrame *Options::visiblePage() const
{
    for (const FrameSlot &slot : kFrames) {
        // isHidden reads the frame's own flag, so the answer holds while the window itself is
        // hidden; with every frame hidden the result is null.
        if (!(this->*slot.member)->isHidden())
            return this->*slot.member;
    }
    return nullptr;
}

void Options::HideAllOptionFrames()
{
    // No page shows after this until one is made visible.
    for (const FrameSlot &slot : kFrames)
        (this->*slot.member)->setVisible(false);
}

bool Options::SaveRegistrySettings()
{
    // Passes through to the store, which reports its own failures.
    return settingsStore().SaveRegistrySettings();
}

void Options::treOptions_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString text = node->text(0);
    // Group texts in both languages, MIDI being the same in both; clicking a group keeps the page
    // that is shown.
    static const QStringList groups{QStringLiteral("Program"), QStringLiteral("Programm"),
                                    QStringLiteral("Playback"), QStringLiteral("Wiedergabe"),
                                    QStringLiteral("Control"), QStringLiteral("Steuerung"),
                                    QStringLiteral("MIDI")};
    if (groups.contains(text))
        return;
    HideAllOptionFrames();
    // Matches by text, not by key: the text of a page node in either language picks its frame. A
    // text that matches no page leaves every frame hidden.
    for (const PageNode &page : pageNodes()) {
        if (page.frame && (text == QString::fromUtf8(page.english)
                           || text == QString::fromUtf8(page.german))) {
            (this->*page.frame)->setVisible(true);
            return;
        }
    }
}

void Options::showPage(QFrame *page)
{
    // A null page does nothing.
    if (!page)
        return;
    HideAllOptionFrames();
    page->setVisible(true);
    // Finds the node whose frame member is the page, then the tree item with that key. A page
    // without a node leaves the tree selection as it was, and setCurrentItem emits no itemClicked,
    // so this never comes back through treOptions_NodeClick.
    for (const PageNode &node : pageNodes()) {
        if (!node.frame || this->*node.frame != page)
            continue;
        const QString key = QString::fromUtf8(node.key);
        for (QTreeWidgetItemIterator it(treOptions); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == key) {
                treOptions->setCurrentItem(*it);
                return;
            }
        }
    }
}

namespace {

// Why a path of the close cannot even be looked up: 52 for a share or drive that does not
// answer (or refuses us), 53 for a text that cannot name a file; nothing when it can be
// looked up, whether it exists or not.
std::optional<RunError> pathLookupError(const QString &path)
{
    struct stat info {};
    // A path that stat can look up counts as usable here.
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return std::nullopt;
    // ENOENT, a path that simply does not exist, is not listed and falls to default; FileExists
    // and DirExists judge existence later in cmdSave_Click.
    switch (errno) {
    case EACCES:
    case EIO:
    case ENOTCONN:
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ETIMEDOUT:
    case ENODEV:
    case ENXIO:
        return RunError{52, QStringLiteral("Bad file name or number")};
    case ENAMETOOLONG:
    case ENOTDIR:
    case ELOOP:
    case EINVAL:
    case EILSEQ:
        return RunError{53, QStringLiteral("File not found")};
    default:
        return std::nullopt;
    }
}

void showPathLookupError(const RunError &error, const QString &path, QWidget *owner)
{
    QString text = Options::tr("Following Error has occured: ") + error.description
                   + QStringLiteral("\r\n");
    // Error 52 gets the network wording and any other number the wrong-path wording; only the two
    // errors from pathLookupError reach here.
    if (error.number == 52) {
        text += Options::tr("Network Path/Drive [ ") + path
                + Options::tr(" ] is not accessible!");
    } else {
        text += Options::tr("The Pathname [ ") + path + Options::tr(" ] is wrong!");
    }
    ui::message(text, Options::tr("Error"), ui::Icon::Critical, ui::Buttons::Ok, owner);
}

} // namespace

bool Options::askAboutPath(QFrame *page, const QString &title, const QString &path,
                           const QString &problem, bool retryOffered)
{
    // Shows the page the path belongs to first, so the message stands over its field.
    showPage(page);
    const ui::Answer answer =
        ui::message(path + QStringLiteral("\r\n") + problem, title, ui::Icon::Critical,
                    retryOffered ? ui::Buttons::RetryCancel : ui::Buttons::Ok, this);
    // True only when Retry was offered and chosen; with only OK it is always false.
    return retryOffered && answer == ui::Answer::Retry;
}

void Options::focusField(const QString &name)
{
    // The field belongs to its page; the dialog only points the operator at it.
    if (auto *field = findChild<QLineEdit *>(name)) {
        // The whole text is selected so that typing replaces it; a name with no QLineEdit child
        // does nothing.
        field->selectAll();
        field->setFocus();
    }
}

// Returns true when the window was hidden, either after every check passed or because a path lay
// on an unreachable share; false keeps it open. The order is settings store, FTP sites, then
// playlist file, playlist folder and sound folder, each checked and then written, so a stop at one
// path leaves those before it written.
bool Options::cmdSave_Click()
{
    SettingsStore &store = settingsStore();
    ProgramState &g = globals();
    // The store has said why; the dialog stays open with the settings as they are.
    if (!SaveRegistrySettings())
        return false;
    // The failure was reported; the dialog stays open with the sites as they are.
    if (!Save_FTP_Data())
        return false;

    // A path that cannot even be looked up ends the close: on an unreachable share the dialog
    // is hidden, with a wrong path it stays open. Nothing behind it is stored.
    std::optional<bool> lookupFailed;
    // An empty path is never unusable. lookupFailed is set before true is returned, so the
    // *lookupFailed read after each call always has a value; it is true for error 52, which also
    // hides the window.
    const auto unusable = [&](const QString &path) {
        const std::optional<RunError> error =
            path.isEmpty() ? std::nullopt : pathLookupError(path);
        if (!error)
            return false;
        showPathLookupError(*error, path, this);
        lookupFailed = error->number == 52;
        if (*lookupFailed)
            hide();
        return true;
    };

    const QString playlist = store.text(SettingKey::DefaultPlayList);
    // True for error 52 with the window hidden, false for 53 with the window open.
    if (unusable(playlist))
        return *lookupFailed;
    // Retry keeps the dialog on the Playlist page with the field focused; Cancel clears the key,
    // so a missing "C:\lists\show.lst" is written as empty.
    if (!playlist.isEmpty() && !FileExists(playlist)) {
        if (askAboutPath(frmOptionsPlaylist, Options::tr("Default Playlist File"),
                         playlist, Options::tr("File does not exist!"),
                         true)) {
            focusField(QStringLiteral("txtDefaultPlayList"));
            return false;
        }
        store.setText(SettingKey::DefaultPlayList, QString());
    }
    store.writeKey(SettingKey::DefaultPlayList);

    const QString playlistFolder = store.text(SettingKey::DefaultPlayListDir);
    if (unusable(playlistFolder))
        return *lookupFailed;
    if (!playlistFolder.isEmpty() && !DirExists(playlistFolder)) {
        if (askAboutPath(frmOptionsPlaylist,
                         Options::tr("Default Playlist Directory"),
                         playlistFolder,
                         Options::tr("is not a valid pathname!"), true)) {
            focusField(QStringLiteral("txtDefaultPlayListDir"));
            return false;
        }
        store.setText(SettingKey::DefaultPlayListDir, QString());
    }
    store.writeKey(SettingKey::DefaultPlayListDir);
    // ProgramState takes the folder just written, passed through AddBackslash; after a Cancel that
    // folder is the emptied key.
    g.PlaylistFolder = AddBackslash(store.text(SettingKey::DefaultPlayListDir));

    const QString soundFolder = store.text(SettingKey::DefaultSoundPath);
    if (unusable(soundFolder))
        return *lookupFailed;
    if (!soundFolder.isEmpty() && !DirExists(soundFolder)) {
        // Unlike the playlist paths, no Retry is offered and the key is not cleared: a missing
        // sound folder always keeps the dialog open on the Soundlist page.
        askAboutPath(frmOptionsSoundlist, Options::tr("Default Sound Directory"),
                     soundFolder, Options::tr("is not a valid pathname!"),
                     false);
        focusField(QStringLiteral("txtDefaultSoundPath"));
        return false;
    }
    store.writeKey(SettingKey::DefaultSoundPath);
    // An empty default leaves SoundFolder[0] as it was, and the loop below then compares with that
    // older value.
    if (!soundFolder.isEmpty())
        g.SoundFolder[0] = soundFolder;

    // The first per-drive start folder that is the same, on the same drive, or unused follows
    // the new default.
    for (int i = 1; i <= 10; ++i) {
        // Example: [1] "D:\a" and [2] "" with a new default "C:\s" that sameDrive puts on another
        // drive: [1] stays and [2] becomes "C:\s". When none of entries 1 to 10 fits, nothing
        // changes.
        if (g.SoundFolder[i] == g.SoundFolder[0])
            break;
        if (g.SoundFolder[i].isEmpty() || sameDrive(g.SoundFolder[i], g.SoundFolder[0])) {
            g.SoundFolder[i] = g.SoundFolder[0];
            break;
        }
    }
    // Hidden, not deleted: the window and its state stay loaded for optionsDialog.
    hide();
    return true;
}

void Options::closeEvent(QCloseEvent *event)
{
    // Closing by the window frame is the close button: the dialog stays loaded.
    event->ignore();
    // When cmdSave_Click stops at a path, the window stays open, just as with the button.
    cmdSave_Click();
}

bool Options::event(QEvent *event)
{
    // Qt sends LanguageChange when a translator is installed or removed; the texts are redone
    // before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    return QWidget::event(event);
}

void Options::retranslateUi()
{
    setWindowTitle(tr("Program Options"));
    // Set again because tr may now give another language.
    cmdSave->setText(tr("&Close"));
    // The page frames of the other pages keep their titles in both languages.
    setCaptions(*this, {{"frmOptionsInterface", tr("Interface")},
                        {"frmOptionsOutputDevices", tr("Output Devices")},
                        {"frmOptionsSoundlist", tr("Sound List")},
                        {"frmOptionsMIDISetup", tr("MIDI Setup")},
                        {"frmOptionsMIDIAssign", tr("MIDI Assign")},
                        {"frmOptionsDisplayLD1", tr("LD-1 Display Setup")},
                        // FTP page
                        {"lblFTPList", tr("FTP List")},
                        {"lblDefaultAdress", tr("Adress:")},
                        {"lblDefaultUsername", tr("Username:")},
                        {"lblDefaultPassword", tr("Password:")},
                        {"lblDefaultDirectory", tr("Directory:")},
                        {"btnNew", tr("New entry")},
                        {"btnSave", tr("Save entry")},
                        {"btnDelete", tr("Delete entry")}});
    // The one tool tip of the dialog; the off switch leaves it as it is.
    if (settingsStore().flag(SettingKey::ToolTips))
        cmdSave->setToolTip(tr("Save all settings and close the dialog"));
}

bool Options::eventFilter(QObject *watched, QEvent *event)
{
    // Sees every event of the program: the cheap test first.
    if (event->type() != QEvent::FocusIn)
        return false;
    // A FocusIn on one of the five FTP fields queues selectAll, so the selection is made after the
    // event in hand has finished.
    for (QLineEdit *field :
         {txtFTPName, txtFTPAdress, txtFTPUsername, txtFTPPassword, txtFTPDirectory}) {
        if (field == watched)
            QMetaObject::invokeMethod(field, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return false;
}

// ---- FTP page -------------------------------------------------------------------------------

void Options::buildFtpPage()
{
    // Every widget of the page has frmOptionsFTP as its parent.
    lbxFTPList = named(new QListWidget(frmOptionsFTP), "lbxFTPList");
    const auto field = [this](const char *name, int maxLength) {
        auto *edit = named(new QLineEdit(frmOptionsFTP), name);
        edit->setMaxLength(maxLength);
        return edit;
    };
    // Name, user, password and directory allow 30 characters; longer input is refused.
    txtFTPName = field("txtFTPName", 30);
    // Host names, not only dotted addresses.
    txtFTPAdress = field("txtFTPAdress", 255);
    txtFTPUsername = field("txtFTPUsername", 30);
    txtFTPPassword = field("txtFTPPassword", 30);
    txtFTPPassword->setEchoMode(QLineEdit::Password);
    txtFTPDirectory = field("txtFTPDirectory", 30);
    // These button texts are English; retranslateUi captions them again.
    btnNew = named(new QPushButton(QStringLiteral("New entry"), frmOptionsFTP), "btnNew");
    btnSave = named(new QPushButton(QStringLiteral("Save entry"), frmOptionsFTP), "btnSave");
    btnDelete = named(new QPushButton(QStringLiteral("Delete entry"), frmOptionsFTP), "btnDelete");

    const auto label = [this](const char *name, const char *text) {
        return named(new QLabel(QString::fromUtf8(text), frmOptionsFTP), name);
    };
    auto *fields = new QFormLayout;
    fields->addRow(label("lblFTPName", "Name:"), txtFTPName);
    fields->addRow(label("lblDefaultAdress", "Adress:"), txtFTPAdress);
    fields->addRow(label("lblDefaultUsername", "Username:"), txtFTPUsername);
    fields->addRow(label("lblDefaultPassword", "Password:"), txtFTPPassword);
    fields->addRow(label("lblDefaultDirectory", "Directory:"), txtFTPDirectory);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnNew);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnDelete);
    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addLayout(buttons);
    right->addStretch(1);
    auto *list = new QVBoxLayout;
    list->addWidget(label("lblFTPList", "FTP List:"));
    list->addWidget(lbxFTPList, 1);
    auto *layout = new QHBoxLayout(frmOptionsFTP);
    layout->addLayout(list, 1);
    layout->addLayout(right, 2);

    // Connected before fillFtpList, so the first row chosen there fills the fields.
    connect(lbxFTPList, &QListWidget::currentRowChanged, this, [this] { lbxFTPList_Click(); });
    connect(btnNew, &QPushButton::clicked, this, [this] { btnNew_Click(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSave_Click(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDelete_Click(); });
    fillFtpList();
}

int Options::ftpEntryAt(int position) const
{
    const QListWidgetItem *item = lbxFTPList->item(position);
    // Maps a row to its table index through Qt::UserRole; a row that does not exist, such as -1,
    // gives -1.
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void Options::fillFtpList()
{
    lbxFTPList->clear();
    // Only the entries listedFtpEntries gives are shown, each with its table index, so a row
    // number and its table index can differ.
    for (int entry : listedFtpEntries()) {
        auto *item = new QListWidgetItem(ftpSites().FTPName[entry], lbxFTPList);
        item->setData(Qt::UserRole, entry);
    }
    // Selecting row 0 fires currentRowChanged, which fills the fields; an empty list leaves them
    // as they are.
    if (lbxFTPList->count() > 0)
        lbxFTPList->setCurrentRow(0);
}

void Options::selectFtpEntry(int entry)
{
    // A table index that is not listed leaves the selection unchanged.
    for (int row = 0; row < lbxFTPList->count(); ++row) {
        if (ftpEntryAt(row) == entry) {
            lbxFTPList->setCurrentRow(row);
            return;
        }
    }
}

void Options::showFtpFields(int entry)
{
    const FtpSiteList &g = ftpSites();
    // An entry out of range, such as -1, clears the four fields; the caller sets the name field
    // from the item text.
    const bool valid = entry >= 0 && entry < kFtpSites;
    txtFTPAdress->setText(valid ? g.FTPAddress[entry] : QString());
    txtFTPUsername->setText(valid ? g.FTPUser[entry] : QString());
    txtFTPPassword->setText(valid ? g.FTPPassword[entry] : QString());
    txtFTPDirectory->setText(valid ? g.FTPDirectory[entry] : QString());
}

void Options::lbxFTPList_Click()
{
    const QListWidgetItem *item = lbxFTPList->currentItem();
    if (!item)
        return;
    txtFTPName->setText(item->text());
    showFtpFields(item->data(Qt::UserRole).toInt());
}

void Options::btnNew_Click()
{
    // A full list refuses a new entry and shows a message.
    if (lbxFTPList->count() >= kFtpSites) {
        ui::message(Options::tr("FTP List full.") + QLatin1Char(' ')
                        + QString::number(kFtpSites)
                        + Options::tr(" entries used!"),
                    Options::tr("List Error"), ui::Icon::Critical, ui::Buttons::Ok, this);
        return;
    }
    // A free entry: not listed, and preferably holding nothing at all.
    QVector<bool> taken(kFtpSites, false);
    for (int row = 0; row < lbxFTPList->count(); ++row)
        taken[ftpEntryAt(row)] = true;
    const FtpSiteList &g = ftpSites();
    int entry = -1;
    // The first loop wants an unlisted entry whose five fields are all empty, the second takes any
    // unlisted one: with indexes 0 and 2 listed, 1 holding old data and 3 empty, entry 3 is
    // picked.
    for (int i = 0; i < kFtpSites && entry < 0; ++i) {
        if (!taken[i] && g.FTPName[i].isEmpty() && g.FTPAddress[i].isEmpty()
            && g.FTPUser[i].isEmpty() && g.FTPPassword[i].isEmpty() && g.FTPDirectory[i].isEmpty())
            entry = i;
    }
    for (int i = 0; i < kFtpSites && entry < 0; ++i) {
        if (!taken[i])
            entry = i;
    }
    // Only the item is added, and the table changes only on Save entry. Selecting the item runs
    // lbxFTPList_Click, which puts "New Entry" and that entry's fields into the fields.
    auto *item = new QListWidgetItem(QStringLiteral("New Entry"), lbxFTPList);
    item->setData(Qt::UserRole, entry);
    lbxFTPList->setCurrentItem(item);
    // The FocusIn makes eventFilter select the name text, so typing replaces "New Entry".
    txtFTPName->setFocus();
}

void Options::btnSave_Click()
{
    QListWidgetItem *item = lbxFTPList->currentItem();
    if (!item)
        return;
    // The five fields go into the table index the item carries, and the item caption follows the
    // new name.
    const int entry = item->data(Qt::UserRole).toInt();
    CHECK_OR(entry >= 0 && entry < kFtpSites, return);
    FtpSiteList &g = ftpSites();
    g.FTPAddress[entry] = txtFTPAdress->text();
    g.FTPDirectory[entry] = txtFTPDirectory->text();
    g.FTPName[entry] = txtFTPName->text();
    g.FTPPassword[entry] = txtFTPPassword->text();
    g.FTPUser[entry] = txtFTPUsername->text();
    item->setText(txtFTPName->text());
}

void Options::btnDelete_Click()
{
    // -1 when no row is selected.
    const int row = lbxFTPList->currentRow();
    if (row < 0)
        return;
    const int entry = ftpEntryAt(row);
    CHECK_OR(entry >= 0 && entry < kFtpSites, return);
    {
        // Signals are blocked while the item goes, so currentRowChanged does not fill the fields
        // from a neighbouring row halfway through the delete.
        const QSignalBlocker quiet(lbxFTPList);
        delete lbxFTPList->takeItem(row);
    }
    // The entries after it move down one, so the file stays without a hole.
    FtpSiteList &g = ftpSites();
    // Deleting entry 2 moves 3 to 2, 4 to 3 and so on; the last entry is emptied below.
    for (int i = entry; i < kFtpSites - 1; ++i) {
        g.FTPName[i] = g.FTPName[i + 1];
        g.FTPAddress[i] = g.FTPAddress[i + 1];
        g.FTPUser[i] = g.FTPUser[i + 1];
        g.FTPPassword[i] = g.FTPPassword[i + 1];
        g.FTPDirectory[i] = g.FTPDirectory[i + 1];
    }
    for (QString *field : {&g.FTPName[kFtpSites - 1], &g.FTPAddress[kFtpSites - 1],
                           &g.FTPUser[kFtpSites - 1], &g.FTPPassword[kFtpSites - 1],
                           &g.FTPDirectory[kFtpSites - 1]})
        field->clear();
    // List items keep pointing at their data: an item that held 5 now holds 4, and items below the
    // deleted entry keep theirs.
    for (int r = 0; r < lbxFTPList->count(); ++r) {
        const int e = ftpEntryAt(r);
        if (e > entry)
            lbxFTPList->item(r)->setData(Qt::UserRole, e - 1);
    }
    // With the list empty, the name and the other fields are cleared.
    if (lbxFTPList->count() == 0) {
        txtFTPName->clear();
        showFtpFields(-1);
        return;
    }
    const QSignalBlocker quiet(lbxFTPList);
    // Selects the row that took the deleted one's place, or the new last row: deleting row 2 of 3
    // selects row 1. Signals are blocked, so the explicit call fills the fields once.
    lbxFTPList->setCurrentRow(qMin(row, lbxFTPList->count() - 1));
    lbxFTPList_Click();
}

// ---- Shared file browser of the panels --------------------------------------------------------

void Options::buildRemoteBrowser()
{
    // The browser sits on the Soundlist page and starts hidden.
    SSFrame3 = named(new QFrame(frmOptionsSoundlist), "SSFrame3");
    SSFrame3->setVisible(false);
    lbxRemoteDrive = named(new QComboBox(SSFrame3), "lbxRemoteDrive");
    lbxRemoteDir = named(new QListWidget(SSFrame3), "lbxRemoteDir");
    lbxRemoteFiles = named(new QListWidget(SSFrame3), "lbxRemoteFiles");
    RemoteFileBrowser &browser = remoteFileBrowser();
    // Any change in the shared browser refills the three lists.
    connect(&browser, &RemoteFileBrowser::changed, this, [this] { showRemoteBrowser(); });
    // activated comes only from the operator's choice, so refilling the list in showRemoteBrowser
    // never feeds back into the browser.
    connect(lbxRemoteDrive, &QComboBox::activated, this, [this](int index) {
        remoteFileBrowser().lbxRemoteDrive_Change(lbxRemoteDrive->itemText(index));
    });
    connect(lbxRemoteDir, &QListWidget::itemActivated, this, [](QListWidgetItem *item) {
        RemoteFileBrowser &b = remoteFileBrowser();
        // The subfolder path is the browser's folder, passed through AddBackslash, followed by the
        // item text.
        b.lbxRemoteDir_Change(AddBackslash(b.folder()) + item->text());
    });
    showRemoteBrowser();
}

void Options::showRemoteBrowser()
{
    const RemoteFileBrowser &browser = remoteFileBrowser();
    // The drive list's signals are blocked while it is refilled and its current text is set.
    const QSignalBlocker quiet(lbxRemoteDrive);
    lbxRemoteDrive->clear();
    lbxRemoteDrive->addItems(browser.drives());
    lbxRemoteDrive->setCurrentText(browser.drive());
    lbxRemoteDir->clear();
    lbxRemoteDir->addItems(browser.subfolders());
    lbxRemoteDir->setToolTip(browser.folder());
    lbxRemoteFiles->clear();
    lbxRemoteFiles->addItems(browser.files());
    lbxRemoteFiles->setCurrentRow(browser.fileIndex());
}

void addOptionsPages(const QString &name, OptionsPageBuilder builder)
{
    std::vector<PageBuilder> &builders = pageBuilders();
    const auto same = std::find_if(builders.begin(), builders.end(),
                                   [&](const PageBuilder &b) { return b.name == name; });
    // A name that is already registered gets the new builder in place.
    if (same != builders.end())
        same->build = builder;
    else
        builders.push_back({name, builder});
    // With the window loaded the builder runs on it at once; otherwise it runs at the next
    // construction, after Form_Load.
    if (g_options)
        builder(*g_options);
}

Options *optionsDialog()
{
    // Created on the first call, with no parent, as a window of its own; after unloadOptions the
    // next call builds a new one.
    if (!g_options)
        g_options = new Options;
    return g_options;
}

Options *loadedOptions()
{
    // Null when the window was never created or has been deleted; never creates one.
    return g_options;
}

void unloadOptions()
{
    // Deleting when no window exists does nothing; after a delete the QPointer reads null.
    delete g_options;
}
