#include "audio/ChannelControls.h"

#include "audio/ChannelSound.h"
#include "audio/LMAEngine.h"
#include "audio/TransportLink.h"
#include "core/ChannelModel.h"
#include "core/ShowEvents.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace {

// The messages keep the translations they have had in the main window's strip ("MainForm").
QString tr(const char *text)
{
    return QCoreApplication::translate("MainForm", text);
}

QString lines(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(QLatin1Char('\n'));
}

QString channelErrorTitle()
{
    return tr("Channel Error");
}

void routingError(bool monoSound)
{
    const QString text = monoSound ? tr("Stereo routing not allowed for Mono sounds!")
                                   : tr("Mono routing not allowed for Stereo sounds!");
    ui::message(text, tr("Routing Error"), ui::Icon::Critical);
}

void surroundError(const QString &destination)
{
    const QString entry = QString(20, QLatin1Char(' ')) + destination;
    const QString text =
        lines({tr("An error occured while setting the Surround destination!"),
               tr("The selected Sound Device may not support the setting:"), QString(), entry,
               QString(), tr("The sound will be reloaded with the default setting!")});
    ui::message(text, channelErrorTitle(), ui::Icon::Critical);
}

// The sound could not be reloaded on the device the channel moved to: without this the channel
// would look loaded and stay silent when played.
void deviceChangeError(int c, const QString &device)
{
    const QString entry = QString(20, QLatin1Char(' ')) + device;
    const QString text =
        lines({tr("The sound of channel %1 could not be loaded on the output device:")
                   .arg(QString::number(c + 1)),
               QString(), entry, QString(),
               tr("The channel has no sound loaded. Select its sound again or pick "
                  "another device.")});
    ui::message(text, channelErrorTitle(), ui::Icon::Critical);
}

// The surround destination list: "All channels", four stereo pairs, then the twelve mono
// destinations, each with the speaker flags it stands for.
struct SurroundEntry
{
    const char *name;
    std::uint32_t flags;
};
constexpr SurroundEntry kSurroundEntries[kSurroundEntryCount] = {
    {"All channels", 0},
    {"Stereo -> Front", 0x1000000},
    {"Stereo -> Center + LFE", 0x3000000},
    {"Stereo -> Rear (5.1)", 0x2000000},
    {"Stereo -> Rear (7.1)", 0x4000000},
    {"Mono -> Front", 0x1000000},
    {"Mono -> Front Left", 0x11000000},
    {"Mono -> Front Right", 0x21000000},
    {"Mono -> Center + LFE", 0x3000000},
    {"Mono -> Center", 0x13000000},
    {"Mono -> LFE", 0x23000000},
    {"Mono -> Rear (5.1)", 0x2000000},
    {"Mono -> Rear Left (5.1)", 0x12000000},
    {"Mono -> Rear Right (5.1)", 0x22000000},
    {"Mono -> Rear (7.1)", 0x4000000},
    {"Mono -> Rear Left (7.1)", 0x14000000},
    {"Mono -> Rear Right (7.1)", 0x24000000}};
constexpr int kFirstMonoEntry = 5;

bool inList(int index)
{
    return index >= 0 && index < kSurroundEntryCount;
}

} // namespace

QString surroundEntryName(int index)
{
    return inList(index) ? QLatin1String(kSurroundEntries[index].name) : QString();
}

int surroundIndex(std::uint32_t speakerFlags, int chans)
{
    if (speakerFlags == 0)
        return 0;
    // A pair stands in the list twice, for stereo and for mono; a single speaker once, as mono.
    int stereo = -1;
    int mono = -1;
    for (int i = 1; i < kSurroundEntryCount; ++i) {
        int &entry = i < kFirstMonoEntry ? stereo : mono;
        if (kSurroundEntries[i].flags == speakerFlags && entry < 0)
            entry = i;
    }
    if (stereo < 0)
        return std::max(mono, 0);
    return chans == 2 ? stereo : chans == 1 ? mono : 0;
}

std::optional<std::uint32_t> surroundFlags(int index)
{
    if (!inList(index))
        return std::nullopt;
    return kSurroundEntries[index].flags;
}

