#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// What an operator sets on a channel, the same from every surface: the main window's strip,
// the overview's selectors, the LR-1's sound box, the LD-1's option page, the keypads, GPI,
// MIDI, time code, the script reader and a preset recall. Each value is checked and clamped
// here, goes to the engine here and is told once through showEvents(); the windows only follow
// what is told, so the controls work the same with no window open. Channels are 0 to 31.
// UI thread only.
class ChannelControls
{
public:
    static constexpr int kMinVolume = 0;
    static constexpr int kMaxVolume = 100;
    static constexpr int kMinPan = -100;
    static constexpr int kMaxPan = 100;

    // Makes the channel the one the channel controls of the windows act on
    // (globals().CurrentChannel), tells channelSelected, and has a locked effects window follow.
    void selectChannel(int channel) const;
    // Volume 0 to 100 (one step a dB), pan -100 (left) to 100 (right); a value outside is taken
    // to the nearest end. Applied at once to the channel's sound, if it has one, and told as
    // soundSettingChanged.
    void setVolume(int channel, int volume) const;
    void setPan(int channel, int pan) const;
    // Moves the channel to an output device, by its place in the engine's list (0 is the first
    // listed device, lmaEngine().DeviceNames[1]); a place outside the list changes nothing
    // (false). A sound that does not load on the new device leaves the channel without one, and
    // the operator is told. A pick from a list is the change and its release at once: told as
    // channelSettingsChanged(Output), then channelControlReleased(Output).
    bool setOutput(int channel, int entry) const;
    // Routes the channel's sound to an entry of the surround destination list (0 all channels,
    // 1 to 4 stereo pairs, 5 to 16 single speakers). A destination that does not fit the sound's
    // channels is refused (false) and the operator told. A loaded sound is reloaded with the
    // routing; where the device will not take it the channel goes back to all channels and its
    // row loads again. Told as channelSettingsChanged(Surround).
    bool setSurround(int channel, int entry) const;
    // The channel's sound list takes several rows at once (true) or one; told as
    // channelSettingsChanged(MultiSelect) when it changes.
    void setSoundListMultiSelect(int channel, bool multi) const;
    // The preview channel's volume, 0 to 100 as above, applied at once; only the preview's own
    // controls show it.
    void setPreviewVolume(int volume) const;
};

ChannelControls &channelControls();

// The surround destination list: the entry that stands for the speaker flags of a sound with
// chans channels (0, "All channels", when none fits); the flags an entry stands for (nothing
// outside the list); whether an entry is refused for a sound of chans channels (stereo
// destinations 1 to 4 for a mono sound, mono ones 5 to 16 for a stereo sound).
constexpr int kSurroundEntryCount = 17;
QString surroundEntryName(int index);   // as the list shows it; "" outside the list
int surroundIndex(std::uint32_t speakerFlags, int chans);
std::optional<std::uint32_t> surroundFlags(int index);
bool surroundRefused(int index, int chans);
