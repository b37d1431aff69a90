/*
 * Turns the X-keys keypad's function keys into actions on the channels, the preview player, the
 * black-screen view and the LD-1 panel. functionKey maps a key number and the shift state to one
 * handler. Most handlers act on the channel selected in globals().CurrentChannel. When the
 * DM500Enabled setting is on, they then redraw the part of the panel screen that shows the change,
 * chosen by globals().DM500Screen. Without the panel, several keys fall back to the preview player
 * or to the black-screen view's pages of eight tiles. Held keys repeat through the keypad reader's
 * timer: XKeysKeyRepeatStart arms it, XKeysTimer_Timer skips the first tick and then repeats the
 * step, and XKeysKeyRepeatStop clears it.
 */
#include "ldpanel/XKeysFunctionKeys.h"

#include "ldpanel/ld1/Ld1Layout.h"
#include "ldpanel/ld1/Ld1Panel.h"
#include "ldpanel/ld1/Ld1Text.h"

#include "audio/ChannelCommands.h"
#include "audio/ChannelControls.h"
#include "audio/ChannelSound.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/ViewsSeam.h"
#include "keypads/KeypadReader.h"
#include "presets/PlaylistCommands.h"
#include "presets/SceneMemory.h"
#include "presets/SoundListCommands.h"

#include <algorithm>

