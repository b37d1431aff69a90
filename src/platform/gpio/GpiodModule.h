#pragma once

#include "platform/gpio/Gpio.h"

#include <QString>

#include <memory>
#include <vector>

class QFileSystemWatcher;

namespace gpio {

// What the chip module needs of a GPIO character device, as plain calls that return 0 or an
// errno value. The real one is libgpiod's; tests put in one that fails as they ask.
class ChipAccess
{
public:
    virtual ~ChipAccess() = default;
    // Opens the chip by name, label, number or path.
    virtual int open(const QString &chip) = 0;
    virtual void close() = 0;
    virtual QString name() const = 0;          // "gpiochip0", while open
    virtual unsigned lineCount() const = 0;    // while open
    // Claims lines as one request in slot 0 to 3; values: the levels outputs start at.
    virtual int request(int slot, const std::vector<unsigned> &offsets, bool output,
                        const std::vector<int> &values) = 0;
    virtual void release(int slot) = 0;
    virtual int get(int slot, std::vector<int> &values) = 0;
    virtual int set(int slot, const std::vector<int> &values) = 0;
    // Whether the chip can be found now (it is not kept open).
    virtual bool present(const QString &chip) = 0;
};

std::unique_ptr<ChipAccess> libgpiodAccess();

// The module over one chip: line n of the module is the chip's line offsets[n - 1]. A port's
// lines are claimed together, one request per direction (port 3's halves apart only when they
// differ), and claimed again when a direction changes; a read or a write of a port is one call
// per request. Levels are read when asked, never from edge events.
class ChipModule final : public Module
{
    Q_OBJECT
public:
    // offsets: the setting's text; a text that does not give 24 offsets fails every open.
    ChipModule(const QString &chip, const QString &offsets, std::unique_ptr<ChipAccess> access);
    ~ChipModule() override;

    Status open() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    Status setDirection(int port, Direction low, Direction high, std::uint8_t image) override;
    Status readPort(int port, std::uint8_t &byte) override;
    Status writePort(int port, std::uint8_t byte) override;
    Status setLine(int port, int bit, bool level) override;

    // Looks whether the chip is there now and reports a change (the device folder changed).
    void checkPresence();
    // The device folder is watched from here on (not in tests with a stand-in access).
    void watchDevices();

private:
    struct Request
    {
        int slot = -1;
        int firstBit = 0;   // 0 to 7 within the port
        int bits = 0;
        bool output = false;
    };
    Status failure(int error, const QString &what, int line = 0);
    Status lost(const QString &what);
    void releasePort(int port);
    Status writeOutputs(int port);

    QString m_chip;
    QString m_offsetsText;
    std::optional<std::array<unsigned, kLines>> m_offsets;
    std::unique_ptr<ChipAccess> m_access;
    bool m_open = false;
    bool m_present = true;
    std::array<std::vector<Request>, kPorts + 1> m_requests;
    std::array<std::uint8_t, kPorts + 1> m_outputs{};
    QFileSystemWatcher *m_watcher = nullptr;
};

} // namespace gpio
