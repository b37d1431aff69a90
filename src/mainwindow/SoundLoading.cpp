#include "audio/ChannelCommands.h"
#include "mainwindow/MainForm.h"

#include "audio/ChannelControls.h"
#include "audio/ChannelSound.h"
#include "audio/LMAEngine.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

// The operator's pick in a sound list loads its sound through the channel's sound
// (audio/ChannelSound.h); the window shows what the load left when it is told so.

namespace {

const QString kTimeZero = QStringLiteral("00:00:00");

} // namespace

void MainForm::lstSoundList_Click(int c)
{
    CHECK_OR(c >= 0 && c < kChannelCount, return );
    if (m_dropAddingSounds)
        return;
    loadSelectedSound(c);
}

// The list, the time texts, the position slider, the start offset's mark, the play button and
// the log of a channel whose sound was loaded or failed to load; and the LD-1's main screen.
void MainForm::showSoundChange(int c, const SoundChange &change)
{
    CHECK_OR(c >= 0 && c < kChannelCount, return);
    // An emptied channel's strip was reset where its list was emptied.
    if (change.result == SoundChange::Emptied)
        return;
    const bool loaded = change.result == SoundChange::Loaded;
    if (change.rowMarkChanged)
        soundListChanged(c);
    if (change.startOffsetCleared)
        setStartOffsetMarker(c, false);
    setTimeTexts(c, kTimeZero, loaded ? LMA__Channel_GetLengthStringHMS(c) : kTimeZero);
    setPositionSlider(c, -1);
    PlayButtonColorOFF(c);
    if (loaded)
        resetLogChannelRow(c);
}

void MainForm::lstSoundList_DblClick(int c)
{
    CHECK_OR(c >= 0 && c < kChannelCount, return);
    pressChannel(c, Groups::Stay);
    if (c != globals().CurrentChannel)
        channelControls().selectChannel(c);
}

void MainForm::lstSoundList_MouseDown(int c, int button)
{
    CHECK_OR(c >= 0 && c < kChannelCount, return);
    MenuChannel = c;
    if (button != 2)
        return;
    auto *menu = findChild<QMenu *>(QStringLiteral("mnuSoundList"));
    menu->findChild<QAction *>(QStringLiteral("mnuSoundListMultiSelect"))
        ->setChecked(soundListMultiSelect(c));
    menu->popup(QCursor::pos());
}