namespace xkeys {

namespace {

constexpr int kTilesPerPage = 8;
// The black-screen view is paged eight channels at a time, and its pages are numbered from 1 to
// kPages.
constexpr int kPages = kChannelCount / kTilesPerPage;

int selectedChannel()
{
    // Any value outside 0..kChannelCount-1 counts as no selection and gives -1.
    const int c = globals().CurrentChannel;
    return c >= 0 && c < kChannelCount ? c : -1;
}

int selectedRow(int c)
{
    // The channel's selected row in its sound list; callers check that it is not below 0 before
    // they use it.
    return channelModel().lstSoundlist[std::size_t(c)].ListIndex;
}

// The full path of the selected sound of the channel; "" without one.
QString selectedSoundPath(int c)
{
    return GetSoundListColumn(c, selectedRow(c), 0);
}

int pageOf(int channel)
{
    // 1-based page of a 0-based channel: channels 0–7 are on page 1, and channel 9 is on page 2.
    return channel / kTilesPerPage + 1;
}

bool nameEditor(int screen)
{
    // On screens 11 and 13 the held keys repeat faster and left/right move the edit cursor.
    return screen == 11 || screen == 13;
}

}   // namespace

bool FunctionKeys::panelOn() const
{
    return settingsStore().flag(SettingKey::DM500Enabled);
}

int FunctionKeys::screen() const
{
    return globals().DM500Screen;
}

void FunctionKeys::functionKey(int key, bool shift)
{
    switch (key) {
    // Keys 9–14 pick layouts 0–5.
    case 9: case 10: case 11: case 12: case 13: case 14: XKeysKeyLayout(key - 9); break;
    case 15: XKeysKeyBankBack(shift); break;
    case 16: XKeysKeyBankForward(shift); break;
    case 17: XKeysKeyToggleMode(PlayMode::Rollback); break;
    case 23: XKeysKeyToggleProgressBar(); break;
    case 24: XKeysKeyToggleCountdown(); break;
    case 25: XKeysKeyToggleMode(PlayMode::Restart); break;
    case 26: XKeysKeyToggleMode(PlayMode::Loop); break;
    case 27: XKeysKeyToggleMode(PlayMode::Pause); break;
    case 28: XKeysKeyToggleMode(PlayMode::Hold); break;
    case 29: XKeysKeyToggleMode(PlayMode::Jump); break;
    case 30: XKeysKeyToggleMode(PlayMode::Autostart); break;
    case 31: XKeysKeyGroup(true); break;
    case 32: XKeysKeyGroup(false); break;
    case 33: XKeysKeySelectPreset(); break;
    case 34: XKeysKeyAddPreset(); break;
    case 35: XKeysKeyLoadPlaylist(); break;
    case 36: XKeysKeyLoadSound(); break;
    case 37: XKeysKeySelectSound(); break;
    case 38: XKeysKeyChannelOptions(); break;
    case 39: XKeysKeyLogging(false); break;
    case 40: XKeysKeyLogging(true); break;
    case 41: m_panel.DM500ShowRenamePreset(); break;
    // The three removal keys share one handler, which tells them apart by key number.
    case 42: case 44: case 45: XKeysKeyRemove(key); break;
    case 43: XKeysKeySavePlaylistAs(); break;
    case 46: XKeysKeyPlusMinus(false, shift); break;
    case 47: XKeysKeyUpDown(true); break;
    case 48: XKeysKeyPlusMinus(true, shift); break;
    case 51: XKeysKeyPreviewVolume(false); break;
    case 52: XKeysKeyPreviewVolume(true); break;
    case 53: XKeysKeyStopAll(); break;
    case 54: XKeysKeyLeftRight(false); break;
    case 55: m_panel.DM500KeyEnter(); break;
    case 56: XKeysKeyLeftRight(true); break;
    case 57: XKeysKeyWind(false, 5, shift); break;
    case 58: XKeysKeyWind(true, 5, shift); break;
    case 59: XKeysKeyStop(shift); break;
    case 60: XKeysKeyPause(shift); break;
    case 61: XKeysKeyPlay(shift); break;
    case 62: m_panel.DM500KeyCancel(); break;
    case 63: XKeysKeyUpDown(false); break;
    // Every other key number does nothing.
    default: break;
    }
}

// ---- Layout, banks and the full-screen view

void FunctionKeys::XKeysKeyLayout(int index)
{
    if (!panelOn())
        return;
    // The layout is stored 1-based: key 11 gives index 2, which is stored as DM500Size 3, and the
    // panel then switches to it.
    settingsStore().setNumber(SettingKey::DM500Size, index + 1);
    m_panel.DM500SelectLayout();
}

void FunctionKeys::blackScreenPageOfSelected()
{
    const int c = selectedChannel();
    if (c < 0)
        return;
    ViewsSeam &views = seams().views();
    globals().BlackScreenPage = pageOf(c);
    views.drawBlackScreenChannels();
    // The tile is 1-based within the page: channel 10 is on page 2, so it is tile 10 − 8 + 1 = 3.
    views.selectBlackScreenTile(c - kTilesPerPage * (pageOf(c) - 1) + 1);
}

void FunctionKeys::XKeysKeyBankBack(bool shift)
{
    ViewsSeam &views = seams().views();
    // With shift the key only closes the view, and only if it is shown.
    if (shift) {
        if (views.blackScreenShown())
            views.closeBlackScreen();
        return;
    }
    if (panelOn()) {
        m_panel.DM500ChangeBank(false);
        if (views.blackScreenShown())
            blackScreenPageOfSelected();
    } else if (views.blackScreenShown()) {
        int &page = globals().BlackScreenPage;
        // Wraps around: going back from page 1 reaches the last page.
        page = page <= 1 ? kPages : page - 1;
        views.drawBlackScreenChannels();
    }
}

void FunctionKeys::XKeysKeyBankForward(bool shift)
{
    ViewsSeam &views = seams().views();
    const int c = selectedChannel();
    if (shift) {
        if (views.blackScreenShown() || c < 0)
            return;
        globals().BlackScreenPage = pageOf(c);
        // The view's channel is 1-based, unlike c.
        globals().BlackScreenChannel = c + 1;
        views.showBlackScreen();
        views.drawBlackScreenChannels();
        return;
    }
    if (panelOn()) {
        m_panel.DM500ChangeBank(true);
        if (views.blackScreenShown())
            blackScreenPageOfSelected();
    } else if (views.blackScreenShown()) {
        int &page = globals().BlackScreenPage;
        // Wraps around: going forward from the last page reaches page 1.
        page = page >= kPages ? 1 : page + 1;
        views.drawBlackScreenChannels();
    }
}

// ---- Modes, groups, bars and countdown

void FunctionKeys::XKeysKeyToggleMode(PlayMode mode)
{
    const int c = selectedChannel();
    if (c < 0)
        return;
    // Flips the selected channel's flag for this mode.
    setPlayMode(c, mode, !modeFlag(channelModel().modes[std::size_t(c)], mode));
    if (!panelOn())
        return;
    const bool modeLine = screen() == 1 && m_panel.layout() == 1;
    const bool optionPage = screen() == 21;
    // Redraws every panel field that shows this mode, either on the main screen's mode line or on
    // option screen 21.
    for (int item : ld1::displayModeFields(mode)) {
        if (modeLine)
            m_panel.DM500DrawChannelModes(c + 1, item);
        else if (optionPage)
            m_panel.DM500DrawChannelOptionValues(c + 1, item);
    }
}

void FunctionKeys::XKeysKeyGroup(bool playGroup)
{
    const int c = selectedChannel();
    if (c < 0)
        return;
    // Touching one kind of group clears the other, as the spinner's press does.
    clearOtherGroup(c, playGroup);
    ChannelModel &channels = channelModel();
    const int now = playGroup ? channels.ChannelPlayGroup[std::size_t(c)]
                              : channels.ChannelStopGroup[std::size_t(c)];
    // Cycles 0, 1 … kMaxGroup and then back to 0.
    const int next = now < kMaxGroup ? now + 1 : 0;
    if (playGroup)
        setPlayGroup(c, next);
    else
        setStopGroup(c, next);
    if (!panelOn())
        return;
    if (screen() == 1) {
        // Panel channels are 1-based, and so are the indexes of DM500LastBarLength; the flags are
        // redrawn with the selected row's second column and the channel's last bar length.
        m_panel.DM500UpdateChannelFlags(GetSoundListColumn(c, selectedRow(c), 1), c + 1,
                                        m_panel.DM500LastBarLength[std::size_t(c + 1)]);
    } else if (screen() == 21) {
        m_panel.DM500DrawChannelOptionValues(c + 1, 8);
        m_panel.DM500DrawChannelOptionValues(c + 1, 9);
    }
}

void FunctionKeys::XKeysKeyToggleProgressBar()
{
    SettingsStore &store = settingsStore();
    if (!store.flag(SettingKey::DM500Progressbar)) {
        store.setFlag(SettingKey::DM500Progressbar, true);   // the play timer draws them again
        return;
    }
    store.setFlag(SettingKey::DM500Progressbar, false);
    // Switching the bars off clears every channel's bar at once, channels 1..kChannelCount.
    for (int ch = 1; ch <= kChannelCount; ++ch)
        m_panel.DM500ResetChannelBar(ch);
}

void FunctionKeys::XKeysKeyToggleCountdown()
{
    SettingsStore &store = settingsStore();
    store.setFlag(SettingKey::DM500Countdown, !store.flag(SettingKey::DM500Countdown));
}

// ---- Transport of the preview and of the selected channel

void FunctionKeys::XKeysKeyPlay(bool shift)
{
    const int c = selectedChannel();
    if (shift) {
        // Shift works the selected channel, and with the panel on only from its main screen. A
        // channel that is not playing, or that is in restart mode, is pressed.
        if (c < 0 || (panelOn() && screen() != 1))
            return;
        if (!LMA__Channel_IsPlaying(c) || channelModel().modes[std::size_t(c)].restart)
            pressChannel(c, Groups::Stay);
        return;
    }
    if (!panelOn()) {
        if (c >= 0 && !selectedSoundPath(c).isEmpty())
            PreviewPlayFile(selectedSoundPath(c));
        return;
    }
    // A preview that is already loaded is only played on (while playing) or resumed (while
    // paused); no new file is started.
    if (!LMA__Channel_IsStopped(kPreviewChannel)) {
        if (LMA__Channel_IsPlaying(kPreviewChannel))
            SoundPlay(kPreviewChannel);
        else if (LMA__Channel_IsPaused(kPreviewChannel))
            SoundResume(kPreviewChannel);
        return;
    }
    const int from = screen();
    QString file;
    bool fromDisk = false;
    // Screens 1 and 3 preview the selected channel's sound and screen 4 the file chosen in the
    // browser; any other screen starts nothing.
    if ((from == 1 || from == 3) && c >= 0) {
        file = selectedSoundPath(c);
    } else if (from == 4) {
        // Only a file the browser listed, still in its folder.
        file = m_panel.DM500ChosenFile();
        fromDisk = true;
    }
    if (file.isEmpty())
        return;
    // The path as found: letter case matters on this file system.
    PreviewPlayFile(file);
    // Saved so that Stop can return the panel to the screen the preview was started from.
    m_panel.DM500PreviewReturnScreen = from;
    m_panel.DM500PreviewFile = file;
    m_panel.DM500PreviewFromDisk = fromDisk;
    m_panel.DM500ShowSoundPreview();
}

void FunctionKeys::XKeysKeyPause(bool shift)
{
    if (!shift) {
        PreviewPause();
        return;
    }
    // The selected channel pauses without touching its modes.
    const int c = selectedChannel();
    if (c >= 0 && LMA__Channel_IsPlaying(c))
        SoundPause(c);
}

void FunctionKeys::XKeysKeyStop(bool shift)
{
    if (!shift) {
        PreviewStop();
        // On screen 10 Stop also redraws the screen that was saved when the preview started.
        if (panelOn() && screen() == 10)
            m_panel.DM500RedrawScreen(m_panel.DM500PreviewReturnScreen);
        return;
    }
    const int c = selectedChannel();
    if (c < 0)
        return;
    // A paused channel, or one in restart mode, is stopped and rewound; a playing one is pressed
    // as if clicked.
    if (LMA__Channel_IsPaused(c) || channelModel().modes[std::size_t(c)].restart)
        SoundStopAndRewind(c);
    else if (LMA__Channel_IsPlaying(c))
        pressChannel(c, Groups::Stay);
}

void FunctionKeys::XKeysKeyStopAll()
{
    stopChannels(kChannelCount + 1);   // the preview channel too
}

void FunctionKeys::XKeysKeyWind(bool forward, int seconds, bool shift)
{
    // Without shift the preview channel moves; with shift the selected channel moves, if there is
    // one.
    const int channel = shift ? selectedChannel() : kPreviewChannel;
    if (channel < 0)
        return;
    const int length = LMA__Channel_GetLengthInSec(channel);
    if (length <= 0)
        return;   // nothing loaded or nothing to move through
    const int position = LMA__Channel_GetPositionInSec(channel);
    if (forward) {
        // Forward moves only if the new position stays before the end: with a length of 60 and a
        // position of 57, +5 gives 62, so nothing moves. Backward clamps at 0: from 3 it goes to
        // 0.
        if (position + seconds < length)
            LMA__Channel_SetPositionInSec(channel, position + seconds);
    } else {
        LMA__Channel_SetPositionInSec(channel, position <= seconds ? 0 : position - seconds);
    }
    if (!shift) {
        if (panelOn() && screen() == 10) {
            const QString now = SecondsToTimeString(LMA__Channel_GetPositionInSec(channel));
            m_panel.output().DM500WriteText(ld1::DM500ConvertText(now), 17, 1, false, false);
        }
        return;
    }
    if (panelOn())
        m_panel.DM500ShowChannelTime(channel);
    else
        XKeysShowChannelTime(channel);
}

void FunctionKeys::XKeysKeyPreviewVolume(bool up)
{
    const bool panel = panelOn();
    // With the panel on, the volume changes only on screen 10; without it, only while the preview
    // is playing.
    if (panel ? screen() != 10 : !LMA__Channel_IsPlaying(kPreviewChannel))
        return;
    SettingsStore &store = settingsStore();
    const int volume = store.number(SettingKey::PreviewVolume);
    const int next = up ? volume + 1 : volume - 1;
    // The volume stays within 0..100: at 100, "up" would give 101 and is ignored.
    if (next < 0 || next > 100)
        return;
    // The store's follower applies the level to the preview channel and its page.
    store.setNumber(SettingKey::PreviewVolume, next);
    if (panel)
        m_panel.output().DM500WriteText(
            ld1::DM500ConvertText(ConvertVolToString(next) + QStringLiteral("  ")), 14, 8, false,
            false);
}

// ---- Panel screens, presets, logging, removals

void FunctionKeys::XKeysKeySelectPreset()
{
    // Each of these keys opens its panel screen unless that screen is already showing.
    if (panelOn() && screen() != 6)
        m_panel.DM500ShowPresetSelection(true);
}

void FunctionKeys::XKeysKeyLoadPlaylist()
{
    if (panelOn() && screen() != 5)
        m_panel.DM500DrawPlaylistDirectory(true);
}

void FunctionKeys::XKeysKeyLoadSound()
{
    if (panelOn() && screen() != 4)
        m_panel.DM500DrawSoundDirectory(true);
}

void FunctionKeys::XKeysKeySelectSound()
{
    const int c = selectedChannel();
    if (panelOn() && screen() != 3 && c >= 0)
        m_panel.DM500ShowSoundSelection(c, true);
}

void FunctionKeys::XKeysKeyChannelOptions()
{
    const int c = selectedChannel();
    if (!panelOn() || c < 0)
        return;
    // Pressed while screen 21 shows, the key turns to the second options page; otherwise it draws
    // the first.
    if (screen() == 21)
        m_panel.DM500DrawChannelOptionsPage2(c + 1, true);
    else
        m_panel.DM500DrawChannelOptionsPage1(c + 1, true);
}

void FunctionKeys::XKeysKeyAddPreset()
{
    if (!panelOn())
        return;
    // The current scene is stored before the new one is added.
    Store_Scene(globals().CurrentScene, false);
    Add_Scene();
    if (m_panel.layout() == 3) {
        globals().DM500Screen = 1;
        m_panel.DM500DrawRows();
        m_panel.DM500DrawPresetList();
    }
}

void FunctionKeys::XKeysKeyLogging(bool on)
{
    SettingsStore &store = settingsStore();
    // The setting is written only when it differs from the current value.
    if (store.flag(SettingKey::Logging) != on)
        store.setFlag(SettingKey::Logging, on);
    if (!panelOn())
        return;
    // The message stays its time while other events run, a key pressed meanwhile included.
    if (on)
        m_panel.DM500ShowLoggingOn();
    else
        m_panel.DM500ShowLoggingOff();
    // Once the message has shown, the screen that was showing before it is drawn again.
    m_panel.DM500RedrawScreen(m_panel.DM500LastScreen);
}

void FunctionKeys::XKeysKeySavePlaylistAs()
{
    if (panelOn())
        m_panel.DM500ShowSavePlaylistAs();
}

void FunctionKeys::XKeysKeyRemove(int key)
{
    if (!panelOn())
        return;
    if (settingsStore().flag(SettingKey::DM500SafetyMode)) {
        // In safety mode each key has its question screen: 42 gives 8, 44 gives 9 and 45 gives 7.
        // If that question is already showing, the key does nothing.
        const int question = key == 42 ? 8 : key == 44 ? 9 : 7;
        if (screen() != question)
            panelAskRemoval(key);
        return;
    }
    const int c = selectedChannel();
    switch (key) {
    case 45:
        // Key 45 starts a new playlist with no question.
        New_Playlist(true, true, true);
        break;
    case 42:
        if (globals().CurrentScene >= 0)
            Delete_Scene(false);
        break;
    case 44:
        if (c >= 0 && selectedRow(c) >= 0)
            removeSound(c);
        break;
    default:
        break;
    }
}

// ---- Plus, minus and the arrows

void FunctionKeys::stepSoundRow(int by)
{
    const int c = selectedChannel();
    if (c < 0)
        return;
    const int row = selectedRow(c) + by;
    // Moves only from a selected row to a row inside the list: row 0 minus one gives −1, so
    // nothing moves.
    if (selectedRow(c) >= 0 && row >= 0 && row < channelModel().lstSoundlist[std::size_t(c)].ListCount())
        selectSoundRow(c, row);
}

void FunctionKeys::XKeysKeyPlusMinus(bool plus, bool shift)
{
    if (shift) {
        // Also without the panel, while the screen it showed last was its main screen.
        if (screen() == 1)
            stepSoundRow(plus ? 1 : -1);
        return;
    }
    if (panelOn())
        m_panel.DM500KeyPlusMinus(plus);
}

void FunctionKeys::XKeysKeyUpDown(bool up)
{
    if (panelOn()) {
        m_panel.DM500KeyUpDown(up);
    } else {
        const int c = std::max(selectedChannel(), 0);
        // Up selects the previous channel and down the next, wrapping at both ends; with nothing
        // selected the count starts from channel 0.
        const int next = up ? (c == 0 ? kChannelCount - 1 : c - 1) : (c + 1) % kChannelCount;
        channelControls().selectChannel(next);
    }
    // In this call the "down" flag is true for the down arrow.
    blackScreenFollows(true, !up);
}

void FunctionKeys::XKeysKeyLeftRight(bool right)
{
    if (panelOn()) {
        m_panel.DM500KeyLeftRight(right);
    } else {
        const int c = std::max(selectedChannel(), 0);
        // Left and right jump by one page of eight, wrapping around: from channel 3, left gives
        // kChannelCount − 5.
        const int next = (c + (right ? kTilesPerPage : -kTilesPerPage) + kChannelCount) % kChannelCount;
        channelControls().selectChannel(next);
    }
    blackScreenFollows(false, right);
}

// After an arrow: up and down keep the selection on the page the view shows, left and right
// turn the view to the selected channel's page.
void FunctionKeys::blackScreenFollows(bool vertical, bool down)
{
    ViewsSeam &views = seams().views();
    if (!views.blackScreenShown())
        return;
    int c = selectedChannel();
    if (c < 0)
        return;
    if (!vertical) {
        blackScreenPageOfSelected();
        return;
    }
    const int page = globals().BlackScreenPage;
    // When the stored page is out of range, base falls back to 0 and the selection is left as it
    // is.
    const int base = page >= 1 && page <= kPages ? kTilesPerPage * (page - 1) : 0;
    // A selection outside the shown page is moved to that page's first tile when going down and to
    // its last tile when going up.
    if (page >= 1 && page <= kPages && (c < base || c > base + kTilesPerPage - 1)) {
        c = down ? base : base + kTilesPerPage - 1;
        channelControls().selectChannel(c);
    }
    views.selectBlackScreenTile(c - base + 1);
}

// ---- Held-key repeat

void FunctionKeys::setRepeatTimer(bool enabled)
{
    // A timer without an interval would spin: it stays off.
    m_timerOn = enabled && m_interval > 0;
    // With no keypad reader the state is still recorded but no timer runs.
    if (KeypadReader *reader = keypadReader())
        reader->setXKeysTimer(m_timerOn, m_interval);
}

void FunctionKeys::XKeysKeyRepeatStart(int key)
{
    XKeysRepeatKey = key;
    // Armed means the next tick is skipped, so a held key waits one interval longer before its
    // first repeat.
    XKeysRepeatArmed = true;
    const bool editor = nameEditor(screen());
    switch (key) {
    case 46: case 48:
        // Plus and minus repeat every 100 ms in a name editor and every 200 ms elsewhere.
        m_interval = editor ? 100 : 200;
        setRepeatTimer(true);
        break;
    case 51: case 52: case 57: case 58:
        m_interval = 100;
        setRepeatTimer(true);
        break;
    case 54: case 56:
        if (editor)
            m_interval = 100;
        // Outside a name editor the interval stays as it was; if it is 0, setRepeatTimer leaves
        // the timer off.
        setRepeatTimer(true);
        break;
    default:
        break;
    }
}

void FunctionKeys::XKeysKeyRepeatStop()
{
    // Key 0 means no key is held; any tick still queued then returns at once.
    XKeysRepeatKey = 0;
    m_interval = 0;
    m_timerOn = false;
    if (KeypadReader *reader = keypadReader())
        reader->setXKeysTimer(false, 0);
}

void FunctionKeys::XKeysTimer_Timer()
{
    if (XKeysRepeatKey == 0)
        return;
    if (XKeysRepeatArmed) {
        XKeysRepeatArmed = false;   // the first repeat comes one interval later
        return;
    }
    const int now = screen();
    switch (XKeysRepeatKey) {
    case 46:
    case 48: {
        // The step a single press takes: the lists, the edited character, and on the second
        // option page the volume and pan lines only (the output device acts once per press).
        const bool lists = (now >= 3 && now <= 6) || nameEditor(now);
        // On screen 22 only option rows 5 and 7 repeat.
        const bool level = now == 22 && (m_panel.DM500OptionRow == 5 || m_panel.DM500OptionRow == 7);
        if (lists || level)
            m_panel.DM500KeyPlusMinus(XKeysRepeatKey == 48);
        break;
    }
    case 51:
    case 52: XKeysKeyPreviewVolume(XKeysRepeatKey == 52); break;
    case 54:
    case 56:
        if (nameEditor(now))
            m_panel.DM500MoveEditCursor(XKeysRepeatKey == 56);
        break;
    case 57:
    // A held wind key moves 1 s per tick, not 5, and follows the shift state at the time of each
    // tick.
    case 58: XKeysKeyWind(XKeysRepeatKey == 58, 1, m_keypad.XKeysShift); break;
    default: break;
    }
}

// ---- The LD-1 panel's own questions

void FunctionKeys::panelAskRemoval(int key)
{
    // Key 42 asks about the preset, key 44 about the sound, and any other key about removing all.
    if (key == 42)
        m_panel.DM500AskRemovePreset();
    else if (key == 44)
        m_panel.DM500AskRemoveSound();
    else
        m_panel.DM500AskRemoveAll();
}

}   // namespace xkeys
