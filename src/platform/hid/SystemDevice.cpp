#include "platform/hid/Hid.h"

#include <hidapi/hidapi.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace hid {

namespace {

// hidapi's hidraw backend: the library is linked, each enumerated interface keeps its node path
// under the handle handed out, and an open interface is read without blocking the GUI thread.
class SystemDevice : public Device
{
public:
    explicit SystemDevice(std::function<std::vector<Listing>(int)> lister)
        : m_lister(std::move(lister))
    {
        hid_init();
    }
    ~SystemDevice() override
    {
        for (auto &[handle, dev] : m_open)
            hid_close(dev);
        hid_exit();
    }

    // One entry per node, carrying the usage page of its top-level collection: a keyboard
    // interface whose nested collection uses the keypad's page must not pass for the keypad's
    // data interface.
    int enumerate(int vendorId, std::vector<Entry> &list) override
    {
        list.clear();
        std::vector<std::string> seen;
        for (const Listing &node : m_lister(vendorId)) {
            if (std::find(seen.begin(), seen.end(), node.path) != seen.end())
                continue;
            seen.push_back(node.path);
            int handle = 0;
            for (const auto &[h, p] : m_paths) {
                if (p == node.path)
                    handle = h;
            }
            if (handle == 0) {
                handle = m_nextHandle++;
                m_paths[handle] = node.path;
            }
            list.push_back({node.productId, 0, node.usagePage, handle});
        }
        return kOk;
    }

    int setupInterface(int handle) override
    {
        const auto it = m_paths.find(handle);
        if (it == m_paths.end()) {
            m_lastError = QString::fromLocal8Bit(std::strerror(ENODEV));
            return kNotFound;
        }
        m_lastPath = QString::fromStdString(it->second);
        if (m_open.count(handle))
            return kOk;
        // hidapi folds every failure into one; the node itself tells a missing device from a
        // refused permission, which the operator can mend.
        const int fd = ::open(it->second.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            const int err = errno;
            m_lastError = QString::fromLocal8Bit(std::strerror(err));
            if (err == EACCES || err == EPERM)
                return kNoPermission;
            if (err == ENOENT || err == ENODEV || err == ENXIO)
                return kNotFound;
            return kFailed;
        }
        ::close(fd);
        hid_device *dev = hid_open_path(it->second.c_str());
        if (!dev) {
            m_lastError = QString::fromWCharArray(hid_error(nullptr));
            return kFailed;
        }
        hid_set_nonblocking(dev, 1);
        m_open[handle] = dev;
        return kOk;
    }

    int readData(int handle, std::span<std::uint8_t> buffer, int *received) override
    {
        std::fill(buffer.begin(), buffer.end(), std::uint8_t(0));
        if (received)
            *received = 0;
        const auto it = m_open.find(handle);
        if (it == m_open.end())
            return kFailed;
        if (buffer.size() < 2)
            return kNoReport;
        const int n = hid_read_timeout(it->second, buffer.data() + 1, buffer.size() - 1, 0);
        if (n < 0) {
            // A node that vanished under an open handle: the keypad was unplugged.
            m_lastError = QString::fromWCharArray(hid_error(it->second));
            return kGone;
        }
        if (n == 0)
            return kNoReport;
        if (received)
            *received = n + 1;
        return kOk;
    }

    int writeData(int handle, std::span<const std::uint8_t> report) override
    {
        const auto it = m_open.find(handle);
        if (it == m_open.end() || report.empty())
            return kFailed;
        if (hid_write(it->second, report.data(), report.size()) < 0) {
            m_lastError = QString::fromWCharArray(hid_error(it->second));
            return kFailed;
        }
        return kOk;
    }

    int closeInterface(int handle) override
    {
        const auto it = m_open.find(handle);
        if (it == m_open.end())
            return kFailed;
        hid_close(it->second);
        m_open.erase(it);
        return kOk;
    }

    int cleanupInterface(int handle) override
    {
        closeInterface(handle);
        m_paths.erase(handle);
        return kOk;
    }

private:
    std::function<std::vector<Listing>(int)> m_lister;
    std::map<int, std::string> m_paths;
    std::map<int, hid_device *> m_open;
    int m_nextHandle = 1;
};

std::vector<Listing> hidapiListing(int vendorId)
{
    std::vector<Listing> nodes;
    hid_device_info *all = hid_enumerate(std::uint16_t(vendorId), 0);
    for (hid_device_info *d = all; d; d = d->next)
        nodes.push_back({d->path ? d->path : "", d->product_id, d->usage_page});
    hid_free_enumeration(all);
    return nodes;
}

}   // namespace

std::unique_ptr<Device> makeSystemDevice()
{
    return std::make_unique<SystemDevice>(hidapiListing);
}

std::unique_ptr<Device> makeSystemDevice(std::function<std::vector<Listing>(int vendorId)> lister)
{
    return std::make_unique<SystemDevice>(std::move(lister));
}

}   // namespace hid
