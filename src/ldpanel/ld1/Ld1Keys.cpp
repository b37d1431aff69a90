/*
 * Turns the LD-1 panel's navigation, Enter and Cancel keys into actions, choosing each one by the
 * current DM500Screen. Screen 1 is the main screen, where the selected channel moves in groups of
 * 4 or 8. Screens 11 and 13 are the name editors, and 3, 4, 21 and 22 step channels or options.
 * Enter carries out the dialog or list choice on screen, and Cancel, like most Enter actions, goes
 * back through bankReturn or mainScreenReturn. CurrentChannel is 0-based throughout, while the
 * drawing calls take 1-based channel numbers.
 */
#include "ldpanel/ld1/Ld1Panel.h"

#include "ldpanel/ld1/Ld1Layout.h"

#include "audio/ChannelClock.h"
#include "audio/ChannelCommands.h"
#include "audio/ChannelControls.h"
#include "audio/ChannelSound.h"
#include "audio/EngineMath.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/ViewsSeam.h"
#include "presets/PlaylistCommands.h"
#include "presets/PresetListCommands.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneMemory.h"
#include "presets/SoundListCommands.h"

#include <QDir>

#include <algorithm>

namespace ld1 {

namespace {

// The channels one left or right step jumps on the main screen, and the group up and down
// wrap in: four in the four-channel layouts, else eight.
int groupSize(int layout)
{
    // For example, with a group of 8, channel 3 moves right to channel 11.
    return layout <= kFourWithModeLines ? 4 : 8;
}

int wrapped(int channel)
{
    // Maps a 1-based channel number into 1 to kChannels, so that 0 becomes kChannels and kChannels
    // + 1 becomes 1. It holds for inputs no lower than 1 - kChannels, which covers steps of up to
    // 8 from a valid channel.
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

// Goes back to the main screen with the bank of the selected channel in view, rather than
// redrawing the main screen from the start.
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
    // Takes a 1-based channel and stores it 0-based, then also selects that channel in the channel
    // controls.
    globals().CurrentChannel = channel - 1;
    DM500FollowSelectedChannel(channel, true);
    DM500HighlightChannel(channel);
    DM500DrawSelectionCursor();
    if (playStates)
        DM500DrawPlayStates();
    channelControls().selectChannel(channel - 1);
}

// ---- Navigation.

void Panel::DM500KeyLeftRight(bool right)
{
    const int screen = globals().DM500Screen;
    const int channel = globals().CurrentChannel + 1;
    switch (screen) {
    // Jumps a whole group and wraps over all channels, e.g. 4 left from channel 2 gives channel 30
    // if kChannels is 32.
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
        // Up and down stay within the channel's own group. For example, with a group of 4 and
        // channel 6, the group is 5 to 8; up from 5 wraps to 8.
        const int first = (channel - 1) / size * size + 1;
        const int last = first + size - 1;
        int next = up ? channel - 1 : channel + 1;
        if (next < first)
            next = last;
        else if (next > last)
            next = first;
        selectOnMainScreen(next, false);
    } else if (screen == 11 || screen == 13) {
        // In the editors, down deletes the character at the cursor and up does nothing.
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
    // Each dialog's Enter action is chosen by the screen it set, and most end by redrawing the
    // main screen or the bank.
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
        removeSound(globals().CurrentChannel);
        bankReturn();
        break;
    case 10:
        cueAtPreview();
        break;
    // Screen 11 is Save As, so it may ask first. Screen 12 is the overwrite question already
    // answered yes, so it saves without asking.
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
    // The preview is stopped before leaving screen 10. Screens outside 3 to 13, 21 and 22, such as
    // 1 and 100, ignore Cancel.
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
    // For example, "Show 1" becomes "Show 1.lum" inside the playlist save folder.
    return QDir(playlistSaveFolder()).filePath(name + QStringLiteral(".lum"));
}

void Panel::savePlaylist(bool askBeforeOverwrite)
{
    const QString path = savePath();
    // An empty or refused name reopens the editor, which starts again from the current playlist's
    // name.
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
    // The saving message goes up before the save and stays until the main screen replaces it.
    DM500ShowSavingPlaylist();
    Playlist_Save_Stub(path, true);
    mainScreenReturn();
}

void Panel::renamePreset()
{
    // A blank name, or a failed rename, reopens the editor with the preset's stored name.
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
    // Cueing needs the preview to be playing the selected channel's own sound rather than a file
    // from disk.
    if (DM500PreviewFromDisk)
        return;
    const int c = globals().CurrentChannel;
    if (c < 0 || c >= kChannels)
        return;
    const int position = LMA__Channel_GetPositionInSec(kPreviewChannel);
    // The preview position must be at least 1 and below the channel's own length.
    if (position < 1 || position >= LMA__Channel_GetLengthInSec(c))
        return;
    const int length = LMA__Channel_GetLengthInSec(kPreviewChannel);
    if (length < 1)
        return;
    // The percent works out to position / length × 100. For example, 50 of 200 gives a ratio of 4
    // and so 25.
    const float ratio = float(length) / float(position);
    ChannelPosition at{ChannelPosition::Cued, position, length};
    at.percent = int(roundHalfEven(100.0 / double(ratio)));
    tellPosition(c, at);
    const std::int64_t bytes = LMA__Channel_GetPosition(kPreviewChannel);
    // If the byte position cannot be read, the position shown is kept but the channel is not cued.
    if (bytes == -1)
        return;
    cueChannelSilently(c, bytes);
    // Puts the channel into pause only if it is not in pause already.
    if (!modeFlag(channelModel().modes[std::size_t(c)], PlayMode::Pause))
        setPlayMode(c, PlayMode::Pause, true);
}

// ---- The list screens and option pages.

void Panel::stepChannelOnScreen(int screen, bool right)
{
    // Only the sound list, directory and channel option screens step channels; other screens
    // ignore left and right.
    if (screen != 3 && screen != 4 && screen != 21 && screen != 22)
        return;
    ProgramState &g = globals();
    // Moves one channel with wrapping and redraws the same screen for the new channel.
    g.CurrentChannel = wrapped(g.CurrentChannel + 1 + (right ? 1 : -1)) - 1;
    const int channel = g.CurrentChannel + 1;
    channelControls().selectChannel(channel - 1);
    switch (screen) {
    case 3: DM500ShowSoundSelection(g.CurrentChannel, false); break;
    case 4: DM500DrawSoundDirectory(false); break;
    case 21: DM500DrawChannelOptionsPage1(channel, false); break;
    case 22: DM500DrawChannelOptionsPage2(channel, false); break;
    default: break;
    }
}

void Panel::stepOptionRow(int screen, bool up)
{
    if (screen != 22)
        return;
    // Output device, volume and pan, round in both directions.
    static constexpr int kRows[] = {3, 5, 7};
    // A row not in the list gives index 3, which is treated as row 3. Adding 2 steps back one row,
    // modulo 3: from row 3, up gives 7 and down gives 5.
    const int at = int(std::find(std::begin(kRows), std::end(kRows), DM500OptionRow) - std::begin(kRows));
    const int next = kRows[((at < 3 ? at : 0) + (up ? 2 : 1)) % 3];
    DM500OldOptionRow = DM500OptionRow;
    DM500OptionRow = next;
    DM500DrawOptionCursor();
}

void Panel::stepListOrValue(int screen, bool plus)
{
    const int c = globals().CurrentChannel;
    if (screen == 3) {
        if (c < 0 || c >= kChannels)
            return;
        SoundList &list = channelModel().lstSoundlist[std::size_t(c)];
        // Moves the sound selection by one with no wrapping, and only when a row is already
        // selected.
        const int next = plus ? list.ListIndex + 1 : list.ListIndex - 1;
        if (list.ListIndex < 0 || next < 0 || next >= list.ListCount())
            return;
        selectSoundRow(c, next);
    } else if (screen >= 4 && screen <= 6) {
        DM500StepListSelection(plus);
    } else if (screen == 22 && c >= 0 && c < kChannels) {
        stepChannelOption(c, plus);
    }
}

void Panel::stepChannelOption(int c, bool plus)
{
    const ChannelAudioRecord &audio = lmaEngine().ChannelAudio[std::size_t(c)];
    const int channel = c + 1;
    switch (DM500OptionRow) {
    case 3: {
        // The device names are held from index 1, while setOutput takes a 0-based index. A name
        // that matches none counts as the first device.
        const std::vector<QString> &devices = lmaEngine().DeviceNames;   // 1 to DeviceCount
        const int count = lmaEngine().DeviceCount;
        int index = 0;
        for (int d = 1; d <= count && d < int(devices.size()); ++d) {
            if (devices[std::size_t(d)] == audio.DeviceName)
                index = d - 1;
        }
        // The device stops at both ends of the list. setOutput is called only on a real change,
        // but the page is redrawn either way.
        const int next = plus ? (index < count - 1 ? index + 1 : index) : (index >= 1 ? index - 1 : index);
        if (next != index)
            channelControls().setOutput(c, next);
        DM500DrawOptionsVolumePan(channel, 1);
        break;
    }
    case 5:
        // Volume stays between 0 and 100 in steps of 1.
        if (plus ? audio.Volume > 99 : audio.Volume < 1)
            return;
        channelControls().setVolume(c, audio.Volume + (plus ? 1 : -1));
        DM500DrawOptionsVolumePan(channel, 2);
        break;
    case 7:
        // Pan moves in steps of 10 and stops once it is past 90 or -90, e.g. 90 goes up to 100 and
        // no further.
        if (plus ? audio.Pan > 90 : audio.Pan < -90)
            return;
        channelControls().setPan(c, audio.Pan + (plus ? 10 : -10));
        DM500DrawOptionsVolumePan(channel, 3);
        break;
    default:
        break;
    }
}

void Panel::enterOnListScreen(int screen)
{
    const int c = globals().CurrentChannel;
    switch (screen) {
    case 4: {
        // Only the file the screen listed and still finds in its folder.
        const QString path = DM500ChosenFile();
        if (path.isEmpty() || c < 0 || c >= kChannels)
            return;
        DM500ShowLoadingSound();
        SoundList &list = channelModel().lstSoundlist[std::size_t(c)];
        // The file goes in just below the selected row, or at the top if nothing is selected. It
        // then becomes the selection.
        const int at = list.ListIndex >= 0 && list.ListIndex < list.ListCount() ? list.ListIndex + 1 : 0;
        list.rows.insert(at, SoundRow{path, FileNameFromPath(path), false});
        selectSoundRow(c, at);
        DM500DrawSoundDirectory(true);
        break;
    }
    case 5: {
        // With no playlists listed, Enter just goes back to the main screen.
        if (listedFiles().isEmpty()) {
            mainScreenReturn();
            return;
        }
        const QString path = DM500ChosenFile();
        const QString name = FileNameFromPath(path);
        // Only files with a ".lum" name are loaded.
        if (path.isEmpty() || !name.endsWith(QLatin1String(".lum")))
            return;
        // The recent list names only a playlist that loaded; the recall draws the main screen.
        if (Load_Playlist(path))
            AddToPlaylistList(path, name);
        break;
    }
    case 6: {
        const PresetList &list = sceneMemory().lbx_SceneMemory;
        if (list.ListIndex < 0 || list.ListIndex >= list.ListCount())
            return;
        DM500ShowLoadingPreset();
        // The loading message is shown before the recall, which takes the preset selected in the
        // list.
        presetChosen(0);
        break;
    }
    default:
        break;
    }
}

} // namespace ld1
