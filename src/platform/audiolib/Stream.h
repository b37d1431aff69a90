#pragma once

#include "platform/audiolib/AudioLib.h"
#include "platform/audiolib/SpscQueue.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

typedef struct SRC_STATE_tag SRC_STATE;

namespace audiolib {

class Decoder;

// Where a stretch reached the end of the file (ring count), and the file frame its sound goes
// on with when the stream loops: the loop start in force when the end was decoded.
struct RingEnd
{
    std::uint64_t count = 0;
    std::int64_t next = 0;
};

// Decoded samples of one stretch of a file at the device's rate, written by the decoder side
// and read by the device callback. Counts are frames since the stretch began and only grow.
struct SampleRing
{
    // Left as allocated: nothing reads a frame before the producer wrote it, and untouched
    // pages cost nothing (a ring is written up to the buffer, the second one only on a seek).
    std::unique_ptr<float[]> samples;
    std::uint64_t capacity = 0; // frames, a power of two
    int channels = 1;
    std::atomic<std::uint64_t> written{0}; // producer
    std::atomic<std::uint64_t> read{0};    // consumer
    std::int64_t startFrame = 0;           // file frame at count 0; set before publishing
    // Where the file ended (looping streams carry on with their loop start after each).
    SpscQueue<RingEnd, 256> ends;

    float *at(std::uint64_t count) { return samples.get() + (count & (capacity - 1)) * channels; }
    // Producer, only while the consumer does not read this ring.
    void reset(std::int64_t start)
    {
        written.store(0);
        read.store(0);
        startFrame = start;
        ends.clear();
    }
};

// A linear run of an attribute towards a target, one step a frame.
struct Ramp
{
    double value = 0;
    double target = 0;
    double step = 0;
    std::int64_t remaining = 0;
    bool slide = false; // a slide asked for by the caller (not a de-zipping ramp)

    bool running() const { return remaining > 0; }
    void set(double v)
    {
        value = target = v;
        remaining = 0;
        slide = false;
    }
    void start(double to, std::int64_t frames, bool isSlide)
    {
        target = to;
        remaining = frames;
        step = frames > 0 ? (to - value) / static_cast<double>(frames) : 0;
        slide = isSlide;
        if (frames <= 0)
            value = to;
    }
    // Advances `frames` frames; true when it reached its target on the way.
    bool advance(std::int64_t frames)
    {
        if (remaining <= 0)
            return false;
        if (frames >= remaining) {
            value = target;
            remaining = 0;
            return true;
        }
        value += step * static_cast<double>(frames);
        remaining -= frames;
        return false;
    }
};

struct MarkSlot
{
    MarkHandle handle = 0;
    MarkType type = MarkType::End;
    int message = 0;
    int channel = 0;
    bool oneShot = false;
    // Callback side: events that fired while the event queue was full, posted as soon as it has
    // room; a one-shot mark that fired so waits (spent) until its event is out.
    std::uint32_t owed = 0;
    bool spent = false;
};

inline constexpr int kMaxMarks = 16;
inline constexpr int kInChunk = 1024; // frames fed to the rate converter at a time
// Frames a ring keeps behind where the mixer reads, so that a pause or a change of level
// written over a device's queue can take the stream back into them: the longest history a
// device keeps.
inline constexpr int kRewindFrames = 16384;

// Where a stream stood as the mixer began one of its periods, while it played straight from its
// ring: a pause or a change of level written over the queue takes it back to one of these.
struct StreamTurn
{
    std::int64_t at = -1; // device frame (as the mixer's history counts them); -1 = none
    const SampleRing *ring = nullptr;
    std::uint64_t readCount = 0;
    std::uint64_t baseCount = 0;
    std::int64_t baseFrame = 0;
    Ramp volume, pan;
    std::uint32_t endsPassed = 0;
};
inline constexpr int kTurns = 64;

// A set or a slide of volume or pan that a rewrite runs again where it takes the stream back to.
struct Retune
{
    bool pending = false;
    double to = 0;
    std::int64_t frames = 0;
    bool slide = false;
};

// Everything about one stream. Created and freed by the UI thread; the parts below are each
// owned by one side as marked.
struct Stream
{
    ~Stream();

    // Fixed at creation.
    StreamHandle handle = 0;
    int type = kFileStream;
    int device = 0;      // list number it was created on
    int hardware = -1;   // index of the hardware device it plays on
    int firstOutput = 0; // output of the hardware device where its pair starts
    int side = 0;        // -1 left only, 1 right only, 0 both (mono sounds)
    int fileRate = 0;
    int ringRate = 0; // rate of the decoded frames in the rings: the device's
    int fileChannels = 0;
    int channels = 0; // decoded: 1 or 2
    int bytesPerSample = 2;
    int bits = 0;
    std::uint32_t createFlags = 0;
    std::int64_t aheadFrames = 0; // how far the decoder side keeps ahead, ring frames
    int wakeFd = -1;              // wakes the UI thread to deliver what the stream has to tell
    int decodeFd = -1;            // asks the decoder thread to top the rings up (none offline)

