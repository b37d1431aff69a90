#include "platform/serial/SerialPort.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QTimer>

#include <cerrno>

#include <sys/ioctl.h>
#include <termios.h>

namespace serial {

std::optional<LineSettings> parseSettings(const QString &settings)
{
    const QStringList parts = settings.split(',');
    if (parts.size() != 4)
        return std::nullopt;
    LineSettings s;
    bool ok1 = false, ok2 = false, ok3 = false;
    s.baud = parts[0].trimmed().toInt(&ok1);
    const QString parity = parts[1].trimmed().toUpper();
    s.dataBits = parts[2].trimmed().toInt(&ok2);
    s.stopBits = parts[3].trimmed().toInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || parity.size() != 1 || !QString("NEO").contains(parity)
        || s.baud <= 0 || s.dataBits < 5 || s.dataBits > 8 || s.stopBits < 1 || s.stopBits > 2)
        return std::nullopt;
    s.parity = parity.at(0).toLatin1();
    return s;
}

namespace {

class QtPort final : public Port
{
public:
    explicit QtPort(QObject *parent) : Port(parent)
    {
        connect(&m_port, &QSerialPort::readyRead, this, &Port::received);
        connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
            // A lost device (USB adapter pulled) is reported once and the port closed, so the
            // show goes on without it.
            // A pseudo-terminal whose other end closed reads as a read error: the same loss.
            if ((e == QSerialPort::ResourceError || e == QSerialPort::ReadError)
                && m_port.isOpen()) {
                const QString why = m_port.errorString();
                m_port.close();
                m_drainPoll.stop();
                emit failed(why);
            }
        });
        // Our buffer empties in bytesWritten; the driver's queue has no event of its own and
        // is looked at while bytes are waiting (5 ms is 10 bytes at 19200 baud).
        m_drainPoll.setInterval(5);
        connect(&m_drainPoll, &QTimer::timeout, this, &QtPort::checkDrained);
        connect(&m_port, &QSerialPort::bytesWritten, this, &QtPort::checkDrained);
    }

    QString open(const QString &device, const QString &settings) override
    {
        m_failure = OpenFailure::Other;
        const auto line = parseSettings(settings);
        if (!line)
            return QStringLiteral("Bad port settings \"%1\"").arg(settings);
        if (m_port.isOpen())
            m_port.close();
        m_port.setPortName(device);
        // Given to the closed port, the line settings and the handshake are the first the
        // device gets: no moment at another rate or without the handshake.
        apply(*line);
        if (!m_port.open(QIODevice::ReadWrite)) {
            m_failure = failureOf(m_port.error(), m_port.portName());
            return m_port.errorString();
        }
        m_failure = OpenFailure::None;
        applyRequestToSend();
        applyDataTerminalReady();
        return {};
    }

    OpenFailure lastOpenFailure() const override { return m_failure; }

    QString setSettings(const QString &settings) override
    {
        const auto line = parseSettings(settings);
        if (!line)
            return QStringLiteral("Bad port settings \"%1\"").arg(settings);
        if (!m_port.isOpen())
            return QStringLiteral("The port is not open");
        apply(*line);
        return {};
    }

    void close() override
    {
        m_drainPoll.stop();
        if (m_port.isOpen())
            m_port.close();
    }
    bool isOpen() const override { return m_port.isOpen(); }
    QString device() const override { return m_port.portName(); }

    bool write(const QByteArray &bytes) override
    {
        if (!m_port.isOpen())
            return false;
        if (m_port.write(bytes) != bytes.size())
            return false;
        m_port.flush();
        if (!m_drainPoll.isActive() && unsentBytes() > 0)
            m_drainPoll.start();
        return true;
    }

    bool waitForWritten(int msecs) override
    {
        QElapsedTimer clock;
        clock.start();
        while (m_port.isOpen() && m_port.bytesToWrite() > 0) {
            const qint64 left = msecs - clock.elapsed();
            if (left <= 0 || !m_port.waitForBytesWritten(int(left)))
                break;
        }
        return m_port.bytesToWrite() == 0;
    }

    QByteArray readAll() override { return m_port.readAll(); }

    void discardPending() override
    {
        if (m_port.isOpen() && !m_port.clear(QSerialPort::AllDirections))
            m_port.clearError();
    }

    bool clearToSend() const override
    {
        if (!m_port.isOpen())
            return false;
        const QSerialPort::PinoutSignals pins = m_port.pinoutSignals();
        // A line without modem signals (a pseudo-terminal) cannot report the line: take it as
        // ready rather than as a panel that never answers.
        if (m_port.error() == QSerialPort::UnsupportedOperationError) {
            m_port.clearError();
            return true;
        }
        return pins.testFlag(QSerialPort::ClearToSendSignal);
    }

    bool setHandshake(Handshake handshake) override
    {
        m_handshake = handshake;
        if (!m_port.isOpen())
            return true;
        if (m_port.setFlowControl(flowOf(handshake)))
            return applyRequestToSend();
        m_port.clearError();
        return false;
    }
    Handshake handshake() const override { return m_handshake; }

    bool setRequestToSend(bool on) override
    {
        m_requestToSend = on;
        return applyRequestToSend();
    }
    bool requestToSend() const override { return m_requestToSend; }

    bool setDataTerminalReady(bool on) override
    {
        m_dataTerminalReady = on;
        return applyDataTerminalReady();
    }
    bool dataTerminalReady() const override { return m_dataTerminalReady; }

    qint64 unsentBytes() const override
    {
        if (!m_port.isOpen())
            return 0;
        int queued = 0;
        // The driver's output queue; a line that cannot tell (a pseudo-terminal) holds none.
        if (::ioctl(int(m_port.handle()), TIOCOUTQ, &queued) != 0 || queued < 0)
            queued = 0;
        return m_port.bytesToWrite() + queued;
    }

