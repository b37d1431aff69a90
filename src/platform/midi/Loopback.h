#pragma once

#include "platform/midi/Midi.h"

#include <memory>
#include <vector>

namespace midi {

// A stand-in for the system's ports in unit tests: the test names the ports, hands in bytes
// as if a device had sent them, reads what was sent, refuses opens and pulls ports out. With
// loop set, what the output sends arrives at the open input. UI thread only.
class Loopback
{
public:
    struct Ports
    {
        QStringList inputs;
        QStringList outputs;
        std::vector<std::vector<std::uint8_t>> sent;
        bool loop = false;
        QString refuseOpen;            // non-empty: opens fail with this text
        InputSink *openInput = nullptr;
        QString openInputName;
        QString openOutputName;
    };

    Loopback() : m_ports(std::make_shared<Ports>()) {}

    Ports &ports() { return *m_ports; }
    std::unique_ptr<InputDriver> inputDriver();
    std::unique_ptr<OutputDriver> outputDriver();

    // Bytes from the device on the open input (nothing when none is open).
    void receive(const std::vector<std::uint8_t> &bytes);
    // The port of that name disappears from its list.
    void unplug(const QString &name);

private:
    std::shared_ptr<Ports> m_ports;
};

} // namespace midi
