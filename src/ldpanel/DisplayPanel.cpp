#include "ldpanel/DisplayPanel.h"

#include "ldpanel/Ld1Page.h"
#include "ldpanel/xkeys/KeypadReader.h"
#include "ldpanel/xkeys/XKeysPage.h"

#include "audio/LMAEngine.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/SettingsStore.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

std::unique_ptr<DisplayPanel> g_panel;

bool isStick(long productId)
{
    return productId == 625 || productId == 693;
}

bool isProfessional(long productId)
{
    return productId == 657 || productId == 679;
}

} // namespace

DisplayPanel::DisplayPanel(std::unique_ptr<hid::Device> device)
    : m_device(std::move(device)), m_actions(m_keypad), m_keypad(*m_device, m_actions),
      m_playTimer(std::make_unique<QTimer>()), m_following(std::make_unique<QObject>())
{
    m_actions.setPanelKeys(&m_functionKeys);
    m_playTimer->setInterval(1000);
    QObject::connect(m_playTimer.get(), &QTimer::timeout, [this] { m_ld1.DM500PlayTimerTick(); });
    ld1::followShowEvents(m_following.get(), m_ld1);
}

DisplayPanel::~DisplayPanel() = default;

void DisplayPanel::XKeysFindDevice()
{
    m_keypad.XKeysFindDevice();
    globals().XKeysProductID = m_keypad.XKeysProductID;
    if (m_keypad.XKeysProductID != 0)
        showXKeysDeviceInfo(xkeys::Keypad::deviceInfoText(m_keypad.XKeysProductID));
}

int DisplayPanel::openKeypad()
{
    const long model = m_keypad.XKeysProductID;
    m_keypad.stickLedsOn = settingsStore().flag(SettingKey::XKeysStickLeds);
    m_lastOpen = m_keypad.XKeysOpenDevice();
    if (m_lastOpen == hid::kOk) {
        if (KeypadReader *reader = keypadReader())
            reader->setXKeysReaderEnabled(true);
        enableXKeysModelControls(isProfessional(model), isStick(model));
    }
    return m_lastOpen;
}

int DisplayPanel::XKeysOpenDevice()
{
    const int result = openKeypad();
    if (result == hid::kNoPermission)
        AddDebugMessage(permissionText(), true);
    return result;
}

QString DisplayPanel::permissionText() const
{
    if (m_lastOpen != hid::kNoPermission)
        return {};
    return QCoreApplication::translate("XKeys",
                                       "No permission for %1: install "
                                       "packaging/udev/70-lumora-keypads.rules (see README) and "
                                       "plug the keypad in again.")
        .arg(m_device->lastPath());
}

int DisplayPanel::XKeysReadReport()
{
    return m_keypad.readOnce();
}

void DisplayPanel::XKeysCleanupInterface()
{
    m_device->cleanupInterface(m_keypad.XKeysHandle);
}

void DisplayPanel::XKeysUpdatePlayLeds(int channel, long flashPhase)
{
    m_keypad.XKeysUpdatePlayLeds(channel, LMA__Channel_IsPlaying(channel));
    if (channel == kChannelCount - 1)
        m_keypad.sendStickPlayLights(int(flashPhase));
}

void DisplayPanel::XKeysLightsOff()
{
    m_keypad.XKeysLightsOff();
}

void DisplayPanel::XKeysCloseDevice()
{
    m_keypad.XKeysCloseDevice();
}

// ---- The LD-1 panel.

void DisplayPanel::DM500AttachPort(serial::Port *port)
{
    if (!port)
        m_playTimer->stop();
    m_ld1.setPort(port);
}

void DisplayPanel::DM500OpenPort()
{
    m_ld1.DM500OpenPort();
    // Only an open panel wakes the program each second.
    if (m_ld1.output().isOpen())
        m_playTimer->start();
}

void DisplayPanel::DM500ClosePort()
{
    m_playTimer->stop();
    m_ld1.DM500ClosePort();
}

void DisplayPanel::DM500InitDisplayMode()
{
    m_ld1.DM500InitDisplayMode();
}

void DisplayPanel::DM500ShowStartBanner()
{
    m_ld1.DM500ShowStartBanner();
}

void DisplayPanel::DM500DrawMainScreen()
{
    m_ld1.DM500DrawMainScreen();
}

void DisplayPanel::DM500UpdateChannelFlags(const QString &text, int oneBased, int lastBarLength)
{
    m_ld1.DM500UpdateChannelFlags(text, oneBased, lastBarLength);
}

void DisplayPanel::DM500WriteChannelTime(const QString &text, int oneBased)
{
    m_ld1.DM500WriteChannelTime(text, oneBased);
}

int DisplayPanel::DM500HoursWidth() const
{
    return m_ld1.DM500HoursWidth();
}

void DisplayPanel::DM500FollowSelectedChannel(int oneBased, bool onlyIfHidden)
{
    m_ld1.DM500FollowSelectedChannel(oneBased, onlyIfHidden);
}

void DisplayPanel::DM500HighlightChannel(int oneBased)
{
    m_ld1.DM500HighlightChannel(oneBased);
}

void DisplayPanel::DM500DrawSelectionCursor()
{
    m_ld1.DM500DrawSelectionCursor();
}

void DisplayPanel::DM500DrawPlayStates()
{
    m_ld1.DM500DrawPlayStates();
}

void DisplayPanel::DM500DrawChannelModes(int oneBased, int field)
{
    m_ld1.DM500DrawChannelModes(oneBased, field);
}

int DisplayPanel::DM500LastBarLength(int oneBased) const
{
    return oneBased >= 1 && oneBased <= kChannelCount
               ? m_ld1.DM500LastBarLength[std::size_t(oneBased)]
               : 0;
}

void DisplayPanel::DM500ShowSoundSelection(int channel, bool full)
{
    m_ld1.DM500ShowSoundSelection(channel, full);
}

void DisplayPanel::DM500DrawChannelOptionsPage1(int oneBased, bool full)
{
    m_ld1.DM500DrawChannelOptionsPage1(oneBased, full);
}

void DisplayPanel::DM500DrawChannelOptionsPage2(int oneBased, bool full)
{
    m_ld1.DM500DrawChannelOptionsPage2(oneBased, full);
}

void DisplayPanel::DM500DrawChannelOptionValues(int oneBased, int line)
{
    m_ld1.DM500DrawChannelOptionValues(oneBased, line);
}

void DisplayPanel::DM500DrawOptionsVolumePan(int oneBased, int line)
{
    m_ld1.DM500DrawOptionsVolumePan(oneBased, line);
}

DisplayPanel *installDisplayPanel(std::unique_ptr<hid::Device> device)
{
    if (!device) {
        seams().install(static_cast<DisplayPanelSeam *>(nullptr));
        g_panel.reset();
        return nullptr;
    }
    seams().install(static_cast<DisplayPanelSeam *>(nullptr));
    g_panel = std::make_unique<DisplayPanel>(std::move(device));
    seams().install(g_panel.get());
    addOptionsPages(QStringLiteral("XKeys"), buildXKeysPage);
    addLd1Page();
    return g_panel.get();
}

void installDisplayPanel()
{
    installDisplayPanel(hid::makeSystemDevice());
}

DisplayPanel *displayPanel()
{
    return g_panel.get();
}
