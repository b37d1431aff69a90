/*
 * In-process MIDI loopback for tests: the input and output drivers it makes share one Ports record
 * with the Loopback itself. Tests set port lists, refusals and looping there, inject bytes through
 * receive(), and read back what was sent. An output's send is recorded and, when looping,
 * delivered straight to the open input's sink on the calling thread.
 */
#include "platform/midi/Loopback.h"

namespace midi {

namespace {

class LoopInput final : public InputDriver
{
public:
    explicit LoopInput(std::shared_ptr<Loopback::Ports> ports) : m_ports(std::move(ports)) {}
    QStringList ports() override { return m_ports->inputs; }
    QString open(int index, InputSink &sink) override
    {
        // A non-empty refuseOpen fails every open with that text and leaves the open port
        // unchanged.
        if (!m_ports->refuseOpen.isEmpty())
            return m_ports->refuseOpen;
        m_ports->openInput = &sink;
        // An out-of-range index yields an empty name, which openPortPresent then never finds.
        m_ports->openInputName = m_ports->inputs.value(index);
        return {};
    }
    void close() override
    {
        m_ports->openInput = nullptr;
        m_ports->openInputName.clear();
    }
    bool openPortPresent() override
    {
        // False once unplug removed the port's name, though the port stays open.
        return m_ports->inputs.contains(m_ports->openInputName);
    }

private:
    std::shared_ptr<Loopback::Ports> m_ports;
};

class LoopOutput final : public OutputDriver
{
public:
    explicit LoopOutput(std::shared_ptr<Loopback::Ports> ports) : m_ports(std::move(ports)) {}
    QStringList ports() override { return m_ports->outputs; }
    QString open(int index) override
    {
        if (!m_ports->refuseOpen.isEmpty())
            return m_ports->refuseOpen;
        m_ports->openOutputName = m_ports->outputs.value(index);
        return {};
    }
    void close() override { m_ports->openOutputName.clear(); }
    bool openPortPresent() override
    {
        return m_ports->outputs.contains(m_ports->openOutputName);
    }
    QString send(const std::uint8_t *bytes, std::size_t size) override
    {
        m_ports->sent.emplace_back(bytes, bytes + size);
        // Delivered only when looping is on and an input is open; the bytes are recorded either
        // way.
        if (m_ports->loop && m_ports->openInput)
            m_ports->openInput->deliver(bytes, size);
        return {};
    }

private:
    std::shared_ptr<Loopback::Ports> m_ports;
};

} // namespace

std::unique_ptr<InputDriver> Loopback::inputDriver()
{
    return std::make_unique<LoopInput>(m_ports);
}

std::unique_ptr<OutputDriver> Loopback::outputDriver()
{
    return std::make_unique<LoopOutput>(m_ports);
}

void Loopback::receive(const std::vector<std::uint8_t> &bytes)
{
    // Bytes arriving with no open input are dropped.
    if (m_ports->openInput)
        m_ports->openInput->deliver(bytes.data(), bytes.size());
}

void Loopback::unplug(const QString &name)
{
    // Removes the name from both lists without closing anything, so open drivers notice only
    // through openPortPresent.
    m_ports->inputs.removeAll(name);
    m_ports->outputs.removeAll(name);
}

} // namespace midi
