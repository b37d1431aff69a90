/*
 * Drives one GPIO chip as the 24-line module through a ChipAccess, and picks between that chip and
 * the simulated module. The constructor parses the offsets text and probes presence. open() checks
 * every configured offset against the chip's line count. setDirection() then claims a port's lines
 * as one or two requests in fixed slots, recorded in m_requests, with the port's output byte kept
 * in m_outputs. Reads and writes go through those recorded requests only, and presence changes
 * come from open(), ENODEV failures and the /dev watcher, each emitting attached() or detached()
 * only when m_present flips.
 */
#include "platform/gpio/GpiodModule.h"
#include "platform/gpio/SimulatedModule.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gpio {

namespace {

// Turns an errno value into the system's message text, which ends every failure line.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Chip slots: ports 1 and 2, port 3 whole or its low half, port 3's high half.
int slotOf(int port, int firstBit)
{
    // Maps a request to one of the access's four slots: port 1 gives 0, port 2 gives 1, port 3
    // from bit 0 gives 2 and port 3 from bit 4 gives 3, so port 3's two halves never share a slot.
    return port == 3 && firstBit >= 4 ? 3 : port - 1;
}

} // namespace

// The offsets are parsed once here; m_offsets stays empty when the text does not give 24 offsets,
// and open() then refuses.
ChipModule::ChipModule(const QString &chip, const QString &offsets,
                       std::unique_ptr<ChipAccess> access)
    : m_chip(chip.trimmed()),
      m_offsetsText(offsets),
      m_offsets(parseLineOffsets(offsets)),
      m_access(std::move(access))
{
    // An empty chip name counts as absent without asking the access; this starting value decides
    // whether a later successful open() or checkPresence() emits attached().
    m_present = !m_chip.isEmpty() && m_access->present(m_chip);
}

ChipModule::~ChipModule()
{
    // Releases every claimed request and the chip before the access object is destroyed.
    close();
}

Status ChipModule::failure(int error, const QString &what, int line)
{
    QString where = QStringLiteral("GPI/O chip '%1'").arg(m_chip);
    if (line > 0 && m_offsets)
        where += QStringLiteral(" line %1 (offset %2)").arg(line).arg((*m_offsets)[line - 1]);
    const QString text = QStringLiteral("%1: %2: %3").arg(where, what, systemError(error));
    // ENODEV while open means the chip vanished in use, so lost() drops every claim and the result
    // is Detached.
    if (error == ENODEV && m_open)
        return {lost(text).failure, text};
    // Before the chip is open, a missing node (ENOENT or ENODEV) is NotFound and anything else,
    // such as a permission error, is NoAccess.
    if (!m_open)
        return {error == ENOENT || error == ENODEV ? Failure::NotFound : Failure::NoAccess, text};
    const bool refused = error == EACCES || error == EPERM || error == EBUSY;
    return {refused ? Failure::NoAccess : Failure::Other, text};
}

// Tears down the open state and flips m_present so detached() is emitted once, however many calls
// fail after the loss; the result is always Detached with the given text.
Status ChipModule::lost(const QString &what)
{
    if (m_open) {
        for (int port = 1; port <= kPorts; ++port)
            releasePort(port);
        m_access->close();
        m_open = false;
    }
    if (m_present) {
        m_present = false;
        emit detached();
    }
    return {Failure::Detached, what};
}

Status ChipModule::open()
{
    // Opening twice is a no-op success.
    if (m_open)
        return {};
    if (m_chip.isEmpty())
        return {Failure::NotFound, QStringLiteral("GPI/O: no chip configured")};
    if (!m_offsets) {
        return {Failure::NoAccess,
                QStringLiteral("GPI/O chip '%1': the line offsets \"%2\" do not name 24 lines")
                    .arg(m_chip, m_offsetsText)};
    }
    // The access's errno goes through failure() while m_open is still false, so it maps to
    // NotFound or NoAccess.
    if (const int error = m_access->open(m_chip); error != 0)
        return failure(error, QStringLiteral("open"));
    const unsigned count = m_access->lineCount();
    // Every offset is checked before m_open is set, so a partly valid configuration leaves the
    // chip closed; offset 30 on a 24-line chip, for example, fails for its line.
    for (int line = 1; line <= kLines; ++line) {
        const unsigned offset = (*m_offsets)[line - 1];
        if (offset >= count) {
            m_access->close();
            return {Failure::NoAccess,
                    QStringLiteral("GPI/O chip '%1' line %2 (offset %3): beyond the chip's %4 lines")
                        .arg(m_chip)
                        .arg(line)
                        .arg(offset)
                        .arg(count)};
        }
    }
    m_open = true;
    // A chip that was absent at construction but opens now is reported as attached.
    if (!m_present) {
        m_present = true;
        emit attached();
    }
    return {};
}

