/*
 * Wires the main window's preset and playlist controls to the window's handlers and keeps them in
 * step with the scene memory and the recent-playlist list. connectPresetControls does the wiring:
 * it finds the scene list and playlist combo, routes raw presses and the Delete key through a
 * PresetInput filter, binds buttons and the list's menu, and then fills the list, its font and the
 * combo from the current state. Presses reach their handlers as (button, shift, x, y), and a press
 * on the list first moves sceneMemory's ListIndex, so the recall that follows takes the item under
 * the pointer. Most handlers forward to preset or playlist commands, while holdRedraw and
 * setSceneFrameEnabled guard the window while a recall or load runs.
 */
#include "mainwindow/Controls.h"
#include "mainwindow/MainForm.h"

#include "presets/InitPlaylist.h"
#include "presets/PlaylistCommands.h"
#include "presets/PresetListCommands.h"
#include "presets/PresetListWidget.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneMemory.h"

#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/seams/PresetListsChanged.h"
#include "core/seams/ViewsSeam.h"
#include "platform/ui/UiService.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// The button number the press handlers treat as the right button; such presses open the menu or
// are ignored, never recall.
constexpr int kRightButton = 2;
// The key code handed to the key handlers for Delete; eventFilter passes no other key on, so every
// other key reaches the widget untouched.
constexpr int kDeleteKey = 46;
// The four settings that make up the scene list's font, shared by the reader, the writer and the
// change watcher below.
constexpr ListFontKeys kSceneListFont{SettingKey::SceneListFontName,
                                      SettingKey::SceneListFontSize,
                                      SettingKey::SceneListFontBold,
                                      SettingKey::SceneListFontItalic};

// Hands the presses on the preset buttons and list, and the keys of the list, to the window's
// handlers with the button and modifiers they take.
class PresetInput final : public QObject
{
public:
    using Press = std::function<void(int button, int shift, QPoint at)>;
    using Key = std::function<bool(int key, int shift)>;

    // Parented to the window, so the window deletes it with itself.
    PresetInput(QObject *parent) : QObject(parent) {}

    // consume: the widget does not see the press itself.
    void onPress(QObject *target, Press press, bool consume)
    {
        // One entry per object: registering the same target again replaces its handler and consume
        // flag.
        m_presses.insert(target, {std::move(press), consume});
        target->installEventFilter(this);
    }
    void onKey(QObject *target, Key key)
    {
        m_keys.insert(target, std::move(key));
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            // Objects with only a key handler let their presses pass.
            const auto it = m_presses.constFind(watched);
            if (it == m_presses.constEnd())
                return false;
            const auto *mouse = static_cast<QMouseEvent *>(event);
            it->press(buttonNumber(mouse->button()), shiftNumber(mouse->modifiers()),
                      mouse->position().toPoint());
            // With consume false the widget still sees the press, so a button keeps its pressed
            // look and its own signals.
            return it->consume;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto it = m_keys.constFind(watched);
            if (it == m_keys.constEnd())
                return false;
            const auto *key = static_cast<QKeyEvent *>(event);
            // Only Delete is mapped; for any other key the code stays 0 and false is returned
            // without calling the handler.
            const int code = key->key() == Qt::Key_Delete ? kDeleteKey : 0;
            return code != 0 && (*it)(code, shiftNumber(key->modifiers()));
        }
        return false;
    }

private:
    struct PressTarget
    {
        Press press;
        bool consume = false;
    };
    QHash<QObject *, PressTarget> m_presses;
    QHash<QObject *, Key> m_keys;
};

} // namespace

