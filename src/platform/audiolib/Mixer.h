#pragma once

#include "platform/audiolib/AudioLib.h"
#include "platform/audiolib/MixHistory.h"
#include "platform/audiolib/SpscQueue.h"
#include "platform/audiolib/Stream.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace audiolib {

// A change for the callback, queued by the UI thread.
struct Command
{
    enum class Kind {
        Add,
        Remove,
        Play,
        Pause,
        Stop,
        SetVolume,
        SetPan,
        SetFrequency,
        SlideVolume,
        SlidePan,
        SlideFrequency,
        AddMark,
        RemoveMark,
        SetInsert,
        // The plays held since the last one sound from this period on, all from its first
        // frame. Carries no stream.
        StartHeld
    };
    Kind kind = Kind::Play;
    Stream *stream = nullptr;
    std::uint32_t seq = 0;
    float value = 0;
    std::int64_t frames = 0;
    MarkSlot mark;
    StreamInsert *insert = nullptr;
    bool held = false; // Play: wait for the next StartHeld
};

// What the callback hands back to the UI thread to be freed there.
struct Garbage
{
    Stream *stream = nullptr;
    StreamInsert *insert = nullptr;
};

inline constexpr int kMaxStreamsPerDevice = 256;
inline constexpr int kMaxPeriod = 4096;

// The mixing of one hardware device: everything its callback runs. process() takes no locks,
// allocates nothing and does no I/O other than waking the UI thread and the decoder thread
// through their eventfds.
class Mixer
{
public:
    // `periods`: the device's period counter, counted on here at the end of each period; it
    // outlives the mixer, so a device opened again counts on. `queueLimit`: commands and events
    // the queues hold at once; 0 = their full size (tests make them tiny to show that a full
    // queue loses nothing).
    Mixer(int outputs, int sampleRate, int wakeFd, std::atomic<std::uint64_t> &periods,
          int queueLimit = 0);

    int outputs() const { return m_outputs; }
    int sampleRate() const { return m_rate; }

    // UI thread.
    bool post(const Command &command)
    {
        if (!m_commands.push(command))
            return false;
        if (rewritable(command))
            m_rewriteWanted.store(true, std::memory_order_release);
        return true;
    }
    // Whether a rewrite takes the command into frames already queued.
    static bool rewritable(const Command &command)
    {
        using Kind = Command::Kind;
        switch (command.kind) {
        case Kind::Play: return !command.held;
        case Kind::StartHeld:
        case Kind::Stop:
        case Kind::Pause:
        case Kind::SetVolume:
        case Kind::SetPan:
        case Kind::SlideVolume:
        case Kind::SlidePan: return true;
        default: return false;
        }
    }
    std::optional<Event> nextEvent() { return m_events.pop(); }
    std::optional<Garbage> nextGarbage() { return m_garbage.pop(); }
    // UI thread, once no callback runs any more: the next command the callback never ran.
    std::optional<Command> unrunCommand() { return m_commands.pop(); }
    float cpuLoad() const { return m_load.load(std::memory_order_relaxed); }
    // Events that found the event queue full and waited for room (none is dropped).
    std::uint64_t eventWaits() const { return m_eventWaits.load(std::memory_order_relaxed); }
    // A stream was placed anew: the callback takes the new stretch up even while it is idle.
    void nudge() { m_nudged.store(true, std::memory_order_release); }
    // Streams the callback has worked on, one a period each: it does none while idle.
    std::uint64_t streamPasses() const { return m_streamPasses.load(std::memory_order_relaxed); }

    // Test hook, any thread: the next `count` asks to the decoder thread are not sent, as if
    // they were lost on the way.
    void dropDecodeAsks(int count) { m_decodeAsksToDrop.store(count, std::memory_order_relaxed); }

    // Callback thread: the last period had nothing to play, slide or report.
    bool idleLastPeriod() const noexcept { return m_idle; }

