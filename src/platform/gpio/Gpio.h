#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace gpio {

// One digital I/O module of 24 lines in three ports: port 1 carries lines 1-8, port 2 lines
// 9-16, port 3 lines 17-24 (bit 0 of a port byte is its first line). Port 3 has two halves,
// lines 17-20 and 21-24, each with its own direction. A module is a libgpiod chip whose 24
// configured lines stand for the module's, or the simulated module for a desk without
// hardware. Nothing of libgpiod shows here. UI thread only.

constexpr int kPorts = 3;
constexpr int kLines = 24;

enum class Direction { Input, Output };

enum class Failure {
    None,
    NotFound,   // no chip configured, or the configured one is not there
    NoAccess,   // permission denied, lines busy, an offset beyond the chip
    Detached,   // the chip went away while in use
    Other,      // any other failed access
};

// The outcome of one call: on failure a diagnostics line that names the chip, the offset where
// one is involved, and the system's error text.
struct Status
{
    Failure failure = Failure::None;
    QString text;
    bool ok() const { return failure == Failure::None; }
};

class Module : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Module() override = default;

    // Finds the module and opens it; no line is claimed until a port is set up.
    virtual Status open() = 0;
    // Gives every line back; output lines keep the level they had where the hardware allows.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Sets a port's lines up (ports 1 and 2 take low for all eight lines). Output lines start
    // at their bits in image, so an inverted line does not flash on while it is claimed.
    virtual Status setDirection(int port, Direction low, Direction high, std::uint8_t image) = 0;
    // The levels of a port's lines in one read.
    virtual Status readPort(int port, std::uint8_t &byte) = 0;
    // The whole output byte of a port in one write; input lines of the port are left alone.
    virtual Status writePort(int port, std::uint8_t byte) = 0;
    // Sets (true) or clears one line of an output port, bit 1 to 8.
    virtual Status setLine(int port, int bit, bool level) = 0;

signals:
    // The module appeared or went away (a device node created or removed, a lost chip).
    // Each change is reported once.
    void attached();
    void detached();

protected:
    static bool validPort(int port) { return port >= 1 && port <= kPorts; }
    static bool validBit(int bit) { return bit >= 1 && bit <= 8; }
};

class SimulatedModule;

// The chip setting's value that selects the simulated module.
inline QString simulatedChipName()
{
    return QStringLiteral("simulated");
}

// The module for the settings "GPIOChip" and "GPIOLineOffsets": the simulated module for
// "simulated" (the one instance, not owned by the caller's pointer), else a libgpiod chip.
std::shared_ptr<Module> createModule(const QString &chip, const QString &offsets);

// The simulated module, for the program's life.
SimulatedModule &simulator();

// The 24 line offsets of a text of numbers and ranges ("0-23", "4,5,8-29"); nothing when it
// does not give exactly 24 offsets.
std::optional<std::array<unsigned, kLines>> parseLineOffsets(const QString &text);

} // namespace gpio