// Each call adds its filters, connections and store change handlers again, so a second call would
// make every press and change act twice.
void MainForm::connectPresetControls()
{
    m_lbxSceneMemory = findChild<QListWidget *>(QStringLiteral("lbx_SceneMemory"));
    m_cmbPlaylistList = findChild<QComboBox *>(QStringLiteral("cmbPlaylistList"));
    auto *input = new PresetInput(this);
    m_presetInput = input;

    // Buttons that act on the press rather than on a click, each with the handler its press goes
    // to.
    const std::pair<const char *, void (MainForm::*)(int, int, float, float)> presses[] = {
        {"cmd_AddScene", &MainForm::cmd_AddScene_MouseDown},
        {"cmdSavePreset", &MainForm::cmdSavePreset_MouseDown},
        {"cmdRecallScene", &MainForm::cmdRecallScene_MouseDown},
        {"cmdNextScene", &MainForm::cmdNextScene_MouseDown},
        {"cmdPreviousScene", &MainForm::cmdPreviousScene_MouseDown},
    };
    for (const auto &[name, handler] : presses) {
        // handler = handler copies the member pointer into the lambda, since a structured binding
        // cannot be captured by name before C++20.
        input->onPress(findChild<QPushButton *>(QLatin1String(name)),
                       [this, handler = handler](int button, int shift, QPoint at) {
                           (this->*handler)(button, shift, float(at.x()), float(at.y()));
                       },
                       false);
    }
    connectCommands(this, {{"cmdOverview", &MainForm::cmdOverview_Click},
                           {"cmdTextReader", &MainForm::cmdTextReader_Click},
                           {"cmd_NewPlaylist", &MainForm::cmd_NewPlaylist_Click},
                           {"cmd_LoadPlaylist", &MainForm::cmd_LoadPlaylist_Click},
                           {"cmd_SavePlaylist", &MainForm::cmd_SavePlaylist_Click},
                           {"cmd_SavePlaylistAs", &MainForm::cmd_SavePlaylistAs_Click}});

    // A press picks the item under the pointer itself, so the recall that follows takes it.
    input->onPress(m_lbxSceneMemory->viewport(),
                   [this](int button, int shift, QPoint at) {
                       // indexAt gives an invalid index, row -1, on empty space below the last
                       // item.
                       const int row = m_lbxSceneMemory->indexAt(at).row();
                       // Right presses leave the selection alone; a left press on the third row
                       // sets ListIndex to 2 before the handler runs. The press is consumed, so
                       // the list never selects on its own and this is the only place a press
                       // moves the selection.
                       if (button != kRightButton && row >= 0) {
                           sceneMemory().lbx_SceneMemory.ListIndex = row;
                           presetListsChanged();
                       }
                       lbx_SceneMemory_MouseDown(button, shift, float(at.x()), float(at.y()));
                   },
                   true);
    input->onKey(m_lbxSceneMemory, [this](int key, int shift) {
        lbx_SceneMemory_KeyDown(key, shift);
        // Returning true keeps Delete from the list itself.
        return true;
    });
    // Keys move the selection without recalling anything.
    connect(m_lbxSceneMemory, &QListWidget::currentRowChanged, this, [](int row) {
        // The row is -1 when the list is emptied.
        sceneMemory().lbx_SceneMemory.ListIndex = row;
        seams().views().presetListChanged();
    });
    // Only the operator's own pick loads: activated() never follows a change made by code.
    connect(m_cmbPlaylistList, &QComboBox::activated, this, [this](int index) {
        // ListIndex is set first because cmbPlaylistList_Click loads the entry it names.
        recentPlaylists().ListIndex = index;
        cmbPlaylistList_Click();
    });

    connectCommands(m_mnuPlayList,
                    {{"mnuPlayListCut", &MainForm::mnuPlayListCut_Click},
                     {"mnuPlayListCopy", &MainForm::mnuPlayListCopy_Click},
                     {"mnuPlayListInsertBefore", &MainForm::mnuPlayListInsertBefore_Click},
                     {"mnuPlayListInsertAfter", &MainForm::mnuPlayListInsertAfter_Click},
                     {"mnuPlayListInsertNewBefore", &MainForm::mnuPlayListInsertNewBefore_Click},
                     {"mnuPlayListInsertNewAfter", &MainForm::mnuPlayListInsertNewAfter_Click},
                     {"mnuPlayListAdd", &MainForm::mnuPlayListAdd_Click},
                     {"mnuPlayListSave", &MainForm::mnuPlayListSave_Click},
                     {"mnuPlayListName", &MainForm::mnuPlayListName_Click},
                     {"mnuPlayListRemove", &MainForm::mnuPlayListRemove_Click},
                     {"mnuPlayListRemoveAll", &MainForm::mnuPlayListRemoveAll_Click},
                     {"mnuChangeSceneListFont", &MainForm::mnuChangeSceneListFont_Click}});

    // Later font changes in the store, from this window or elsewhere, re-apply the font; the calls
    // below set the starting font, list and combo once.
    onListFontChanged(kSceneListFont, this, [this] { applySceneListFont(); });
    applySceneListFont();
    presetListChanged();
    recentPlaylistsChanged();
}

