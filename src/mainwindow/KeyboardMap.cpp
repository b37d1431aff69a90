/*
 * Turns key presses and releases into program actions. Each key is looked up with its modifier
 * state in the key table, and runKey does what the matching row says. A key the map consumes has
 * its code set to 0. F1 to F8 start channels: the press stores the channel it started in
 * m_heldChannel, so the release stops that same channel even if the modifiers changed in between.
 * Keypad digits can build a two-digit channel number, timed by a clock that can be replaced.
 * MainForm's wrappers pass keys in by value, and either drop the resulting code or return it.
 */
#include "mainwindow/KeyboardMap.h"

#include "mainwindow/KeyTable.h"

#include "audio/ChannelCommands.h"
#include "audio/Locate.h"
#include "audio/StartOffsets.h"
#include "core/ChannelModel.h"
#include "core/Diagnostics.h"
#include "core/Helpers.h"
#include "core/KeyRouting.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/seams/ViewsSeam.h"
#include "mainwindow/MainForm.h"
#include "presets/RecentPlaylists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {

using namespace keytable;

// The channel page that shows the log grid; on this page Form_KeyDown leaves most keys to the
// grid.
constexpr int kLogPage = 4;
// How long after the first keypad digit the second may follow, in milliseconds of m_clock.
constexpr qint64 kSecondDigitMs = 2000;

// The channel bank of F1 to F8 for a modifier state; -1 where the keys start nothing.
int pressBank(int shift)
{
    // A bank exists only where the F1 row for this modifier state plays a channel; the row's arg
    // is then added to the key's offset from F1. With an arg of 8, F3 would give channel index 2 +
    // 8 = 10.
    const Row *row = find(kF1, shift);
    return row && row->action == Action::PlayChannel ? row->arg : -1;
}

// At the release every state outside the four banks counts as bank 0, Ctrl+Alt too.
int releaseBank(int shift)
{
    // pressBank gives -1 for states without a bank; max turns that into 0.
    return std::max(pressBank(shift), 0);
}

qint64 monotonicMs()
{
    // The static timer starts on the first call. All maps that use the default clock share it, so
    // their times count from that first use.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

} // namespace

KeyboardMap::KeyboardMap(MainForm &form) : m_form(form), m_clock(monotonicMs)
{
    // -1 means the key started no channel, so Form_KeyUp works the channel out from the modifiers
    // held at release.
    m_heldChannel.fill(-1);
}

void KeyboardMap::setClock(Clock clock)
{
    // An empty function falls back to the default clock, so m_clock is never an empty
    // std::function (calling one would throw).
    m_clock = clock ? std::move(clock) : Clock(monotonicMs);
}

void KeyboardMap::Form_KeyDown(int &KeyCode, int Shift)
{
    // The log grid has every key while it is shown, except the channel keys and Ctrl's.
    if (m_form.channelPage() == kLogPage && Shift != kCtrl && !isChannelKeyCode(KeyCode))
        return;
    // A key without a row ends here too (F9 to F12 among them), except under Ctrl alone,
    // where the controls still see it.
    const Row *row = find(KeyCode, Shift);
    // Example: a key with no row and Shift 0 gets code 0; the same key with Shift equal to kCtrl
    // keeps its code.
    if (row ? runKey(*row, KeyCode, Shift) : Shift != kCtrl)
        KeyCode = 0;
}

void KeyboardMap::Form_KeyUp(int &KeyCode, int Shift)
{
    // Only channel keys matter at release; their code minus kF1 indexes m_heldChannel.
    if (!isChannelKeyCode(KeyCode))
        return;
    int &held = m_heldChannel[KeyCode - kF1];
    // The channel stored at the press wins. Otherwise the channel comes from the modifiers held
    // now, and an index that fromIndex refuses gives no channel.
    const auto c = ChannelIndex::fromIndex(held >= 0 ? held : KeyCode - kF1 + releaseBank(Shift));
    // Cleared before the checks, so the entry never outlives this release, even when no channel
    // results.
    held = -1;
    if (!c)
        return;
    // The down flag is cleared first so that channelKeyDown accepts the next press of this
    // channel.
    channelModel().ChannelKeyDown[*c] = false;
    releaseChannel(*c);
}

