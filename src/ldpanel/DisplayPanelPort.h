#pragma once

#include <QObject>

namespace serial {
class Port;
}

// The LD-1 panel's port Com2: handed to the display panel installed when it is made and taken
// back when it ends; the panel's settings open and close it. app/ creates the one port with
// the main window, before the settings load opens it. UI thread only.
class DisplayPanelPort final : public QObject
{
    Q_OBJECT
public:
    explicit DisplayPanelPort(QObject *parent = nullptr);
    ~DisplayPanelPort() override;

    serial::Port *Com2() const { return m_com2; }

private:
    serial::Port *m_com2;   // a child of this object
};
