#include "triggers/GpioLines.h"

#include "triggers/GpioPage.h"
#include "triggers/GpioService.h"
#include "triggers/PageText.h"

#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/SettingsStore.h"
#include "platform/gpio/Gpio.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>

namespace {

// The service's polling timer, when the program runs one.
void switchPollingTimer(bool enabled)
{
    if (GpioService *service = gpioService())
        service->setGPITimerEnabled(enabled);
}

GpioLineTable g_table;
QString g_lastPollFailure;

void setUpPort(int Port, bool keepImage);

bool validLine(int line)
{
    return line >= 1 && line <= kGpioLines;
}

SettingKey directionKey(int line)
{
    if (line <= 8)
        return SettingKey::Port1Direction;
    if (line <= 16)
        return SettingKey::Port2Direction;
    return line <= 20 ? SettingKey::Port3LDirection : SettingKey::Port3HDirection;
}

// The bit a line's requested state gives: set when the state equals the line's logic.
bool levelOf(int line, int state)
{
    return state == globals().triggers.PIOLineLogic[line];
}

// The image of an output port with every line at the level its function asks for: on where
// the line is active, off elsewhere.
std::uint8_t composedImage(int port, bool withActive)
{
    const GpioLineTable &t = g_table;
    std::uint8_t image = 0;
    for (int k = 1; k <= 8; ++k) {
        const int line = k + 8 * (port - 1);
        const bool on = withActive && t.GPOActive[line];
        if (levelOf(line, on ? t.GPOOn : t.GPOOff))
            image |= t.LineBitMask[line];
    }
    return image;
}

// A device failure of a setting routine: a lost module was reported as its detach already;
// no access gets the operator's box; anything else the common error report.
void reportDeviceFailure(const gpio::Status &status, const char *procedure)
{
    AddDebugMessage(status.text);
    switch (status.failure) {
    case gpio::Failure::None:
    case gpio::Failure::Detached:
        return;
    case gpio::Failure::NotFound:
    case gpio::Failure::NoAccess:
        ui::message(
            QCoreApplication::translate("GpioLines", "No access to GPI/O USB device!") +
                QStringLiteral("\r\n") +
                QCoreApplication::translate("GpioLines", "(USB device/cable not connected?)"),
            QCoreApplication::translate("GpioLines", "USB Device Error"), ui::Icon::Critical);
        return;
    case gpio::Failure::Other:
        ShowErrorMessage(QString::fromLatin1(procedure), RunError{5, status.text});
        return;
    }
}

void fillLineMap()
{
    for (int line = 1; line <= kGpioLines; ++line) {
        g_table.LinePort[line] = (line - 1) / 8 + 1;
        g_table.LineBit[line] = (line - 1) % 8 + 1;
    }
}

void switchOn()
{
    GpioLineTable &t = g_table;
    const gpio::Status opened = gpioDevice().module().open();
    if (!opened.ok()) {
        AddDebugMessage(opened.text);
        if (opened.failure == gpio::Failure::NotFound) {
            ui::message(QCoreApplication::translate("GpioLines", "No USB GPI/O device detected!"),
                        QCoreApplication::translate("GpioLines", "Hardware Error"),
                        ui::Icon::Critical);
        } else {
            reportDeviceFailure(opened, "optActivatePIO_Click()");
        }
        // "Off" selected; its handler switches off (again, when nobody follows the key).
        settingsStore().setFlag(SettingKey::PIOActivate, false);
        optActivatePIO_Click();
        return;
    }
    t.PIOActive = true;
    t.GPOOn = 1;
    t.GPOOff = 0;
    // The masks come first, so every output port is claimed with its lines at their off
    // levels: an inverted output rests at a set bit from the first moment.
    GPIOInitBitMasks();
    fillLineMap();
    for (int port = 1; port <= kGpioPorts; ++port) {
        if (portDirection(port) == QLatin1String("OUT"))
            t.PortImage[port] = composedImage(port, false);
        setUpPort(port, true);
    }
    g_lastPollFailure.clear();
    switchPollingTimer(true);
}

} // namespace

GpioLineTable &gpioLines()
{
    return g_table;
}

void resetGpioLines()
{
    if (g_table.PIOActive)
        switchPollingTimer(false);
    g_table = GpioLineTable{};
    g_lastPollFailure.clear();
    gpioDevice().reset();
    fillLineMap();
    GPIOInitBitMasks();
}

QString lineDirection(int line)
{
    CHECK_OR(validLine(line), return QStringLiteral("OFF"));
    return settingsStore().text(directionKey(line));
}

