#include "audio/TransportLink.h"
#include "mainwindow/MainForm.h"

#include "audio/LMAEngine.h"
#include "audio/StartOffsets.h"
#include "core/SettingsStore.h"
#include "platform/ui/UiService.h"

#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>

#include <algorithm>

// The sound-list menu's editing entries: a clipboard of sounds shared by all channels, the
// removal of sounds, and multiple selection. Every entry acts on MenuChannel, which the list's
// mouse press sets and other windows set before they call.

namespace {

const QString kTimeZero = QStringLiteral("00:00:00");

bool validChannel(int c)
{
    return c >= 0 && c < kChannelCount;
}

ProgramState &g()
{
    return globals();
}

// A copy or cut replaces the whole clipboard, its offset included, so sounds copied now never
// carry the offset of an earlier copy.
void resetClipboard()
{
    g().SoundClipboardNames = QStringList{QString()};
    g().SoundClipboardPaths = QStringList{QString()};
    g().SoundClipboardStartOffset = 0;
}

bool clipboardEmpty()
{
    return g().SoundClipboardNames.isEmpty() || g().SoundClipboardNames.front().isEmpty();
}

void addToClipboard(const SoundRow &row)
{
    QStringList &names = g().SoundClipboardNames;
    QStringList &paths = g().SoundClipboardPaths;
    if (names.isEmpty() || !names.back().isEmpty()) {
        names << QString();
        paths << QString();
    }
    names.back() = row.name;
    paths.back() = row.path;
}

// A playing channel whose sound is taken away stops as for a change of sound and as a stop
// by the operator: the list does not jump on and the next sound does not start by itself.
void stopForEditing(int c)
{
    if (!LMA__Channel_IsPlaying(c))
        return;
    g().UserStopRequested = true;
    stopForSoundChange(c);
}

// The panels show an emptied channel: no name, no time.
void showEmptiedOnPanels(int c)
{
    const int n = c + 1;
    const ProgramState &state = g();
    PanelsSeam &panels = seams().panels();
    if (comModeIs("LR-1")) {
        if (state.EA9710Screen == 1) {
            panels.EA9710DrawSoundName(QString(), n);
            panels.EA9710DrawSoundTime(QStringLiteral("     "), n);
        } else if (state.EA9710Screen == 7) {
            panels.EA9710DrawHotkeyFunction(n);
        }
        // The redrawn cell may cross the frame of the selected hotkey cell.
        if (const int cell = panels.EA9710HotkeyCell(); cell > 0)
            panels.EA9710DrawHotkeySelectionFrame(cell, true);
    } else if (comModeIs("LR-2") && c < 8 && state.EA408Screen != 9) {
        panels.EA408DrawSoundLine(QString(), n, false);
        panels.EA408DrawSoundTime(QStringLiteral("     "), n);
    }
    if (settingsStore().flag(SettingKey::DM500Enabled))
        displayPanelSoundGone(c);
}

void emptyClipboardMessage()
{
    ui::message(QCoreApplication::translate("MainForm", "Clipboard empty - no sound to insert"),
                QCoreApplication::translate("MainForm", "Error"), ui::Icon::Exclamation);
}

} // namespace

void MainForm::connectSoundListEditing()
{
    auto *soundListMenu = findChild<QMenu *>(QStringLiteral("mnuSoundList"));
    connectCommands(soundListMenu,
                    {{"mnuSoundListCopy", &MainForm::mnuSoundListCopy_Click},
                     {"mnuSoundListCut", &MainForm::mnuSoundListCut_Click},
                     {"mnuSoundListInsertBefore", &MainForm::mnuSoundListInsertBefore_Click},
                     {"mnuSoundListInsertAfter", &MainForm::mnuSoundListInsertAfter_Click},
                     {"mnuSoundListRemove", &MainForm::mnuSoundListRemove_Click},
                     {"mnuSoundListRemoveAll", &MainForm::mnuSoundListRemoveAll_Click},
                     {"mnuSoundListMultiSelect", &MainForm::mnuSoundListMultiSelect_Click},
                     {"mnuChangeSoundListFont", &MainForm::mnuChangeSoundListFont_Click},
                     {"mnuSoundListEditWave", &MainForm::mnuSoundListEditWave_Click},
                     {"mnuRemoveStartOffset", &MainForm::mnuRemoveStartOffset_Click}});
    connectCommands(m_mnuMainTab,
                    {{"mnuRemoveSoundsFromPage", &MainForm::mnuRemoveSoundsFromPage_Click}});
    soundListMenu->findChild<QAction *>(QStringLiteral("mnuSoundListMultiSelect"))
        ->setCheckable(true);
    followSoundListFont();
}

