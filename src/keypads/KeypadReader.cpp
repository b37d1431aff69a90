/*
 * Drives the keypad from two Qt timers. The reader timer's ticks ask the current KeypadDevice to
 * read and decode one report, and the repeat timer's ticks go to the held function key's repeat. A
 * device-gone result turns the keypad off: the reader stops, the stored enable flag and the active
 * flag are cleared, the interface is cleaned up and one critical message is shown. The one reader
 * registers itself in a file-level pointer, which keypadReader() returns.
 */
#include "keypads/KeypadReader.h"

#include "core/ProgramState.h"
#include "core/ServiceTimers.h"
#include "core/SettingsStore.h"
#include "keypads/KeypadDevice.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

constexpr int kDeviceGone = 307;
KeypadReader *g_reader = nullptr;

} // namespace

KeypadReader::KeypadReader(QObject *parent)
    : QObject(parent), m_reader(namedTimer(this, "XKeysReader", 10)),
      m_repeat(namedTimer(this, "XKeysTimer", 0))
{
    connect(m_reader, &QTimer::timeout, this, &KeypadReader::XKeysReader_Timer);
    connect(m_repeat, &QTimer::timeout, this, [] {
        // The device is looked up on every tick, so a tick after the panel module is removed does
        // nothing.
        if (KeypadDevice *keypad = keypadDevice())
            keypad->XKeysTimer_Timer();
    });
    g_reader = this;
}

KeypadReader::~KeypadReader()
{
    // Only the registered reader clears the pointer, so destroying an older reader cannot
    // unregister a newer one.
    if (g_reader == this)
        g_reader = nullptr;
}

void KeypadReader::XKeysReader_Timer()
{
    KeypadDevice *keypad = keypadDevice();
    if (!keypad || keypad->XKeysReadReport() != kDeviceGone)
        return;
    // Stopped first: the box below lets events run, and no tick may read the gone device.
    m_reader->stop();
    settingsStore().setFlag(SettingKey::XKeysDevice, false);
    globals().XKeysActive = false;
    keypad->XKeysCleanupInterface();
    ui::message(QCoreApplication::translate("XKeys", "The X-Keys device has been disconnected!"),
                QCoreApplication::translate("XKeys", "X-Keys USB Device Error", "unplugged"),
                ui::Icon::Critical);
}

void KeypadReader::setXKeysTimer(bool enabled, int intervalMs)
{
    runRepeatTimer(m_repeat, enabled, intervalMs);
}

void KeypadReader::setXKeysReaderEnabled(bool enabled)
{
    if (enabled)
        m_reader->start(10);
    else
        m_reader->stop();
}

bool KeypadReader::xkeysReaderEnabled() const
{
    return m_reader->isActive();
}

KeypadReader *keypadReader()
{
    return g_reader;
}