bool surroundRefused(int index, int chans)
{
    return (chans == 1 && index >= 1 && index < kFirstMonoEntry)
           || (chans == 2 && index >= kFirstMonoEntry);
}

ChannelControls &channelControls()
{
    static ChannelControls controls;
    return controls;
}

void ChannelControls::selectChannel(int c) const
{
    CHECK_OR(isChannel(c), return);
    globals().CurrentChannel = c;
    emit showEvents().channelSelected(c);
    callLink(transportLink().effectsFollowChannel, c + 1);
}

void ChannelControls::setVolume(int c, int volume) const
{
    CHECK_OR(isChannel(c), return);
    lmaEngine().ChannelAudio[c].Volume = std::clamp(volume, kMinVolume, kMaxVolume);
    LMA__Channel_SetVolume(c);
    emit showEvents().soundSettingChanged(c, SoundSetting::Volume);
}

void ChannelControls::setPreviewVolume(int volume) const
{
    lmaEngine().ChannelAudio[kPreviewChannel].Volume = std::clamp(volume, kMinVolume, kMaxVolume);
    LMA__Channel_SetVolume(kPreviewChannel);
}

void ChannelControls::setPan(int c, int pan) const
{
    CHECK_OR(isChannel(c), return);
    lmaEngine().ChannelAudio[c].Pan = std::clamp(pan, kMinPan, kMaxPan);
    LMA__Channel_SetPan(c);
    emit showEvents().soundSettingChanged(c, SoundSetting::Pan);
}

bool ChannelControls::setOutput(int c, int entry) const
{
    CHECK_OR(isChannel(c), return false);
    const LMAEngine &e = lmaEngine();
    if (entry < 0 || entry >= e.DeviceCount || entry + 1 >= int(e.DeviceNames.size()))
        return false;
    const QString device = e.DeviceNames[std::size_t(entry + 1)];
    ChannelAudioRecord &a = lmaEngine().ChannelAudio[c];
    // The engine refuses the device the channel is on; any other refusal of a channel with a
    // sound means the sound did not load on the new device.
    const bool moves = device != a.DeviceName && !a.FileName.isEmpty();
    if (!LMA__Channel_ChangeDevice(c, device, channelModel().modes[c].loop) && moves) {
        soundLostOnDevice(c);
        deviceChangeError(c, device);
    }
    emit showEvents().channelSettingsChanged(c, ChannelSetting::Output);
    emit showEvents().channelControlReleased(c, ChannelControl::Output);
    return true;
}

bool ChannelControls::setSurround(int c, int entry) const
{
    CHECK_OR(isChannel(c), return false);
    const std::optional<std::uint32_t> flags = surroundFlags(entry);
    if (!flags)
        return false;
    ChannelAudioRecord &a = lmaEngine().ChannelAudio[c];
    if (surroundRefused(entry, a.Chans)) {
        routingError(a.Chans == 1);
        // The views go back to the entry the channel's routing stands for.
        emit showEvents().channelSettingsChanged(c, ChannelSetting::Surround);
        return false;
    }
    a.SpeakerFlags = *flags;
    // A channel without its sound takes the routing at its next load.
    if (!channelModel().ChannelLoaded[c] || LMA__Channel_ChangeSurround(c, a.DeviceName)) {
        emit showEvents().channelSettingsChanged(c, ChannelSetting::Surround);
        return true;
    }
    surroundError(surroundEntryName(entry));
    a.SpeakerFlags = 0;
    emit showEvents().playLookChanged(c, PlayLook::Stopped);
    emit showEvents().channelSettingsChanged(c, ChannelSetting::Surround);
    // The failed reload left the channel without a file, so its row loads again, routed to
    // all channels.
    selectSoundRow(c, channelModel().lstSoundlist[c].ListIndex);
    return false;
}

void ChannelControls::setSoundListMultiSelect(int c, bool multi) const
{
    CHECK_OR(isChannel(c), return);
    bool &flag = channelModel().multiSelect[c];
    if (flag == multi)
        return;
    flag = multi;
    emit showEvents().channelSettingsChanged(c, ChannelSetting::MultiSelect);
}