    // Callback thread: mixes `frames` frames (any number) into `out`, interleaved, outputs()
    // floats a frame; `out` is overwritten. Silence once retired.
    void process(float *out, int frames) noexcept;

    // UI thread, before any callback runs (later calls keep the first history): the mixer keeps
    // its last `frames` frames, so that rewrite() can replace them.
    void keepHistory(int frames);
    bool keepsHistory() const { return m_history.enabled(); }
    // The most frames one rewrite can take back, and so mix of a stream at once (0: none).
    int historyFrames() const { return m_history.capacity(); }

    // Callback side, never beside process(): the last `frames` frames mixed are still queued
    // and not yet played. Runs the queued commands; the streams they start sound from the
    // first of those frames (all from the same one), and the streams they stop fall silent
    // there over kDezipFrames. A stream they pause falls silent so too, from the first of its
    // periods in those frames, and stands at the frame after the last one heard; a set or a
    // slide of its volume or pan runs from there, the stream mixed again from there with it.
    // Every other stream's sound stays as it was mixed. Those frames anew go into `out`
    // (interleaved, outputs() floats a frame); returns how many: fewer when the history holds
    // fewer, 0 when the commands changed none of them (what they change then sounds from the
    // next period, as with process()). A stream that cannot be taken back (its rate converted,
    // an insert of its own, a slide or the file's end in those frames) takes its pause or
    // change from the next period too; frequency slides and the rest always do.
    int rewrite(float *out, int frames) noexcept;
    // Callback side, right after a rewrite() that gave frames, before anything else mixes: those
    // frames were not written (they would have come after the sink played their start), so
    // what is queued stays as it was mixed, and so does the kept mix. The streams the rewrite
    // started sound from the end of the queue instead, whole: their first frames, mixed
    // already, come first there. The streams it stopped fall silent from the end of the queue
    // over kDezipFrames, as a stop that no rewrite takes in; the ones it paused fall silent
    // there so too, and the ones whose level it changed change there.
    void abandonRewrite() noexcept;
    // A command that a rewrite would take into the queue came since the last call.
    bool rewriteWanted() noexcept { return m_rewriteWanted.exchange(false); }
    // While held, process() leaves the commands queued for the rewrite on its way: the frames
    // mixed meanwhile go behind the queue, where the rewrite's commands would not sound sooner.
    void holdCommands(bool held) noexcept { m_commandsHeld.store(held, std::memory_order_release); }

