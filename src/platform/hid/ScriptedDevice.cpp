/*
 * Scripted HID device for tests: add() registers a keypad and returns its handle, and the queue,
 * unplug and refuse calls script what the Device calls later see. Every call keys one per-handle
 * State, so enumerate lists only devices not unplugged, setupInterface opens one unless refused,
 * and readData and writeData then work on its queued and written reports. Reads and cleanups are
 * counted on the State for tests to check.
 */
#include "platform/hid/Hid.h"

#include <algorithm>

namespace hid {

int ScriptedDevice::add(int productId, int usagePage)
{
    // Handles run 1, 2, 3 as devices are added, so 0 is never handed out; the node path uses
    // handle - 1, so handle 1 is hidraw0.
    const int handle = int(m_state.size()) + 1;
    State &s = m_state[handle];
    s.productId = productId;
    s.usagePage = usagePage;
    s.path = QStringLiteral("/dev/hidraw%1").arg(handle - 1);
    return handle;
}

void ScriptedDevice::queueReport(int handle, std::vector<std::uint8_t> data)
{
    m_state[handle].reports.push_back(std::move(data));
}

void ScriptedDevice::unplug(int handle)
{
    m_state[handle].gone = true;
}

void ScriptedDevice::refusePermission(int handle, const QString &path)
{
    m_state[handle].refused = true;
    m_state[handle].path = path;
}

int ScriptedDevice::enumerate(int vendorId, std::vector<Entry> &list)
{
    list.clear();
    // A scripted enumerate failure wins over the listing.
    if (m_enumerateResult != kOk)
        return m_enumerateResult;
    // Only the X-keys vendor has devices; any other vendor gets an empty list and kOk.
    if (vendorId != kXKeysVendor)
        return kOk;
    for (const auto &[handle, s] : m_state) {
        if (!s.gone)
            list.push_back({s.productId, 0, s.usagePage, handle});
    }
    return kOk;
}

int ScriptedDevice::setupInterface(int handle)
{
    auto it = m_state.find(handle);
    if (it == m_state.end() || it->second.gone) {
        m_lastError = QStringLiteral("No such device");
        return kNotFound;
    }
    // Set before the refusal check, so a refused open still reports the path refusePermission
    // gave.
    m_lastPath = it->second.path;
    if (it->second.refused) {
        m_lastError = QStringLiteral("Permission denied");
        return kNoPermission;
    }
    it->second.open = true;
    return kOk;
}

int ScriptedDevice::readData(int handle, std::span<std::uint8_t> buffer, int *received)
{
    // The buffer and count are zeroed on every outcome, so a failed read leaves no stale bytes.
    std::fill(buffer.begin(), buffer.end(), std::uint8_t(0));
    if (received)
        *received = 0;
    State &s = m_state[handle];
    // Counted before any failure check, so attempts on unplugged or closed devices count too.
    ++s.reads;
    // Gone is checked before open, so an unplugged device reports kGone even while open.
    if (s.gone)
        return kGone;
    if (!s.open)
        return kFailed;
    if (s.reports.empty() || buffer.empty())
        return kNoReport;
    const std::vector<std::uint8_t> data = std::move(s.reports.front());
    s.reports.pop_front();
    // Byte 0 stays zero and the report fills from byte 1, cut to fit: a 3-byte report in an 8-byte
    // buffer fills bytes 1 to 3 and reports 4 received.
    const std::size_t n = std::min(data.size(), buffer.size() - 1);
    std::copy_n(data.begin(), n, buffer.begin() + 1);
    if (received)
        *received = int(n) + 1;
    return kOk;
}

int ScriptedDevice::writeData(int handle, std::span<const std::uint8_t> report)
{
    State &s = m_state[handle];
    if (s.gone)
        return kGone;
    if (!s.open)
        return kFailed;
    // Each successful write is kept in order for tests to inspect.
    s.written.emplace_back(report.begin(), report.end());
    return kOk;
}

int ScriptedDevice::closeInterface(int handle)
{
    m_state[handle].open = false;
    return kOk;
}

int ScriptedDevice::cleanupInterface(int handle)
{
    State &s = m_state[handle];
    s.open = false;
    ++s.cleanups;
    return kOk;
}

}   // namespace hid
