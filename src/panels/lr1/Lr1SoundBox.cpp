#include "panels/lr1/Lr1SoundBox.h"

#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1Commands.h"
#include "panels/lr1/Lr1MainScreen.h"

#include "audio/ChannelControls.h"
#include "audio/ChannelSound.h"
#include "audio/DSPEffects.h"
#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/seams/MainWindowSeam.h"

#include <QDial>
#include <QSignalBlocker>
#include <QSpinBox>

namespace lr1 {

bool soundBoxShows(int index)
{
    // The panel numbers channels from 1 and callers pass a 0-based index, hence the + 1.
    return comModeIs("LR-1") && EA9710Display().EA9710Screen == 2
           && EA9710Display().EA9710SelectedChannel == index + 1;
}

namespace {

constexpr int kListRows = 8;
constexpr int kListWidth = 23;
constexpr int kOutputWidth = 15;

struct LineLayout
{
    int x;            // label, value and mark frame run at this x
    int labelY;
    const char *label;
    int valueY;
};

// Lines 2 to 14; line 1 is the sound list.
constexpr LineLayout kLines[kSoundBoxLines - 1] = {
    {155, 80, " Restart", 55},      {143, 80, " Loop", 55},
    {131, 80, " Pause", 55},        {119, 80, " Play while hold", 55},
    {107, 80, " Jump to next", 55}, {95, 80, " Autostart", 55},
    {83, 80, " RLB/RLF", 55},       {71, 80, " Play Group", 55},
    {59, 80, " Stop Group", 55},    {47, 80, " Level", 37},
    {35, 80, " Pan", 37},           {23, 80, " VariSpeed", 45},
    {11, 33, "Output:", 89},
};

// The mode box of lines 2 to 8, in line order.
constexpr PlayMode kModes[7] = {PlayMode::Restart, PlayMode::Loop,     PlayMode::Pause,
                                PlayMode::Hold,    PlayMode::Jump,     PlayMode::Autostart,
                                PlayMode::Rollback};

bool validIndex(int index)
{
    return index >= 0 && index < kChannelCount;
}

QByteArray rightAligned(const QString &text, int width)
{
    // Blanks go on the left and longer text is kept whole: "12%" at width 4 becomes " 12%".
    return text.rightJustified(width, QLatin1Char(' ')).toLatin1();
}

QByteArray groupValue(int group)
{
    const QString text = groupText(group);
    // "---" is shortened to a single "-".
    return text == QLatin1String("---") ? QByteArray("-") : text.toLatin1();
}

// The strip's controls act on the channel the main window shows: make it the box's channel.
void showInMainWindow(int index)
{
    // Selects the channel only when it differs, so a channel already shown is not selected again.
    if (globals().CurrentChannel != index)
        channelControls().selectChannel(index);
}

// The entry of the output list (0-based) the channel plays on, -1 when it is on none listed.
int outputEntry(int index)
{
    const std::vector<QString> &names = lmaEngine().DeviceNames;
    const QString &device = lmaEngine().ChannelAudio[index].DeviceName;
    // DeviceNames is read from index 1, so list entry e is DeviceNames[e + 1]; the bound on the
    // vector's size stops the loop even if DeviceCount is larger.
    for (int i = 1; i <= lmaEngine().DeviceCount && std::size_t(i) < names.size(); ++i) {
        if (names[std::size_t(i)] == device)
            return i - 1;
    }
    return -1;
}

void changeOutput(int index, bool plus)
{
    const int count = lmaEngine().DeviceCount;
    int entry = outputEntry(index);
    // Example: a channel on no listed output has entry -1, so PLUS takes it to entry 0 while MINUS
    // leaves it at -1 and nothing is set.
    if (plus && entry < count - 1)
        ++entry;
    else if (!plus && entry > 0)
        --entry;
    // Moving a channel onto the output it is on would only break a playing sound.
    if (entry >= 0 && lmaEngine().DeviceNames[std::size_t(entry + 1)]
                          != lmaEngine().ChannelAudio[index].DeviceName) {
        showInMainWindow(index);
        channelControls().setOutput(index, entry);
    }
}

void changeGroup(int line, int index, bool plus)
{
    const bool play = line == 9;
    const ChannelModel &channels = channelModel();
    const int group = play ? channels.ChannelPlayGroup[index] : channels.ChannelStopGroup[index];
    // Values cycle from 0 to kMaxGroup: PLUS from kMaxGroup goes to 0, and MINUS from 0 goes to
    // kMaxGroup.
    const int next = plus ? (group + 1) % (kMaxGroup + 1) : (group + kMaxGroup) % (kMaxGroup + 1);
    if (play)
        setPlayGroup(index, next);
    else
        setStopGroup(index, next);
    clearOtherGroup(index, play);
}

void changeVariSpeed(int index, int value)
{
    DSPEffects &effects = dspEffects();
    // The effects panel's channel selector counts from 1 and must point at this channel before the
    // knob is moved.
    if (effects.updChannelSelect()->value() != index + 1)
        effects.updChannelSelect()->setValue(index + 1);
    {
        // The dial's own signals are blocked while it is set, and the scroll handler is then
        // called once by hand, after the channel has been selected.
        const QSignalBlocker quiet(effects.knVariSpeed());
        effects.knVariSpeed()->setValue(value);
    }
    effects.knVariSpeed_Scroll();
}

} // namespace

QByteArray soundSettingValue(int line, int index)
{
    if (!validIndex(index))
        return {};
    const ChannelAudioRecord &a = lmaEngine().ChannelAudio[index];
    if (line >= 2 && line <= 8)
        return modeFlag(channelModel().modes[index], kModes[line - 2]) ? "\x08" : " ";
    switch (line) {
    case 9: return groupValue(channelModel().ChannelPlayGroup[index]);
    case 10: return groupValue(channelModel().ChannelStopGroup[index]);
    case 11: return rightAligned(ConvertVolToString(a.Volume), 5);
    case 12: return rightAligned(ConvertPanToString(a.Pan), 4);
    case 13: return rightAligned(QString::number(a.VariSpeed) + QLatin1Char('%'), 4);
    case 14: {
        // The device name is cut to 15 characters before conversion, then padded to 15 and closed
        // by '~': "Speakers" gets 7 blanks and then '~'.
        const QByteArray name = EA9710ConvertToDisplayCharset(a.DeviceName.left(kOutputWidth));
        return name + QByteArray(kOutputWidth - name.size(), ' ') + '~';
    }
    default: return {};
    }
}

void EA9710DrawSoundSettingOptions(int line, int index)
{
    if (line < 2 || line > kSoundBoxLines || !validIndex(index))
        return;
    const LineLayout &l = kLines[line - 2];
    // Sends only the value, at the line's value position, over the labels that are already drawn.
    send(text(l.x, l.valueY, soundSettingValue(line, index)));
}

void EA9710DrawSoundSettingSoundList(int index)
{
    if (!validIndex(index))
        return;
    const SoundList &list = channelModel().lstSoundlist[index];
    const int selected = list.ListIndex;
    for (int r = 0; r < kListRows; ++r) {
        // Row r shows list row selected - 2 + r, so the selected sound sits in r = 2 at x 246,
        // next to the ">" pointer. With selected 0, rows r = 0 and 1 are blank.
        const int row = selected - 2 + r;
        // The selected row always stands beside the pointer, also when it holds nothing.
        const bool filled = r == 2 || (row >= 0 && row < list.ListCount());
        const QString name = filled ? EA9710GetSoundName(index, row) : QString();
        // Every row is written at the full field width, so a shorter name overwrites the one drawn
        // before it.
        send(text(270 - 12 * r, 33, fitField(EA9710ConvertToDisplayCharset(name), kListWidth)));
    }
}

void EA9710DrawSoundSettingBox(int channel, bool partial)
{
    const int index = channel - 1;
    if (!validIndex(index))
        return;
    if (!partial) {
        EA9710ClearScreen();
        // A partial draw skips clearing the screen, the frames and the labels, and redraws only
        // what depends on the channel.
        send(framedBox(315, 20, 296, 220, 2));
    }
    send(font(12));
    // The trailing blank covers the second digit when "Channel 9" is drawn over "Channel 10".
    send(text(298, 85, "Channel " + QByteArray::number(channel) + ' '));
    send(font(11));
    if (!partial) {
        send(framedBox(284, 20, 182, 220, 2));
        send(text(281, 30, " Sound List "));
        send(text(246, 22, ">"));
        send(framedBox(170, 20, 6, 220, 2));
        send(text(167, 30, " Options "));
        for (const LineLayout &l : kLines)
            send(text(l.x, l.labelY, l.label));
    }
    for (int line = 2; line <= kSoundBoxLines; ++line)
        EA9710DrawSoundSettingOptions(line, index);
    EA9710DrawSoundSettingSoundList(index);
}

void EA9710InvertSoundSettingOption(int line)
{
    if (line < 1 || line > kSoundBoxLines)
        return;
    const int x = line == 1 ? 244 : kLines[line - 2].x - 2;
    // Mode 3 is set only for the rectangle and mode 1 is restored for later drawing; a second call
    // on the same line turns the mark back off.
    send(drawMode(3));
    send(rect('K', x, 30, x + 12, 217));
    send(drawMode(1));
}

bool stepSelectedSound(int index, bool plus)
{
    if (!validIndex(index))
        return false;
    SoundList &list = channelModel().lstSoundlist[index];
    const int row = list.ListIndex;
    // With 5 sounds, PLUS at row 4 and MINUS at row 0 both return false.
    if (plus ? row + 1 >= list.ListCount() : row < 1)
        return false;
    selectSoundRow(index, plus ? row + 1 : row - 1);
    return true;
}

void EA9710SoundOptionChange(int line, int index, bool plus)
{
    if (line < 1 || line > kSoundBoxLines || !validIndex(index))
        return;
    ChannelAudioRecord &a = lmaEngine().ChannelAudio[index];
    switch (line) {
    case 1:
        if (stepSelectedSound(index, plus))
            EA9710DrawSoundSettingSoundList(index);
        return;
    // Both group lines are redrawn, since the change made on one line is followed by
    // clearOtherGroup.
    case 9: case 10:
        changeGroup(line, index, plus);
        EA9710DrawSoundSettingOptions(9, index);
        EA9710DrawSoundSettingOptions(10, index);
        return;
    case 11: {
        // At either end the value stays but is applied again.
        showInMainWindow(index);
        channelControls().setVolume(index, a.Volume + (plus ? 1 : -1));
        break;
    }
    case 12: {
        showInMainWindow(index);
        channelControls().setPan(index, a.Pan + (plus ? 1 : -1));
        break;
    }
    case 13:
        // Kept within -20 to 20 here, before the effects panel sees the value.
        changeVariSpeed(index, plus ? std::min(a.VariSpeed + 1, 20) : std::max(a.VariSpeed - 1, -20));
        break;
    case 14:
        changeOutput(index, plus);
        break;
    default:
        setPlayMode(index, kModes[line - 2], plus);
        for (int l = 2; l <= 8; ++l)
            EA9710DrawSoundSettingOptions(l, index);
        return;
    }
    EA9710DrawSoundSettingOptions(line, index);
}

} // namespace lr1
