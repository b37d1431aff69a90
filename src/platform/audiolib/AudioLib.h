#pragma once

#include "platform/audiolib/dsp/EffectParams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace audiolib {

class StreamInsert;

// Version 2.3 in the high 16 bits; the engine refuses to start with anything else.
inline constexpr std::uint32_t kVersion = 0x02030000;

// A set (not a slide) of volume or pan on a sounding stream runs over this many frames, and a
// stop or a pause falls silent over as many from where it takes effect, so that none clicks.
inline constexpr int kDezipFrames = 64;

// ---- errors --------------------------------------------------------------------------------

enum class ErrorCode : int {
    Ok = 0,
    Memory = 1,         // out of memory
    FileOpen = 2,       // the file could not be opened
    Driver = 3,         // the sound driver failed
    Handle = 5,         // no such stream, mark or device
    Format = 6,         // unsupported sample format or rate
    Position = 7,       // position outside the stream
    NotInitialised = 8, // the device is not open
    Already = 14,       // the device is already open
    NotFile = 15,       // not a local regular file (URL, folder, device, pipe)
    IllegalType = 19,   // the file's content is not a sound this library decodes
    IllegalParam = 20,  // a parameter is out of range
    NoDevice = 23,      // no such device
    Speaker = 42,       // the device has no such output pair
    DeviceLost = 43,    // the device went away while open
    NotAvailable = 37,  // the call makes no sense for this device or backend
    Decode = 44,        // the decoder failed on the file's content
    Unknown = -1,
};

// English text of a code, for diagnostic lines.
const char *errorText(ErrorCode code);

struct Error
{
    Error() = default;
    Error(ErrorCode c, std::string d = {})
        : code(c)
        , detail(std::move(d))
    {}

    ErrorCode code = ErrorCode::Ok;
    std::string detail; // what exactly failed, English; may be empty

    bool ok() const { return code == ErrorCode::Ok; }
    explicit operator bool() const { return ok(); }
    // errorText(code), plus ": " + detail when there is one.
    std::string text() const;
};

// A value or the error why there is none.
template <typename T>
class Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {}
    Result(Error error)
        : m_error(std::move(error))
    {}
    Result(ErrorCode code, std::string detail = {})
        : m_error(code, std::move(detail))
    {}

    bool ok() const { return m_error.ok(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return m_value; }
    T &value() { return m_value; }
    T valueOr(T fallback) const { return ok() ? m_value : fallback; }
    const Error &error() const { return m_error; }

private:
    T m_value{};
    Error m_error;
};

using Status = Error;

// ---- handles and flags ---------------------------------------------------------------------

using StreamHandle = std::uint32_t; // 0 = none
using MarkHandle = std::uint32_t;   // 0 = none

// Stream flags, combined with |. The values are those the engine keeps in presets and playlists.
namespace Flag {
inline constexpr std::uint32_t kLoop = 0x4;    // play again from the start at the end
inline constexpr std::uint32_t kFloat = 0x100; // 32-bit float samples (else 16-bit): byte units
// Output pair of the device (none = the device entry's own pair).
inline constexpr std::uint32_t kSpeakerFront = 0x1000000;  // outputs 1/2
inline constexpr std::uint32_t kSpeakerRear = 0x2000000;   // outputs 3/4
inline constexpr std::uint32_t kSpeakerCenLfe = 0x3000000; // outputs 5/6
inline constexpr std::uint32_t kSpeakerRear2 = 0x4000000;  // outputs 7/8
inline constexpr std::uint32_t kSpeakerPairMask = 0xF000000;
// Added to a pair: a mono sound plays on one side of it only.
inline constexpr std::uint32_t kSpeakerLeft = 0x10000000;
inline constexpr std::uint32_t kSpeakerRight = 0x20000000;
} // namespace Flag

// Device list flags.
namespace DeviceFlag {
inline constexpr std::uint32_t kEnabled = 1;
inline constexpr std::uint32_t kDefault = 2;
inline constexpr std::uint32_t kEmulated = 4; // a converting or mixing plug-in, not a device
inline constexpr std::uint32_t kPair = 8;     // a further output pair of a multichannel device
} // namespace DeviceFlag

