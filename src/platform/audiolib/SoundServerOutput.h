#pragma once

#include "platform/audiolib/DeviceOutput.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;

namespace audiolib {

// The sound server's own stream (PulseAudio, or PipeWire's PulseAudio interface) on its default
// sink, in place of ALSA's plug-in in between. While nothing plays it is corked and its buffer
// emptied: the server and both ends of the stream sleep, where a running stream woke every
// period to hand over silence. The press that starts a sound mixes its first periods on the
// spot, writes them at the head of the empty buffer and uncorks: it waits neither for the next
// period nor behind a buffer of silence. While it runs, a play, a stop, a pause, a fade's start
// or a change of level or pan goes into what the stream has queued: the server says where its sink plays, the mixer runs the command from just
// ahead of there (Mixer::rewrite) and those frames are written again over the queue, the
// server rewinding its sink for any it had taken. Only what no longer reaches the server in
// time waits behind the queue.
//
// The mixer runs on the server library's thread, or on the UI thread in wake(); both hold that
// library's lock, so never two at once.
class SoundServerOutput final : public DeviceOutput
{
public:
    // It starts at thirty-two periods of 256 frames, where other devices start at two: its
    // requests for more pass the server's main thread, which runs without real-time priority,
    // and a busy machine or a virtual one holds that thread up now and then for tens of
    // milliseconds. On a quiet machine two periods ran dry in most starts of a show; with a
    // load of 3 on 8 cores eight ran dry in 3 of 20 plays of 30 s, each from a fresh start. On
    // a virtual machine whose threads woke up to 37 ms late, sixteen let 2 plays of 40 break
    // off on PulseAudio, and let a whole quantum of PipeWire's graph (1024 frames) go silent
    // in 7 of 45, with no dry run reported to the stream; thirty-two, 0 of 200 and 1 of 80.
    // The queue's length is no cue's delay: a start from the sleeping stream is written ahead
    // of the buffer, and a play, a stop, a pause or a change of level into a running stream is
    // written over the queue (rewrite()). What still waits behind it (a fade's later steps, a
    // change of speed) comes that much later.
    static constexpr std::size_t kStartFrames = 32 * 256;
    // What the mixer keeps of the frames it mixed last: twice what the stream starts with,
    // more than the longest queue at 48 kHz (kLongestLatencyMs). A stream lengthened past it
    // has only its last frames rewritten.
    static constexpr int kHistoryFrames = 2 * static_cast<int>(kStartFrames);
    // A rewrite starts this far ahead of where the sink plays, and further by twice the time the
    // server took to say where that is: the rewritten frames must reach the server before the
    // sink has played past their start, or their first frames are lost (the start of a sound
    // cut, a stop's ramp gone). PulseAudio's sink gives back what it has taken and not yet
    // played (it rewinds), so there the rewrite may start behind where the server reads. With
    // the sink holding up to 20 ms of the longer queue, 128 frames cut the first frames of one
    // new sound in ten; 256 cut none in twelve runs of the real-sink test.
    static constexpr std::size_t kRewriteMarginFrames = 256;
    // PipeWire's layer gives back nothing its graph has taken, which it takes a quantum at a
    // time: there the rewrite starts this far past where the server reads. Started so from
    // where PulseAudio reads, 256 frames cut the start of one new sound in five on a busy
    // machine; 512 cut none. On a sink of PulseAudio's own that gives nothing back, the rewrite
    // starts further by as far as that sink renders ahead of where it plays (m_sinkAheadFrames).
    static constexpr std::size_t kUnrewoundMarginFrames = 512;

    // Of `queued` frames the sink has not played yet, all written since the server's buffer
    // was last emptied (`writtenSinceFlush`), how many a rewrite takes back: those past
    // `margin`; 0 when the margin reaches the end of the queue (the commands then take effect
    // behind it).
    static std::size_t rewritable(std::int64_t queued, std::size_t margin,
                                  std::size_t writtenSinceFlush);