void MainForm::applySceneListFont()
{
    // storedListFont starts from the list's current font and the four keys of kSceneListFont.
    m_lbxSceneMemory->setFont(storedListFont(m_lbxSceneMemory->font(), kSceneListFont));
}

void MainForm::presetListChanged()
{
    showPresetList(m_lbxSceneMemory);
}

// Disables both the scene and playlist frames, and with them every control inside, together.
void MainForm::setSceneFrameEnabled(bool enabled)
{
    // A playlist loaded in the middle of a recall would leave the channels on the old preset.
    findChild<QGroupBox *>(QStringLiteral("frmScene"))->setEnabled(enabled);
    findChild<QGroupBox *>(QStringLiteral("frmPlaylist"))->setEnabled(enabled);
}

void MainForm::holdRedraw(bool hold)
{
    // The limit timer is made on the first call and kept for the window's life.
    if (!m_redrawHoldLimit) {
        // A recall that takes long (a slow disk, a message box) shows its channels as they
        // come again: the window must not stand still for long.
        m_redrawHoldLimit = new QTimer(this);
        m_redrawHoldLimit->setSingleShot(true);
        m_redrawHoldLimit->setInterval(1000);
        connect(m_redrawHoldLimit, &QTimer::timeout, this, [this] {
            centralWidget()->setUpdatesEnabled(true);
        });
    }
    // A second hold while one runs restarts the one-second limit.
    if (hold) {
        centralWidget()->setUpdatesEnabled(false);
        m_redrawHoldLimit->start();
    } else if (m_redrawHoldLimit->isActive()) {
        m_redrawHoldLimit->stop();
        // Enabled again, it repaints whole.
        centralWidget()->setUpdatesEnabled(true);
    }
}

void MainForm::recentPlaylistsChanged()
{
    const RecentPlaylistList &recent = recentPlaylists();
    // Blocks the combo's signals while it is refilled, so clearing it and setting the index raise
    // no change notices.
    const QSignalBlocker quiet(m_cmbPlaylistList);
    m_cmbPlaylistList->clear();
    m_cmbPlaylistList->addItems(recent.items);
    // A ListIndex of -1 leaves no item shown.
    m_cmbPlaylistList->setCurrentIndex(recent.ListIndex);
}

void MainForm::cmdOverview_Click()
{
    seams().views().showOverview();
}

void MainForm::cmdTextReader_Click()
{
    seams().views().showTextReader();
}

void MainForm::cmd_NewPlaylist_Click()
{
    showInitPlaylist();
}

void MainForm::cmd_LoadPlaylist_Click()
{
    loadPlaylistFromDialog();
}

void MainForm::cmd_SavePlaylist_Click()
{
    savePlaylistCommand();
}

void MainForm::cmd_SavePlaylistAs_Click()
{
    savePlaylistAsCommand();
}

void MainForm::cmbPlaylistList_Click()
{
    // Picks made while the recent list is being rebuilt load nothing.
    if (recentPlaylistsUpdating())
        return;
    auto *frame = findChild<QGroupBox *>(QStringLiteral("frmPlaylist"));
    // Frame and combo stay off while the load runs, so no second pick or playlist command starts
    // before it ends.
    frame->setEnabled(false);
    m_cmbPlaylistList->setEnabled(false);
    loadRecentPlaylist(recentPlaylists().ListIndex);
    m_cmbPlaylistList->setEnabled(true);
    frame->setEnabled(true);
}

