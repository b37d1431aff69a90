/*
 * Wraps a real serial port made by serial::makeRealPort and passes every Port call straight to it,
 * except clearToSend, which is taken from the lr1sim Simulator's clearToSend field. The inner
 * port's received and failed signals are re-emitted as this object's own, so callers see a single
 * port. The simulator is held through a QPointer, which becomes null when the simulator is
 * destroyed; clearToSend then reports false. setSimulator points the wrapper at another simulator
 * while the port stays as it is.
 */
#pragma once

#include "support/panels/Lr1Simulator.h"

#include "platform/serial/SerialPort.h"

#include <QPointer>

namespace lr1sim {

// A real port on the simulator's pseudo-terminal whose clear-to-send line is the simulator's:
// a pseudo-terminal has none of its own.
class SimulatedPort final : public serial::Port
{
public:
    SimulatedPort(Simulator *simulator, QObject *parent)
        : serial::Port(parent), m_simulator(simulator), m_port(serial::makeRealPort(this))
    {
        // Signal-to-signal connections re-emit the inner port's events from the wrapper, so
        // connections made to the wrapper see them.
        connect(m_port.get(), &serial::Port::received, this, &serial::Port::received);
        connect(m_port.get(), &serial::Port::failed, this, &serial::Port::failed);
    }
    QString open(const QString &device, const QString &settings) override
    {
        return m_port->open(device, settings);
    }
    serial::OpenFailure lastOpenFailure() const override { return m_port->lastOpenFailure(); }
    QString setSettings(const QString &settings) override { return m_port->setSettings(settings); }
    void close() override { m_port->close(); }
    bool isOpen() const override { return m_port->isOpen(); }
    QString device() const override { return m_port->device(); }
    bool write(const QByteArray &bytes) override { return m_port->write(bytes); }
    bool waitForWritten(int msecs) override { return m_port->waitForWritten(msecs); }
    QByteArray readAll() override { return m_port->readAll(); }
    bool setHandshake(serial::Handshake handshake) override
    {
        return m_port->setHandshake(handshake);
    }
    serial::Handshake handshake() const override { return m_port->handshake(); }
    bool setRequestToSend(bool on) override { return m_port->setRequestToSend(on); }
    bool requestToSend() const override { return m_port->requestToSend(); }
    bool setDataTerminalReady(bool on) override { return m_port->setDataTerminalReady(on); }
    bool dataTerminalReady() const override { return m_port->dataTerminalReady(); }
    bool clearToSend() const override
    {
        // A closed port or an absent simulator reports no clear-to-send, whatever the simulator's
        // flag holds.
        return m_port->isOpen() && m_simulator && m_simulator->clearToSend;
    }
    void setSimulator(Simulator *simulator) { m_simulator = simulator; }

private:
    QPointer<Simulator> m_simulator;
    // Declared after m_simulator, so it is built second, matching the initializer list; this
    // object is passed to makeRealPort.
    std::unique_ptr<serial::Port> m_port;
};

} // namespace lr1sim
