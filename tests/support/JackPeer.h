#pragma once

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class RtMidiIn;
class RtMidiOut;

// A MIDI program of the test's own on the shared JACK server: a client of a name unique to
// the test with an output port "out" (what it sends reaches whoever is connected) and an input
// port "in" (what reaches it is kept). Make it only when jackAnswers().
class JackPeer
{
public:
    // Whether a JACK server answers (scripts/test.sh starts a dummy one).
    static bool jackAnswers();

    JackPeer();
    ~JackPeer();

    QString client() const { return m_client; }
    QString outPort() const { return m_client + QStringLiteral(":out"); }
    QString inPort() const { return m_client + QStringLiteral("i:in"); }

    void send(const std::vector<std::uint8_t> &bytes);
    // Waits up to ms for at least count received events; true when they came.
    bool waitReceived(std::size_t count, int ms);
    std::vector<std::vector<std::uint8_t>> received();
    // The output port goes away, as an unplugged interface's does.
    void removeOut();

private:
    static void onMessage(double, std::vector<unsigned char> *message, void *user);

    QString m_client;
    std::unique_ptr<RtMidiOut> m_out;
    std::unique_ptr<RtMidiIn> m_in;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<std::vector<std::uint8_t>> m_received;
};