struct DeviceInfo
{
    int number = 0;     // the library's device number, 1-based, stable for the run
    std::string name;   // description; "(emulated)" in it for plug-ins, " 3/4" etc. for pairs
    std::string driver; // host API and its device name, e.g. "ALSA: hw:1,0"
    std::uint32_t flags = 0;
    int firstOutput = 0; // 0-based output of the hardware device where this entry's pair starts
    int outputs = 2;     // outputs of the hardware device
};

struct DeviceCaps
{
    int minBufferMs = 0;    // shortest buffer length that plays without dropouts
    int latencyMs = 0;      // output latency reported by the device
    int minRate = 0;        // Hz
    int maxRate = 0;        // Hz
    int speakers = 0;       // outputs of the device
    int sampleRate = 0;     // rate the device was opened at
    int periodFrames = 0;   // frames mixed per callback
    int effectsVersion = 8; // 8 or more: the effect chain is available
};

enum class PlayState { Stopped = 0, Playing = 1, Stalled = 2, Paused = 3 };

inline constexpr int kFileStream = 0;
inline constexpr int kSourceStream = 1; // fed by a SampleSource (an audio CD track)

struct ChannelInfo
{
    int rate = 0;            // the file's own sample rate, Hz
    int channels = 0;        // the file's channel count
    std::uint32_t flags = 0; // the stream's flags
    int type = 0;            // kFileStream or kSourceStream
    int bits = 0;            // resolution the file stores its samples in (0 = compressed/unknown)
    int deviceRate = 0;      // the rate it plays at, its device's, fixed for its life (0 = unknown)
};

struct Attributes
{
    float frequency = 0; // playback rate, Hz
    float volume = 0;    // 0..100
    float pan = 0;       // -100..100
};

// isSliding() bits.
namespace Slide {
inline constexpr std::uint32_t kFrequency = 1;
inline constexpr std::uint32_t kVolume = 2;
inline constexpr std::uint32_t kPan = 4;
} // namespace Slide

struct Level
{
    int left = 0; // peak since the last read, 0..32768
    int right = 0;
};

// ---- events --------------------------------------------------------------------------------

enum class MarkType {
    End,       // the stream reached its end; every pass of a looping stream
    SlideDone, // an attribute slide ended (a 0 ms slide too)
};

enum class EventType {
    End,
    SlideDone,
    DeviceLost, // the device stopped; its streams are stalled. stream/mark 0, device set
    DeviceBack, // the lost device is open again; its streams go on as they were. device set
    Underrun,   // the decoder fell behind on this stream (reported once per stream)
    // The stream's file is damaged from `position` (bytes) on: what could not be decoded is
    // skipped and the sound goes on after it, so it ends early by that much. Once per stream.
    Damaged,
    // A queue between the UI thread and the device ran full since the last report: `count`
    // commands or events of the device waited for room. None was lost. stream/mark 0.
    CommandsWaited,
    EventsWaited,
    // The device ran dry: it plays on at a longer latency, `count` ms. stream/mark 0.
    LatencyRaised,
    // The stream's sample source could not be read from `position` (bytes) on: the stream
    // ends there, and this comes when it has played up to there, in place of its End marks.
    // Once per stream.
    ReadError,
};

struct Event
{
    EventType type = EventType::End;
    StreamHandle stream = 0;
    MarkHandle mark = 0;
    int message = 0; // the caller's message number given with the mark
    int channel = 0; // the caller's value given with the mark (the channel number)
    int device = 0;
    std::uint64_t count = 0;   // CommandsWaited, EventsWaited
    std::int64_t position = 0; // Damaged
};

// ---- sample sources ------------------------------------------------------------------------

// Sound that is not a file: 16-bit interleaved samples from a device (an audio CD track). The
// library reads it on a thread of its own, so a slow or failing source never holds up the
// decoding of other streams; read() and seek() are called on that thread only.
class SampleSource
{
public:
    virtual ~SampleSource() = default;
    virtual int rate() const = 0;
    virtual int channels() const = 0; // 1 or 2
    virtual std::int64_t lengthFrames() const = 0;
    // Up to `maxFrames` frames into `out`: fewer only at the end, -1 when reading failed.
    virtual int read(std::int16_t *out, int maxFrames) = 0;
    virtual bool seek(std::int64_t frame) = 0;
};

