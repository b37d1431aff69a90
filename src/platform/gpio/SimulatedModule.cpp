/*
 * Keeps a 24-line module in memory as a mode, an input level and an output level per line, indexed
 * 1 to 24 with index 0 unused. Module calls pass through checkAccess(), which applies presence,
 * open state and any injected failure, then act on these arrays and count reads and writes. The
 * outside-world calls set inputs, unplug the module or refuse access. changed() is emitted when a
 * mode or level changes, and attached() or detached() only on a real presence change; one instance
 * lives for the program through simulator().
 */
#include "platform/gpio/SimulatedModule.h"

namespace gpio {

SimulatedModule::SimulatedModule()
{
    // Starting from reset() gives the same plugged-in, all-low state that tests return to.
    reset();
}

void SimulatedModule::reset()
{
    m_open = false;
    m_present = true;
    m_openFailure = Failure::None;
    m_accessFailure = Failure::None;
    m_mode.fill(LineMode::Unused);
    m_input.fill(false);
    m_output.fill(false);
    m_reads = 0;
    m_writes = 0;
    emit changed();
}

Status SimulatedModule::failed(Failure failure, const QString &what) const
{
    // Indexed by the Failure value, so each failure gets a system-like message; Detached reads as
    // a missing device.
    static const char *const reasons[] = {"", "No such device", "Permission denied",
                                          "No such device", "Input/output error"};
    return {failure, QStringLiteral("GPI/O chip 'simulated': %1: %2")
                         .arg(what, QString::fromLatin1(reasons[static_cast<int>(failure)]))};
}

Status SimulatedModule::open()
{
    if (!m_present)
        return failed(Failure::NotFound, QStringLiteral("open"));
    if (m_openFailure != Failure::None)
        return failed(m_openFailure, QStringLiteral("open"));
    m_open = true;
    return {};
}

void SimulatedModule::close()
{
    m_open = false;
    // Closing forgets all directions, so every line reads 0 until set up again; output levels stay
    // for output() and outputByte().
    m_mode.fill(LineMode::Unused);
    emit changed();
}

Status SimulatedModule::checkAccess(int port) const
{
    // The order decides which failure shows: a bad port first, then a pulled-out module as
    // Detached, then a closed one as NotFound, and only then an injected failure.
    if (!validPort(port))
        return failed(Failure::Other, QStringLiteral("port %1").arg(port));
    if (!m_present)
        return failed(Failure::Detached, QStringLiteral("port %1").arg(port));
    if (!m_open)
        return failed(Failure::NotFound, QStringLiteral("port %1 (not open)").arg(port));
    if (m_accessFailure != Failure::None)
        return failed(m_accessFailure, QStringLiteral("port %1").arg(port));
    return {};
}

Status SimulatedModule::setDirection(int port, Direction low, Direction high, std::uint8_t image)
{
    if (Status s = checkAccess(port); !s.ok())
        return s;
    // Setting directions counts as one device write.
    ++m_writes;
    for (int bit = 0; bit < 8; ++bit) {
        // Ports 1 and 2 take low for all eight lines; port 3 takes high for bits 4 to 7.
        const Direction d = bit < 4 || port != 3 ? low : high;
        const int line = firstLine(port) + bit;
        m_mode[line] = d == Direction::Output ? LineMode::Output : LineMode::Input;
        // Only outputs take their level from image; an input keeps whatever output level it had.
        if (d == Direction::Output)
            m_output[line] = (image >> bit) & 1;
    }
    emit changed();
    return {};
}

Status SimulatedModule::readPort(int port, std::uint8_t &byte)
{
    if (Status s = checkAccess(port); !s.ok())
        return s;
    ++m_reads;
    byte = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const int line = firstLine(port) + bit;
        // An output reads back what was last written and an unused line reads 0.
        const bool level = m_mode[line] == LineMode::Input    ? m_input[line]
                           : m_mode[line] == LineMode::Output ? m_output[line]
                                                              : false;
        if (level)
            byte |= std::uint8_t(1u << bit);
    }
    return {};
}

Status SimulatedModule::writePort(int port, std::uint8_t byte)
{
    if (Status s = checkAccess(port); !s.ok())
        return s;
    ++m_writes;
    bool any = false;
    for (int bit = 0; bit < 8; ++bit) {
        const int line = firstLine(port) + bit;
        const bool level = (byte >> bit) & 1;
        // Bits of input or unused lines are ignored, and changed() follows only if some output
        // level differs.
        if (m_mode[line] == LineMode::Output && m_output[line] != level) {
            m_output[line] = level;
            any = true;
        }
    }
    if (any)
        emit changed();
    return {};
}

Status SimulatedModule::setLine(int port, int bit, bool level)
{
    if (Status s = checkAccess(port); !s.ok())
        return s;
    if (!validBit(bit))
        return failed(Failure::Other, QStringLiteral("port %1 line %2").arg(port).arg(bit));
    const int line = firstLine(port) + bit - 1;
    if (m_mode[line] != LineMode::Output)
        return failed(Failure::Other, QStringLiteral("line %1 is no output").arg(line));
    // The write is counted even when the level does not change.
    ++m_writes;
    if (m_output[line] != level) {
        m_output[line] = level;
        emit changed();
    }
    return {};
}

void SimulatedModule::setInput(int line, bool level)
{
    // Out-of-range lines and unchanged levels are ignored without a signal.
    if (line < 1 || line > kLines || m_input[line] == level)
        return;
    m_input[line] = level;
    emit changed();
}

bool SimulatedModule::input(int line) const
{
    return line >= 1 && line <= kLines && m_input[line];
}

bool SimulatedModule::output(int line) const
{
    return line >= 1 && line <= kLines && m_output[line];
}

std::uint8_t SimulatedModule::outputByte(int port) const
{
    std::uint8_t byte = 0;
    if (!validPort(port))
        return byte;
    for (int bit = 0; bit < 8; ++bit) {
        // Reports stored output levels whatever the line's mode.
        if (m_output[firstLine(port) + bit])
            byte |= std::uint8_t(1u << bit);
    }
    return byte;
}

bool SimulatedModule::isOutput(int line) const
{
    return line >= 1 && line <= kLines && m_mode[line] == LineMode::Output;
}

bool SimulatedModule::isInput(int line) const
{
    return line >= 1 && line <= kLines && m_mode[line] == LineMode::Input;
}

void SimulatedModule::plugIn()
{
    if (m_present)
        return;
    m_present = true;
    emit changed();
    emit attached();
}

void SimulatedModule::pullOut()
{
    if (!m_present)
        return;
    m_present = false;
    // Pulling out closes the module but keeps modes and levels; open() then fails as NotFound
    // until plugIn().
    m_open = false;
    emit changed();
    emit detached();
}

SimulatedModule &simulator()
{
    // Built on first call and shared by every createModule() for the simulated chip.
    static SimulatedModule module;
    return module;
}

} // namespace gpio
