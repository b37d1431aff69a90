/*
 * Builds the main window's widgets, menus and timers, then wires them through the connect steps in
 * a fixed order. The constructor lays out four channel pages plus a Log tab beside a scene tab
 * widget, with a row of window buttons under both. Controls get object names, and later steps find
 * them by those names, so each build step has to run before the connect step that looks a control
 * up. `watch` records a role, channel and mode for each control and installs the form as its event
 * filter. The form registers itself with `seams()` in the constructor and removes itself in the
 * destructor.
 */
#include "mainwindow/Controls.h"
#include "mainwindow/KeyboardMap.h"
#include "mainwindow/Logging.h"
#include "mainwindow/MainForm.h"

#include "mainwindow/ScreenSize.h"

#include "core/KeyRouting.h"
#include "core/ServiceTimers.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Passes the name and caption to `named<QPushButton>` as Latin-1 strings, so callers can use plain
// string literals.
QPushButton *button(const char *name, const char *caption)
{
    return named<QPushButton>(QLatin1String(name), QLatin1String(caption));
}

// A menu entry: name and caption, or nullptr for a divider.
struct MenuItem
{
    // Object name for the action; `connectCommands` later finds the action by this name. A null
    // name makes the entry a separator.
    const char *name;
    const char *caption;
};

// The menu is created with `owner` as its Qt parent and is deleted with it. That parent also lets
// `findChild` on the owner reach menus that no member keeps. Entries are added in list order, and
// any entry whose name is null becomes a separator.
QMenu *menu(QWidget *owner, const char *name, const char *title,
            std::initializer_list<MenuItem> items)
{
    auto *m = new QMenu(QLatin1String(title), owner);
    m->setObjectName(QLatin1String(name));
    for (const MenuItem &item : items) {
        if (!item.name) {
            m->addSeparator();
            continue;
        }
        // The action's object name is what `connectCommands` matches, so it must be spelled the
        // same in both places.
        QAction *action = m->addAction(QLatin1String(item.caption));
        action->setObjectName(QLatin1String(item.name));
    }
    return m;
}

// An entry with a null name, which `menu` turns into a separator.
constexpr MenuItem kDivider{nullptr, nullptr};

} // namespace

MainForm::MainForm(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Lumora"));

    // The grid is built on `central` before that widget is handed to `setCentralWidget` further
    // down.
    auto *central = new QWidget;
    auto *grid = new QGridLayout(central);
    // Narrow edges: four channel panels and the strip share a 1024-pixel screen in either
    // language.
    grid->setContentsMargins(4, 4, 4, 4);

    // Four channel pages come first, so tab indices 0 to 3 are channel pages and index 4 is the
    // Log tab.
    m_channelTabs = named<QTabWidget>(QStringLiteral("ChannelTabs"));
    for (int page = 0; page < 4; ++page) {
        // Each tab shows the range of the eight channels on its page: page 0 gives "1 - 8" and
        // page 3 gives 3*8+1 to 3*8+8, which is "25 - 32".
        m_channelTabs->addTab(buildChannelPage(page), QString::number(page * 8 + 1)
                                                          + QStringLiteral(" - ")
                                                          + QString::number(page * 8 + 8));
    }
    m_channelTabs->addTab(buildLogPage(), QStringLiteral("Log"));
    // Events from the tab bar reach `eventFilter` under `Role::ChannelTabBar`, which is how a
    // right click there can open the page menu.
    watch(m_channelTabs->tabBar(), Role::ChannelTabBar);

    m_sceneTabs = named<QTabWidget>(QStringLiteral("SceneTabs"));
    m_sceneTabs->addTab(buildPresetPage(), QStringLiteral("Preset Control"));
    m_sceneTabs->addTab(buildStripPage(), QStringLiteral("Channel Control"));
    // Its width is what the strip needs: the channel pages take the rest.
    m_sceneTabs->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);

    grid->addWidget(m_channelTabs, 0, 0);
    grid->addWidget(m_sceneTabs, 0, 1);
    // The window buttons sit on row 1 and span both columns, under the channel tabs and the scene
    // tabs.
    grid->addWidget(buildWindowButtons(), 1, 0, 1, 2);
    // Only column 0 stretches, so any width the window gains goes to the channel pages.
    grid->setColumnStretch(0, 1);
    setCentralWidget(central);

    // Menus are built before the connect steps, and `buildMenus` itself looks up actions by name,
    // so it needs the menus to exist already.
    buildMenus();
    buildTimers();
    connectDisplays();
    connectPresetControls();
    connectMtcDisplay();
    connectAudioWindows();
    connectStripEditing();
    connectSoundListEditing();
    followOptionSettings();
    connectWindowButtons();
    connectLogPrintLayout();
    m_logging = new Logging(this);
    // Gives each channel its label once every page has been built.
    for (int c = 0; c < kChannelCount; ++c)
        LabelChannel(c);
    DisplaySoundSettings(0);
    retranslateUi();
    fitToText();
    // The map sees every key of this window before its controls.
    m_keyMap = std::make_unique<KeyboardMap>(*this);
    setKeyPolicy(this, allKeysPolicy());
    followShowEvents();
    // The form is handed to `seams()` as a `MainWindowSeam`, last of all, so it is registered only
    // once it is fully built.
    seams().install(static_cast<MainWindowSeam *>(this));
}