// ---- the library ---------------------------------------------------------------------------

// One instance for the program's life. Every call is made on the thread that created it (the
// UI thread); events are delivered on that thread too. Device numbers are those of devices().
class AudioLib
{
public:
    virtual ~AudioLib() = default;

    std::uint32_t version() const { return kVersion; }

    // Error of the last failing call on this thread (Ok after a successful one).
    virtual Error lastError() const = 0;

    // -- devices
    virtual std::vector<DeviceInfo> devices() const = 0;
    // Opens the device's output stream (shared by all pair entries of one hardware device).
    // `sampleRate` 0: the device's own rate (a sound server's: the rate it mixes at), so that
    // sounds at that rate play unconverted; a JACK device plays at its server's whatever is
    // asked. `bufferMs`: output latency to ask the device for; 0 = as low as it allows (the mixer
    // runs in periods of about 256 frames either way). Each open of an entry needs a free.
    virtual Status openDevice(int device, int sampleRate, int bufferMs) = 0;
    virtual bool isDeviceOpen(int device) const = 0;
    virtual Result<DeviceCaps> deviceCaps(int device) const = 0;
    virtual Status freeDevice(int device) = 0;
    // How far ahead of the play position streams created from now on are decoded, in ms.
    // Returns the length now in force.
    virtual int setBufferLength(int ms) = 0;
    virtual int bufferLength() const = 0;
    // Logarithmic (true) or linear volume and pan curves.
    virtual void setCurves(bool logVolume, bool logPan) = 0;
    // Share of the period time spent mixing, 0..100, over the open devices.
    virtual float cpuLoad() const = 0;
    // Streams the device's callback has worked on so far, one a period each; a callback with
    // nothing playing or sliding does none.
    virtual std::uint64_t streamPasses(int device) const
    {
        (void)device;
        return 0;
    }

    // -- streams
    // Opens a local sound file (WAV, AIFF, MP1, MP2, MP3, OGG, WMA) on an open device and
    // decodes its first block. `flags`: Flag::kLoop, Flag::kFloat, one speaker pair.
    virtual Result<StreamHandle> createFileStream(int device, const std::string &path,
                                                  std::uint32_t flags) = 0;
    // A stream fed by `source`, otherwise as a file stream: positions in bytes of 16-bit
    // samples at the source's rate, attributes, marks, level. Its first block is read before
    // this returns.
    virtual Result<StreamHandle> createSourceStream(int device,
                                                    std::unique_ptr<SampleSource> source,
                                                    std::uint32_t flags)
    {
        (void)device;
        (void)source;
        (void)flags;
        return {ErrorCode::NotAvailable};
    }
    // A file stream opened and decoded ahead away from the UI thread, not yet on its device.
    // Freed on any thread when nobody adopts it.
    class PreparedStream
    {
    public:
        virtual ~PreparedStream() = default;
    };
    // Opens file streams for one device on any thread: it holds what the stream needs of the
    // device as it was when it was made, and nothing of the library, so it may outlive it.
    class StreamPreparer
    {
    public:
        virtual ~StreamPreparer() = default;
        // Opens the file and decodes its first block, as createFileStream would: enough for the
        // first periods of a play. The decoder thread takes the rest up once the stream is on
        // its device. Any thread; several at once.
        virtual Result<std::unique_ptr<PreparedStream>> prepare(const std::string &path) const = 0;
    };
    // A preparer for file streams on the open device with `flags`, as createFileStream takes
    // them; refused as createFileStream would refuse the device or the flags. UI thread.
    virtual Result<std::unique_ptr<StreamPreparer>> fileStreamPreparer(int device,
                                                                      std::uint32_t flags) const
    {
        (void)device;
        (void)flags;
        return {ErrorCode::NotAvailable};
    }
    // Puts a prepared stream on its device, as createFileStream would have: refused when the
    // device changed (closed, lost, another rate) since its preparer was made. UI thread.
    virtual Result<StreamHandle> adoptStream(std::unique_ptr<PreparedStream> prepared)
    {
        (void)prepared;
        return {ErrorCode::NotAvailable};
    }
    virtual Status freeStream(StreamHandle stream) = 0;
    // Decodes ahead now, up to `ms` of sound (bounded by the buffer), so play starts at once.
    virtual Status preBuffer(StreamHandle stream, int ms) = 0;
    virtual Result<ChannelInfo> channelInfo(StreamHandle stream) const = 0;
    // Replaces the loop flag (the other flags are fixed at creation).
    virtual Status setFlags(StreamHandle stream, std::uint32_t flags) = 0;
    // Where a looping stream goes on after each end (bytes, as positions; 0 = its beginning,
    // before its end). The stream goes round by itself, the end and the loop start back to
    // back; the End event still comes on every pass. A change counts from the next pass.
    virtual Status setLoopStart(StreamHandle stream, std::int64_t bytes) = 0;

