/*
 * Runs the GPI/O's polling timer and answers the attach and detach signals of gpioDevice(); the
 * one instance registers itself for gpioService().
 */
#include "triggers/GpioService.h"

#include "core/ServiceTimers.h"
#include "core/SettingsStore.h"
#include "platform/ui/UiService.h"
#include "triggers/GpioLines.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

GpioService *g_service = nullptr;

} // namespace

GpioService::GpioService(QObject *parent)
    : QObject(parent), m_gpiTimer(namedTimer(this, "GPITimer", 50))
{
    connect(m_gpiTimer, &QTimer::timeout, this, &GpioService::GPITimer_Timer);
    connect(&gpioDevice(), &GpioDevice::attached, this, &GpioService::PIO_OnDeviceAttached);
    connect(&gpioDevice(), &GpioDevice::detached, this, &GpioService::PIO_OnDeviceDetached);
    g_service = this;
}

GpioService::~GpioService()
{
    // Only the registered instance clears the pointer, so destroying some other service leaves the
    // registered one reachable.
    if (g_service == this)
        g_service = nullptr;
}

void GpioService::GPITimer_Timer()
{
    GPIOPollingCycle();
}

void GpioService::setGPITimerEnabled(bool enabled)
{
    if (enabled) {
        // The interval is set back to 50 ms on each start.
        m_gpiTimer->setInterval(50);
        m_gpiTimer->start();
    } else {
        m_gpiTimer->stop();
    }
}

void GpioService::PIO_OnDeviceAttached()
{
    // Plugging the module in does not switch the GPI/O on; the operator does.
    ui::message(QCoreApplication::translate("MainForm", "USB-PIO has been connected!"),
                QStringLiteral("USB-PIO Hardware"), ui::Icon::Exclamation);
}

void GpioService::PIO_OnDeviceDetached()
{
    // The setting is cleared first, so the page shows Off through the store, before polling stops
    // and the table is marked inactive.
    settingsStore().setFlag(SettingKey::PIOActivate, false);
    m_gpiTimer->stop();
    gpioLines().PIOActive = false;
    ui::message(QCoreApplication::translate("MainForm", "USB-PIO has been removed!"),
                QStringLiteral("USB-PIO Hardware"), ui::Icon::Critical);
}

GpioService *gpioService()
{
    return g_service;
}
