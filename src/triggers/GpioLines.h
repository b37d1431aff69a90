#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace gpio {
class Module;
struct Status;
} // namespace gpio

// The 24 GPI/O lines: the line table, the routines that set lines and ports up, the switching
// on and off, the polling cycle the main window's GPITimer runs every 50 ms, and the input and
// output functions. A line's function number, logic, pulse duration and blink interval live in
// globals().triggers (presets and playlists carry them); its direction and function text in
// the settings store ("Port1Direction" ... and "LineFunctionText NN"). UI thread only.

constexpr int kGpioPorts = 3;

struct GpioLineTable
{
    bool PIOActive = false;
    std::array<bool, kGpioPorts + 1> PortIsInput{};
    std::array<bool, kGpioPorts + 1> PortIsOutput{};
    std::array<int, 25> LinePort{};
    std::array<int, 25> LineBit{};
    std::array<std::uint8_t, 25> LineBitMask{};
    std::array<std::uint8_t, kGpioPorts + 1> PortImage{};
    std::array<int, 25> GPIState{};
    std::array<bool, 25> GPILatched{};
    std::array<bool, 25> GPOActive{};
    std::array<long, 25> GPOElapsed{};
    std::array<long, 25> GPOIntervalElapsed{};
    std::array<bool, 25> GPOPulseHigh{};
    int GPOOn = 1;
    int GPOOff = 0;
};

GpioLineTable &gpioLines();
// A fresh table, the device closed (tests).
void resetGpioLines();

// The direction text ("IN", "OUT", "OFF") of a line's row and of a port's first row.
QString lineDirection(int line);
QString portDirection(int port);
// Gives the rows of the port holding line its direction (both halves for port 3).
void setPortDirectionOfLine(int line, const QString &direction);

// ---- Routines of the line table.
void SetPIOPorts(int Port);
void SetSinglePIOBit(int Line, int State, bool Send);
void SetSingleGPOLine(int Line, int State);
void GPIOInitBitMasks();
void GPIOResetOutputs();
void GPIOAllOutputsIdle();
// Switches on or off as the settings' "PIOActivate" says (the page's option pair).
void optActivatePIO_Click();
// One polling cycle: inputs read and handed to GPIInputChanged, output pulses and blinks
// timed in fixed steps of 50 ms, every output port written once.
void GPIOPollingCycle();

// ---- Functions of the lines.
void GPIInputChanged(int Line);
void GPIExecuteFunction(int FunctionNo);
void GPIReleaseChannel(int FunctionNo);
void SetGPOByFunction(int FunctionNo, int State);
void GPIOShowLinesInOverview();

// The module of the settings "GPIOChip" and "GPIOLineOffsets", made anew when they changed
// while the GPI/O is off. Its attach and detach reach the main window through here.
class GpioDevice final : public QObject
{
    Q_OBJECT
public:
    GpioDevice();
    ~GpioDevice() override;
    gpio::Module &module();
    // Drops the module (tests; the next use makes it from the settings).
    void reset();

signals:
    void attached();
    void detached();

private:
    void follow();
    std::shared_ptr<gpio::Module> m_module;
    QString m_chip;
    QString m_offsets;
};

GpioDevice &gpioDevice();
