/*
 * Lists the machine's serial ports of three name families, turns a stored setting into a port
 * name, and drives an editable combo box for picking one. listedPorts keeps only the ports whose
 * names fit a family and sorts them by family rank, then by number. portFromSetting needs that
 * list only when the setting is a bare number. PortChooser keeps the list from its last fill in
 * m_listed and the port shown in m_last. fill rebuilds the items and shows m_last again; setPort
 * resolves a setting against m_listed; choose emits portChosen only for a new, non-empty name.
 */
#include "platform/serial/PortChooser.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QSignalBlocker>

#include <algorithm>

namespace serial {

namespace {

// The families the chooser offers, in the order it lists them.
constexpr const char *kFamilies[] = {"ttyS", "ttyUSB", "ttyACM"};
// The highest number an old setting may hold; "5" or "0" is not taken as a number here and passes
// through as text.
constexpr int kOldNumberedPorts = 4;

// Family rank and number of a port name; rank -1 for a name of no listed family.
std::pair<int, int> familyAndNumber(const QString &name)
{
    // The pattern is built once and anchored at both ends: "ttyUSB0" matches, but "ttyUSB" and
    // "/dev/ttyUSB0" do not.
    static const QRegularExpression form(QStringLiteral("^(ttyS|ttyUSB|ttyACM)(\\d+)$"));
    const QRegularExpressionMatch m = form.match(name);
    if (!m.hasMatch())
        return {-1, 0};
    // The rank is the index of the captured family in kFamilies. The pattern allows only those
    // three families, so every match finds one, and the rank is 0 to 2; "ttyACM3" gives {2, 3}.
    const auto rank =
        std::find_if(std::begin(kFamilies), std::end(kFamilies),
                     [&](const char *f) { return m.captured(1) == QLatin1String(f); }) -
        std::begin(kFamilies);
    // The number is compared as an int, not as text: ttyS2 gives {0, 2} and ttyS10 gives {0, 10},
    // so ttyS2 sorts first.
    return {int(rank), m.captured(2).toInt()};
}

} // namespace

QList<PortInfo> listedPorts()
{
    QList<PortInfo> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        if (familyAndNumber(info.portName()).first >= 0)
            ports.append({info.portName(), info.description()});
    }
    // Pairs compare by rank first and then by number, so all ttyS ports come before any ttyUSB
    // port.
    std::sort(ports.begin(), ports.end(), [](const PortInfo &a, const PortInfo &b) {
        return familyAndNumber(a.name) < familyAndNumber(b.name);
    });
    return ports;
}

QString portFromSetting(const QString &stored, const QList<PortInfo> &listed)
{
    const QString text = stored.trimmed();
    bool isNumber = false;
    // The text is trimmed first, so " 2 " counts as the number 2.
    const int n = text.toInt(&isNumber);
    if (!isNumber)
        return text;
    // With one listed port, "1" gives that port and "2" gives an empty string.
    if (n >= 1 && n <= kOldNumberedPorts)
        return n <= listed.size() ? listed[n - 1].name : QString();
    return text;
}

QString portFromSetting(const QString &stored)
{
    bool isNumber = false;
    // The parse only decides whether the system has to be asked for its ports; a port name or path
    // never asks.
    stored.trimmed().toInt(&isNumber);
    // Only an old numbered setting needs the machine's list.
    return portFromSetting(stored, isNumber ? listedPorts() : QList<PortInfo>{});
}

PortChooser::PortChooser(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    fill(listedPorts());
    // activated fires only when the operator picks an item, not when the code sets the index.
    connect(this, &QComboBox::activated, this, [this](int index) { choose(itemText(index)); });
    connect(lineEdit(), &QLineEdit::editingFinished, this,
            [this] { choose(lineEdit()->text().trimmed()); });
}

void PortChooser::fill(const QList<PortInfo> &ports)
{
    // The blocker keeps the clear, the adds and the index change from emitting the combo box's
    // signals.
    const QSignalBlocker quiet(this);
    m_listed = ports;
    const QString shown = m_last;
    clear();
    for (const PortInfo &p : ports) {
        addItem(p.name);
        setItemData(count() - 1, p.description, Qt::ToolTipRole);
    }
    // A port that is not listed, such as a typed path or an unplugged adapter, is appended so it
    // still shows.
    if (!shown.isEmpty()) {
        if (findText(shown) < 0)
            addItem(shown);
        setCurrentIndex(findText(shown));
    } else {
        // With no port set, the field is left empty instead of showing the first port, so nothing
        // looks chosen.
        setCurrentIndex(-1);
        setEditText(QString());
    }
}

void PortChooser::refresh()
{
    fill(listedPorts());
}

void PortChooser::showPopup()
{
    // The list is rebuilt before it opens, so an adapter plugged in since the last fill appears.
    refresh();
    QComboBox::showPopup();
}

void PortChooser::setPort(const QString &stored)
{
    // The setting is resolved against the list from the last fill; the system is not asked again.
    m_last = portFromSetting(stored, m_listed);
    fill(m_listed);
}

QString PortChooser::port() const
{
    return m_last;
}

void PortChooser::choose(const QString &name)
{
    // When a pick is followed by editingFinished with the same text, the second call returns here
    // and nothing is emitted twice.
    if (name.isEmpty() || name == m_last)
        return;
    m_last = name;
    // A typed name that is not listed is added with signals blocked and made the current item.
    if (findText(name) < 0) {
        const QSignalBlocker quiet(this);
        addItem(name);
        setCurrentIndex(count() - 1);
    }
    emit portChosen(name);
}

} // namespace serial
