/*
 * Puts the X-keys keypad behind the display panel seam's calls. It wraps an HID device and the
 * keypad that reads and lights it, and registers itself as the one instance keypadDevice()
 * returns. Finding a device publishes its product ID to the globals. Opening reads the Stick light
 * setting first and, on success, enables the key reader and the controls for the model found. A
 * failed open for lack of permission leaves its path for permissionText().
 */
#include "keypads/KeypadDevice.h"

#include "keypads/KeypadReader.h"
#include "keypads/XKeysPage.h"

#include "audio/LMAEngine.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/SettingsStore.h"

#include <QCoreApplication>

namespace {

// Set by the newest device constructed. A destructor clears it only when it still names itself, so
// an older device going leaves a newer one in place.
KeypadDevice *g_device = nullptr;

bool isStick(long productId)
{
    return productId == 625 || productId == 693;
}

bool isProfessional(long productId)
{
    return productId == 657 || productId == 679;
}

} // namespace

KeypadDevice::KeypadDevice(std::unique_ptr<hid::Device> device)
    : m_device(std::move(device)), m_actions(m_keypad), m_keypad(*m_device, m_actions)
{
    g_device = this;
}

KeypadDevice::~KeypadDevice()
{
    if (g_device == this)
        g_device = nullptr;
}

void KeypadDevice::XKeysFindDevice()
{
    m_keypad.XKeysFindDevice();
    globals().XKeysProductID = m_keypad.XKeysProductID;
    if (m_keypad.XKeysProductID != 0)
        showXKeysDeviceInfo(xkeys::Keypad::deviceInfoText(m_keypad.XKeysProductID));
}

int KeypadDevice::openKeypad()
{
    const long model = m_keypad.XKeysProductID;
    m_keypad.stickLedsOn = settingsStore().flag(SettingKey::XKeysStickLeds);
    // Kept so permissionText() can tell a permission failure after this call returns.
    m_lastOpen = m_keypad.XKeysOpenDevice();
    if (m_lastOpen == hid::kOk) {
        if (KeypadReader *reader = keypadReader())
            reader->setXKeysReaderEnabled(true);
        enableXKeysModelControls(isProfessional(model), isStick(model));
    }
    return m_lastOpen;
}

int KeypadDevice::XKeysOpenDevice()
{
    const int result = openKeypad();
    if (result == hid::kNoPermission)
        AddDebugMessage(permissionText(), true);
    return result;
}

QString KeypadDevice::permissionText() const
{
    // Empty unless the last open failed for lack of permission.
    if (m_lastOpen != hid::kNoPermission)
        return {};
    return QCoreApplication::translate("XKeys",
                                       "No permission for %1: install "
                                       "packaging/udev/70-lumora-keypads.rules (see README) and "
                                       "plug the keypad in again.")
        .arg(m_device->lastPath());
}

int KeypadDevice::XKeysReadReport()
{
    return m_keypad.readOnce();
}

void KeypadDevice::XKeysCleanupInterface()
{
    m_device->cleanupInterface(m_keypad.XKeysHandle);
}

void KeypadDevice::XKeysUpdatePlayLeds(int channel, long flashPhase)
{
    m_keypad.XKeysUpdatePlayLeds(channel, LMA__Channel_IsPlaying(channel));
    // Each channel's play light is set first; the Stick's flashing lights are sent once per pass,
    // after the last channel.
    if (channel == kChannelCount - 1)
        m_keypad.sendStickPlayLights(int(flashPhase));
}

void KeypadDevice::XKeysLightsOff()
{
    m_keypad.XKeysLightsOff();
}

void KeypadDevice::XKeysCloseDevice()
{
    m_keypad.XKeysCloseDevice();
}

KeypadDevice *keypadDevice()
{
    return g_device;
}
