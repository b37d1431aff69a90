/*
 * Routes every close of the main window and every desktop logout request through one sequence:
 * ask, end the engine, then unload. eventFilter catches the window's Close event and sessionEnding
 * answers the session manager; both reach Form_QueryUnload, which asks confirmQuit and, on
 * consent, runs endEngine, and Form_Unload then closes ports, devices and the other windows.
 * m_unloading makes any later request agree without asking again. m_unloaded lets the window's own
 * close go through once Form_Unload is done.
 */
#include "AppShutdown.h"

#include "audio/ChannelClock.h"
#include "audio/DSPEffects.h"
#include "audio/LMAEngine.h"
#include "audio/Locate.h"
#include "audio/Offsets.h"
#include "core/Diagnostics.h"
#include "core/Options.h"
#include "core/SettingsStore.h"
#include "core/SmallWindows.h"
#include "core/seams/DisplayPanelSeam.h"
#include "core/seams/MediaToolsSeam.h"
#include "core/seams/TriggersSeam.h"
#include "core/seams/ViewsSeam.h"
#include "keypads/KeypadReader.h"
#include "mainwindow/MainForm.h"
#include "panels/RemotePort.h"
#include "presets/InitPlaylist.h"
#include "presets/SceneMemory.h"
#include "triggers/GpioService.h"
#include "triggers/Midi.h"
#include "triggers/MidiDispatch.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QSessionManager>

namespace {

bool keypadReading()
{
    const KeypadReader *keypads = keypadReader();
    return keypads && keypads->xkeysReaderEnabled();
}

void stopPolling()
{
    if (GpioService *gpio = gpioService())
        gpio->setGPITimerEnabled(false);
}

// The play positions and the buttons' flash stop with the windows' timers.
void stopClock()
{
    if (ChannelClock *clock = channelClock())
        clock->stop();
}

} // namespace

AppShutdown::AppShutdown(MainForm &window) : QObject(&window), m_window(window)
{
    window.installEventFilter(this);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Returning false here cancels the logout; the session is released in either case.
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &session) {
            if (!sessionEnding(session.allowsInteraction()))
                session.cancel();
            session.release();
        });
    }
}

bool AppShutdown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window || event->type() != QEvent::Close)
        return false;
    if (m_unloading) {
        // Agreed already (a desktop logout) or being agreed: one question, one shut-down.
        if (m_unloaded)
            return false;
        // While the close is asked or agreed but Form_Unload has not finished, further closes are
        // swallowed so no second question opens.
        event->ignore();
        return true;
    }
    bool cancel = false;
    Form_QueryUnload(cancel, 0);
    if (cancel) {
        event->ignore();
        return true;
    }
    Form_Unload();
    // The window closes as any window does.
    return false;
}

void AppShutdown::Form_QueryUnload(bool &Cancel, int /*UnloadMode*/)
{
    // Set before the question, so a close arriving while confirmQuit waits is swallowed in
    // eventFilter.
    m_unloading = true;
    if (!m_window.confirmQuit()) {
        // Reset on refusal so the next close asks again.
        m_unloading = false;
        Cancel = true;
        return;
    }
    endEngine();
}

void AppShutdown::endEngine()
{
    // Set here too because sessionEnding calls endEngine without Form_QueryUnload when it may not
    // ask.
    m_unloading = true;
    m_window.setCursor(Qt::WaitCursor);
    // Checked before stopInputs, which turns the reader off and would make keypadReading false.
    if (keypadReading())
        seams().displayPanel().XKeysLightsOff();
    m_window.Before_Unload_Finals();
    stopInputs();
    seams().mediaTools().releaseCdDrive();
    LMA__Shutdown();
    seams().triggers().GPIOAllOutputsIdle();
}

bool AppShutdown::sessionEnding(bool canAsk)
{
    // A request during or after an agreed close agrees without asking, and the logout goes on.
    if (m_unloading)
        return true;
    if (canAsk) {
        bool cancel = false;
        Form_QueryUnload(cancel, 0);
        if (cancel)
            return false;
    } else {
        // Not allowed to ask: the desktop ends the program anyway, so it ends in order.
        endEngine();
    }
    Form_Unload();
    // The close comes back through eventFilter, where m_unloaded is now true, so the window
    // closes.
    m_window.close();
    return true;
}

void AppShutdown::stopInputs()
{
    // Recorded before the reader is turned off below, so Form_Unload still knows to close the
    // keypad device.
    m_keypadOpen = keypadReading();
    m_window.stopDisplayTimers();
    stopClock();
    stopPolling();
    if (KeypadReader *keypads = keypadReader()) {
        keypads->setXKeysReaderEnabled(false);
        keypads->setXKeysTimer(false, 0);
    }
    seams().triggers().stopMTCWatchdog();
    if (MidiDispatch *midi = midiDispatch())
        midi->stop();
    midiDevices().MIDI_In_Stop();
    // The remote port stays open for the goodbye, but what it receives reaches nobody.
    if (RemotePort *port = remotePortService())
        port->stopInput();
    // Clicks and keys on the window wait for nothing now.
    m_window.setEnabled(false);
}

void AppShutdown::Form_Unload()
{
    m_window.setCursor(Qt::WaitCursor);
    m_window.storeLogPrintLayout();
    seams().triggers().stopMTCWatchdog();
    stopPolling();
    m_window.stopDisplayTimers();
    stopClock();

    RemotePort *port = remotePortService();
    // The goodbye is sent before the display panel's banner and before the port closes.
    if (port)
        port->sayGoodbyeToPanel();
    if (settingsStore().flag(SettingKey::DM500Enabled)) {
        seams().displayPanel().DM500ShowStartBanner();
        seams().displayPanel().DM500ClosePort();
    }
    if (port)
        port->closePort();
    midiDevices().MIDI_In_Stop();
    midiDevices().MIDI_Out_Stop();
    Clear_Scene_Memory();
    // The device is closed if the reader ran when the inputs were cut or runs now.
    if (m_keypadOpen || keypadReading()) {
        if (KeypadReader *keypads = keypadReader())
            keypads->setXKeysReaderEnabled(false);
        seams().displayPanel().XKeysCloseDevice();
    }
    unloadOtherWindows();
    m_window.unsetCursor();
    // From now on eventFilter lets every close of the window through.
    m_unloaded = true;
}

void AppShutdown::unloadOtherWindows()
{
    ViewsSeam &views = seams().views();
    MediaToolsSeam &tools = seams().mediaTools();
    views.unloadTouchScreen();
    unloadWelcome();
    tools.unloadFileRename();
    tools.unloadFtp();
    // Unloaded, not closed: only the operator's close saves the settings.
    unloadOptions();
    unloadInitPlaylist();
    views.unloadBlackScreen();
    unloadUserMessage();
    unloadOffsets();
    unloadDSPEffects();
    seams().triggers().unloadMTCCues();
    views.unloadTextReader();
    unloadSystemWindow();
    tools.unloadTools();
    unloadLocate();
    views.unloadOverview();
    m_window.unsetCursor();
}
