#pragma once

// The library behind AudioLib, on the UI thread: device list and opening, streams and the
// commands that reach their device's mixer, events back. Internal to the layer.
#include "platform/audiolib/AudioLib.h"
#include "platform/audiolib/DeviceList.h"
#include "platform/audiolib/GivenUpOutput.h"
#include "platform/audiolib/Mixer.h"
#include "platform/audiolib/PortAudioOutput.h"
#include "platform/audiolib/Producer.h"
#include "platform/audiolib/Stream.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace audiolib {

class HeldStarts;
struct Handback;
struct Reopening;

inline constexpr int kFirstBlockFrames = 8192; // decoded at load and after a seek, on the UI thread,
                                               // more on a device that mixes ahead
inline constexpr int kMinBufferMs = 100;
inline constexpr int kMaxBufferMs = 5000;
inline constexpr int kOfflinePeriod = 256;
// How long a seek waits for the callback to let go of the ring it reuses.
inline constexpr auto kSeekWait = std::chrono::milliseconds(500);
// A device whose callback has not run for this many watch ticks (of 200 ms) is gone.
inline constexpr int kStallTicks = 10;
// Before its first callback a device gets longer: a sound server's first one can come close to
// two seconds after the open.
inline constexpr int kStartTicks = 25;
// A device is opened this short (two periods; a sound server's stream at its own start) unless
// asked for more; each time it runs dry its latency doubles, up to the longest.
inline constexpr int kStartLatencyFrames = 2 * kOfflinePeriod;
inline constexpr int kLongestLatencyMs = 200;

// One device as the backend has it; the list may show it more than once (its output pairs).
struct Hardware
{
    RawDevice raw;
    int paIndex = -1;
    int firstEntry = 0; // list number of its first entry
    int users = 0;      // entries opened on it
    int rate = 0;
    int ownRate = 0; // offline devices: their own rate
    bool lost = false;
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<DeviceOutput> output;
    // The output it had when it was lost, closing (or abandoned) on a thread of its own.
    std::shared_ptr<GivenUpOutput> givenUp;
    // An open (again) under way off the UI thread.
    std::shared_ptr<Reopening> reopening;
    // Periods its callbacks have run, for the whole run (see StreamInsert::setDeviceClock).
    std::atomic<std::uint64_t> periods{0};
    // The loss watch: the count at its last tick, its ticks since the count last moved, and
    // whether the callback has run since the device was opened.
    std::uint64_t lastPeriods = 0;
    int stallTicks = 0;
    bool calledBack = false;
    bool watched = false; // an offline device watched like a real one (watchTick())
    bool probed = false;
    DeviceCaps caps;
    int queueLimit = 0;
    int historyFrames = 0; // offline devices: the frames their mixer keeps (queueFrames)
    int bufferMs = 0;
    int latencyFrames = 0;        // the latency it runs at (asked of a real device)
    std::uint64_t underruns = 0;  // its driver's reports of running dry: seen so far
    std::uint64_t simulatedUnderruns = 0;
    bool reopenable = false; // lost while open: tried again until it is back
    bool holding = false;    // plays wait in its mixer for the start of their group
    // Commands that found the mixer's queue full, in order; they go before any newer one.
    std::deque<Command> backlog;
    std::uint64_t commandWaits = 0;
    std::uint64_t reportedCommandWaits = 0;
    std::uint64_t reportedEventWaits = 0;
};

// What a stream on `hardware` has decoded before it can play, and again at each seek: a play
// over a running queue (or into an empty one) mixes as much of it at once as the device can
// take back or ask for, and the next period wants the frames after that a few milliseconds
// later. Decoded beforehand, they do not wait for the decoder thread, which a busy machine that
// gives the program no real-time priority may keep waiting longer than that.
int firstBlockFrames(const Hardware &hardware);

// A stream of the decoder's sound with its first block decoded, not yet on any device. It
// touches nothing of the library, so any thread may build one.
std::unique_ptr<Stream> buildStream(std::unique_ptr<Decoder> decoder, std::uint32_t flags,
                                    int type, int bufferMs,
                                    int firstBlockFrames = kFirstBlockFrames);

// Where a new stream plays, as the UI thread found it.
struct StreamPlace
{
    int device = 0;   // list number
    int hardware = -1; // index of the hardware device
    int firstOutput = 0;
    int rate = 0;     // the device's rate, which the stream's rings are decoded at
    int bufferMs = 0; // how far ahead the stream's decoding keeps
    // Decoded before the stream can play, and again at each seek (firstBlockFrames()).
    int firstBlockFrames = kFirstBlockFrames;
};

class Library final : public AudioLib
{
public:
    Library(bool offline, const std::vector<OfflineDevice> &offlineDevices);
    ~Library() override;

