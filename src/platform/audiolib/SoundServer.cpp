/*
 * Asks a PulseAudio server, by turning a plain main loop by hand, at what rate it mixes.
 * soundServerRate connects, asks for the server's info, then for the info of the chosen sink. Each
 * step runs the loop until a callback sets its done flag in a shared Query or the one deadline
 * passes. The sink's rate wins over the server's, and 0 means neither answered.
 */
#include "platform/audiolib/SoundServer.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace audiolib {
namespace {

// Filled by the two callbacks while runUntil turns the loop; each done flag ends one wait.
struct Query
{
    int serverRate = 0;
    int sinkRate = 0;
    std::string sink;
    bool serverDone = false;
    bool sinkDone = false;
};

void onServer(pa_context *, const pa_server_info *info, void *user)
{
    auto &query = *static_cast<Query *>(user);
    if (info) {
        query.serverRate = static_cast<int>(info->sample_spec.rate);
        // onServer runs only after PULSE_SINK was read into query.sink, so this check lets that
        // name win over the default sink.
        if (info->default_sink_name && query.sink.empty())
            query.sink = info->default_sink_name;
    }
    query.serverDone = true;
}

void onSink(pa_context *, const pa_sink_info *info, int last, void *user)
{
    auto &query = *static_cast<Query *>(user);
    // Only the first record is kept; the list ends with a call whose last is set.
    if (info && query.sinkRate == 0)
        query.sinkRate = static_cast<int>(info->sample_spec.rate);
    if (last)
        query.sinkDone = true;
}

} // namespace

int soundServerRate(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers connecting and both queries together.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pa_mainloop *loop = pa_mainloop_new();
    if (!loop)
        return 0;
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), "Lumora");
    Query query;
    pa_operation *operation = nullptr;
    // Runs the loop, a slice at a time, until `done` holds or the time is up.
    const auto runUntil = [&](auto done) {
        while (!done()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            const pa_context_state_t state = pa_context_get_state(context);
            // A failed or closed context would never satisfy done, so it ends the wait at once.
            if (left.count() <= 0 || state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
                return false;
            // The prepare timeout is the time left, so a poll never sleeps past the deadline.
            if (pa_mainloop_prepare(loop, static_cast<int>(left.count())) < 0 ||
                pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
                return false;
        }
        return true;
    };
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
        runUntil([&] { return pa_context_get_state(context) == PA_CONTEXT_READY; })) {
        operation = pa_context_get_server_info(context, onServer, &query);
        // A stream without a sink of its own plays to the one PULSE_SINK names, where it is set.
        if (const char *own = std::getenv("PULSE_SINK"); own && *own)
            query.sink = own;
        if (operation && runUntil([&] { return query.serverDone; }) && !query.sink.empty()) {
            // Released before the pointer is reused; the last operation is released after the
            // block.
            pa_operation_unref(operation);
            operation = pa_context_get_sink_info_by_name(context, query.sink.c_str(), onSink,
                                                         &query);
            if (operation)
                runUntil([&] { return query.sinkDone; });
        }
    }
    if (operation)
        pa_operation_unref(operation);
    if (context) {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    // A sink answering 48000 beats a server's 44100; with no answer at all, 0.
    return query.sinkRate > 0 ? query.sinkRate : query.serverRate;
}

} // namespace audiolib
