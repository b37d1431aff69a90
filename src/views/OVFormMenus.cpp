// The overview window around its grid: the menus, the keys, the window's place and its close.

#include "views/OVForm.h"

#include "views/ColumnFitter.h"
#include "views/OverviewColumns.h"
#include "views/OverviewModel.h"

#include "audio/ChannelControls.h"
#include "audio/StartOffsets.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/InputCodes.h"
#include "core/Options.h"
#include "core/OverviewLayoutState.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/TriggersSeam.h"
#include "platform/ui/UiService.h"
#include "presets/OverviewLayoutBlock.h"
#include "presets/PlaylistCommands.h"
#include "presets/PlaylistText.h"
#include "presets/PresetListCommands.h"
#include "presets/SceneMemory.h"
#include "presets/SoundListCommands.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>

#include <optional>

namespace {

// The View menu's column items in the order of the logical columns; their captions are the
// same in both languages.
struct ColumnItem
{
    // The action's object name, by which retranslateMenus finds captions and the item can be
    // looked up.
    const char *name;
    const char *caption;
};
// Entry k drives logical column k: its item hides and shows section k and is stored as
// m_columnItems[k], so the order must match the logical columns.
constexpr ColumnItem kColumnItems[kOverviewColumns] = {
    {"mnuOverviewSound", "Sound"},           {"mnuOverviewDuration", "Duration"},
    {"mnuOverviewPosition", "Position"},     {"mnuOverviewOutput", "Output"},
    {"mnuOverviewRestart", "Restart"},       {"mnuOverviewLoop", "Loop"},
    {"mnuOverviewPause", "Pause"},           {"mnuOverviewHold", "Hold"},
    {"mnuOverviewJump", "Jump"},             {"mnuOverviewRLBF", "RLB/F"},
    {"mnuOverviewAutostart", "Auto"},        {"mnuOverviewPlayGroup", "Play Group"},
    {"mnuOverviewStopGroup", "Stop Group"},  {"mnuOverviewVolume", "Volume"},
    {"mnuOverviewPan", "Pan"},               {"mnuOverviewVariSpeed", "VariSpeed"},
    {"mnuOverviewStartOffset", "Start Offset"}, {"mnuOverviewEndOffset", "End Offset"},
    {"mnuOverviewMTCStart", "MTC Start"},    {"mnuOverviewMTCStop", "MTC Stop"},
    {"mnuOverviewMIDIINNOTE", "MIDI IN"},    {"mnuOverviewMIDIOUTNOTE", "MIDI OUT"},
    {"mnuOverviewGPILine", "GPI/O IN"},      {"mnuOverviewGPOLine", "GPI/O OUT"},
    {"mnuOverviewPlayButton", "PLAY"},       {"mnuOverviewPauseButton", "PAUSE"},
    {"mnuOverviewStopButton", "STOP"},       {"mnuOverviewRewindButton", "REW"},
    {"mnuOverviewForwardButton", "FWD"},     {"mnuOverviewInfo", "Info"}};

// The four place values, in the order they are read and written.
const char *const kPlaceKeys[] = {"OverviewTop", "OverviewHeight", "OverviewLeft",
                                  "OverviewWidth"};

// A stored place value in twips: "." or "," as decimal point; nothing when it is no number.
std::optional<double> placeValue(const QString &text)
{
    // Either decimal mark is taken, e.g. " 1234,5 " reads as 1234.5; infinite values and those
    // beyond 1e8 in size count as no number.
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e8)
        return std::nullopt;
    return value;
}

// The main window is found among the top-level widgets by its object name; without it the result
// is null and the window's own geometry serves as fallback.
QWidget *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("MainForm"))
            return w;
    }
    return nullptr;
}

} // namespace

// Items start without text; their captions come by object name from retranslateMenus. An empty
// action leaves the connecting to the caller.
QAction *OVForm::addItem(QMenu *menu, const char *name, std::function<void()> action)
{
    auto *item = menu->addAction(QString());
    item->setObjectName(QString::fromUtf8(name));
    if (action)
        connect(item, &QAction::triggered, this, [action = std::move(action)] { action(); });
    return item;
}

