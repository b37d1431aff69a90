#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

// A MIDI program of the test's own on the shared JACK server: one client of a name unique to
// the test with an output port "out" (what it sends reaches whoever is connected) and an input
// port "in" (what reaches it is kept). Plain JACK, so its teardown waits for its own cycle.
// Make it only when jackAnswers() (LUMORA_REQUIRE_JACK() in the test body).
class JackPeer
{
public:
    // Whether a JACK server answers (scripts/test.sh starts a dummy one).
    static bool jackAnswers();

    JackPeer();
    ~JackPeer();

    QString client() const { return m_client; }
    QString outPort() const { return m_client + QStringLiteral(":out"); }
    QString inPort() const { return m_client + QStringLiteral(":in"); }

    // Waits up to ms until the port ("in" or "out") is connected and the server has run two
    // cycles since, so the next message travels over the connection; true when it is.
    bool waitConnected(bool input, int ms);
    // Goes out with the next cycle, as one event.
    void send(const std::vector<std::uint8_t> &bytes);
    // Sends the events one after the other at its own pace, one every intervalMs of the
    // server's clock, each at its own frame of the cycle, as a device sending a stream does.
    void stream(const std::vector<std::vector<std::uint8_t>> &events, double intervalMs);
    // Waits up to ms until the stream has gone out; true when it has.
    bool waitStreamed(int ms);
    // Waits up to ms for at least count received events; true when they came.
    bool waitReceived(std::size_t count, int ms);
    std::vector<std::vector<std::uint8_t>> received();
    // Waits up to ms until the last events received are exactly these; true when they are.
    // A server whose client was late drops that cycle's events on a loaded machine, so a test
    // sends a batch again when it did not arrive whole.
    bool waitReceivedLast(const std::vector<std::vector<std::uint8_t>> &events, int ms);
    // The output port goes away, as an unplugged interface's does.
    void removeOut();

private:
    static int onCycle(std::uint32_t frames, void *user);
    bool waitCycles(std::uint64_t cycles, int ms);

    QString m_client;
    jack_client_t *m_jack = nullptr;
    std::atomic<jack_port_t *> m_out{nullptr};
    jack_port_t *m_in = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::vector<std::uint8_t>> m_pending;    // to send
    std::vector<std::vector<std::uint8_t>> m_received;
    std::uint64_t m_cycles = 0;
    std::uint64_t m_clock = 0;                           // frames of the cycles run so far
    std::vector<std::vector<std::uint8_t>> m_stream;
    std::size_t m_streamNext = 0;
    double m_streamDue = 0;                              // frame of the next stream event
    double m_streamStep = 0;                             // frames between two events
};

// Why a test that needs a JACK server cannot run: empty when one answers. In CI (CI set to a
// value, as the CI services do) the run must prove the real road, so a missing server fails the
// test there; on a developer's machine the test is skipped and says why.
QString jackMissingReason();

// A real road (a server, a device) the test needs is missing for `reason` (a std::string; empty
// when it is there): the test fails in CI and is skipped, saying why, elsewhere.
#define LUMORA_REQUIRE_ROAD(what, reason)                                                       \
    do {                                                                                        \
        const std::string lumoraMissing = (reason);                                             \
        if (!lumoraMissing.empty()) {                                                           \
            if (!qEnvironmentVariableIsEmpty("CI"))                                             \
                FAIL() << "CI needs " << (what) << ": " << lumoraMissing;                       \
            GTEST_SKIP() << lumoraMissing;                                                      \
        }                                                                                       \
    } while (false)

#define LUMORA_REQUIRE_JACK() \
    LUMORA_REQUIRE_ROAD("a JACK server", jackMissingReason().toStdString())
