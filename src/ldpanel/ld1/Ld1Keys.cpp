#include "ldpanel/ld1/Ld1Panel.h"

#include "ldpanel/ld1/Ld1Layout.h"

#include "audio/EngineMath.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Seams.h"
#include "core/SettingsStore.h"
#include "presets/PlaylistCommands.h"
#include "presets/PresetListCommands.h"
#include "presets/SceneMemory.h"

#include <QDir>

namespace ld1 {

namespace {

// The channels one left or right step jumps on the main screen, and the group up and down
// wrap in: four in the four-channel layouts, else eight.
int groupSize(int layout)
{
    return layout <= kFourWithModeLines ? 4 : 8;
}

int wrapped(int channel)
{
    return (channel - 1 + kChannels) % kChannels + 1;
}

} // namespace

// ---- Returns to the main screen.

void Panel::mainScreenReturn()
{
    globals().DM500Screen = 1;
    DM500InitDisplayMode();
    DM500DrawMainScreen();
}

void Panel::bankReturn()
{
    const int channel = globals().CurrentChannel + 1;
    globals().DM500Screen = 1;
    DM500InitDisplayMode();
    DM500FollowSelectedChannel(channel, false);
    DM500HighlightChannel(channel);
    // The bank was drawn afresh: there is no old mark to blank.
    DM500OldCursorRow = 0;
    DM500OldCursorCol = 0;
    DM500DrawSelectionCursor();
    DM500DrawPlayStates();
}

void Panel::selectOnMainScreen(int channel, bool playStates)
{
    globals().CurrentChannel = channel - 1;
    DM500FollowSelectedChannel(channel, true);
    DM500HighlightChannel(channel);
    DM500DrawSelectionCursor();
    if (playStates)
        DM500DrawPlayStates();
    seams().mainWindow().selectChannel(channel);
}

// ---- Navigation.

void Panel::DM500KeyLeftRight(bool right)
{
    const int screen = globals().DM500Screen;
    const int channel = globals().CurrentChannel + 1;
    switch (screen) {
    case 1: {
        const int step = groupSize(layout());
        selectOnMainScreen(wrapped(channel + (right ? step : -step)), true);
        break;
    }
    case 11:
    case 13:
        DM500MoveEditCursor(right);
        break;
    default:
        stepChannelOnScreen(screen, right);
        break;
    }
}

void Panel::DM500KeyUpDown(bool up)
{
    const int screen = globals().DM500Screen;
    if (screen == 1) {
        const int channel = globals().CurrentChannel + 1;
        const int size = groupSize(layout());
        const int first = (channel - 1) / size * size + 1;
        const int last = first + size - 1;
        int next = up ? channel - 1 : channel + 1;
        if (next < first)
            next = last;
        else if (next > last)
            next = first;
        selectOnMainScreen(next, false);
    } else if (screen == 11 || screen == 13) {
        if (!up)
            DM500EditDeleteCharacter();
    } else {
        stepOptionRow(screen, up);
    }
}

void Panel::DM500KeyPlusMinus(bool plus)
{
    const int screen = globals().DM500Screen;
    if (screen == 11 || screen == 13)
        DM500EditChangeCharacter(plus);
    else
        stepListOrValue(screen, plus);
}

// ---- Enter and Cancel.

void Panel::DM500KeyEnter()
{
    if (!enabled())
        return;
    switch (globals().DM500Screen) {
    case 3:
        mainScreenReturn();
        break;
    case 7:
        New_Playlist(true, true, true);
        mainScreenReturn();
        break;
    case 8:
        // The recall that follows the removal brings the main screen back.
        Delete_Scene(false);
        break;
    case 9:
        globals().MenuChannel = globals().CurrentChannel;
        seams().mainWindow().mnuSoundListRemove_Click();
        bankReturn();
        break;
    case 10:
        cueAtPreview();
        break;
    case 11:
        savePlaylist(true);
        break;
    case 12:
        savePlaylist(false);
        break;
    case 13:
        renamePreset();
        break;
    default:
        enterOnListScreen(globals().DM500Screen);
        break;
    }
}

void Panel::DM500KeyCancel()
{
    if (!enabled())
        return;
    const int screen = globals().DM500Screen;
    if (screen == 10)
        PreviewStop();
    if ((screen >= 3 && screen <= 13) || screen == 21 || screen == 22)
        bankReturn();
}

QString Panel::savePath() const
{
    const QString name = DM500EditBuffer.trimmed();
    // The name is a file's name in the playlist folder, never a way out of it.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return {};
    return QDir(playlistSaveFolder()).filePath(name + QStringLiteral(".lum"));
}

void Panel::savePlaylist(bool askBeforeOverwrite)
{
    const QString path = savePath();
    if (path.isEmpty()) {
        DM500ShowSavePlaylistAs();
        return;
    }
    // The file exactly as it will be written: another file differing in letter case is
    // another file.
    if (askBeforeOverwrite && settingsStore().flag(SettingKey::DM500SafetyMode) && FileExists(path)) {
        DM500AskOverwritePlaylist();
        return;
    }
    DM500ShowSavingPlaylist();
    Playlist_Save_Stub(path, true);
    mainScreenReturn();
}

void Panel::renamePreset()
{
    if (DM500EditBuffer.trimmed().isEmpty()) {
        DM500ShowRenamePreset();
        return;
    }
    const PresetList &list = sceneMemory().lbx_SceneMemory;
    if (list.ListIndex < 0 || list.ListIndex >= list.ListCount())
        return;
    if (!nameSelectedPreset(DM500EditBuffer)) {
        DM500ShowRenamePreset();
        return;
    }
    mainScreenReturn();
}

void Panel::cueAtPreview()
{
    if (DM500PreviewFromDisk)
        return;
    const int c = globals().CurrentChannel;
    if (c < 0 || c >= kChannels)
        return;
    const int position = LMA__Channel_GetPositionInSec(kPreviewChannel);
    if (position < 1 || position >= LMA__Channel_GetLengthInSec(c))
        return;
    const int length = LMA__Channel_GetLengthInSec(kPreviewChannel);
    if (length < 1)
        return;
    const float ratio = float(length) / float(position);
    MainWindowSeam &window = seams().mainWindow();
    window.setPositionSlider(c, int(roundHalfEven(100.0 / double(ratio))));
    window.setTimeTexts(c, SecondsToTimeString(position),
                        globals().ShowCountdown ? SecondsToTimeString(length - position) : QString());
    const std::int64_t bytes = LMA__Channel_GetPosition(kPreviewChannel);
    if (bytes == -1)
        return;
    // Started silent, moved to the place and paused there: the channel waits at the cue.
    ChannelAudioRecord &audio = lmaEngine().ChannelAudio[std::size_t(c)];
    const int volume = audio.Volume;
    audio.Volume = 0;
    LMA__Channel_SetVolume(c);
    LMA__Channel_Play(c, true, false);
    LMA__Channel_SetPosition(c, bytes);
    LMA__Channel_Pause(c);
    audio.Volume = volume;
    LMA__Channel_SetVolume(c);
    if (!modeFlag(channelModel().modes[std::size_t(c)], PlayMode::Pause))
        setPlayMode(c, PlayMode::Pause, true);
}

// ---- The list screens and option pages.

void Panel::stepChannelOnScreen(int /*screen*/, bool /*right*/) {}

void Panel::stepOptionRow(int /*screen*/, bool /*up*/) {}

void Panel::stepListOrValue(int /*screen*/, bool /*plus*/) {}

void Panel::enterOnListScreen(int /*screen*/) {}

} // namespace ld1
