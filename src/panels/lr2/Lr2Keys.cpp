#include "panels/lr2/Lr2Keys.h"

#include "panels/lr2/EA408Display.h"
#include "panels/lr2/Lr2MainScreen.h"
#include "panels/lr2/Lr2Menus.h"

#include "audio/ChannelCommands.h"
#include "audio/ChannelSound.h"
#include "audio/GlobalTransport.h"
#include "core/ChannelIndex.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "presets/PresetListCommands.h"

#include <optional>

namespace lr2 {

namespace {

constexpr int kMatrixRelease = 255;
constexpr int kOptionColumns = 9;
constexpr int kMenuLines = 4;

enum class Action {
    Play, Stop, Right, Down, Left, Up, Plus, Minus, Menu, Enter, RollForward, StopAll,
    RollBack, Repeat, Pause, Resume, PreviousPreset, NextPreset,
};

// Columns 3 and 4 of rows 1 to 8; columns 1 and 2 play and stop the row's channel.
constexpr Action kFunctionKeys[kRows][2] = {
    {Action::Right, Action::Down},          {Action::Left, Action::Up},
    {Action::Plus, Action::Minus},          {Action::Menu, Action::Enter},
    {Action::RollForward, Action::StopAll}, {Action::RollBack, Action::Repeat},
    {Action::Pause, Action::Resume},        {Action::PreviousPreset, Action::NextPreset},
};

struct Key
{
    int row;      // 1 to 8
    int column;   // 1 to 4
};

// Row 1 holds channel 8, row 8 channel 1.
int channelOf(const Key &key)
{
    return kRows + 1 - key.row;
}

Action actionOf(const Key &key)
{
    if (key.column == 1)
        return Action::Play;
    if (key.column == 2)
        return Action::Stop;
    return kFunctionKeys[key.row - 1][key.column - 3];
}

std::optional<Key> matrixKey(int code)
{
    if (code < 1 || code > 8 * kRows)
        return std::nullopt;
    const int column = (code - 1) % 8 + 1;
    if (column > 4)
        return std::nullopt;
    return Key{(code - 1) / 8 + 1, column};
}

// "A" to "H" column 1, "a" to "h" column 2, "i" to "p" column 3, "q" to "x" column 4; the
// letter counts the rows from the bottom.
std::optional<Key> letterKey(int code)
{
    struct Base
    {
        int first;
        int column;
    };
    static constexpr Base kBases[] = {{'A', 1}, {'a', 2}, {'i', 3}, {'q', 4}};
    for (const Base &b : kBases) {
        if (code >= b.first && code < b.first + kRows)
            return Key{kRows - (code - b.first), b.column};
    }
    return std::nullopt;
}

int firstCode(const QString &received)
{
    return received.isEmpty() ? -1 : received.at(0).unicode();
}

bool keysIgnored()
{
    return EA408Display().EA408OptionsBusy;
}

int wrapped(int value, int last)
{
    return value < 1 ? last : value > last ? 1 : value;
}

void backToMainScreen()
{
    EA408DrawPresetListFrame(false);
    EA408RedrawScreen();
}

// Steps the selection of a channel's sound list by one and loads the sound
// (audio/ChannelSound.h). False when it stands at the end already.
bool stepSound(int channel, bool forwards)
{
    SoundList &list = channelModel().lstSoundlist[channel];
    const int next = list.ListIndex + (forwards ? 1 : -1);
    if (forwards ? next >= list.ListCount() : list.ListIndex < 1)
        return false;
    selectSoundRow(channel, next);
    return true;
}

// Up and down on the main screen and the sound list: the quick-select mark, or the sound
// list screen of a channel.
void upDownOnChannels(bool down)
{
    EA408DisplayState &s = EA408Display();
    if (settingsStore().flag(SettingKey::LR2QuickSelect)) {
        if (s.EA408Screen == kSoundListScreen)
            backToMainScreen();
        // 0 is no mark: the values run round 0, 1, ..., 8.
        const int step = down ? 1 : kChannels;
        s.EA408QuickSoundSelect = (s.EA408QuickSoundSelect + step) % (kChannels + 1);
        EA408DrawPlayMarks();
        return;
    }
    if (s.EA408Screen == kSoundListScreen)
        s.EA408SoundListChannel = wrapped(s.EA408SoundListChannel + (down ? 1 : -1), kChannels);
    s.EA408Screen = kSoundListScreen;
    EA408DrawSoundListFrame();
    EA408DrawSoundList(s.EA408SoundListChannel - 1);
    s.EA408SoundListMarkedChannel = s.EA408SoundListChannel;
}

void plusMinus(bool plus)
{
    EA408DisplayState &s = EA408Display();
    switch (s.EA408Screen) {
    case kMainScreen:
        if (s.EA408QuickSoundSelect > 0)
            stepSound(s.EA408QuickSoundSelect - 1, plus);
        break;
    case kSoundListScreen:
        if (stepSound(s.EA408SoundListChannel - 1, plus))
            EA408DrawSoundList(s.EA408SoundListChannel - 1);
        break;
    case kOptionTable:
        EA408SoundOptionChange(s.EA408OptionColumn, s.EA408OptionRow - 1, plus);
        break;
    case kFileBrowser:
        browserPage(plus);
        break;
    default:
        break;
    }
}

void upDown(bool down)
{
    EA408DisplayState &s = EA408Display();
    switch (s.EA408Screen) {
    case kMainScreen:
    case kSoundListScreen:
        upDownOnChannels(down);
        break;
    case kOptionTable:
        s.EA408OptionRow = wrapped(s.EA408OptionRow + (down ? 1 : -1), kChannels);
        EA408DrawOptionCursor(s.EA408OptionRow, s.EA408OptionColumn);
        break;
    case kFunctionMenu:
        s.EA408MenuLine = wrapped(s.EA408MenuLine + (down ? 1 : -1), kMenuLines);
        EA408DrawMenuCursor(s.EA408MenuLine);
        break;
    case kFileBrowser:
        browserUpDown(down);
        break;
    default:
        break;
    }
}

void leftRight(bool right)
{
    EA408DisplayState &s = EA408Display();
    switch (s.EA408Screen) {
    case kMainScreen:
        // The option table opens with the cursor where it was left.
        EA408DrawSoundOptionsScreen();
        EA408DrawOptionCursor(s.EA408OptionRow, s.EA408OptionColumn);
        break;
    case kOptionTable:
        s.EA408OptionColumn = wrapped(s.EA408OptionColumn + (right ? 1 : -1), kOptionColumns);
        EA408DrawOptionCursor(s.EA408OptionRow, s.EA408OptionColumn);
        break;
    case kFileBrowser:
        if (right)
            browserRight();
        else
            browserLeft();
        break;
    default:
        break;
    }
}

void menu()
{
    const int screen = EA408Display().EA408Screen;
    if (screen == kFunctionMenu || screen == kMessageScreen) {
        backToMainScreen();
        return;
    }
    EA408DrawFunctionMenu();
    EA408DrawMenuCursor(EA408Display().EA408MenuLine);
}

// What a key does, the same for both code sets; the matrix set's memory of the pressed
// channel is kept by the caller.
void act(Action action, int channel)
{
    const auto c = ChannelIndex::fromNumber(channel);
    switch (action) {
    case Action::Play:
        if (c)
            pressChannel(*c);
        break;
    case Action::Stop:
        // A stop by the operator, as from every other stop key: no jump to the next sound,
        // no autostart.
        if (c)
            stopChannelByOperator(*c, StopFlavour::KeepFade);
        break;
    case Action::StopAll:
        for (int c = 0; c < kChannels; ++c)
            stopChannelByOperator(c, StopFlavour::ChannelOnly);
        break;
    case Action::Resume: GlobalResume(); break;
    case Action::Pause: GlobalPause(); break;
    case Action::Repeat: GlobalRepeat(); break;
    case Action::RollBack: GlobalRoll(false); break;
    case Action::RollForward: GlobalRoll(true); break;
    case Action::PreviousPreset: previousPreset(0); break;
    case Action::NextPreset: nextPreset(0); break;
    case Action::Enter: EA408ButtonEnter(); break;
    case Action::Menu: menu(); break;
    case Action::Up: upDown(false); break;
    case Action::Down: upDown(true); break;
    case Action::Left: leftRight(false); break;
    case Action::Right: leftRight(true); break;
    case Action::Plus: plusMinus(true); break;
    case Action::Minus: plusMinus(false); break;
    }
}

} // namespace

void EA408_Messages(const QString &received)
{
    if (keysIgnored())
        return;
    EA408DisplayState &s = EA408Display();
    const int code = firstCode(received);
    if (code == kMatrixRelease) {
        // The release names no key: it is the last play key pressed, if any since the start.
        if (const auto pressed = ChannelIndex::fromNumber(s.EA408PressedChannel))
            releaseChannel(*pressed);
        return;
    }
    const std::optional<Key> key = matrixKey(code);
    if (!key)
        return;
    const Action action = actionOf(*key);
    act(action, channelOf(*key));
    switch (action) {
    case Action::Play:
        s.EA408PressedChannel = channelOf(*key);
        break;
    case Action::Stop:
    case Action::StopAll:
    case Action::PreviousPreset:
    case Action::NextPreset:
        s.EA408PressedChannel = 0;
        break;
    default:
        break;
    }
}

void EA408_LetterMessages(const QString &received)
{
    if (keysIgnored())
        return;
    if (const std::optional<Key> key = letterKey(firstCode(received)))
        act(actionOf(*key), channelOf(*key));
}

void EA408KeyRelease(const QString &received)
{
    if (keysIgnored())
        return;
    const std::optional<Key> key = letterKey(firstCode(received));
    if (!key || key->column != 1)
        return;
    // Only a play-while-held channel stops when its letter key lets go.
    const auto channel = ChannelIndex::fromNumber(channelOf(*key));
    if (!channel || !channelModel().modes[*channel].hold)
        return;
    stopChannelByOperator(*channel, StopFlavour::NoUserStop);
}

void EA408ButtonEnter()
{
    switch (EA408Display().EA408Screen) {
    case kMainScreen:
        EA408InitDisplay();
        EA408DrawPresetListFrame(true);
        EA408RedrawScreen();
        break;
    case kOptionTable:
    case kSoundListScreen:
        backToMainScreen();
        break;
    case kFunctionMenu:
        EA408ExecuteFunctionMenu(EA408Display().EA408MenuLine);
        break;
    case kFileBrowser:
        fileBrowserEnter();
        break;
    default:
        break;
    }
}

} // namespace lr2
