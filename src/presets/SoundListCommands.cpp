#include "presets/SoundListCommands.h"

#include "audio/ChannelCommands.h"
#include "audio/ChannelSound.h"
#include "audio/StartOffsets.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>

namespace {

// A copy or cut replaces the whole clipboard, its offset included, so sounds copied now never
// carry the offset of an earlier copy.
void resetClipboard()
{
    soundClipboard() = SoundClipboard{QStringList{QString()}, QStringList{QString()}, 0};
}

bool clipboardEmpty()
{
    const QStringList &names = soundClipboard().SoundClipboardNames;
    return names.isEmpty() || names.front().isEmpty();
}

void addToClipboard(const SoundRow &row)
{
    QStringList &names = soundClipboard().SoundClipboardNames;
    QStringList &paths = soundClipboard().SoundClipboardPaths;
    if (names.isEmpty() || !names.back().isEmpty()) {
        names << QString();
        paths << QString();
    }
    names.back() = row.name;
    paths.back() = row.path;
}

// The rows a copy or cut takes, first to last, and whether they came from a multiple
// selection (which is cleared: the first row taken becomes the one selected).
struct Taken
{
    QList<int> rows;
    bool multi = false;
};

Taken rowsTaken(int c)
{
    const SoundList &list = channelModel().lstSoundlist[c];
    if (std::optional<QList<int>> selected = seams().mainWindow().takeSoundListSelection(c))
        return {*selected, true};
    Taken single;
    if (list.ListIndex >= 0 && list.ListIndex < list.ListCount())
        single.rows << list.ListIndex;
    return single;
}

// Fills the clipboard with the rows; a single row carries the channel's start offset.
void copyRows(int c, const Taken &taken)
{
    const SoundList &list = channelModel().lstSoundlist[c];
    for (int row : taken.rows)
        addToClipboard(list.rows[row]);
    if (!taken.multi)
        soundClipboard().SoundClipboardStartOffset = channelModel().ChannelStartOffset[c];
}

void emptyClipboardMessage()
{
    ui::message(QCoreApplication::translate("MainForm", "Clipboard empty - no sound to insert"),
                QCoreApplication::translate("MainForm", "Error"), ui::Icon::Exclamation);
}

} // namespace

SoundClipboard &soundClipboard()
{
    static SoundClipboard clipboard;
    return clipboard;
}

void copySounds(int c)
{
    CHECK_OR(isChannel(c), return);
    resetClipboard();
    const Taken taken = rowsTaken(c);
    // Nothing taken, nothing selected: the current row stays as it is.
    if (taken.rows.isEmpty())
        return;
    copyRows(c, taken);
    selectSoundRow(c, taken.rows.front());
}

void cutSounds(int c)
{
    CHECK_OR(isChannel(c), return);
    resetClipboard();
    const Taken taken = rowsTaken(c);
    if (taken.rows.isEmpty())
        return;
    stopForSoundRemoval(c);
    copyRows(c, taken);
    SoundList &list = channelModel().lstSoundlist[c];
    // From the last to the first, so the indices of the rows still to go hold.
    for (auto it = taken.rows.crbegin(); it != taken.rows.crend(); ++it)
        list.rows.remove(*it);
    MainWindowSeam &main = seams().mainWindow();
    if (list.ListCount() == 0) {
        main.RemoveSoundsFromList(c);
        return;
    }
    selectSoundRow(c, std::min(taken.rows.front(), list.ListCount() - 1));
}

void pasteSounds(int c, bool before)
{
    if (clipboardEmpty()) {
        emptyClipboardMessage();
        return;
    }
    CHECK_OR(isChannel(c), return);
    SoundList &list = channelModel().lstSoundlist[c];
    MainWindowSeam &main = seams().mainWindow();
    if (before) {
        // The row above becomes current, so the sounds go in after it; above the first row (or
        // in a list without a current row) they go in at the top.
        if (list.ListIndex > 0) {
            selectSoundRow(c, list.ListIndex - 1);
        } else {
            list.ListIndex = -1;
            main.soundListChanged(c);
        }
    }
    const QStringList names = soundClipboard().SoundClipboardNames;
    const QStringList paths = soundClipboard().SoundClipboardPaths;
    for (qsizetype k = 0; k < names.size() && k < paths.size(); ++k) {
        const int at = std::clamp(list.ListIndex + 1, 0, list.ListCount());
        list.rows.insert(at, SoundRow{paths[k], names[k], false});
        selectSoundRow(c, at);
    }
    const std::int32_t offset = std::int32_t(soundClipboard().SoundClipboardStartOffset);
    if (names.size() == 1 && offset > 0 &&
        settingsStore().flag(SettingKey::CopySoundsWithOffsets)) {
        setStartOffset(c, offset);
    }
}

void removeSound(int c)
{
    CHECK_OR(isChannel(c), return);
    SoundList &list = channelModel().lstSoundlist[c];
    const int i = list.ListIndex;
    MainWindowSeam &main = seams().mainWindow();
    if (list.ListCount() > 0) {
        if (i < 0 || i >= list.ListCount())
            return;
        channelModel().ChannelStartOffset[c] = 0;
        emit showEvents().startOffsetChanged(c, 0);
        stopForSoundRemoval(c);
        list.rows.remove(i);
        if (list.ListCount() > 0)
            selectSoundRow(c, std::min(i, list.ListCount() - 1));
    }
    if (list.ListCount() == 0)
        main.RemoveSoundsFromList(c);
}
