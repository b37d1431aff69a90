/*
 * Polls the X-Keys device on a service timer and shuts it down when a read reports it gone. Also
 * starts or stops the reader and the repeat timer, and selects the first preset tab.
 */
#include "mainwindow/MainForm.h"

#include "core/ProgramState.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTimer>

namespace {

constexpr int kDeviceGone = 307;

} // namespace

void MainForm::XKeysReader_Timer()
{
    DisplayPanelSeam &panel = seams().displayPanel();
    if (panel.XKeysReadReport() != kDeviceGone)
        return;
    // Stopped first: the box below lets events run, and no tick may read the gone device.
    serviceTimer("XKeysReader")->stop();
    // The stored setting and the live flag both go off before the interface is cleaned up and the
    // message shown.
    settingsStore().setFlag(SettingKey::XKeysDevice, false);
    globals().XKeysActive = false;
    panel.XKeysCleanupInterface();
    ui::message(QCoreApplication::translate("XKeys", "The X-Keys device has been disconnected!"),
                QCoreApplication::translate("XKeys", "X-Keys USB Device Error", "unplugged"),
                ui::Icon::Critical);
}

void MainForm::setXKeysTimer(bool enabled, int intervalMs)
{
    runRepeatTimer(serviceTimer("XKeysTimer"), enabled, intervalMs);
}

void MainForm::setXKeysReaderEnabled(bool enabled)
{
    QTimer *reader = serviceTimer("XKeysReader");
    // Enabled, the reader polls every 10 ms.
    if (enabled)
        reader->start(10);
    else
        reader->stop();
}

bool MainForm::xkeysReaderEnabled() const
{
    return serviceTimer("XKeysReader")->isActive();
}

void MainForm::showFirstPresetTab()
{
    m_sceneTabs->setCurrentIndex(0);
}