    // Whether a sink gives back frames it has taken, so that a rewrite may start behind where
    // the server reads, as far as the server's name, the sink's flags (pa_sink_flags) and its
    // driver (the module that made it) tell. Only where it is known to: a rewrite behind the
    // read point of a sink that does not rewind loses a new sound's first frames and a stop's
    // ramp.
    static bool sinkRewinds(std::string_view serverName, unsigned sinkFlags,
                            std::string_view sinkDriver);
    // Whether the server is PipeWire's layer, which names itself "PulseAudio (on PipeWire …)".
    static bool onPipeWire(std::string_view serverName);
    // Whether a rewrite whose first frame lay `lead` frames past where the sink played, written
    // `elapsed` frames later, still finds the sink `margin` frames short of it.
    static bool writeInTime(std::int64_t lead, std::int64_t elapsed, std::size_t margin);

    ~SoundServerOutput() override;
    // `device` is not used: the stream plays on the server's default sink.
    Status open(int device, int outputs, int rate, int latencyMs, Mixer *mixer) override;
    void close() override;
    bool isOpen() const override { return m_loop != nullptr; }
    bool failed() const override;
    int latencyMs() const override;
    std::uint64_t underruns() const override { return m_underruns.load(std::memory_order_relaxed); }
    void wake() override;
    bool asleep() const override { return m_asleep.load(std::memory_order_acquire); }
    // The server lengthens the stream's buffer and its sink's latency as it plays.
    bool lengthen(int latencyMs) override;

private:
    static void onContextState(pa_context *context, void *user);
    static void onStreamState(pa_stream *stream, void *user);
    static void onWrite(pa_stream *stream, std::size_t bytes, void *user);
    static void onUnderflow(pa_stream *stream, void *user);
    // The server's answer after a dry run: where it reads, and where what was written ends.
    static void onDryTiming(pa_stream *stream, int success, void *user);
    static void onLengthened(pa_stream *stream, int success, void *user);
    static void onTiming(pa_stream *stream, int success, void *user);
    // With the lock held, the stream running: the commands just queued take effect in what the
    // server has queued, from just ahead of where it reads, where the mixer can (see
    // Mixer::rewrite); the rest from the next period.
    void rewrite();
    // With the lock held: what the server granted, and when the stream may sleep after it.
    void takeGranted();
    // With the lock held: mixes and writes `frames`, a period at a time; false when the server
    // gave no buffer for it.
    bool mix(std::size_t frames);
    // With the lock held: the stream is corked and its buffer, silence by now, dropped.
    void sleep();
    // With the lock held, on open: whether the sink the stream plays to gives back frames it
    // has taken (m_sinkRewinds); no when the server does not say.
    void askWhetherSinkRewinds();
    // With the lock held: waits for the server to carry out `operation` (false: it failed, or
    // did not answer within `timeoutMs`); lets go of it.
    bool await(pa_operation *operation, int timeoutMs);
    // With the lock held, on open: waits for the context and the stream to be ready.
    bool waitUntilReady(int timeoutMs);

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    Mixer *m_mixer = nullptr;
    int m_outputs = 2;
    int m_rate = 48000;
    std::size_t m_frameBytes = 8;
    std::size_t m_latencyFrames = 0;  // the whole way to the sink, as asked
    std::size_t m_bufferFrames = 0;   // the stream's share of it, as the server granted
    std::size_t m_lengthenFrames = 0; // asked of the server, until it answers
    std::size_t m_idleFrames = 0;    // mixed in a row with nothing to play
    std::size_t m_sleepAfterFrames = 0;
    std::size_t m_writtenFrames = 0; // since the server's buffer was last emptied
    std::vector<float> m_rewritten;  // frames written anew, kHistoryFrames of them
    bool m_closing = false;
    bool m_lengthenRefused = false;
    bool m_sinkRewinds = false;
    // A sink of the server's own that gives nothing back renders its frames ahead of where it
    // plays, a block at a time, as far as its latency: that far past where it reads, at least,
    // a rewrite starts. Its configured latency, or further where it was seen so far ahead.
    // (PipeWire's layer takes a quantum at a time, which kUnrewoundMarginFrames covers.)
    bool m_sinkAhead = false;
    std::size_t m_sinkAheadFrames = 0;
    // The stream ran dry and the server's read point has moved on past everything written:
    // what is written next goes there, not behind it, where the server would skip it.
    bool m_ranDry = false;
    std::atomic<bool> m_asleep{false};
    std::atomic<bool> m_failed{false};
    std::atomic<std::uint64_t> m_underruns{0};
};

} // namespace audiolib
