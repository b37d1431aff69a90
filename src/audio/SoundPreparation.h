#pragma once

// Sound files opened for channels on worker threads before their load needs them. A preset
// recall asks for every channel's sound at once; each channel's load then finds its stream
// opened, probed and its first block decoded instead of doing that on the UI thread, one file
// after the other. Everything here is called on the UI thread.

#include "platform/audiolib/AudioLib.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// Opens `path` for channel c as its load would on `device` with `speakerFlags`, on a worker,
// in place of any request of the channel not taken yet. Nothing happens without a library
// that prepares streams or when it refuses the device.
void prepareChannelSound(int c, const QString &path, int device, std::uint32_t speakerFlags);
// A request of the channel is waiting to be taken, done or not.
bool channelSoundPreparing(int c);
// When the channel's request is for `path`: runs the event loop until it is done. Returns at
// once otherwise.
void waitForChannelSound(int c, const QString &path);
// The channel's request is given up whatever its state: the stream it prepared when it is
// done and made for exactly this load, else nullptr (the load opens the file itself).
std::unique_ptr<audiolib::AudioLib::PreparedStream>
takeChannelSound(int c, const QString &path, int device, std::uint32_t flags);
// Gives up every request; what they prepare is freed when their workers end.
void dropPreparedSounds();

// The flags a channel's stream is made with from its speaker flags.
std::uint32_t channelStreamFlags(std::uint32_t speakerFlags);

// Tests: runs on the worker before each file is opened. Waits for the workers under way.
void setSoundPreparationHook(std::function<void(const QString &path)> hook);