MainForm::~MainForm()
{
    // Installs a null seam, so the seam no longer points at a form that is being destroyed.
    seams().install(static_cast<MainWindowSeam *>(nullptr));
}

void MainForm::watch(QObject *object, Role role, int channel, PlayMode mode)
{
    // The target that `eventFilter` finds for this object, giving its role, channel and play mode.
    m_targets.insert(object, Target{role, channel, mode});
    // Installing the filter makes the form see the object's events before the object does.
    object->installEventFilter(this);
}

QWidget *MainForm::buildPresetPage()
{
    auto *page = new QWidget;
    auto *box = new QVBoxLayout(page);

    auto *frmPlaybackControl = named<QGroupBox>(QStringLiteral("frmPlaybackControl"),
                                                QStringLiteral("Global Playback Control"));
    auto *transport = new QHBoxLayout(frmPlaybackControl);
    for (QPushButton *b : {button("cmdRollbwd", "<<"), button("cmd_Play", "Play"),
                           button("cmd_Pause", "Pause"), button("cmd_Repeat", "Repeat"),
                           button("cmdRollfwd", ">>")})
        transport->addWidget(b);
    box->addWidget(frmPlaybackControl);

    auto *frmScene = named<QGroupBox>(QStringLiteral("frmScene"), QStringLiteral("Presets"));
    auto *scenes = new QGridLayout(frmScene);
    // The preset list spans all three button columns of the grid.
    scenes->addWidget(named<QListWidget>(QStringLiteral("lbx_SceneMemory")), 0, 0, 1, 3);
    scenes->addWidget(button("cmdSavePreset", "Save"), 1, 0);
    scenes->addWidget(button("cmd_AddScene", "Add"), 1, 1);
    scenes->addWidget(button("cmd_NewPlaylist", "New"), 1, 2);
    scenes->addWidget(button("cmdPreviousScene", "&Previous"), 2, 0);
    scenes->addWidget(button("cmdRecallScene", "Recall"), 2, 1);
    scenes->addWidget(button("cmdNextScene", "&Next"), 2, 2);
    // Stretch factor 1 gives this group box any spare height on the page.
    box->addWidget(frmScene, 1);

    auto *frmPlaylist = named<QGroupBox>(QStringLiteral("frmPlaylist"), QStringLiteral("Playlist"));
    auto *playlist = new QGridLayout(frmPlaylist);
    playlist->addWidget(named<QComboBox>(QStringLiteral("cmbPlaylistList")), 0, 0, 1, 3);
    playlist->addWidget(button("cmd_LoadPlaylist", "&Load"), 1, 0);
    playlist->addWidget(button("cmd_SavePlaylist", "&Save"), 1, 1);
    playlist->addWidget(button("cmd_SavePlaylistAs", "Save &as..."), 1, 2);
    box->addWidget(frmPlaylist);

    auto *frmMTC = named<QGroupBox>(QStringLiteral("frm_MTC"),
                                    QStringLiteral("MIDI Timecode Display"));
    auto *mtc = new QVBoxLayout(frmMTC);
    auto *mtcTime = named<QLabel>(QStringLiteral("pnlMTCTime"), QStringLiteral("MTC 00:00:00:00"));
    mtcTime->setAlignment(Qt::AlignCenter);
    mtc->addWidget(mtcTime);
    box->addWidget(frmMTC);

    auto *frmLogo = named<QGroupBox>(QStringLiteral("frmLogo"));
    frmLogo->setToolTip(QStringLiteral("Program Info..."));
    auto *logo = new QGridLayout(frmLogo);
    QFont logoFont(QStringLiteral("Verdana"), 18, QFont::Bold);
    // The two shadows lie under the top text, as the logo is drawn.
    const std::pair<const char *, bool> logoTexts[] = {
        {"lblLogoShadow2", true}, {"lblLogoShadow1", true}, {"lblLogoTop", false}};
    // All three labels go into grid cell (0, 0), so they overlap, and the array order sets which
    // one lies on top.
    for (const auto &[name, shadow] : logoTexts) {
        auto *text = named<QLabel>(QLatin1String(name), QStringLiteral("Lumora"));
        text->setFont(logoFont);
        text->setAlignment(Qt::AlignCenter);
        if (shadow)
            text->setStyleSheet(QStringLiteral("color: gray"));
        logo->addWidget(text, 0, 0);
    }
    logo->addWidget(named<QLabel>(QStringLiteral("lblLogoText"),
                                  QStringLiteral("Audio Playback System")), 1, 0, Qt::AlignCenter);
    box->addWidget(frmLogo);
    box->addWidget(button("cmdOverview", "Overview"));
    return page;
}

