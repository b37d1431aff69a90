/*
 * Each editing command acts on MenuChannel and guards it with isChannel, so an out-of-range
 * channel does nothing. Multi-selection lives in two places: channelModel().multiSelect holds it,
 * and showSoundListSelectionMode copies it onto the list widget. A cleared channel goes through
 * stopForSoundRemoval and then resetEmptiedChannel. That reset empties the model, the strip's
 * displays and the engine's stream, then announces the channel with an Emptied change, which
 * showSoundChange ignores because the work is done. takeSoundListSelection is the one place that
 * turns the widget's selection into model rows.
 */
#include "core/ChannelModel.h"
#include "mainwindow/MainForm.h"

#include "audio/ChannelControls.h"
#include "audio/ChannelClock.h"
#include "audio/ChannelCommands.h"
#include "audio/LMAEngine.h"
#include "core/ShowEvents.h"
#include "presets/SoundListCommands.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>

#include <algorithm>

// The sound-list menu's editing entries, on MenuChannel, which the list's mouse press sets:
// the commands of presets/SoundListCommands.h, the multiple selection they read, and how an
// emptied channel is shown.

namespace {

// An emptied channel shows this as both its elapsed and its total time.
const QString kTimeZero = QStringLiteral("00:00:00");

} // namespace

// Each entry pairs an action's object name with its handler. A name with no matching action in the
// menu gets no connection.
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
    // QAction::setChecked does nothing unless the action is checkable, so without this line the
    // menu could not show a channel's multi-select state when it pops up.
    soundListMenu->findChild<QAction *>(QStringLiteral("mnuSoundListMultiSelect"))
        ->setCheckable(true);
    // Applies the stored sound-list font now, and again whenever it changes.
    followSoundListFont();
}

// ---- Selection modes

bool MainForm::soundListMultiSelect(int c) const
{
    CHECK_OR(isChannel(c), return false);
    return channelModel().multiSelect[c];
}

void MainForm::showSoundListSelectionMode(int c)
{
    CHECK_OR(isChannel(c), return );
    QListWidget *list = m_panels[c].lstSoundlist;
    // While the blocker lives, the mode switch and the clearing emit no list signals, so no
    // handler sees the half-changed selection.
    const QSignalBlocker quiet(list);
    if (soundListMultiSelect(c)) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    } else {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // Leaving extended mode can keep several rows selected, so they are all dropped before the
        // current row is marked again.
        list->clearSelection();
    }
    // Either way the current row is the one selected row to begin with.
    if (QListWidgetItem *current = list->item(channelModel().lstSoundlist[c].ListIndex))
        current->setSelected(true);
}

void MainForm::mnuSoundListMultiSelect_Click()
{
    const int c = MenuChannel;
    CHECK_OR(isChannel(c), return );
    // Flips the state read from channelModel().multiSelect. The change itself goes through
    // channelControls, not through the model.
    channelControls().setSoundListMultiSelect(c, !soundListMultiSelect(c));
}

// ---- Reset of an emptied channel

void MainForm::resetEmptiedChannel(int c)
{
    // Precondition: c must be a valid channel, because unlike its callers this method does not
    // check it. Multi-select is switched off before the rows are cleared, and ListIndex -1 leaves
    // the list with no current row.
    ChannelModel &channels = channelModel();
    channelControls().setSoundListMultiSelect(c, false);
    SoundList &list = channelModel().lstSoundlist[c];
    list.rows.clear();
    list.ListIndex = -1;
    soundListChanged(c);
    channels.ChannelLoaded[c] = false;
    channels.ChannelSoundLength[c] = 0;
    setTimeTexts(c, kTimeZero, kTimeZero);
    setPositionSlider(c, -1);
    standAt(c, -1);
    channels.ChannelStartOffset[c] = 0;
    setStartOffsetMarker(c, false);
    // The engine forgets the file name as well as freeing the stream, so nothing of the old sound
    // stays attached to the channel.
    lmaEngine().ChannelAudio[c].FileName.clear();
    LMA__Stream_Free(c);
    // showSoundChange returns at once on Emptied, because every display was already reset above.
    SoundChange emptied;
    emptied.result = SoundChange::Emptied;
    emit showEvents().soundChanged(c, emptied);
    emit showEvents().channelEmptied(c);
}

// ---- Removing

void MainForm::RemoveSoundsFromList(int Channel)
{
    const int c = Channel;
    CHECK_OR(isChannel(c), return );
    // The channel is stopped first, so the reset never frees a stream that is still in use.
    stopForSoundRemoval(c);
    resetEmptiedChannel(c);
}

void MainForm::mnuSoundListRemoveAll_Click()
{
    RemoveSoundsFromList(MenuChannel);
}

void MainForm::mnuRemoveSoundsFromPage_Click()
{
    const int page = channelPage();
    // Only pages 0 to 3 exist; any other value does nothing. Each page clears eight channels: page
    // 2 clears channels 16 to 23.
    if (page < 0 || page > 3)
        return;
    for (int c = page * 8; c < page * 8 + 8; ++c) {
        RemoveSoundsFromList(c);
    }
}

void MainForm::mnuSoundListRemove_Click()
{
    removeSound(MenuChannel);
}

// ---- Copy, cut and paste

std::optional<QList<int>> MainForm::takeSoundListSelection(int c)
{
    // nullopt means the channel is invalid or not in multi-select mode. An empty list instead
    // means multi-select is on but no usable row is selected.
    CHECK_OR(isChannel(c), return std::nullopt);
    if (!soundListMultiSelect(c))
        return std::nullopt;
    QListWidget *widget = m_panels[c].lstSoundlist;
    const int count = channelModel().lstSoundlist[c].ListCount();
    QList<int> rows;
    // Selected indexes at or past the model's row count are skipped, so every row returned exists
    // in the model.
    for (const QModelIndex &index : widget->selectionModel()->selectedIndexes()) {
        if (index.row() < count)
            rows << index.row();
    }
    // The rows come back in ascending order whatever order they were selected in: a selection of
    // 5, 2, 7 returns 2, 5, 7.
    std::sort(rows.begin(), rows.end());
    // The first row taken becomes the one selected, as the command makes it current.
    if (!rows.isEmpty())
        widget->clearSelection();
    return rows;
}

void MainForm::mnuSoundListCopy_Click()
{
    copySounds(MenuChannel);
}

void MainForm::mnuSoundListCut_Click()
{
    cutSounds(MenuChannel);
}

void MainForm::mnuSoundListInsertBefore_Click()
{
    pasteSounds(MenuChannel, true);
}

void MainForm::mnuSoundListInsertAfter_Click()
{
    pasteSounds(MenuChannel, false);
}