void KeyboardMap::channelKeyDown(int keyCode, int bank)
{
    // A negative bank means this row starts nothing.
    if (bank < 0)
        return;
    const auto c = ChannelIndex::fromIndex(keyCode - kF1 + bank);
    // A channel already marked as down is not started again, so repeated presses while the key is
    // held do nothing.
    if (!c || channelModel().ChannelKeyDown[*c])
        return;
    channelModel().ChannelKeyDown[*c] = true;
    // Stored so that the release stops exactly this channel.
    m_heldChannel[keyCode - kF1] = *c;
    pressChannel(*c);
    m_form.DisplaySoundSettings(*c);
}

bool KeyboardMap::runKey(const Row &row, int code, int shift)
{
    // The current channel, used by the start-offset and edit actions below.
    const int c = globals().CurrentChannel;
    switch (row.action) {
    case Action::PlayChannel:
        channelKeyDown(code, row.arg);
        return true;
    case Action::FocusPresetList:
        m_form.focusPresetList();
        return true;
    case Action::RecallPreset:
        m_form.cmdRecallScene_MouseDown(1, 0, 0, 0);
        return true;
    case Action::StopAll:
        escapeAction();
        return true;
    case Action::PreviousPreset:
    case Action::NextPreset: {
        const bool next = row.action == Action::NextPreset;
        // Ctrl+Alt steps as a plain click and leaves the focus where it is.
        const int buttonShift = shift == kCtrl + kAlt ? 0 : shift;
        next ? m_form.cmdNextScene_MouseDown(1, buttonShift, 0, 0)
             : m_form.cmdPreviousScene_MouseDown(1, buttonShift, 0, 0);
        if (shift != kCtrl + kAlt)
            m_form.findChild<QPushButton *>(next ? QStringLiteral("cmdNextScene")
                                                 : QStringLiteral("cmdPreviousScene"))
                ->setFocus();
        return true;
    }
    case Action::SelectChannel:
        // Keypad digits count from kPad0 and top-row digits from kDigit0. The number is 1-based. A
        // number that fromNumber refuses selects nothing, but the key is still consumed.
        if (const auto digit = ChannelIndex::fromNumber(code >= kPad1 ? code - kPad0
                                                                      : code - kDigit0))
            selectChannelAndList(*digit);
        return true;
    case Action::FindSound:
        // A found sound's list sees the letter as well.
        return !letterSearch(code);
    case Action::BlackScreen: {
        ProgramState &g = globals();
        // Both values are 1-based and a page holds eight channels. Example: CurrentChannel 10
        // gives channel 11 on page 2 (10 / 8 + 1).
        g.BlackScreenChannel = g.CurrentChannel + 1;
        g.BlackScreenPage = g.CurrentChannel / 8 + 1;
        seams().views().showBlackScreen();
        m_form.setMainWindowShown(false);
        return true;
    }
    case Action::NextPlaylist:
    case Action::PreviousPlaylist:
        return stepRecentPlaylist(row.action == Action::NextPlaylist ? 1 : -1);
    case Action::SystemWindow: {
        SystemWindow *system = systemWindow();
        if (system->chkOnTop->isChecked())
            SetWindowTopMost(system);
        system->show();
        // Window-opening actions return false, so the key keeps its code.
        return false;
    }
    case Action::EffectsWindow:
        m_form.cmdDSPEffects_Click();
        return false;
    case Action::LocateWindow:
        locateDialog()->openForCurrentChannel();
        return false;
    case Action::SwitchLogging: {
        // A grey switch is left alone, and so is the key.
        const auto *logSwitch = m_form.findChild<QCheckBox *>(QStringLiteral("chkLogEnable"));
        if (logSwitch && logSwitch->checkState() == Qt::PartiallyChecked)
            return false;
        SettingsStore &s = settingsStore();
        // Toggles the stored logging flag.
        s.setFlag(SettingKey::Logging, !s.flag(SettingKey::Logging));
        return true;
    }
    case Action::CaptureStartOffset:
        Capture_StartOffset(c);
        return false;
    case Action::ResetStartOffset:
        Reset_StartOffset(c);
        return false;
    case Action::OverviewWindow:
        seams().views().showOverview();
        return false;
    case Action::EditSound:
        m_form.MenuChannel = c;
        m_form.mnuSoundListEditWave_Click();
        return true;
    case Action::TwoDigitChannel:
        // Always returns false, so each keypad digit keeps its code even after it completes a
        // number.
        if (const auto n = TwoKeyHandler(code))
            selectChannelAndList(*n);
        return false;
    case Action::StopChannels:
        stopChannels(row.arg, row.arg2);
        return true;
    case Action::TouchScreen:
        seams().views().toggleTouchScreen();
        return true;
    }
    return false;
}

