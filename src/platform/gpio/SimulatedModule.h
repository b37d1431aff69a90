#pragma once

#include "platform/gpio/Gpio.h"

#include <array>

namespace gpio {

// A module that exists only in memory: tests and the simulator window set its input levels,
// read its output levels and make it appear, vanish or refuse access. It behaves as hardware
// does: an input reads the level set from outside, an output reads what was last written,
// a line of a port not set up reads 0.
class SimulatedModule final : public Module
{
    Q_OBJECT
public:
    SimulatedModule();

    Status open() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    Status setDirection(int port, Direction low, Direction high, std::uint8_t image) override;
    Status readPort(int port, std::uint8_t &byte) override;
    Status writePort(int port, std::uint8_t byte) override;
    Status setLine(int port, int bit, bool level) override;

    // ---- The outside world.
    // Back to a plugged-in module with every level low, nothing set up and nothing refused.
    void reset();
    void setInput(int line, bool level);       // line 1 to 24
    bool input(int line) const;
    bool output(int line) const;               // the level last written to an output line
    std::uint8_t outputByte(int port) const;
    bool isOutput(int line) const;
    bool isInput(int line) const;
    bool present() const { return m_present; }
    // Plugging in and pulling out: attached() or detached() follows, once per change. Pulled
    // out, every access fails as Detached and the output levels stay as they were.
    void plugIn();
    void pullOut();
    // The next open fails this way; None lets it succeed again.
    void refuseOpen(Failure failure) { m_openFailure = failure; }
    // Every access fails this way until None is set.
    void refuseAccess(Failure failure) { m_accessFailure = failure; }
    // Device reads and writes so far (tests count the accesses of one cycle).
    int reads() const { return m_reads; }
    int writes() const { return m_writes; }

signals:
    // A level or a direction changed (the simulator window repaints).
    void changed();

private:
    enum class LineMode { Unused, Input, Output };
    Status failed(Failure failure, const QString &what) const;
    Status checkAccess(int port) const;
    static int firstLine(int port) { return (port - 1) * 8 + 1; }

    bool m_open = false;
    bool m_present = true;
    Failure m_openFailure = Failure::None;
    Failure m_accessFailure = Failure::None;
    std::array<LineMode, kLines + 1> m_mode{};
    std::array<bool, kLines + 1> m_input{};
    std::array<bool, kLines + 1> m_output{};
    int m_reads = 0;
    int m_writes = 0;
};

} // namespace gpio