void OVForm::buildMenus()
{
    QMenuBar *bar = menuBar();
    // The menu and its title action both carry the name, and each menu hides the selectors when it
    // opens.
    const auto menu = [this, bar](const char *name) {
        QMenu *m = bar->addMenu(QString());
        m->setObjectName(QString::fromUtf8(name));
        m->menuAction()->setObjectName(QString::fromUtf8(name));
        // Opening any of the menus takes the selectors off the cells.
        connect(m, &QMenu::aboutToShow, this, [this] { HideAllSelectors(); });
        return m;
    };
    const auto divider = [](QMenu *m, const char *name) {
        m->addSeparator()->setObjectName(QString::fromUtf8(name));
    };

    QMenu *file = menu("mnuFile");
    addItem(file, "mnuLoadPlaylist", [] { loadPlaylistFromDialog(); });
    addItem(file, "mnuSavePlaylist", [] { savePlaylistCommand(); });
    addItem(file, "mnuSavePlaylistAs", [] {
        // MIDI input is paused for the lambda's scope; the scene is stored under the selected
        // preset before the playlist is saved.
        const MidiInputPause midi;
        Store_Scene(sceneMemory().lbx_SceneMemory.ListIndex, false);
        Save_Playlist_Overview(false);
    });
    divider(file, "mnuFileDivider1");
    addItem(file, "mnuChannelLoadSound", [this] { mnuChannelLoadSound_Click(); });
    divider(file, "mnuFileDivider2");
    addItem(file, "mnuOverviewLoadLayout", [this] { mnuOverviewLoadLayout_Click(); });
    addItem(file, "mnuOverviewSaveLayout", [this] { mnuOverviewSaveLayout_Click(); });
    addItem(file, "mnuOverviewResetLayout", [this] { mnuOverviewResetLayout_Click(); });
    divider(file, "mnuFileDivider3");
    addItem(file, "mnuOptions", [this] {
        HideAllSelectors();
        // Nothing opens when optionsDialog gives no dialog.
        if (Options *options = optionsDialog()) {
            options->show();
            options->raise();
        }
    });
    divider(file, "mnuFileDivider4");
    addItem(file, "mnuCloseWindow", [this] { mnuCloseWindow_Click(); });

    // The preset menu's own title reads the same in both languages.
    QMenu *preset = menu("mnuPreset");
    // The title is set only here; retranslateMenus leaves the preset menu out.
    preset->setTitle(QStringLiteral("Preset"));
    addItem(preset, "mnuNextPreset", [] { nextPreset(0); });
    addItem(preset, "mnuPreviousPreset", [] { previousPreset(0); });
    divider(preset, "mnuPresetDivider1");
    addItem(preset, "mnuSavePreset", [] { Save_Current_Scene(); });
    addItem(preset, "mnuRecallPreset", [] { recallSelectedPreset(0); });
    addItem(preset, "mnuAddPreset", [] { addPresetCommand(); });
    addItem(preset, "mnuRenamePreset", [] { renamePreset(); });
    addItem(preset, "mnuRemovePreset", [] { Delete_Scene(true); });

    QMenu *sound = menu("mnuChannel");
    // Each sound command runs only for a current row that is a channel; otherwise it does nothing.
    addItem(sound, "mnuChannelCutSound", [this] { soundListCommand(cutSounds); });
    addItem(sound, "mnuChannelCopySound", [this] { soundListCommand(copySounds); });
    addItem(sound, "mnuChannelPasteSound",
            [this] { soundListCommand([](int c) { pasteSounds(c, false); }); });
    addItem(sound, "mnuChannelRemoveSound", [this] { soundListCommand(removeSound); });
    // Same row check as soundListCommand, done inline because the removal goes through the main
    // window seam.
    addItem(sound, "mnuChannelRemoveAllSounds", [this] {
        const int c = m_grid->currentIndex().row();
        if (c >= 0 && c < kChannelCount)
            seams().mainWindow().RemoveSoundsFromList(c);
    });
    divider(sound, "mnuSoundDivider1");
    addItem(sound, "mnuChannelRemoveStartOffset",
            [this] { mnuChannelRemoveStartOffset_Click(); });

    QMenu *view = menu("mnuView");
    // The tick shows the switch, however the settings set it.
    connect(view, &QMenu::aboutToShow, this,
            [this] { m_showProgress->setChecked(settingsStore().flag(SettingKey::ShowProgress)); });
    // Every column item starts ticked, so every column shows until a layout hides some; the ticks
    // are matched to a loaded layout by MatchMenuToHiddenColumns.
    for (int k = 0; k < kOverviewColumns; ++k) {
        QAction *item = addItem(view, kColumnItems[k].name, {});
        item->setText(QString::fromUtf8(kColumnItems[k].caption));
        item->setCheckable(true);
        item->setChecked(true);
        // The tick decides: an item ticked by the click shows its column.
        connect(item, &QAction::toggled, this, [this, k](bool shown) {
            m_grid->horizontalHeader()->setSectionHidden(k, !shown);
        });
        m_columnItems[k] = item;
    }
    divider(view, "mnuViewDivider1");
    // The View menu's aboutToShow handler above uses this item; it is set before the menu can
    // open.
    m_showProgress = addItem(view, "mnuOverviewShowProgress", {});
    m_showProgress->setCheckable(true);
    m_showProgress->setChecked(settingsStore().flag(SettingKey::ShowProgress));
    connect(m_showProgress, &QAction::triggered, this,
            [this](bool on) { mnuOverviewShowProgress_Click(on); });
    // A change of the setting from anywhere else also moves the tick.
    settingsStore().onChanged(SettingKey::ShowProgress, this, [this] {
        m_showProgress->setChecked(settingsStore().flag(SettingKey::ShowProgress));
    });
    m_autoSize = addItem(view, "mnuOverviewColumnAutoSize", {});
    m_autoSize->setCheckable(true);
    m_autoSize->setChecked(overviewLayoutState().OverviewAutoSizeColumns);
    connect(m_autoSize, &QAction::triggered, this,
            [this](bool on) { mnuOverviewColumnAutoSize_Click(on); });
    addItem(view, "mnuOverviewChangeFont", [this] { mnuOverviewChangeFont_Click(); });
    // The always-on-top item exists with a caption but is never shown or usable.
    QAction *onTop = addItem(view, "mnuOverviewAlwaysOnTop", {});
    onTop->setVisible(false);
    onTop->setEnabled(false);

    // Captions are set once here and again on each language change.
    retranslateMenus();
}