// ---- Selection modes

bool MainForm::soundListMultiSelect(int c) const
{
    CHECK_OR(validChannel(c), return false);
    return m_panels[c].lstSoundlist->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void MainForm::setSoundListMultiSelect(int c, bool multi)
{
    CHECK_OR(validChannel(c), return );
    QListWidget *list = m_panels[c].lstSoundlist;
    const QSignalBlocker quiet(list);
    if (multi) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    } else {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->clearSelection();
    }
    // Either way the current row is the one selected row to begin with.
    if (QListWidgetItem *current = list->item(channelModel().lstSoundlist[c].ListIndex))
        current->setSelected(true);
}

void MainForm::mnuSoundListMultiSelect_Click()
{
    const int c = g().MenuChannel;
    CHECK_OR(validChannel(c), return );
    setSoundListMultiSelect(c, !soundListMultiSelect(c));
}

// ---- Reset of an emptied channel

void MainForm::resetEmptiedChannel(int c)
{
    ProgramState &state = g();
    setSoundListMultiSelect(c, false);
    SoundList &list = channelModel().lstSoundlist[c];
    list.rows.clear();
    list.ListIndex = -1;
    soundListChanged(c);
    state.ChannelLoaded[c] = false;
    state.ChannelSoundLength[c] = 0;
    setTimeTexts(c, kTimeZero, kTimeZero);
    setPositionSlider(c, -1);
    state.ChannelStartOffset[c] = 0;
    setStartOffsetMarker(c, false);
    lmaEngine().ChannelAudio[c].FileName.clear();
    LMA__Stream_Free(c);
    ViewsSeam &views = seams().views();
    views.SetPlayButtonName(c);
    views.OverviewDisableRow(c + 1);
    if (c < 8)
        views.textReaderSoundName(c, QStringLiteral("---"), false);
    showEmptiedOnPanels(c);
}

// ---- Removing

void MainForm::RemoveSoundsFromList(int Channel)
{
    const int c = Channel;
    CHECK_OR(validChannel(c), return );
    stopForEditing(c);
    resetEmptiedChannel(c);
}

void MainForm::mnuSoundListRemoveAll_Click()
{
    RemoveSoundsFromList(g().MenuChannel);
}

void MainForm::mnuRemoveSoundsFromPage_Click()
{
    const int page = channelPage();
    if (page < 0 || page > 3)
        return;
    for (int c = page * 8; c < page * 8 + 8; ++c) {
        RemoveSoundsFromList(c);
        seams().views().SetPlayButtonName(c);
    }
}

// Only the current row goes, also in multiple selection; the row that followed it, else the
// new last row, becomes current and loads.
void MainForm::mnuSoundListRemove_Click()
{
    const int c = g().MenuChannel;
    CHECK_OR(validChannel(c), return );
    SoundList &list = channelModel().lstSoundlist[c];
    const int i = list.ListIndex;
    if (list.ListCount() > 0) {
        if (i < 0 || i >= list.ListCount())
            return;
        g().ChannelStartOffset[c] = 0;
        setStartOffsetMarker(c, false);
        stopForEditing(c);
        list.rows.remove(i);
        if (list.ListCount() > 0)
            selectSoundRow(c, std::min(i, list.ListCount() - 1));
    }
    if (list.ListCount() == 0)
        resetEmptiedChannel(c);
}