std::optional<ChannelIndex> KeyboardMap::TwoKeyHandler(int KeyCode)
{
    // Keys outside the keypad digits leave any pending first digit and its deadline untouched.
    if (KeyCode < kPad0 || KeyCode > kPad9)
        return std::nullopt;
    const int d = KeyConvert(KeyCode);
    const qint64 now = m_clock();
    // Once the deadline has passed, the pending first digit is dropped and this digit starts a new
    // number.
    if (now > m_twoKeyDeadline)
        m_twoKeyTens = -1;
    if (m_twoKeyTens < 0) {
        // The first digit is stored times ten, and the deadline runs from this press.
        m_twoKeyTens = d * 10;
        m_twoKeyDeadline = now + kSecondDigitMs;
        return std::nullopt;
    }
    // Example: keypad 1 and then keypad 2 within 2000 ms gives 10 + 2 = 12. Keypad 0 and then 5
    // gives 5. fromNumber decides whether the number is a channel.
    const int n = m_twoKeyTens + d;
    m_twoKeyTens = -1;
    return ChannelIndex::fromNumber(n);
}

int KeyboardMap::KeyConvert(int KeyCode)
{
    // A keypad digit gives its offset from kPad0; any other key gives 0.
    return KeyCode >= kPad0 && KeyCode <= kPad9 ? KeyCode - kPad0 : 0;
}

void KeyboardMap::selectChannelAndList(ChannelIndex c)
{
    // The channel is chosen through the channel spin box by its 1-based number, and the focus then
    // moves to that channel's sound list.
    m_form.strip().updChannelSelect->setValue(c.number());
    m_form.panel(c).lstSoundlist->setFocus();
}

bool KeyboardMap::letterSearch(int letter)
{
    const int c = globals().CurrentChannel;
    // A current channel outside the channel range finds nothing, and the key is not consumed.
    if (c < 0 || c >= kChannelCount)
        return false;
    const int rows = int(channelModel().lstSoundlist[c].rows.size());
    for (int i = 0; i < rows; ++i) {
        // Column 1 of each row is searched in list order. The first name whose upper-cased first
        // character equals the key code, taken as a character, is the match.
        const QString name = GetSoundListColumn(c, i, 1);
        if (!name.isEmpty() && name.at(0).toUpper() == QChar(letter)) {
            QListWidget *list = m_form.panel(c).lstSoundlist;
            list->setCurrentRow(i);
            list->setFocus();
            return true;
        }
    }
    return false;
}

bool KeyboardMap::stepRecentPlaylist(int step)
{
    // While the playlist frame is disabled the key is not consumed.
    if (!m_form.findChild<QGroupBox *>(QStringLiteral("frmPlaylist"))->isEnabled())
        return false;
    const int current = recentPlaylists().ListIndex;
    // With no current playlist (-1), a forward step picks the first one and a backward step picks
    // nothing. Example: ListIndex 3 with step -1 picks 2; ListIndex 0 with step -1 gives -1 and
    // picks nothing. In every case the key is consumed. pickRecentPlaylist handles indexes past
    // the end.
    const int next = current < 0 ? (step > 0 ? 0 : -1) : current + step;
    if (next >= 0)
        m_form.pickRecentPlaylist(next);
    return true;
}

void KeyboardMap::escapeAction()
{
    stopChannels(0, kChannelCount);
}

void KeyboardMap::stopChannels(int first, int count)
{
    // Stops the channels in the range [first, first + count).
    for (int c = first; c < first + count; ++c)
        stopChannelImmediate(c);
}

// ---- The main window's side of the seam

void MainForm::Form_KeyDown(int KeyCode, int Shift)
{
    // KeyCode is a copy here, so the map's zeroing is discarded; mapKeyDown and mapKeyUp return it
    // instead, giving 0 for a consumed key.
    m_keyMap->Form_KeyDown(KeyCode, Shift);
}

void MainForm::Form_KeyUp(int KeyCode, int Shift)
{
    m_keyMap->Form_KeyUp(KeyCode, Shift);
}

int MainForm::mapKeyDown(int keyCode, int shift)
{
    m_keyMap->Form_KeyDown(keyCode, shift);
    return keyCode;
}

int MainForm::mapKeyUp(int keyCode, int shift)
{
    m_keyMap->Form_KeyUp(keyCode, shift);
    return keyCode;
}