// Captions are found by object name; only the items listed are retranslated.
void OVForm::retranslateMenus()
{
    // Not the window's title, the preset menu's own title or the column items.
    setCaptions(*this, {{"mnuFile", tr("File")},
                        {"mnuLoadPlaylist", tr("Load Playlist...")},
                        {"mnuSavePlaylist", tr("Save Playlist...")},
                        {"mnuSavePlaylistAs", tr("Save Playlist as...")},
                        {"mnuOptions", tr("Options")},
                        {"mnuCloseWindow", tr("Close Window")},
                        {"mnuChannelLoadSound", tr("Load sound...")},
                        {"mnuOverviewSaveLayout", tr("Save Layout...")},
                        {"mnuOverviewLoadLayout", tr("Load Layout...")},
                        {"mnuOverviewResetLayout", tr("Reset Layout")},
                        {"mnuSavePreset", tr("Save Preset")},
                        {"mnuNextPreset", tr("Next Preset")},
                        {"mnuPreviousPreset", tr("Previous Preset")},
                        {"mnuRecallPreset", tr("Recall Preset")},
                        {"mnuAddPreset", tr("Add Preset")},
                        {"mnuRenamePreset", tr("Rename Preset")},
                        {"mnuRemovePreset", tr("Remove Preset")},
                        {"mnuChannel", tr("Sound")},
                        {"mnuChannelRemoveSound", tr("Remove sound")},
                        {"mnuChannelRemoveAllSounds", tr("Remove all sounds")},
                        {"mnuChannelCutSound", tr("Cut sound")},
                        {"mnuChannelCopySound", tr("Copy sound")},
                        {"mnuChannelPasteSound", tr("Paste sound")},
                        {"mnuChannelRemoveStartOffset", tr("Remove start offset")},
                        {"mnuView", tr("View")},
                        {"mnuOverviewShowProgress", tr("Show Playback Progress")},
                        {"mnuOverviewColumnAutoSize", tr("Autosize Columns")},
                        {"mnuOverviewChangeFont", tr("Change Font...")},
                        {"mnuOverviewAlwaysOnTop", tr("Window always on top")}});
}

void OVForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateMenus();
        // A channel's unwritten note is a caption in the language in force, as on the main
        // window's label; a blanked row stays blank.
        for (int c = 0; c < kChannelCount; ++c) {
            // Only notes still holding the unwritten value take the new language's caption; notes
            // the operator wrote stay as written.
            const QString &note = channelModel().info[c].text;
            if (note == QLatin1String(kUnwrittenChannelInfo)
                && !m_model.text(c, OverviewColInfo).isEmpty())
                m_model.setText(c, OverviewColInfo, channelInfoCaption(note));
        }
    }
    // The base class still handles every change event, language changes included.
    QMainWindow::changeEvent(event);
}

// ---- View menu

void OVForm::mnuOverviewShowProgress_Click(bool on)
{
    // Switching off empties the progress fill in the Sound column of every row; switching on
    // leaves the fill to later updates.
    if (!on) {
        for (int c = 0; c < overview::kRows; ++c)
            m_model.setFlood(c, OverviewColSound, 0);
    }
    SettingsStore &s = settingsStore();
    // The flag is set in memory, then written out; the onChanged listener from buildMenus keeps
    // the tick in step.
    s.setFlag(SettingKey::ShowProgress, on);
    s.writeKey(SettingKey::ShowProgress);
}

void OVForm::mnuOverviewColumnAutoSize_Click(bool on)
{
    // Switching on fits columns 1 to 30; the channel numbers keep their width.
    setAutoSizeColumns(on);
}

void OVForm::mnuOverviewChangeFont_Click()
{
    // The dialog starts from the grid's font and text colour; a cancelled dialog changes nothing.
    ui::FontAndColour initial{m_grid->font(), m_textColour};
    const auto chosen = ui::service().fontAndColour(initial, this);
    if (!chosen)
        return;
    QFont font = chosen->font;
    // Underline and strike-out are dropped, while bold and italic stay, unlike setGridFont.
    font.setUnderline(false);
    font.setStrikeOut(false);
    applyGridFont(font, true);
    // True: the selected cells' text follows the chosen colour too.
    setTextColour(chosen->colour, true);
    setHeaderFontFor(font.pointSizeF());
    // Under autosize the columns and the channel column are refitted to the new fonts.
    if (overviewLayoutState().OverviewAutoSizeColumns) {
        m_fitter->fitAll();
        fitChannelColumn();
    }
}

// ---- The window's place

bool OVForm::OverviewLoadPosition()
{
    // Values are read in kPlaceKeys order, top, height, left, width; each absent key keeps the
    // main window's value. The result is true when at least one stored value was used, e.g. only a
    // stored top gives true, with height, left and width from the main window.
    bool placed = false;
    const QWidget *main = mainWindow();
    QRect place = geometry();
    const QRect over = main ? main->geometry() : place;
    // Fallbacks are in the same order as kPlaceKeys.
    const int fallback[] = {over.top(), over.height(), over.left(), over.width()};
    for (int i = 0; i < 4; ++i) {
        const QString stored = settingsStore().readStored(SettingSection::User,
                                                          QString::fromUtf8(kPlaceKeys[i]),
                                                          QString());
        int pixels = fallback[i];
        if (!stored.isNull()) {
            const std::optional<double> twips = placeValue(stored);
            // A value that is no number ends the placing; what was placed stays.
            if (!twips)
                break;
            // Twips become pixels, rounded to the nearest whole pixel.
            pixels = int(std::lround(*twips / kTwipsPerPixel));
            placed = true;
        }
        switch (i) {
        // moveTop and moveLeft keep the size, and setHeight and setWidth keep the top-left corner,
        // so each value changes only its own part.
        case 0: place.moveTop(pixels); break;
        case 1: place.setHeight(std::max(pixels, 1)); break;
        case 2: place.moveLeft(pixels); break;
        case 3: place.setWidth(std::max(pixels, 1)); break;
        }
        // The geometry is set after each value, so a break on a bad value leaves the window at
        // what was placed so far.
        setGeometry(place);
    }
    return placed;
}

