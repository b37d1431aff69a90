/*
 * Builds the display panel object that joins the X-keys keypad reader to the LD-1 panel driver,
 * and installs it as the program's DisplayPanelSeam. The constructor points the keypad's actions
 * at the panel's function keys, makes the LD-1 follow show events, and prepares a one-second timer
 * that ticks the LD-1 play display. The port calls start and stop that timer according to whether
 * the port is open. installDisplayPanel keeps the one instance in a file-level pointer and
 * registers the keypad and LD-1 option pages.
 */
#include "ldpanel/DisplayPanel.h"

#include "ldpanel/Ld1Page.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "keypads/XKeysPage.h"

#include <QTimer>

namespace {

// Owns the installed panel; displayPanel() returns this pointer and installDisplayPanel replaces
// it.
std::unique_ptr<DisplayPanel> g_panel;

} // namespace

DisplayPanel::DisplayPanel(std::unique_ptr<hid::Device> device)
    : m_keypads(std::move(device)), m_playTimer(std::make_unique<QTimer>()),
      m_following(std::make_unique<QObject>())
{
    m_keypads.actions().setPanelKeys(&m_functionKeys);
    m_playTimer->setInterval(1000);
    QObject::connect(m_playTimer.get(), &QTimer::timeout, [this] { m_ld1.DM500PlayTimerTick(); });
    ld1::followShowEvents(m_following.get(), m_ld1);
}

DisplayPanel::~DisplayPanel()
{
    // The actions were given the address of m_functionKeys; clearing it here leaves them no
    // pointer to a member of a destroyed panel.
    m_keypads.actions().setPanelKeys(nullptr);
}

// ---- The LD-1 panel.

void DisplayPanel::DM500AttachPort(serial::Port *port)
{
    // Taking the port away stops the tick, so it no longer runs against a panel with no port.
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

int DisplayPanel::DM500HoursWidth() const
{
    return m_ld1.DM500HoursWidth();
}

DisplayPanel *installDisplayPanel(std::unique_ptr<hid::Device> device)
{
    if (!device) {
        seams().install(static_cast<DisplayPanelSeam *>(nullptr));
        g_panel.reset();
        return nullptr;
    }
    // The seam goes back to its default before the assignment destroys any previous panel, so seam
    // callers never reach a panel that is being replaced.
    seams().install(static_cast<DisplayPanelSeam *>(nullptr));
    g_panel = std::make_unique<DisplayPanel>(std::move(device));
    seams().install(g_panel.get());
    // The option page builders are added only with a real panel; the nullptr path above registers
    // none.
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