void MainForm::cmd_AddScene_MouseDown(int, int, float, float)
{
    addPresetCommand();
}

void MainForm::cmdSavePreset_MouseDown(int, int, float, float)
{
    Save_Current_Scene();
}

void MainForm::mnuPlayListSave_Click()
{
    Save_Current_Scene();
}

void MainForm::cmdRecallScene_MouseDown(int Button, int Shift, float, float)
{
    if (Button != kRightButton)
        recallSelectedPreset(Shift);
}

void MainForm::focusPresetList()
{
    m_lbxSceneMemory->setFocus();
}

bool MainForm::pickRecentPlaylist(int index)
{
    // An index out of range returns false and loads nothing: with three entries, index 3 is
    // refused.
    if (index < 0 || index >= m_cmbPlaylistList->count())
        return false;
    // Set by code, the combo raises no activated(), so the load is started directly below.
    m_cmbPlaylistList->setCurrentIndex(index);
    recentPlaylists().ListIndex = index;
    cmbPlaylistList_Click();
    return true;
}

void MainForm::showFirstPresetTab()
{
    m_sceneTabs->setCurrentIndex(0);
}

void MainForm::cmdNextScene_MouseDown(int Button, int Shift, float, float)
{
    if (Button != kRightButton)
        nextPreset(Shift);
}

void MainForm::cmdPreviousScene_MouseDown(int Button, int Shift, float, float)
{
    if (Button != kRightButton)
        previousPreset(Shift);
}

void MainForm::lbx_SceneMemory_MouseDown(int Button, int Shift, float X, float Y)
{
    // The right button opens the list's menu whatever row is under the pointer.
    if (Button == kRightButton) {
        // Centred on the pointer, and opened also on an empty list.
        const QPoint at = m_lbxSceneMemory->viewport()->mapToGlobal(QPoint(int(X), int(Y)));
        // Shifts the menu left by half its width: a menu 200 pixels wide opens with its left edge
        // 100 pixels left of the pointer.
        m_mnuPlayList->popup(at - QPoint(m_mnuPlayList->sizeHint().width() / 2, 0));
        return;
    }
    // Other buttons on an empty list do nothing.
    if (sceneMemory().lbx_SceneMemory.ListCount() == 0)
        return;
    presetChosen(Shift);
}

void MainForm::lbx_SceneMemory_KeyDown(int KeyCode, int)
{
    if (KeyCode == kDeleteKey)
        mnuPlayListRemove_Click();
}

void MainForm::mnuPlayListCut_Click()
{
    cutPreset();
}

void MainForm::mnuPlayListCopy_Click()
{
    copyPreset();
}

void MainForm::mnuPlayListInsertBefore_Click()
{
    insertPreset(false);
}

void MainForm::mnuPlayListInsertAfter_Click()
{
    insertPreset(true);
}

void MainForm::mnuPlayListInsertNewBefore_Click()
{
    insertNewPreset(false);
}

void MainForm::mnuPlayListInsertNewAfter_Click()
{
    insertNewPreset(true);
}

void MainForm::mnuPlayListAdd_Click()
{
    addPresetCommand();
}

void MainForm::mnuPlayListName_Click()
{
    renamePreset();
}

void MainForm::mnuPlayListRemove_Click()
{
    Delete_Scene(true);
}

void MainForm::mnuPlayListRemoveAll_Click()
{
    removeAllPresets();
}

void MainForm::mnuChangeSceneListFont_Click()
{
    // With no font returned, as when the dialog is cancelled, nothing changes.
    const std::optional<QFont> font = ui::service().font(m_lbxSceneMemory->font(), this);
    if (!font)
        return;
    // The store's change actions set the list's font; each key is written at once.
    storeListFont(*font, kSceneListFont);
    applySceneListFont();
    m_lbxSceneMemory->hide();
    m_lbxSceneMemory->show();
}