// The values are written in the same order as they are read, as pixels × kTwipsPerPixel; the first
// write that fails stops the rest.
void OVForm::OverviewSavePosition()
{
    const QRect place = geometry();
    const int values[] = {place.top(), place.height(), place.left(), place.width()};
    for (int i = 0; i < 4; ++i) {
        if (!settingsStore().writeStored(SettingSection::User, QString::fromUtf8(kPlaceKeys[i]),
                                         singleLine(float(values[i] * kTwipsPerPixel))))
            return;
    }
}

void OVForm::mnuCloseWindow_Click()
{
    // The window is only hidden, after the selectors go and its place is saved.
    HideAllSelectors();
    OverviewSavePosition();
    hide();
}

// ---- Keys

bool OVForm::commitInfoBox()
{
    // ClickedRow is 1-based, so channel ClickedRow - 1 takes the text.
    if (!ovwInfoInput->isVisible())
        return false;
    CHECK_OR(ClickedRow >= 1 && ClickedRow <= overview::kRows, return false);
    // The cell and the main window's label both follow the channel's info.
    setChannelInfoText(ClickedRow - 1, ovwInfoInput->text());
    ovwInfoInput->hide();
    m_grid->setFocus();
    return true;
}

bool OVForm::Form_KeyDown(int KeyCode, int Shift)
{
    // Codes are Windows virtual keys: 27 Escape, 13 Enter, 112 to 119 F1 to F8.
    switch (KeyCode) {
    case 27:
        HideAllSelectors();
        return true;
    case 13:
        // Enter is consumed only when an open info box was committed; otherwise it goes on to the
        // base class.
        return commitInfoBox();
    default:
        // F1 to F8 are passed to the main window's handler, so they act there as if pressed in the
        // main window.
        if (KeyCode >= 112 && KeyCode <= 119) {
            seams().mainWindow().Form_KeyDown(KeyCode, Shift);
            return true;
        }
        return false;
    }
}

bool OVForm::Form_KeyUp(int KeyCode, int Shift)
{
    // Only F1 to F8 key releases reach the main window; all others go to the base class.
    if (KeyCode < 112 || KeyCode > 119)
        return false;
    seams().mainWindow().Form_KeyUp(KeyCode, Shift);
    return true;
}

void OVForm::keyPressEvent(QKeyEvent *event)
{
    const WindowsKey key = windowsKey(*event);
    if (!Form_KeyDown(key.code, key.shift))
        QMainWindow::keyPressEvent(event);
}

void OVForm::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeated releases are dropped, so a held function key sends repeated key downs but a
    // single key up.
    if (event->isAutoRepeat())
        return;
    const WindowsKey key = windowsKey(*event);
    if (!Form_KeyUp(key.code, key.shift))
        QMainWindow::keyReleaseEvent(event);
}

// ---- Commands on the current row's channel

void OVForm::soundListCommand(void (*command)(int channel))
{
    // Acts on the current row's channel; with no current row, or one past the channels, nothing
    // happens.
    const int c = m_grid->currentIndex().row();
    if (c < 0 || c >= kChannelCount)
        return;
    command(c);
}

void OVForm::mnuChannelLoadSound_Click()
{
    const int c = m_grid->currentIndex().row();
    if (c < 0 || c >= kChannelCount)
        return;
    MainWindowSeam &main = seams().mainWindow();
    // The channel's sound list is set to single selection and the channel selected before the load
    // dialog opens.
    channelControls().setSoundListMultiSelect(c, false);
    channelControls().selectChannel(c);
    // Reopened on every way out.
    const MidiInputPause midi;
    main.appendSoundsFromDialog(c);
}

void OVForm::mnuChannelRemoveStartOffset_Click()
{
    const int c = m_grid->currentIndex().row();
    // Nothing happens when the channel's start offset is already below 1.
    if (c < 0 || c >= kChannelCount || channelModel().ChannelStartOffset[c] < 1)
        return;
    setStartOffset(c, 0);
}
