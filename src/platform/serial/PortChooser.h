#pragma once

#include <QComboBox>
#include <QList>
#include <QString>

namespace serial {

// Choosing a serial port: the remote port and the LD-1 display port share this.
//
// A setting holds the system port name ("ttyUSB0") or, for a port the system does not list (a
// pseudo-terminal, a symbolic link made by a udev rule), a device path ("/dev/pts/3"); both open
// as they stand with Port::open. Settings files of older versions hold a number 1 to 4:
// portFromSetting() turns that into the nth listed port, so an old "COM 1" becomes the first
// port of this machine.
//
//   listedPorts()         the ports of the machine, in the order the chooser lists them
//   portFromSetting(text) what a stored text names, ready for Port::open
//   PortChooser           the list control: setPort() shows a setting's port without a signal,
//                         portChosen() carries the operator's pick or typed path
//
// UI thread only.

struct PortInfo
{
    QString name;        // system port name, what a setting stores
    QString description; // the maker's description; may be empty
};

// The serial ports of this machine (ttyS*, ttyUSB*, ttyACM*): the built-in ports first, then
// the USB adapters, then the USB modems, each family by number (ttyS2 before ttyS10).
QList<PortInfo> listedPorts();

// The port a stored text names. "1" to "4" pick the nth of `listed` (empty when fewer ports
// are listed); any other text is a port name or path and is returned trimmed.
QString portFromSetting(const QString &stored, const QList<PortInfo> &listed);
QString portFromSetting(const QString &stored);

// An editable list of the listed ports, each with its description as tool tip. A typed device
// path counts once Enter is pressed or the field is left.
class PortChooser final : public QComboBox
{
    Q_OBJECT
public:
    explicit PortChooser(QWidget *parent = nullptr);

    // Lists the ports again (a USB adapter plugged in since), keeping the port shown.
    void refresh();
    // Shows the port a stored text names (see portFromSetting) without emitting portChosen; a
    // port that is not listed is added to the list as typed.
    void setPort(const QString &stored);
    // The port shown.
    QString port() const;

signals:
    // The operator picked a port or entered a path; name is what the setting should store.
    void portChosen(const QString &name);

protected:
    void showPopup() override;

private:
    void fill(const QList<PortInfo> &ports);
    void choose(const QString &name);
    QList<PortInfo> m_listed;
    QString m_last; // the port last shown or chosen, so a repeat pick is no change
};

} // namespace serial