    Error lastError() const override { return m_lastError; }

    std::vector<DeviceInfo> devices() const override { return m_entries; }
    Status openDevice(int device, int sampleRate, int bufferMs) override;
    bool isDeviceOpen(int device) const override;
    Result<DeviceCaps> deviceCaps(int device) const override;
    Status freeDevice(int device) override;
    int setBufferLength(int ms) override;
    int bufferLength() const override { return m_bufferMs; }
    void setCurves(bool logVolume, bool logPan) override;
    float cpuLoad() const override;
    std::uint64_t streamPasses(int device) const override;

    Result<StreamHandle> createFileStream(int device, const std::string &path,
                                          std::uint32_t flags) override;
    Result<StreamHandle> createSourceStream(int device, std::unique_ptr<SampleSource> source,
                                            std::uint32_t flags) override;
    Result<std::unique_ptr<StreamPreparer>> fileStreamPreparer(int device,
                                                              std::uint32_t flags) const override;
    Result<StreamHandle> adoptStream(std::unique_ptr<PreparedStream> prepared) override;
    Status freeStream(StreamHandle stream) override;
    Status preBuffer(StreamHandle stream, int ms) override;
    Result<ChannelInfo> channelInfo(StreamHandle stream) const override;
    Status setFlags(StreamHandle stream, std::uint32_t flags) override;
    Status setLoopStart(StreamHandle stream, std::int64_t bytes) override;
    Status play(StreamHandle stream, bool restart) override;
    Status pause(StreamHandle stream) override;
    Status stop(StreamHandle stream) override;
    PlayState state(StreamHandle stream) const override;
    Result<std::int64_t> length(StreamHandle stream) const override;
    Result<std::int64_t> position(StreamHandle stream) const override;
    Status setPosition(StreamHandle stream, std::int64_t bytes) override;
    Result<double> bytesToSeconds(StreamHandle stream, std::int64_t bytes) const override;
    Result<std::int64_t> secondsToBytes(StreamHandle stream, double seconds) const override;
    Status setVolume(StreamHandle stream, float volume) override;
    Status setPan(StreamHandle stream, float pan) override;
    Status setFrequency(StreamHandle stream, float hz) override;
    Result<Attributes> attributes(StreamHandle stream) const override;
    Status slideVolume(StreamHandle stream, float volume, int ms) override;
    Status slidePan(StreamHandle stream, float pan, int ms) override;
    Status slideFrequency(StreamHandle stream, float hz, int ms) override;
    std::uint32_t isSliding(StreamHandle stream) const override;
    Result<MarkHandle> setMark(StreamHandle stream, MarkType type, int message, int channel,
                               bool oneShot) override;
    Status removeMark(StreamHandle stream, MarkHandle mark) override;
    bool markFired(StreamHandle stream, MarkHandle mark) const override;
    void setEventHandler(std::function<void(const Event &)> handler) override;
    int deliverEvents() override;
    Result<Level> level(StreamHandle stream) override;
    Status setInsert(StreamHandle stream, std::unique_ptr<StreamInsert> insert) override;
    StreamInsert *insert(StreamHandle stream) const override;
    Status render(int device, float *out, int frames) override;
    Status rewrite(int device, float *out, int frames, int &rewritten) override;
    Status abandonRewrite(int device) override;
    Status simulateDeviceLoss(int device) override;
    Status simulateDeviceReturn(int device) override;
    Status watchTick() override;
    Status simulateUnderrun(int device) override;

private:
    // render() (`rewritten` null) or rewrite().
    Status renderOffline(int device, float *out, int frames, int *rewritten);
    // Records the outcome of a call for lastError() and passes it on.
    template <typename T>
    T done(T result) const
    {
        m_lastError = result.error();
        return result;
    }
    Status done(Status status) const
    {
        m_lastError = status;
        return status;
    }

