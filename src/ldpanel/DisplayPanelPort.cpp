#include "ldpanel/DisplayPanelPort.h"

#include "ldpanel/DisplayPanel.h"

#include "platform/serial/SerialPort.h"

DisplayPanelPort::DisplayPanelPort(QObject *parent)
    : QObject(parent), m_com2(serial::makePort().release())
{
    m_com2->setObjectName(QStringLiteral("Com2"));
    m_com2->setParent(this);
    if (DisplayPanel *panel = displayPanel())
        panel->DM500AttachPort(m_com2);
}

DisplayPanelPort::~DisplayPanelPort()
{
    // The panel outlives its port in tests; the program ends the panel first.
    if (DisplayPanel *panel = displayPanel())
        panel->DM500AttachPort(nullptr);
}
