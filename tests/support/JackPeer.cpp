#include "JackPeer.h"

#include "platform/midi/Midi.h"

#include <rtmidi/RtMidi.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>

namespace {

void quiet(RtMidiError::Type, const std::string &, void *) {}

} // namespace

bool JackPeer::jackAnswers()
{
    return midi::jackServerAnswers();
}

JackPeer::JackPeer()
{
    static std::atomic<int> serial{0};
    m_client = QStringLiteral("peer%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    const std::string name = m_client.toStdString();
    m_out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, name);
    m_out->setErrorCallback(quiet);
    m_out->openVirtualPort("out");
    // JACK names every client of one program's name apart; the input takes its own name.
    m_in = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, name + "i");
    m_in->setErrorCallback(quiet);
    m_in->ignoreTypes(false, false, false);
    m_in->setCallback(onMessage, this);
    m_in->openVirtualPort("in");
}

JackPeer::~JackPeer()
{
    m_in.reset();
    m_out.reset();
}

void JackPeer::send(const std::vector<std::uint8_t> &bytes)
{
    m_out->sendMessage(bytes.data(), bytes.size());
}

bool JackPeer::waitReceived(std::size_t count, int ms)
{
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, std::chrono::milliseconds(ms),
                              [&] { return m_received.size() >= count; });
}

std::vector<std::vector<std::uint8_t>> JackPeer::received()
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void JackPeer::removeOut()
{
    m_out.reset();
}

void JackPeer::onMessage(double, std::vector<unsigned char> *message, void *user)
{
    auto *peer = static_cast<JackPeer *>(user);
    {
        std::lock_guard lock(peer->m_mutex);
        peer->m_received.emplace_back(message->begin(), message->end());
    }
    peer->m_arrived.notify_all();
}