    // Decoder side, under producerMutex (the decoder thread, or the UI thread seeking).
    std::mutex producerMutex;
    std::unique_ptr<Decoder> decoder;
    bool waitingAtEnd = false; // ended without looping; goes on if the loop flag comes
    bool damageNoted = false;  // damagedAt is set
    std::int64_t wrapFrame = 0; // where the next pass begins (the loop start at the end)
    std::array<SampleRing, 2> rings;

    // Shared.
    std::atomic<std::uint32_t> published{0}; // (epoch << 1) | ring, written by the producer
    std::atomic<int> consumerRing{-1};       // ring the callback reads
    std::atomic<bool> loop{false};
    std::atomic<std::int64_t> loopStart{0}; // file frame a looping stream goes on with
    std::atomic<std::int64_t> lengthFrames{0};
    std::atomic<std::int64_t> positionFrames{0}; // published by the callback
    std::atomic<std::uint32_t> positionEpoch{0}; // epoch that position belongs to
    std::atomic<std::uint32_t> doneSeq{0};       // last command the callback ran
    std::atomic<std::uint32_t> endedPlaySeq{0};  // play command whose run ended at the end
    std::atomic<std::uint32_t> sliding{0};
    std::atomic<float> volumeNow{100}, panNow{0}, frequencyNow{0};
    std::atomic<std::uint32_t> peakLeft{0}, peakRight{0};
    std::atomic<bool> stalled{false};
    std::atomic<bool> lost{false}; // its device went away
    std::atomic<std::int64_t> damagedAt{-1}; // file frame where the decoder met damage
    std::atomic<std::int64_t> readFailedAt{-1}; // frame where its source failed; it ended there

    // Callback side.
    struct Mix
    {
        enum class State { Stopped, Playing, Paused } state = State::Stopped;
        std::uint32_t playSeq = 0;
        std::uint32_t publishedSeen = 0;
        SampleRing *ring = nullptr;
        std::uint64_t readCount = 0; // ring frames taken (by the copy or the converter)
        double cursor = 0;           // ring frame now sounding
        std::uint64_t baseCount = 0; // ring count of file frame baseFrame
        std::int64_t baseFrame = 0;
        bool converting = false; // the rate converter is in the path (until a seek)
        std::vector<float> in;   // converter input not yet taken
        int inOffset = 0, inCount = 0;
        bool inputEnded = false;
        std::array<RingEnd, 64> ends{}; // passed to the converter, not yet sounded
        int endCount = 0;
        Ramp volume, pan, frequency;
        std::array<MarkSlot, kMaxMarks> marks{};
        int markCount = 0;
        StreamInsert *insert = nullptr;
        bool underrunReported = false;
        bool removing = false; // removed, waiting for room to hand it back
        // Stopped while it sounded: it falls silent over this many more frames, from where it
        // was mixed to, so that the stop does not click (0 once it is silent).
        int stopLeft = 0;
        bool held = false;     // started with a group: sounds when the group's start comes
        int historySlot = -1;     // where the mixer's history keeps its share; -1 none
        bool soundedBefore = false; // playing before the commands a rewrite runs
        // Started by a rewrite that was given up: its first frames, mixed already and kept in
        // its history slot, sound again this far later, before it mixes on.
        std::int64_t replayShift = 0;
        std::int64_t replayLeft = 0;
        // Its last periods' starts, the oldest overwritten first.
        std::array<StreamTurn, kTurns> turns{};
        int nextTurn = 0;
        std::uint32_t endsPassed = 0; // ends of the file it played through
        // Set by the commands a rewrite runs, for it alone.
        Retune volumeRetune, panRetune;
    } mix;
    // Varispeed, with mix.in: made by the UI thread before the first frequency command.
    SRC_STATE *converter = nullptr;
    std::vector<float> scratch; // one period of the stream's own samples

    // UI side.
    std::uint32_t issuedSeq = 0;
    std::uint32_t playSeq = 0;
    std::uint32_t pendingSlides = 0;
    std::uint32_t pendingSlideSeq = 0; // command that started the last of them
    PlayState uiState = PlayState::Stopped;
    std::int64_t seekTarget = 0;
    std::uint32_t seekEpoch = 0;
    Attributes attributes;
    std::vector<MarkHandle> liveMarks; // marks whose events are still wanted
    std::vector<bool> oneShotMarks;    // alongside liveMarks
    std::vector<MarkSlot> markSlots;   // alongside liveMarks: set again when a device returns
    StreamInsert *uiInsert = nullptr;
    bool damageReported = false;
    bool readErrorReported = false;
};

} // namespace audiolib
