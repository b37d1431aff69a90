/*
 * Supplies an AudioLib on which every operation fails or does nothing. Calls that return a Status
 * or a Result carry ErrorCode::NotAvailable, queries answer with empty, zero or false values, and
 * setters with no return value drop their arguments. The three factory functions at the end hand
 * out this object for both the live and the offline constructors, and the device listing is empty,
 * so code above the library builds and runs with no audio at all. The object keeps no state, so no
 * call depends on an earlier one and calls may come in any order.
 */
#include "platform/audiolib/AudioLib.h"
#include "platform/audiolib/StreamInsert.h"

namespace audiolib {
namespace {

// Placeholder until the mixer lands: every call fails.
class StubLib final : public AudioLib
{
public:
    Error lastError() const override
    {
        // Reports NotAvailable even when no call has been made yet, so a caller that checks the
        // last error after any call sees the same code.
        return Error{ErrorCode::NotAvailable};
    }
    std::vector<DeviceInfo> devices() const override
    {
        // An empty list, so a caller that picks a device from it finds none to open.
        return std::vector<DeviceInfo>{};
    }
    Status openDevice(int device, int sampleRate, int bufferMs) override
    {
        (void)device;
        (void)sampleRate;
        (void)bufferMs;
        return Status{ErrorCode::NotAvailable};
    }
    bool isDeviceOpen(int device) const override
    {
        (void)device;
        // False for every index, including one that openDevice was just asked to open.
        return bool{};
    }
    Result<DeviceCaps> deviceCaps(int device) const override
    {
        (void)device;
        return Result<DeviceCaps>{ErrorCode::NotAvailable};
    }
    Status freeDevice(int device) override
    {
        (void)device;
        return Status{ErrorCode::NotAvailable};
    }
    int setBufferLength(int ms) override
    {
        (void)ms;
        // Returns 0 instead of an error code, so a caller that reads the applied length back gets
        // 0 ms.
        return int{};
    }
    int bufferLength() const override
    {
        // Also 0, matching what setBufferLength reports.
        return int{};
    }
    void setCurves(bool logVolume, bool logPan) override
    {
        (void)logVolume;
        (void)logPan;
    }
    float cpuLoad() const override
    {
        // A load of 0, since nothing is ever rendered.
        return float{};
    }
    Result<StreamHandle> createFileStream(int device, const std::string &path, std::uint32_t flags) override
    {
        (void)device;
        (void)path;
        (void)flags;
        return Result<StreamHandle>{ErrorCode::NotAvailable};
    }
    Status freeStream(StreamHandle stream) override
    {
        (void)stream;
        return Status{ErrorCode::NotAvailable};
    }
    Status preBuffer(StreamHandle stream, int ms) override
    {
        (void)stream;
        (void)ms;
        return Status{ErrorCode::NotAvailable};
    }
    Result<ChannelInfo> channelInfo(StreamHandle stream) const override
    {
        (void)stream;
        return Result<ChannelInfo>{ErrorCode::NotAvailable};
    }
    Status setFlags(StreamHandle stream, std::uint32_t flags) override
    {
        (void)stream;
        (void)flags;
        return Status{ErrorCode::NotAvailable};
    }
    Status play(StreamHandle stream, bool restart) override
    {
        (void)stream;
        (void)restart;
        return Status{ErrorCode::NotAvailable};
    }
    Status pause(StreamHandle stream) override
    {
        (void)stream;
        return Status{ErrorCode::NotAvailable};
    }
    Status stop(StreamHandle stream) override
    {
        (void)stream;
        return Status{ErrorCode::NotAvailable};
    }
    PlayState state(StreamHandle stream) const override
    {
        (void)stream;
        // Stopped for every handle, so a caller polling for the end of playback ends at once.
        return PlayState::Stopped;
    }
    Result<std::int64_t> length(StreamHandle stream) const override
    {
        (void)stream;
        return Result<std::int64_t>{ErrorCode::NotAvailable};
    }
    Result<std::int64_t> position(StreamHandle stream) const override
    {
        (void)stream;
        return Result<std::int64_t>{ErrorCode::NotAvailable};
    }
    Status setPosition(StreamHandle stream, std::int64_t bytes) override
    {
        (void)stream;
        (void)bytes;
        return Status{ErrorCode::NotAvailable};
    }
    Result<double> bytesToSeconds(StreamHandle stream, std::int64_t bytes) const override
    {
        (void)stream;
        (void)bytes;
        return Result<double>{ErrorCode::NotAvailable};
    }
    Result<std::int64_t> secondsToBytes(StreamHandle stream, double seconds) const override
    {
        (void)stream;
        (void)seconds;
        return Result<std::int64_t>{ErrorCode::NotAvailable};
    }
    Status setVolume(StreamHandle stream, float volume) override
    {
        (void)stream;
        (void)volume;
        return Status{ErrorCode::NotAvailable};
    }
    Status setPan(StreamHandle stream, float pan) override
    {
        (void)stream;
        (void)pan;
        return Status{ErrorCode::NotAvailable};
    }
    Status setFrequency(StreamHandle stream, float hz) override
    {
        (void)stream;
        (void)hz;
        return Status{ErrorCode::NotAvailable};
    }
    Result<Attributes> attributes(StreamHandle stream) const override
    {
        (void)stream;
        return Result<Attributes>{ErrorCode::NotAvailable};
    }
    Status slideVolume(StreamHandle stream, float volume, int ms) override
    {
        (void)stream;
        (void)volume;
        (void)ms;
        return Status{ErrorCode::NotAvailable};
    }
    Status slidePan(StreamHandle stream, float pan, int ms) override
    {
        (void)stream;
        (void)pan;
        (void)ms;
        return Status{ErrorCode::NotAvailable};
    }
    Status slideFrequency(StreamHandle stream, float hz, int ms) override
    {
        (void)stream;
        (void)hz;
        (void)ms;
        return Status{ErrorCode::NotAvailable};
    }
    std::uint32_t isSliding(StreamHandle stream) const override
    {
        (void)stream;
        // No bits set: nothing is reported as sliding, since the slide calls above fail.
        return std::uint32_t{};
    }
    Result<MarkHandle> setMark(StreamHandle stream, MarkType type, int message, int channel, bool oneShot) override
    {
        (void)stream;
        (void)type;
        (void)message;
        (void)channel;
        (void)oneShot;
        return Result<MarkHandle>{ErrorCode::NotAvailable};
    }
    Status removeMark(StreamHandle stream, MarkHandle mark) override
    {
        (void)stream;
        (void)mark;
        return Status{ErrorCode::NotAvailable};
    }
    void setEventHandler(std::function<void(const Event &)> handler) override
    {
        (void)handler;
    }
    int deliverEvents() override
    {
        // No events are queued, so the count delivered is always 0.
        return int{};
    }
    Result<Level> level(StreamHandle stream) override
    {
        (void)stream;
        return Result<Level>{ErrorCode::NotAvailable};
    }
    // The insert is destroyed when this parameter goes out of scope, so ownership ends here; an
    // EffectChain passed in removes its handles from the registry as it is destroyed.
    Status setInsert(StreamHandle stream, std::unique_ptr<StreamInsert> insert) override
    {
        (void)stream;
        (void)insert;
        return Status{ErrorCode::NotAvailable};
    }
    StreamInsert * insert(StreamHandle stream) const override
    {
        (void)stream;
        // With no insert, AudioLib::setFx builds a new chain and hands it to setInsert, which
        // fails, so setFx returns NotAvailable and never hands out a handle.
        return nullptr;
    }
    Status render(int device, float *out, int frames) override
    {
        (void)device;
        (void)out;
        (void)frames;
        // `out` is left as the caller passed it; no silence is written into it.
        return Status{ErrorCode::NotAvailable};
    }
};

} // namespace

// Both live factories and the offline one return the same stub, and the offline device list is
// ignored.
std::unique_ptr<AudioLib> createPortAudioLib() { return std::make_unique<StubLib>(); }
// Empty, matching StubLib::devices().
std::vector<DeviceInfo> listPortAudioDevices() { return {}; }
std::unique_ptr<AudioLib> createOfflineLib(std::vector<OfflineDevice>) { return std::make_unique<StubLib>(); }

} // namespace audiolib