QWidget *MainForm::buildLogPage()
{
    auto *page = new QWidget;
    auto *box = new QHBoxLayout(page);
    // The table starts with no rows and seven columns, one for each header label below.
    auto *logging = named<QTableWidget>(QStringLiteral("Logging"), 0, 7);
    logging->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("Artist"),
                                        QStringLiteral("Title"), QStringLiteral("Date"),
                                        QStringLiteral("Time"), QStringLiteral("Length"),
                                        QStringLiteral("Notes")});
    box->addWidget(logging, 1);

    auto *side = new QVBoxLayout;
    auto *frmLogGrid = named<QGroupBox>(QStringLiteral("frmLogGrid"), QStringLiteral("Grid"));
    auto *gridButtons = new QVBoxLayout(frmLogGrid);
    for (QPushButton *b : {button("btnLogFont", "Font"), button("btnLogNew", "Clear"),
                           button("btnLogDeleteRow", "Delete Row")})
        gridButtons->addWidget(b);
    side->addWidget(frmLogGrid);

    auto *frmLogFile = named<QGroupBox>(QStringLiteral("frmLogFile"), QStringLiteral("File"));
    auto *fileButtons = new QVBoxLayout(frmLogFile);
    fileButtons->addWidget(button("btnLogSave", "Save"));
    fileButtons->addWidget(button("btnLogLoad", "Load"));
    side->addWidget(frmLogFile);

    auto *frmLogOptions = named<QGroupBox>(QStringLiteral("frmLogOptions"));
    auto *options = new QVBoxLayout(frmLogOptions);
    options->addWidget(named<QCheckBox>(QStringLiteral("chkLogEnable"),
                                        QStringLiteral("Enable Logging")));
    side->addWidget(frmLogOptions);

    auto *frmLogPrint = named<QGroupBox>(QStringLiteral("frmLogPrint"));
    auto *print = new QGridLayout(frmLogPrint);
    print->addWidget(button("btnLogPrint", "Print"), 0, 0, 1, 3);
    print->addWidget(named<QCheckBox>(QStringLiteral("chkLogPrintEmpty")), 1, 0, 1, 3);
    const struct {
        const char *caption;
        const char *captionText;
        const char *text;
        const char *spin;
    } margins[] = {{"lbl_TopBottom", "Top/Bottom Margins", "txtTBMargin", "updTBMargin"},
                   {"lbl_LeftRight", "Left/Right Margins", "txtLRMargin", "updLRMargin"}};
    // Rows 0 and 1 hold the Print button and the checkbox, so the margin rows begin at row 2.
    int row = 2;
    // Each entry adds a caption, a text field and a spin box limited to 0–100 with a default of
    // 10. The two entries fill rows 2 and 3.
    for (const auto &m : margins) {
        print->addWidget(named<QLabel>(QLatin1String(m.caption), QLatin1String(m.captionText)),
                         row, 0);
        print->addWidget(named<QLineEdit>(QLatin1String(m.text)), row, 1);
        auto *margin = named<QSpinBox>(QLatin1String(m.spin));
        margin->setRange(0, 100);   // millimetres
        margin->setValue(10);
        print->addWidget(margin, row, 2);
        ++row;
    }
    print->addWidget(named<QLabel>(QStringLiteral("lblLogResize"), QStringLiteral("Page width")),
                     row, 0);
    auto *pageWidth = named<QSpinBox>(QStringLiteral("updLogColWidth"));
    // Per cent of the columns' design widths; below 40 the columns cannot show their headers
    // in the log's font.
    pageWidth->setRange(40, 500);
    pageWidth->setValue(100);
    // The spin box goes in column 2 to line up with the margin spin boxes, which leaves column 1
    // of this row empty.
    print->addWidget(pageWidth, row, 2);
    side->addWidget(frmLogPrint);
    // The stretch keeps the groups at the top of the side column.
    side->addStretch();
    box->addLayout(side);
    return page;
}