    using DecoderPtr = std::unique_ptr<Decoder>;
    // A stream of `type` on the device, its decoder opened by `open` at the device's rate.
    Result<StreamHandle> createStream(int device, std::uint32_t flags, int type,
                                      const std::function<Result<DecoderPtr>(int rate)> &open);
    // Where a new stream of `flags` would play on `device`, or why it cannot.
    Result<StreamPlace> placeStream(int device, std::uint32_t flags) const;
    // Hands a built stream to its device's mixer and the decoder thread.
    Result<StreamHandle> addStream(std::unique_ptr<Stream> stream, const StreamPlace &place);
    const DeviceInfo *entry(int device) const;
    Hardware *hardwareOf(int device) const;
    Stream *find(StreamHandle handle) const;
    std::int64_t frameBytes(const Stream &stream) const
    {
        return static_cast<std::int64_t>(stream.fileChannels) * stream.bytesPerSample;
    }
    bool concurrent(const Hardware &hardware) const { return !m_offline && !hardware.lost; }
    // The callback stopped the stream at its end since the last play command.
    static bool ended(const Stream &stream)
    {
        return stream.playSeq != 0 &&
               stream.endedPlaySeq.load(std::memory_order_acquire) == stream.playSeq;
    }
    Status post(Stream &stream, Command command);
    Status post(Stream &stream, Command::Kind kind)
    {
        Command command;
        command.kind = kind;
        return post(stream, command);
    }
    // Queues a command for the device's mixer, behind any that wait already.
    void queue(Hardware &hardware, const Command &command);
    // Commands wait for the device: a sleeping output takes them up now.
    void wake(Hardware &hardware);
    // A play waits in the device's mixer until the UI event is over.
    void hold(Hardware &hardware);
    // The plays held since the UI event began sound, one start command a device.
    void startHeld();
    Status seek(Stream &stream, std::int64_t frame);
    Status attribute(StreamHandle handle, Command::Kind kind, float value, int ms);
    bool wanted(const Event &event);
    // Moves what the callbacks posted into m_pendingEvents, in order, without delivering it.
    void takeEvents() const;
    void collectGarbage();
    void collectGarbage(Hardware &hardware);
    // Moves waiting commands into the mixer's queue as far as it has room.
    void flushBacklog(Hardware &hardware);
    void flushBacklogs();
    // With an event loop, flushBacklogs() runs again shortly.
    void scheduleFlush();
    // Diagnostics events for queues that ran full since the last report.
    void reportWaits();
    void watchDevices();
    // The device ran dry since the last tick: it goes on one step longer.
    void raiseLatency(Hardware &hardware);
    void latencyRaised(Hardware &hardware, int ms);
    // The watch starts afresh: the device was opened (again).
    static void armWatch(Hardware &hardware);
    void loseDevice(Hardware &hardware);
    // With the device's callback stopped for good: frees what the commands it never ran carry
    // and what it handed back.
    void discardCommands(Hardware &hardware);
    // Lets each stream's insert free what its callback can no longer reach.
    void reclaimInserts();
    // Opens the device's output for `mixer`: our own JACK client for a JACK device, the sound
    // server's own stream where the device leads to a server that answers, else PortAudio's.
    // Any thread.
    static Status openOutput(const RawDevice &raw, int paIndex, int rate, int latencyMs,
                             Mixer *mixer, std::unique_ptr<DeviceOutput> &output);
    // The callback lets go of the device's mixer and its output is closed on a thread of its
    // own: nothing here waits for a server.
    void giveUp(Hardware &hardware);
    // The device's mixer goes; one whose output is still closing goes with that output.
    static void dropMixer(Hardware &hardware);
    // Opens a lost offline device again (at once) and puts its streams back.
    bool reopen(Hardware &hardware);
    // Opens a real device again on a thread of its own, as servers and drivers may take long
    // to answer: a lost one (with a new mixer), or one that plays on through its own mixer at
    // a longer latency (its running output is closed first, on that thread too).
    void tryReopen(Hardware &hardware, bool restart = false);
    // Takes up what the reopen tries handed back: devices that are back, tries that failed.
    void takeReopened();
    // The device's try under way is no longer wanted (it is freed or lost): a mixer in the
    // try's hands stays with the try, retired, and the device gets a fresh one.
    void leaveReopening(Hardware &hardware);
    // The device plays again through `mixer` and `output`, its streams put back as the UI
    // thread has them.
    void comeBack(Hardware &hardware, std::unique_ptr<Mixer> mixer,
                  std::unique_ptr<DeviceOutput> output);
    void wakeUi();

    bool m_offline;
    std::vector<DeviceInfo> m_entries;
    std::vector<int> m_entryHardware;
    std::vector<std::unique_ptr<Hardware>> m_hardware;
    std::unordered_map<StreamHandle, std::unique_ptr<Stream>> m_streams;
    std::vector<std::unique_ptr<Stream>> m_dying; // waiting for their callback to let go
    mutable std::deque<Event> m_pendingEvents;    // taken from the devices, not yet delivered
    DecodeWorker m_worker;
    int m_eventFd = -1;
    std::shared_ptr<Handback> m_handback; // shared with the reopen tries under way
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_watch;
    std::unique_ptr<QTimer> m_flush; // retries waiting commands while any wait
    // Ends the UI event's group of starts once the event loop has control again.
    std::unique_ptr<HeldStarts> m_start;
    std::function<void(const Event &)> m_handler;
    mutable Error m_lastError;
    StreamHandle m_nextHandle = 1;
    MarkHandle m_nextMark = 1;
    int m_bufferMs = 500;
    bool m_portAudio = false;
};

} // namespace audiolib