private:
    void checkDrained()
    {
        if (!m_drainPoll.isActive() || unsentBytes() > 0)
            return;
        m_drainPoll.stop();
        emit drained();
    }

    bool applyRequestToSend()
    {
        if (!m_port.isOpen())
            return true;
        // Qt refuses to touch the line under RTS/CTS, yet the driver only drops and raises it
        // around a full buffer: a line that was down (the LR-2 runs with it down) stays down
        // and the panel never sends. The driver's own call sets it.
        if (m_handshake == Handshake::RtsCts)
            return setModemLine(TIOCM_RTS, m_requestToSend);
        return setOrAbsent(m_port.setRequestToSend(m_requestToSend));
    }

    bool applyDataTerminalReady()
    {
        if (!m_port.isOpen())
            return true;
        return setOrAbsent(m_port.setDataTerminalReady(m_dataTerminalReady));
    }

    // A line without modem signals has none to set: that is no failure.
    bool setOrAbsent(bool set)
    {
        if (set)
            return true;
        const bool none = m_port.error() == QSerialPort::UnsupportedOperationError;
        m_port.clearError();
        return none;
    }

    bool setModemLine(int line, bool on)
    {
        int bits = line;
        if (::ioctl(int(m_port.handle()), on ? TIOCMBIS : TIOCMBIC, &bits) == 0)
            return true;
        return errno == ENOTTY || errno == EINVAL;
    }

    static QSerialPort::FlowControl flowOf(Handshake handshake)
    {
        return handshake == Handshake::RtsCts ? QSerialPort::HardwareControl
                                              : QSerialPort::NoFlowControl;
    }

    void apply(const LineSettings &line)
    {
        m_port.setBaudRate(line.baud);
        m_port.setDataBits(QSerialPort::DataBits(line.dataBits));
        m_port.setParity(line.parity == 'E'   ? QSerialPort::EvenParity
                         : line.parity == 'O' ? QSerialPort::OddParity
                                              : QSerialPort::NoParity);
        m_port.setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
        if (!m_port.setFlowControl(flowOf(m_handshake)))
            m_port.clearError();
    }

    static OpenFailure failureOf(QSerialPort::SerialPortError e, const QString &device)
    {
        if (e == QSerialPort::DeviceNotFoundError)
            return OpenFailure::NotFound;
        // Qt reports a port locked or held exclusively by another program as a permission
        // error, the same as a device we may not open at all: only the first is "in use".
        if (e == QSerialPort::PermissionError) {
            const QFileInfo node(device.startsWith(QLatin1Char('/'))
                                     ? device
                                     : QStringLiteral("/dev/") + device);
            return node.isReadable() && node.isWritable() ? OpenFailure::Busy
                                                          : OpenFailure::NoPermission;
        }
        return OpenFailure::Other;
    }

    mutable QSerialPort m_port;
    OpenFailure m_failure = OpenFailure::None;
    Handshake m_handshake = Handshake::None;
    bool m_requestToSend = false;
    bool m_dataTerminalReady = true;
    QTimer m_drainPoll;
};

PortFactory &portFactory()
{
    static PortFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<Port> makeRealPort(QObject *parent)
{
    return std::make_unique<QtPort>(parent);
}

std::unique_ptr<Port> makePort(QObject *parent)
{
    if (const PortFactory &factory = portFactory())
        return factory(parent);
    return makeRealPort(parent);
}

void setPortFactory(PortFactory factory)
{
    portFactory() = std::move(factory);
}

} // namespace serial