    virtual Status play(StreamHandle stream, bool restart) = 0;
    virtual Status pause(StreamHandle stream) = 0;
    virtual Status stop(StreamHandle stream) = 0;
    virtual PlayState state(StreamHandle stream) const = 0;

    // Bytes count frames × channels × 2 (16-bit) or 4 (float) at the file's own rate.
    virtual Result<std::int64_t> length(StreamHandle stream) const = 0;
    virtual Result<std::int64_t> position(StreamHandle stream) const = 0;
    virtual Status setPosition(StreamHandle stream, std::int64_t bytes) = 0;
    virtual Result<double> bytesToSeconds(StreamHandle stream, std::int64_t bytes) const = 0;
    virtual Result<std::int64_t> secondsToBytes(StreamHandle stream, double seconds) const = 0;

    // -- attributes (volume 0..100, pan -100..100, frequency Hz; 0 Hz = the file's own rate)
    virtual Status setVolume(StreamHandle stream, float volume) = 0;
    virtual Status setPan(StreamHandle stream, float pan) = 0;
    virtual Status setFrequency(StreamHandle stream, float hz) = 0;
    virtual Result<Attributes> attributes(StreamHandle stream) const = 0;
    // Slides run per sample in the mixer; a new slide of an attribute replaces the running one.
    virtual Status slideVolume(StreamHandle stream, float volume, int ms) = 0;
    virtual Status slidePan(StreamHandle stream, float pan, int ms) = 0;
    virtual Status slideFrequency(StreamHandle stream, float hz, int ms) = 0;
    // Slide bits of the attributes that are sliding now; 0 when none (or no such stream).
    virtual std::uint32_t isSliding(StreamHandle stream) const = 0;

    // -- marks and events
    // A mark posts an Event with `message` and `channel` when it fires. An End mark fires on
    // every pass unless oneShot; a SlideDone mark fires when the next slide ends. A one-shot
    // mark is dropped after it fired.
    virtual Result<MarkHandle> setMark(StreamHandle stream, MarkType type, int message, int channel,
                                       bool oneShot) = 0;
    // An event of the mark that is already queued is dropped too.
    virtual Status removeMark(StreamHandle stream, MarkHandle mark) = 0;
    // True when the mark has fired and its event still waits for delivery.
    virtual bool markFired(StreamHandle stream, MarkHandle mark) const
    {
        (void)stream;
        (void)mark;
        return false;
    }
    // Receives every event, on the UI thread, in the order they happened.
    virtual void setEventHandler(std::function<void(const Event &)> handler) = 0;
    // Delivers the queued events now (they are also delivered by the UI event loop);
    // returns how many were delivered.
    virtual int deliverEvents() = 0;

    // -- meters
    virtual Result<Level> level(StreamHandle stream) = 0;

    // -- effects
    // Sets (or with nullptr removes) the stream's insert; the library owns it and frees the
    // one it replaces on this thread, never in the callback.
    virtual Status setInsert(StreamHandle stream, std::unique_ptr<StreamInsert> insert) = 0;
    virtual StreamInsert *insert(StreamHandle stream) const = 0;
    // The stream's effect chain, over its insert (dsp/): effects run in the order they were
    // attached and are attached, set and removed while the stream plays. An effect starts with
    // its kind's default parameters. IllegalType for an unknown kind, Handle for no such stream
    // or effect, IllegalParam for a value out of range or the record of another kind.
    Result<FxHandle> setFx(StreamHandle stream, FxType type);
    Status removeFx(StreamHandle stream, FxHandle fx);
    Status setFxParameters(FxHandle fx, const ParamEqParams &params);
    Status setFxParameters(FxHandle fx, const ReverbParams &params);
    Status setFxParameters(FxHandle fx, const EchoParams &params);
    Status setFxParameters(FxHandle fx, const ModulationParams &params); // chorus, flanger

