#pragma once

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hid {

// The keypads' vendor.
constexpr int kXKeysVendor = 0x05F3;
// HID usage page of a keypad's data interface; its keyboard and mouse interfaces carry other
// pages and are passed over.
constexpr int kKeypadUsagePage = 12;

// Results of the calls: 0 is success; 307 says the device is gone.
constexpr int kOk = 0;
constexpr int kNoReport = 1;        // nothing was waiting; the caller tries again next tick
constexpr int kNotFound = 2;        // the node or the handle does not exist
constexpr int kNoPermission = 3;    // the node exists but this user may not open it
constexpr int kFailed = 4;          // any other failure (see Device::lastError)
constexpr int kGone = 307;

// One interface of a vendor device as discovery lists it.
struct Entry
{
    int productId = 0;
    int unused = 0;
    int usagePage = 0;
    int handle = 0;
};

// The keypads' device layer: find the vendor's interfaces, open one, read its input reports
// and write its output reports. Handles are the ones enumerate() gave out.
class Device
{
public:
    virtual ~Device() = default;

    // Fills the list with every interface of the vendor (no limit on their number).
    virtual int enumerate(int vendorId, std::vector<Entry> &list) = 0;
    virtual int setupInterface(int handle) = 0;
    // Reads one report into a zeroed buffer: byte 0 is the report id (always 0), the device's
    // data follows, so a short report leaves zeros, never an older report's bytes. `received`
    // counts the bytes filled, report id included.
    virtual int readData(int handle, std::span<std::uint8_t> buffer, int *received = nullptr) = 0;
    // Writes the report exactly as given; its first byte is the report id.
    virtual int writeData(int handle, std::span<const std::uint8_t> report) = 0;
    virtual int closeInterface(int handle) = 0;
    virtual int cleanupInterface(int handle) = 0;

    // The system's text of the last failure, and the node it concerned ("/dev/hidraw3").
    QString lastError() const { return m_lastError; }
    QString lastPath() const { return m_lastPath; }

protected:
    QString m_lastError;
    QString m_lastPath;
};

// One interface node as hidapi lists it. hidapi 0.13 lists a node once for every collection of
// its report descriptor, nested ones included; the top-level collection comes first.
struct Listing
{
    std::string path;
    int productId = 0;
    int usagePage = 0;
};

// The real devices through hidapi's hidraw backend.
std::unique_ptr<Device> makeSystemDevice();
// The same backend over another listing of the vendor's nodes (a recorded enumeration in tests).
std::unique_ptr<Device> makeSystemDevice(std::function<std::vector<Listing>(int vendorId)> lister);

// A scripted device for tests: interfaces listed at will, reports queued per handle, every
// written report recorded, a device unplugged or its node refused.
class ScriptedDevice : public Device
{
public:
    // Adds an interface and returns its handle.
    int add(int productId, int usagePage = kKeypadUsagePage);
    void queueReport(int handle, std::vector<std::uint8_t> data);   // data after the report id
    void unplug(int handle);
    void refusePermission(int handle, const QString &path = QStringLiteral("/dev/hidraw0"));
    void failEnumerate(int result) { m_enumerateResult = result; }

    const std::vector<std::vector<std::uint8_t>> &written(int handle) { return m_state[handle].written; }
    bool isOpen(int handle) { return m_state[handle].open; }
    int reads(int handle) { return m_state[handle].reads; }
    int pending(int handle) { return int(m_state[handle].reports.size()); }
    int cleanups(int handle) { return m_state[handle].cleanups; }

    int enumerate(int vendorId, std::vector<Entry> &list) override;
    int setupInterface(int handle) override;
    int readData(int handle, std::span<std::uint8_t> buffer, int *received = nullptr) override;
    int writeData(int handle, std::span<const std::uint8_t> report) override;
    int closeInterface(int handle) override;
    int cleanupInterface(int handle) override;

private:
    struct State
    {
        int productId = 0;
        int usagePage = 0;
        bool open = false;
        bool gone = false;
        bool refused = false;
        QString path;
        int reads = 0;
        int cleanups = 0;
        std::deque<std::vector<std::uint8_t>> reports;
        std::vector<std::vector<std::uint8_t>> written;
    };
    std::map<int, State> m_state;
    int m_enumerateResult = kOk;
};

}   // namespace hid