void ChipModule::close()
{
    // Releasing each port clears m_requests, so after close() every read or write fails as not set
    // up.
    if (!m_open)
        return;
    for (int port = 1; port <= kPorts; ++port)
        releasePort(port);
    m_access->close();
    m_open = false;
}

void ChipModule::releasePort(int port)
{
    for (const Request &r : m_requests[port])
        m_access->release(r.slot);
    m_requests[port].clear();
}

Status ChipModule::setDirection(int port, Direction low, Direction high, std::uint8_t image)
{
    if (!validPort(port))
        return {Failure::Other, QStringLiteral("GPI/O: no port %1").arg(port)};
    if (!m_open)
        return {Failure::NotFound, QStringLiteral("GPI/O chip '%1': not open").arg(m_chip)};
    // The old requests are released first so the lines can be claimed again with the new
    // directions.
    releasePort(port);
    // The image becomes the port's output byte, which later writePort() and setLine() calls start
    // from.
    m_outputs[port] = image;
    std::vector<Request> wanted;
    // One 8-line request unless port 3's halves differ; then two 4-line requests, bits 0-3 in slot
    // 2 and bits 4-7 in slot 3.
    if (port != 3 || low == high)
        wanted.push_back({slotOf(port, 0), 0, 8, low == Direction::Output});
    else
        wanted = {{slotOf(port, 0), 0, 4, low == Direction::Output},
                  {slotOf(port, 4), 4, 4, high == Direction::Output}};
    for (const Request &r : wanted) {
        std::vector<unsigned> offsets;
        std::vector<int> values;
        for (int bit = r.firstBit; bit < r.firstBit + r.bits; ++bit) {
            offsets.push_back((*m_offsets)[(port - 1) * 8 + bit]);
            values.push_back((image >> bit) & 1);
        }
        // A failed claim releases whatever this call already claimed for the port, leaving it not
        // set up; the reported line is the request's first, such as 21 for port 3's high half.
        if (const int error = m_access->request(r.slot, offsets, r.output, values); error != 0) {
            releasePort(port);
            return failure(error, QStringLiteral("claiming the lines"),
                           (port - 1) * 8 + r.firstBit + 1);
        }
        m_requests[port].push_back(r);
    }
    return {};
}

Status ChipModule::readPort(int port, std::uint8_t &byte)
{
    // The byte is cleared first so a failed read never leaves stale bits.
    byte = 0;
    if (!validPort(port) || m_requests[port].empty())
        return {Failure::Other, QStringLiteral("GPI/O: port %1 is not set up").arg(port)};
    for (const Request &r : m_requests[port]) {
        std::vector<int> values(std::size_t(r.bits), 0);
        if (const int error = m_access->get(r.slot, values); error != 0)
            return failure(error, QStringLiteral("reading"), (port - 1) * 8 + r.firstBit + 1);
        for (int k = 0; k < r.bits; ++k) {
            // Value k of a request is bit firstBit + k, so the high half of port 3 fills bits 4 to
            // 7.
            if (values[std::size_t(k)])
                byte |= std::uint8_t(1u << (r.firstBit + k));
        }
    }
    return {};
}

Status ChipModule::writeOutputs(int port)
{
    // Only output requests are written, each as a whole from m_outputs, so the port's input lines
    // are left alone.
    for (const Request &r : m_requests[port]) {
        if (!r.output)
            continue;
        std::vector<int> values;
        for (int bit = r.firstBit; bit < r.firstBit + r.bits; ++bit)
            values.push_back((m_outputs[port] >> bit) & 1);
        if (const int error = m_access->set(r.slot, values); error != 0)
            return failure(error, QStringLiteral("writing"), (port - 1) * 8 + r.firstBit + 1);
    }
    return {};
}