QString portDirection(int port)
{
    CHECK_OR(port >= 1 && port <= kGpioPorts, return QStringLiteral("OFF"));
    return lineDirection(8 * (port - 1) + 1);
}

void setPortDirectionOfLine(int line, const QString &direction)
{
    CHECK_OR(validLine(line), return );
    SettingsStore &s = settingsStore();
    if (line <= 16) {
        s.setText(directionKey(line), direction);
    } else {
        s.setText(SettingKey::Port3LDirection, direction);
        s.setText(SettingKey::Port3HDirection, direction);
    }
}

void SetPIOPorts(int Port)
{
    setUpPort(Port, false);
}

namespace {

// keepImage: the caller composed the output image already.
void setUpPort(int Port, bool keepImage)
{
    GpioLineTable &t = g_table;
    if (!t.PIOActive)
        return;
    CHECK_OR(Port >= 1 && Port <= kGpioPorts, return );
    const QString direction = portDirection(Port);
    gpio::Status status;
    if (direction == QLatin1String("IN")) {
        status = gpioDevice().module().setDirection(Port, gpio::Direction::Input,
                                                    gpio::Direction::Input, 0);
        t.PortIsInput[Port] = true;
        t.PortIsOutput[Port] = false;
    } else if (direction == QLatin1String("OUT")) {
        // A port that read inputs until now would send the byte last read to the outside
        // equipment: its image is composed from the lines' own states instead.
        if (!t.PortIsOutput[Port] && !keepImage)
            t.PortImage[Port] = composedImage(Port, true);
        status = gpioDevice().module().setDirection(Port, gpio::Direction::Output,
                                                    gpio::Direction::Output, t.PortImage[Port]);
        t.PortIsOutput[Port] = true;
        t.PortIsInput[Port] = false;
    } else if (direction == QLatin1String("OFF")) {
        t.PortIsInput[Port] = false;
        t.PortIsOutput[Port] = false;
    }
    if (!status.ok())
        reportDeviceFailure(status, "SetPIOPorts");
}

} // namespace

namespace {

// The port of a line that may be written now (the GPI/O on, the line's port an output
// port), else 0.
int writablePort(int Line)
{
    const GpioLineTable &t = g_table;
    CHECK_OR(validLine(Line), return 0);
    const int port = t.LinePort[Line];
    return t.PIOActive && t.PortIsOutput[port] ? port : 0;
}

} // namespace

void SetSinglePIOBit(int Line, int State, bool Send)
{
    GpioLineTable &t = g_table;
    const int port = writablePort(Line);
    if (port == 0)
        return;
    const bool set = levelOf(Line, State);
    if (set)
        t.PortImage[port] |= t.LineBitMask[Line];
    else
        t.PortImage[port] &= std::uint8_t(~t.LineBitMask[Line]);
    if (Send) {
        const gpio::Status status = gpioDevice().module().writePort(port, t.PortImage[port]);
        if (!status.ok()) {
            reportDeviceFailure(status, "SetSinglePIOBit");
            return;
        }
    }
    if (State == t.GPOOn || State == t.GPOOff)
        GPIOShowStatus(Line, set);
}

void SetSingleGPOLine(int Line, int State)
{
    const GpioLineTable &t = g_table;
    const int port = writablePort(Line);
    if (port == 0)
        return;
    const bool set = levelOf(Line, State);
    const gpio::Status status = gpioDevice().module().setLine(port, t.LineBit[Line], set);
    if (!status.ok()) {
        AddDebugMessage(status.text);
        if (status.failure != gpio::Failure::Detached)
            ShowErrorMessage(QStringLiteral("SetSingleGPOLine"), RunError{5, status.text});
        return;
    }
    GPIOShowStatus(Line, set);
}

void GPIOInitBitMasks()
{
    GpioLineTable &t = g_table;
    t.PortImage.fill(0);
    for (int k = 1; k <= 8; ++k) {
        const auto mask = std::uint8_t(1u << (k - 1));
        t.LineBitMask[k] = mask;
        t.LineBitMask[k + 8] = mask;
        t.LineBitMask[k + 16] = mask;
    }
}

void GPIOResetOutputs()
{
    const GpioLineTable &t = g_table;
    if (!t.PIOActive)
        return;
    for (int line = 1; line <= kGpioLines; ++line)
        SetSingleGPOLine(line, t.GPOActive[line] ? t.GPOOn : t.GPOOff);
}