QWidget *MainForm::buildWindowButtons()
{
    auto *pnlOptions = named<QWidget>(QStringLiteral("pnlOptions"));
    auto *row = new QHBoxLayout(pnlOptions);
    // With zero margins the button row lines up with the edges of the main grid.
    row->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {button("btnTouchScreen", "Touch Screen"), button("cmdTools", "Tools"),
                           button("cmdTextReader", "Text Reader"), button("cmdOptions", "Options"),
                           button("cmdHelp", "Help"), button("cmdExit", "E&xit")})
        row->addWidget(b);
    return pnlOptions;
}

void MainForm::buildMenus()
{
    // This menu is held only in a local, so just three of its entries are wired here. It remains a
    // child of the window and can be found by its object name.
    QMenu *soundListMenu = menu(this, "mnuSoundList", "Edit Soundlist",
         {{"mnuSoundListAdd", "Load sound..."}, {"mnuSoundListRemove", "Remove sound"},
          {"mnuSoundListRemoveAll", "Remove all sounds"}, {"mnuSoundListCut", "Cut sound"},
          {"mnuSoundListCopy", "Copy sound"}, {"mnuSoundListInsertBefore", "Insert sound before"},
          {"mnuSoundListInsertAfter", "Insert sound after"}, kDivider,
          {"mnuSoundListInsertNewBefore", "Insert new sound before"},
          {"mnuSoundListInsertNewAfter", "Insert new sound after"}, kDivider,
          {"mnuSetStartOffset", "Set Start Offset"},
          {"mnuRemoveStartOffset", "Remove Start Offset"}, kDivider,
          {"mnuSoundListMultiSelect", "Select multiple sounds"}, kDivider,
          {"mnuChangeSoundListFont", "Change Font"}, kDivider,
          {"mnuSoundListEditWave", "Edit Waveform"}});
    m_mnuPlayList = menu(this, "mnuPlayList", "Edit Playlist",
         {{"mnuPlayListCut", "Cut Preset"}, {"mnuPlayListCopy", "Copy Preset"},
          {"mnuPlayListInsertBefore", "Insert Preset before"},
          {"mnuPlayListInsertAfter", "Insert Preset after"}, kDivider,
          {"mnuPlayListInsertNewBefore", "Insert new Preset before"},
          {"mnuPlayListInsertNewAfter", "Insert new Preset after"}, kDivider,
          {"mnuPlayListAdd", "Add Preset"}, {"mnuPlayListSave", "Save Preset"},
          {"mnuPlayListName", "Rename Preset"}, {"mnuPlayListRemove", "Remove Preset"},
          {"mnuPlayListRemoveAll", "Remove all Preset"}, kDivider,
          {"mnuChangeSceneListFont", "Change Font"}});
    m_mnuMainTab = menu(this, "mnuMainTab", "Edit Main Tab",
                        {{"mnuRemoveSoundsFromPage", "Remove all sounds from this page"}});
    m_mnuChannelInfo = menu(this, "mnuChannelInfo", "Channel Info",
                            {{"mnuChannelInfoInput", "Input channel info"},
                             {"mnuChannelInfoColor", "Change color"}, kDivider,
                             {"mnuChannelInfoRemove", "Remove channel info"},
                             {"mnuChannelInfoColorRemove", "Remove color"}, kDivider,
                             {"mnuChannelInfoReset", "Reset all info"},
                             {"mnuChannelInfoColorReset", "Reset all colors"}});
    // The return value is not kept. Like the other menus, this one is owned by the window and can
    // be found by name.
    menu(this, "mnuTimeDisplayColors", "Time Display Colors",
         {{"mnuTimeDisplayFontColor", "Font color"},
          {"mnuTimeDisplayBackgroundColor", "Background color"}, {"mnuTimeDisplayBold", "Bold"},
          kDivider, {"mnuTimeDisplayColorReset", "Reset colors"}});

    connectCommands(m_mnuChannelInfo,
                    {{"mnuChannelInfoInput", &MainForm::mnuChannelInfoInput_Click},
                     {"mnuChannelInfoColor", &MainForm::mnuChannelInfoColor_Click},
                     {"mnuChannelInfoRemove", &MainForm::mnuChannelInfoRemove_Click},
                     {"mnuChannelInfoColorRemove", &MainForm::mnuChannelInfoColorRemove_Click},
                     {"mnuChannelInfoReset", &MainForm::mnuChannelInfoReset_Click},
                     {"mnuChannelInfoColorReset", &MainForm::mnuChannelInfoColorReset_Click}});
    // Of the sound list entries, only Add and the two "Insert new" entries are connected here.
    connectCommands(soundListMenu,
                    {{"mnuSoundListAdd", &MainForm::mnuSoundListAdd_Click},
                     {"mnuSoundListInsertNewBefore", &MainForm::mnuSoundListInsertNewBefore_Click},
                     {"mnuSoundListInsertNewAfter", &MainForm::mnuSoundListInsertNewAfter_Click}});
}

void MainForm::connectCommands(QObject *parent,
                               std::initializer_list<std::pair<const char *, Command>> commands)
{
    for (const auto &[name, command] : commands) {
        // A name with no matching child gives nullptr. `qobject_cast` then yields nullptr in both
        // branches, so the entry is left unconnected without any error.
        QObject *control = parent->findChild<QObject *>(QLatin1String(name));
        // The lambda keeps its own copy of the member-function pointer and calls it on this form
        // whenever the signal fires.
        auto run = [this, command = command] { (this->*command)(); };
        // Actions are connected through `triggered` and buttons through `clicked`. Any other kind
        // of object found by the name is skipped.
        if (auto *action = qobject_cast<QAction *>(control))
            connect(action, &QAction::triggered, this, run);
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            connect(button, &QAbstractButton::clicked, this, run);
    }
}

void MainForm::buildTimers()
{
    namedTimer(this, "LEDTimer", 20);
    namedTimer(this, "tmrCPULoad", 250);
}

void MainForm::startTimers()
{
    // The interval of 20 matches the one given to "LEDTimer" in `buildTimers`.
    m_ledTimer->start(20);
}