Status ChipModule::writePort(int port, std::uint8_t byte)
{
    if (!validPort(port) || m_requests[port].empty())
        return {Failure::Other, QStringLiteral("GPI/O: port %1 is not set up").arg(port)};
    m_outputs[port] = byte;
    return writeOutputs(port);
}

Status ChipModule::setLine(int port, int bit, bool level)
{
    if (!validPort(port) || !validBit(bit) || m_requests[port].empty())
        return {Failure::Other, QStringLiteral("GPI/O: port %1 line %2 is not set up")
                                    .arg(port)
                                    .arg(bit)};
    // bit runs 1 to 8, so bit 6 gives mask 0x20.
    const std::uint8_t mask = std::uint8_t(1u << (bit - 1));
    m_outputs[port] = level ? std::uint8_t(m_outputs[port] | mask)
                            : std::uint8_t(m_outputs[port] & ~mask);
    // Only the request holding the bit is written, but whole: bit 6 of port 3 lies in the high
    // half when the halves differ, so those four lines are rewritten from m_outputs.
    for (const Request &r : m_requests[port]) {
        if (bit - 1 < r.firstBit || bit - 1 >= r.firstBit + r.bits)
            continue;
        if (!r.output)
            return {Failure::Other, QStringLiteral("GPI/O: port %1 line %2 is no output")
                                        .arg(port)
                                        .arg(bit)};
        std::vector<int> values;
        for (int b = r.firstBit; b < r.firstBit + r.bits; ++b)
            values.push_back((m_outputs[port] >> b) & 1);
        if (const int error = m_access->set(r.slot, values); error != 0)
            return failure(error, QStringLiteral("writing"), (port - 1) * 8 + bit);
    }
    return {};
}

void ChipModule::checkPresence()
{
    // Polls the access once; nothing happens unless presence differs from the last known state.
    const bool now = !m_chip.isEmpty() && m_access->present(m_chip);
    if (now == m_present)
        return;
    if (!now) {
        // A removal while open releases all claims through lost(), which also emits detached().
        lost(QStringLiteral("GPI/O chip '%1': removed").arg(m_chip));
        return;
    }
    // A return only reports attached(); the chip is not reopened here.
    m_present = true;
    emit attached();
}

void ChipModule::watchDevices()
{
    // A second call adds no second watcher.
    if (m_watcher)
        return;
    // The watcher is parented to the module and is destroyed with it.
    m_watcher = new QFileSystemWatcher(this);
    m_watcher->addPath(QStringLiteral("/dev"));
    // Any change in /dev, such as a node created or removed, triggers a presence check.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { checkPresence(); });
}

std::optional<std::array<unsigned, kLines>> parseLineOffsets(const QString &text)
{
    std::vector<unsigned> offsets;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QStringList range = part.trimmed().split(QLatin1Char('-'));
        bool okFirst = false;
        bool okLast = false;
        const unsigned first = range.value(0).trimmed().toUInt(&okFirst);
        const unsigned last = range.size() == 2 ? range[1].trimmed().toUInt(&okLast) : first;
        // Rejects a non-number, more than one dash, a reversed range and a range longer than 24,
        // which also keeps a huge range from looping.
        if (!okFirst || (range.size() == 2 && !okLast) || range.size() > 2 || last < first
            || last - first >= kLines)
            return std::nullopt;
        for (unsigned o = first; o <= last; ++o) {
            // Two module lines on one chip line could never both be claimed.
            if (std::find(offsets.begin(), offsets.end(), o) != offsets.end())
                return std::nullopt;
            offsets.push_back(o);
        }
        // Checked after each part so overlong input stops early.
        if (offsets.size() > kLines)
            return std::nullopt;
    }
    // Exactly 24 are needed: "0-23" and "4,5,8-29" (2 + 22) pass, "0-22" fails.
    if (offsets.size() != kLines)
        return std::nullopt;
    std::array<unsigned, kLines> result{};
    std::copy(offsets.begin(), offsets.end(), result.begin());
    return result;
}

std::shared_ptr<Module> createModule(const QString &chip, const QString &offsets)
{
    if (chip.trimmed() == simulatedChipName())
        return std::shared_ptr<Module>(&simulator(), [](Module *) {});
    auto module = std::make_shared<ChipModule>(chip, offsets, libgpiodAccess());
    // Only real chips watch /dev.
    module->watchDevices();
    return module;
}

} // namespace gpio