    // -- offline devices only
    // Mixes `frames` frames of the device into `out` (interleaved, `speakers` floats a frame)
    // on the calling thread as one device period; streams are decoded on this thread first, so
    // the result is exact and repeatable. NotAvailable on real devices.
    virtual Status render(int device, float *out, int frames) = 0;
    // A device made with `queueFrames`, whose last `frames` rendered frames are taken to be
    // queued and not yet played: the commands queued since then take effect from the first of
    // them, as a sound server's output replaces what it has queued (see Mixer::rewrite), and
    // those frames anew go into `out`; `rewritten` gets how many (0: the commands sound from
    // the next render() instead). NotAvailable on real devices.
    virtual Status rewrite(int device, float *out, int frames, int &rewritten)
    {
        (void)device, (void)out, (void)frames;
        rewritten = 0;
        return {ErrorCode::NotAvailable};
    }
    // Right after a rewrite() that gave frames: they were never written, as a sound server's
    // output gives up a rewrite that would reach the server after its sink played their start.
    // What was queued plays on as it was; the commands take effect from the end of the queue,
    // as if no rewrite had come (see Mixer::abandonRewrite). NotAvailable on real devices.
    virtual Status abandonRewrite(int device)
    {
        (void)device;
        return {ErrorCode::NotAvailable};
    }
    // Behaves as if the device had been unplugged: its streams stall and a DeviceLost event is
    // queued. NotAvailable on real devices, which are watched for this by themselves.
    virtual Status simulateDeviceLoss(int device)
    {
        (void)device;
        return {ErrorCode::NotAvailable};
    }
    // The lost device is back: it is opened again at once, as real devices are by the watch
    // that tries them every 200 ms. NotAvailable on real devices.
    virtual Status simulateDeviceReturn(int device)
    {
        (void)device;
        return {ErrorCode::NotAvailable};
    }
    // Runs the loss watch once on the offline devices made `watched`, as its 200 ms timer does
    // on real devices: a device whose callback has stopped for 2 s is lost (one that has not
    // called back since it was opened gets 5 s). NotAvailable on real devices.
    virtual Status watchTick() { return {ErrorCode::NotAvailable}; }
    // The device reports that it ran dry, as a real one's driver does; the watch's next tick
    // raises its latency unless the device had nothing to play. NotAvailable on real devices.
    virtual Status simulateUnderrun(int device)
    {
        (void)device;
        return {ErrorCode::NotAvailable};
    }
};

// An offline device for tests and benchmarks.
struct OfflineDevice
{
    std::string name = "Offline";
    int outputs = 2;
    bool emulated = false; // listed with "(emulated)" in its name
    int queueLimit = 0;    // commands and events its queues hold at once; 0 = their full size
    bool watched = false;  // the loss watch runs on it, tick by tick through watchTick()
    int rate = 44100;      // its own rate, taken when it is opened at rate 0
    // It keeps this many of the frames it mixed last, as the sound server's output keeps
    // what it has queued, so that rewrite() can replace them; 0 = none.
    int queueFrames = 0;
};

// The real backend: PortAudio devices. Never fails; with no device the list is empty.
std::unique_ptr<AudioLib> createPortAudioLib();
// The output devices PortAudio offers, as createPortAudioLib() would list them.
std::vector<DeviceInfo> listPortAudioDevices();
// What the latest listing of the real devices (either of the two above) could not list, one
// "<devices>: <why>" each; empty when it listed everything. A part that does not answer (JACK
// whose every open hangs) is given up on after a few seconds, and the devices that answered
// are listed: the sound server's through its own library when PortAudio could not start.
std::vector<std::string> devicesNotListed();
// The test backend: the given devices, rendered by render().
std::unique_ptr<AudioLib> createOfflineLib(std::vector<OfflineDevice> devices = {OfflineDevice{}});

} // namespace audiolib