    // UI thread: the device's callback lets go of the mixer for good, even where its stream
    // cannot be closed (a server gone that never answers the close): when this returns, a
    // callback that still comes touches nothing but the mixer object itself, so its queues,
    // streams and inserts are the UI thread's alone. Waits for one period's mixing at most.
    void retire() noexcept;

private:
    void mixPeriod(float *out, int frames) noexcept;
    // True when it ran any.
    bool runCommands() noexcept;
    // Nothing plays, slides, owes an event or waits to be handed back.
    bool idle() const noexcept;
    void mixStreams(float *out, int frames) noexcept;
    // Mixes the stream's next `frames` into its own share of the mix, kept in its history slot
    // from frame `at` on; onto `out` too when given, else into the recorded mix.
    void mixKept(Stream &stream, float *out, int frames, std::int64_t at) noexcept;
    int rewriteQueued(float *out, int frames) noexcept;
    // The turn from which a rewrite starting at frame `from` can take the stream back: the
    // first at or after `from` where it played straight from its ring and has since, one ring
    // frame a device frame, with nothing of its own in the way; none (nullptr) otherwise.
    const StreamTurn *turnFrom(const Stream &stream, std::int64_t from,
                               bool remixing) const noexcept;
    void keepTurn(Stream &stream, std::int64_t at) noexcept;
    // The stream's position goes back to `turn`, `ahead` ring frames on.
    void goBack(Stream &stream, const StreamTurn &turn, std::int64_t ahead) noexcept;
    // Pauses the stream in what is queued from its first turn at or after `from`; false where
    // it cannot.
    bool pauseQueued(Stream &stream, std::int64_t from) noexcept;
    // Mixes the stream again at its new level, from the same turn; false where it cannot.
    bool retuneQueued(Stream &stream, std::int64_t from) noexcept;
    // Remembers where the stream stood before a rewrite took it back, for abandonRewrite().
    void keepRewound(Stream &stream) noexcept;
    void wakeUi() noexcept;
    void run(const Command &command) noexcept;
    void startHeld() noexcept;
    void follow(Stream &stream) noexcept;
    void askDecode(Stream &stream) noexcept;
    // The stream's next `frames` onto `out`: a playing one's, or the ramp of one stopped.
    void mixStream(Stream &stream, float *out, int frames) noexcept;
    static bool sounds(const Stream::Mix &mix) noexcept
    {
        return mix.state == Stream::Mix::State::Playing || mix.stopLeft > 0;
    }
    void runSlidesIdle(Stream &stream, int frames) noexcept;
    int pullDirect(Stream &stream, float *dst, int frames) noexcept;
    int pullConverted(Stream &stream, float *dst, int frames) noexcept;
    bool passEnd(Stream &stream, const RingEnd &end) noexcept;
    void stopAtEnd(Stream &stream) noexcept;
    void fire(Stream &stream, MarkType type) noexcept;
    void payOwed() noexcept;
    void handBack() noexcept;
    void detach(Stream &stream) noexcept;
    bool post(const Event &event) noexcept;
    void publish(Stream &stream) noexcept;
    double step(const Stream &stream) const noexcept;

    int m_outputs;
    int m_rate;
    int m_wakeFd;
    SpscQueue<Command, 4096> m_commands;
    SpscQueue<Event, 4096> m_events;
    // Every command hands back at most one thing, and the UI thread empties this before it
    // queues a command: twice the commands' room never runs full.
    SpscQueue<Garbage, 8192> m_garbage;
    std::array<Stream *, kMaxStreamsPerDevice> m_streams{};
    MixHistory m_history;
    std::vector<float> m_share; // one stream's share of a period, while the history is kept
    // The last rewrite, until the next period: the mix it replaced (from m_rewriteFrom to
    // m_rewriteEnd) and the streams it started, for abandonRewrite().
    std::vector<float> m_replaced;
    std::int64_t m_rewriteFrom = -1;
    std::int64_t m_rewriteEnd = -1;
    std::array<Stream *, kMaxStreamsPerDevice> m_rewriteStarted{};
    int m_rewriteStartedCount = 0;
    // And the streams it stopped with a ramp in the queue.
    std::array<Stream *, kMaxStreamsPerDevice> m_rewriteStopped{};
    int m_rewriteStoppedCount = 0;
    // The streams the last rewrite paused or mixed again, and where each stood before it.
    struct Rewound
    {
        Stream *stream = nullptr;
        std::uint64_t readCount = 0;
        double cursor = 0;
        Ramp volume, pan;
    };
    std::array<Rewound, kMaxStreamsPerDevice> m_rewound{};
    int m_rewoundCount = 0;
    int m_count = 0;
    bool m_woke = false;
    bool m_owing = false;    // some mark owes events
    bool m_removing = false; // some stream waits to be handed back
    bool m_idle = false;     // as of the end of the last period
    std::atomic<bool> m_nudged{false};
    std::atomic<bool> m_rewriteWanted{false};
    std::atomic<bool> m_commandsHeld{false};
    std::atomic<bool> m_retired{false};
    std::atomic<bool> m_mixing{false}; // a callback is inside process()
    std::atomic<std::uint64_t> m_streamPasses{0};
    std::atomic<int> m_decodeAsksToDrop{0};
    std::atomic<std::uint64_t> m_eventWaits{0};
    std::atomic<float> m_load{0};
    std::atomic<std::uint64_t> &m_periods;
    double m_busy = 0, m_span = 0;
};

} // namespace audiolib
