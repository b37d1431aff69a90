#include "mainwindow/KeyboardMap.h"

#include "audio/Locate.h"
#include "audio/StartOffsets.h"
#include "audio/TransportLink.h"
#include "core/ChannelModel.h"
#include "core/Diagnostics.h"
#include "core/Helpers.h"
#include "core/KeyRouting.h"
#include "core/ProgramState.h"
#include "core/Seams.h"
#include "core/SettingsStore.h"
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

constexpr int kLogPage = 4;
constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kAlt = 4;
constexpr qint64 kSecondDigitMs = 2000;

enum Code {
    kReturn = 13, kEscape = 27, kPageUp = 33, kPageDown = 34, kDigit0 = 48, kDigit1 = 49,
    kDigit9 = 57, kLetterA = 65, kLetterZ = 90, kPad0 = 96, kPad1 = 97, kPad9 = 105,
    kPadPlus = 107, kPadMinus = 109, kF1 = 112, kF9 = 120, kF12 = 123, kPlus = 187,
    kMinus = 189, kExtraKey = 226,
};

// The channel bank of F1 to F8 for a modifier state; -1 where the keys start nothing.
int pressBank(int shift)
{
    switch (shift) {
    case kShift: return 8;
    case kCtrl: return 16;
    case kShift + kCtrl: return 24;
    case kCtrl + kAlt: return -1;
    default: return 0;
    }
}

// At the release every state outside the four banks counts as bank 0, Ctrl+Alt too.
int releaseBank(int shift)
{
    return std::max(pressBank(shift), 0);
}

bool isPlus(int code)
{
    return code == kPlus || code == kPadPlus;
}

bool isMinus(int code)
{
    return code == kMinus || code == kPadMinus;
}

qint64 monotonicMs()
{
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
    m_heldChannel.fill(-1);
}

void KeyboardMap::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(monotonicMs);
}

void KeyboardMap::Form_KeyDown(int &KeyCode, int Shift)
{
    // The log grid has every key while it is shown, except the channel keys and Ctrl's.
    if (m_form.channelPage() == kLogPage && Shift != kCtrl && !isChannelKeyCode(KeyCode))
        return;
    if (Shift == kCtrl) {
        ctrlKey(KeyCode);
        return;
    }
    if (Shift == kCtrl + kAlt) {
        ctrlAltKey(KeyCode);
        KeyCode = 0;
        return;
    }
    if (isChannelKeyCode(KeyCode)) {
        channelKeyDown(KeyCode, pressBank(Shift));
        KeyCode = 0;
        return;
    }
    plainKey(KeyCode, Shift);
}

void KeyboardMap::Form_KeyUp(int &KeyCode, int Shift)
{
    if (!isChannelKeyCode(KeyCode))
        return;
    int &held = m_heldChannel[KeyCode - kF1];
    const int c = held >= 0 ? held : KeyCode - kF1 + releaseBank(Shift);
    held = -1;
    globals().ChannelKeyDown[c] = false;
    callLink(transportLink().PlayButtonUp, c);
    callLink(transportLink().PlayGroupRelease, c, false);
}

void KeyboardMap::channelKeyDown(int keyCode, int bank)
{
    if (bank < 0)
        return;
    const int c = keyCode - kF1 + bank;
    if (globals().ChannelKeyDown[c])
        return;
    globals().ChannelKeyDown[c] = true;
    m_heldChannel[keyCode - kF1] = c;
    const TransportLink &link = transportLink();
    callLink(link.PlayButtonDown, c);
    callLink(link.PlayGroupStart, c);
    callLink(link.StopGroupFadeOut, c);
    m_form.DisplaySoundSettings(c);
}

void KeyboardMap::plainKey(int &KeyCode, int Shift)
{
    const int code = KeyCode;
    if (code == kDigit0 || code == kPad0) {
        m_form.m_lbxSceneMemory->setFocus();
    } else if (code == kReturn) {
        m_form.cmdRecallScene_MouseDown(1, 0, 0, 0);
    } else if (code == kEscape) {
        escapeAction();
    } else if (isMinus(code)) {
        m_form.cmdPreviousScene_MouseDown(1, Shift, 0, 0);
        m_form.findChild<QPushButton *>(QStringLiteral("cmdPreviousScene"))->setFocus();
    } else if (isPlus(code)) {
        m_form.cmdNextScene_MouseDown(1, Shift, 0, 0);
        m_form.findChild<QPushButton *>(QStringLiteral("cmdNextScene"))->setFocus();
    } else if ((code >= kDigit1 && code <= kDigit9) || (code >= kPad1 && code <= kPad9)) {
        selectChannelAndList(code >= kPad1 ? code - kPad0 : code - kDigit0);
    } else if (code >= kLetterA && code <= kLetterZ) {
        if (letterSearch(code))
            return;
    } else if (code == kExtraKey) {
        ProgramState &g = globals();
        g.BlackScreenChannel = g.CurrentChannel + 1;
        g.BlackScreenPage = g.CurrentChannel / 8 + 1;
        seams().views().showBlackScreen();
        m_form.setMainWindowShown(false);
    } else if (code == kPageDown || code == kPageUp) {
        if (!stepRecentPlaylist(code == kPageDown ? 1 : -1))
            return;
    }
    // F9 to F12 and every key no row names end here too: nothing, and no control sees them.
    KeyCode = 0;
}

