/*
 * Wires the GPI polling timer and the USB-PIO module's attach and detach signals to the main
 * window. While it is enabled, the timer runs a GPIO polling cycle on each tick. Attaching only
 * shows a message. Detaching clears the activate setting, stops the timer and marks the lines
 * inactive before telling the operator.
 */
#include "mainwindow/MainForm.h"

#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/ui/UiService.h"
#include "triggers/GpioLines.h"

#include <QCoreApplication>
#include <QTimer>

void MainForm::connectGpio()
{
    connect(m_gpiTimer, &QTimer::timeout, this, &MainForm::GPITimer_Timer);
    connect(&gpioDevice(), &GpioDevice::attached, this, &MainForm::PIO_OnDeviceAttached);
    connect(&gpioDevice(), &GpioDevice::detached, this, &MainForm::PIO_OnDeviceDetached);
}

void MainForm::GPITimer_Timer()
{
    GPIOPollingCycle();
}

void MainForm::setGPITimerEnabled(bool enabled)
{
    if (enabled) {
        // A 50 ms interval gives 20 polling cycles a second.
        m_gpiTimer->setInterval(50);
        m_gpiTimer->start();
    } else {
        m_gpiTimer->stop();
    }
}

void MainForm::PIO_OnDeviceAttached()
{
    // Plugging the module in does not switch the GPI/O on; the operator does.
    ui::message(QCoreApplication::translate("MainForm", "USB-PIO has been connected!"),
                QStringLiteral("USB-PIO Hardware"), ui::Icon::Exclamation);
}

void MainForm::PIO_OnDeviceDetached()
{
    settingsStore().setFlag(SettingKey::PIOActivate, false);
    m_gpiTimer->stop();
    gpioLines().PIOActive = false;
    ui::message(QCoreApplication::translate("MainForm", "USB-PIO has been removed!"),
                QStringLiteral("USB-PIO Hardware"), ui::Icon::Critical);
}