// ---- Copy, cut and paste

namespace {

// The rows a copy or cut takes, first to last: the current row, or in multiple selection the
// selected rows.
QList<int> rowsTaken(const QListWidget *widget, const SoundList &list, bool multi)
{
    QList<int> rows;
    if (!multi) {
        if (list.ListIndex >= 0 && list.ListIndex < list.ListCount())
            rows << list.ListIndex;
        return rows;
    }
    for (const QModelIndex &index : widget->selectionModel()->selectedIndexes()) {
        if (index.row() < list.ListCount())
            rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

void MainForm::mnuSoundListCopy_Click()
{
    const int c = g().MenuChannel;
    CHECK_OR(validChannel(c), return );
    resetClipboard();
    const SoundList &list = channelModel().lstSoundlist[c];
    const bool multi = soundListMultiSelect(c);
    const QList<int> rows = rowsTaken(m_panels[c].lstSoundlist, list, multi);
    // Nothing taken, nothing selected: the current row stays as it is.
    if (rows.isEmpty())
        return;
    for (int row : rows)
        addToClipboard(list.rows[row]);
    if (!multi)
        g().SoundClipboardStartOffset = g().ChannelStartOffset[c];
    m_panels[c].lstSoundlist->clearSelection();
    selectSoundRow(c, rows.front());
}

void MainForm::mnuSoundListCut_Click()
{
    const int c = g().MenuChannel;
    CHECK_OR(validChannel(c), return );
    resetClipboard();
    SoundList &list = channelModel().lstSoundlist[c];
    const bool multi = soundListMultiSelect(c);
    const QList<int> rows = rowsTaken(m_panels[c].lstSoundlist, list, multi);
    if (rows.isEmpty())
        return;
    stopForEditing(c);
    for (int row : rows)
        addToClipboard(list.rows[row]);
    if (!multi)
        g().SoundClipboardStartOffset = g().ChannelStartOffset[c];
    // From the last to the first, so the indices of the rows still to go hold.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        list.rows.remove(*it);
    m_panels[c].lstSoundlist->clearSelection();
    if (list.ListCount() == 0) {
        resetEmptiedChannel(c);
        return;
    }
    selectSoundRow(c, std::min(rows.front(), list.ListCount() - 1));
}

void MainForm::mnuSoundListInsertBefore_Click()
{
    pasteSounds(true);
}

void MainForm::mnuSoundListInsertAfter_Click()
{
    pasteSounds(false);
}

void MainForm::pasteSounds(bool before)
{
    if (clipboardEmpty()) {
        emptyClipboardMessage();
        return;
    }
    const int c = g().MenuChannel;
    CHECK_OR(validChannel(c), return );
    SoundList &list = channelModel().lstSoundlist[c];
    if (before) {
        // The row above becomes current, so the sounds go in after it; above the first row (or
        // in a list without a current row) they go in at the top.
        if (list.ListIndex > 0) {
            selectSoundRow(c, list.ListIndex - 1);
        } else {
            list.ListIndex = -1;
            soundListChanged(c);
        }
    }
    const QStringList names = g().SoundClipboardNames;
    const QStringList paths = g().SoundClipboardPaths;
    for (qsizetype k = 0; k < names.size() && k < paths.size(); ++k) {
        const int at = std::clamp(list.ListIndex + 1, 0, list.ListCount());
        list.rows.insert(at, SoundRow{paths[k], names[k], false});
        selectSoundRow(c, at);
    }
    const std::int32_t offset = std::int32_t(g().SoundClipboardStartOffset);
    if (names.size() == 1 && offset > 0 &&
        settingsStore().flag(SettingKey::CopySoundsWithOffsets)) {
        SetStartOffset(c, offset);
        SetSliderToOffset(c);
        SetDigitsToOffset(c);
        SetStartOffsetIndicator(c);
        SetOverviewColumns(c);
    }
}
