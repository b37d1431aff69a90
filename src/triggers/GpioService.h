#pragma once

#include <QObject>

class QTimer;

// The GPI/O's running part: the polling timer (GPITimer, every 50 ms while the GPI/O is
// switched on) and the module's attach and detach. app/ creates the one service; the line
// table switches its timer. UI thread only.
class GpioService final : public QObject
{
    Q_OBJECT
public:
    explicit GpioService(QObject *parent = nullptr);
    ~GpioService() override;

    void GPITimer_Timer();
    void setGPITimerEnabled(bool enabled);
    QTimer *GPITimer() const { return m_gpiTimer; }
    // Plugging the module in only tells the operator; pulling it out switches the GPI/O off.
    void PIO_OnDeviceAttached();
    void PIO_OnDeviceDetached();
    void PIO_OnError() {}

private:
    QTimer *m_gpiTimer;
};

// The service app/ created, nullptr before and after it lives.
GpioService *gpioService();