void GPIOAllOutputsIdle()
{
    const GpioLineTable &t = g_table;
    if (!t.PIOActive)
        return;
    switchPollingTimer(false);
    gpio::Module &module = gpioDevice().module();
    for (int port = 1; port <= kGpioPorts; ++port) {
        if (!t.PortIsOutput[port])
            continue;
        for (int k = 1; k <= 8; ++k) {
            const int line = k + 8 * (port - 1);
            const bool inverted = globals().triggers.PIOLineLogic[line] == 0;
            if (!module.setLine(port, k, inverted).ok())
                return;
        }
    }
}

void optActivatePIO_Click()
{
    if (settingsStore().flag(SettingKey::PIOActivate)) {
        if (!g_table.PIOActive)
            switchOn();
        return;
    }
    switchPollingTimer(false);
    g_table.PIOActive = false;
}

void GPIOPollingCycle()
{
    GpioLineTable &t = g_table;
    if (!t.PIOActive)
        return;
    gpio::Module &module = gpioDevice().module();
    // A failed access ends the cycle; the next one tries again. The reason is written once
    // until an access succeeds, so a lasting fault does not fill the diagnostics.
    const auto failed = [](const gpio::Status &status) {
        if (status.text != g_lastPollFailure)
            AddDebugMessage(status.text);
        g_lastPollFailure = status.text;
    };
    for (int port = 1; port <= kGpioPorts; ++port) {
        if (!t.PortIsInput[port])
            continue;
        std::uint8_t byte = 0;
        if (const gpio::Status s = module.readPort(port, byte); !s.ok())
            return failed(s);
        t.PortImage[port] = byte;
        for (int k = 1; k <= 8; ++k) {
            const int line = k + 8 * (port - 1);
            t.GPIState[line] = (byte >> (k - 1)) & 1;
            GPIInputChanged(line);
            // A function may have switched the GPI/O off (or the module went away).
            if (!t.PIOActive)
                return;
        }
    }
    for (int line = 1; line <= kGpioLines; ++line) {
        if (t.GPOActive[line]) {
            t.GPOElapsed[line] += 50;
            if (globals().triggers.GPODuration[line] > 0 &&
                t.GPOElapsed[line] >= globals().triggers.GPODuration[line]) {
                SetSinglePIOBit(line, t.GPOOff, false);
                t.GPOActive[line] = false;
            }
        }
        if (t.GPOActive[line] && globals().triggers.GPOInterval[line] > 0) {
            t.GPOIntervalElapsed[line] += 50;
            if (t.GPOIntervalElapsed[line] >= globals().triggers.GPOInterval[line]) {
                SetSinglePIOBit(line, t.GPOPulseHigh[line] ? t.GPOOff : t.GPOOn, false);
                t.GPOPulseHigh[line] = !t.GPOPulseHigh[line];
                t.GPOIntervalElapsed[line] = 0;
            }
        }
        if (line % 8 == 0) {
            const int port = line / 8;
            if (t.PortIsOutput[port]) {
                if (const gpio::Status s = module.writePort(port, t.PortImage[port]); !s.ok())
                    return failed(s);
            }
        }
    }
    g_lastPollFailure.clear();
}

// ---- The module

GpioDevice::GpioDevice()
{
    // A changed chip takes effect at once while the GPI/O is off (so attach and detach follow
    // the chip now configured), else at the next switching on.
    for (SettingKey key : {SettingKey::GPIOChip, SettingKey::GPIOLineOffsets})
        settingsStore().onChanged(key, this, [this] {
            if (!g_table.PIOActive)
                follow();
        });
}

GpioDevice::~GpioDevice() = default;

void GpioDevice::follow()
{
    const QString chip = settingsStore().text(SettingKey::GPIOChip);
    const QString offsets = settingsStore().text(SettingKey::GPIOLineOffsets);
    if (m_module && chip == m_chip && offsets == m_offsets)
        return;
    if (m_module) {
        disconnect(m_module.get(), nullptr, this, nullptr);
        if (!g_table.PIOActive)
            m_module->close();
    }
    m_chip = chip;
    m_offsets = offsets;
    m_module = gpio::createModule(chip, offsets);
    connect(m_module.get(), &gpio::Module::attached, this, &GpioDevice::attached);
    connect(m_module.get(), &gpio::Module::detached, this, &GpioDevice::detached);
}

gpio::Module &GpioDevice::module()
{
    if (!m_module || !g_table.PIOActive)
        follow();
    return *m_module;
}

void GpioDevice::reset()
{
    if (m_module) {
        disconnect(m_module.get(), nullptr, this, nullptr);
        m_module->close();
    }
    m_module.reset();
    m_chip.clear();
    m_offsets.clear();
}

GpioDevice &gpioDevice()
{
    static GpioDevice device;
    return device;
}