void KeyboardMap::ctrlKey(int &KeyCode)
{
    const int code = KeyCode;
    const int c = globals().CurrentChannel;
    switch (code) {
    case kF1 + 0: case kF1 + 1: case kF1 + 2: case kF1 + 3:
    case kF1 + 4: case kF1 + 5: case kF1 + 6: case kF1 + 7:
        channelKeyDown(code, pressBank(kCtrl));
        KeyCode = 0;
        return;
    case 'Z': {
        SystemWindow *system = systemWindow();
        if (system->chkOnTop->isChecked())
            SetWindowTopMost(system);
        system->show();
        break;
    }
    case 'F':
        m_form.cmdDSPEffects_Click();
        break;
    case 'G':
        locateDialog()->openForCurrentChannel();
        break;
    case 'L': {
        // A grey switch is left alone, and so is the key.
        const auto *logSwitch = m_form.findChild<QCheckBox *>(QStringLiteral("chkLogEnable"));
        if (logSwitch && logSwitch->checkState() == Qt::PartiallyChecked)
            break;
        SettingsStore &s = settingsStore();
        s.setFlag(SettingKey::Logging, !s.flag(SettingKey::Logging));
        KeyCode = 0;
        return;
    }
    case 'O':
        Capture_StartOffset(c);
        break;
    case 'R':
        Reset_StartOffset(c);
        break;
    case 'V':
        seams().views().showOverview();
        break;
    case 'E':
        globals().MenuChannel = c;
        m_form.mnuSoundListEditWave_Click();
        KeyCode = 0;
        return;
    default:
        if (isMinus(code) || isPlus(code)) {
            const bool next = isPlus(code);
            next ? m_form.cmdNextScene_MouseDown(1, kCtrl, 0, 0)
                 : m_form.cmdPreviousScene_MouseDown(1, kCtrl, 0, 0);
            m_form.findChild<QPushButton *>(next ? QStringLiteral("cmdNextScene")
                                                 : QStringLiteral("cmdPreviousScene"))
                ->setFocus();
            KeyCode = 0;
            return;
        }
        break;
    }
    if (const int n = TwoKeyHandler(code); n > 0)
        selectChannelAndList(n);
}

void KeyboardMap::ctrlAltKey(int KeyCode)
{
    switch (KeyCode) {
    case 'A': m_form.cmdNextScene_MouseDown(1, 0, 0, 0); break;
    case 'B': m_form.cmdPreviousScene_MouseDown(1, 0, 0, 0); break;
    case 'I': stopChannels(0, 8); break;
    case 'J': stopChannels(8, 8); break;
    case 'K': stopChannels(16, 8); break;
    case 'L': stopChannels(24, 8); break;
    case 'M': stopChannels(0, kChannelCount); break;
    case 'P': seams().views().toggleTouchScreen(); break;
    default: break;
    }
}

int KeyboardMap::TwoKeyHandler(int KeyCode)
{
    if (KeyCode < kPad0 || KeyCode > kPad9)
        return 0;
    const int d = KeyConvert(KeyCode);
    ProgramState &g = globals();
    const qint64 now = m_clock();
    if (now > g.TwoKeyDeadline)
        g.TwoKeyTens = -1;
    if (g.TwoKeyTens < 0) {
        g.TwoKeyTens = d * 10;
        g.TwoKeyDeadline = now + kSecondDigitMs;
        return 0;
    }
    const int n = g.TwoKeyTens + d;
    g.TwoKeyTens = -1;
    return n >= 1 && n <= kChannelCount ? n : 0;
}

int KeyboardMap::KeyConvert(int KeyCode)
{
    return KeyCode >= kPad0 && KeyCode <= kPad9 ? KeyCode - kPad0 : 0;
}

void KeyboardMap::selectChannelAndList(int oneBased)
{
    m_form.strip().updChannelSelect->setValue(oneBased);
    m_form.panel(oneBased - 1).lstSoundlist->setFocus();
}

bool KeyboardMap::letterSearch(int letter)
{
    const int c = globals().CurrentChannel;
    if (c < 0 || c >= kChannelCount)
        return false;
    const int rows = int(channelModel().lstSoundlist[c].rows.size());
    for (int i = 0; i < rows; ++i) {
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
    if (!m_form.findChild<QGroupBox *>(QStringLiteral("frmPlaylist"))->isEnabled())
        return false;
    const int current = recentPlaylists().ListIndex;
    const int next = current < 0 ? (step > 0 ? 0 : -1) : current + step;
    if (next < 0 || next >= m_form.m_cmbPlaylistList->count())
        return true;
    m_form.m_cmbPlaylistList->setCurrentIndex(next);
    recentPlaylists().ListIndex = next;
    m_form.cmbPlaylistList_Click();
    return true;
}

void KeyboardMap::escapeAction()
{
    stopChannels(0, kChannelCount);
}

void KeyboardMap::stopChannels(int first, int count)
{
    for (int c = first; c < first + count; ++c)
        callLink(transportLink().SoundStopImmediate, c);
}

// ---- The main window's side of the seam

void MainForm::Form_KeyDown(int KeyCode, int Shift)
{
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
