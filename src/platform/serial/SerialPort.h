#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace serial {

// Why the last open() failed, as far as the operator can act on it.
enum class OpenFailure {
    None,       // the last open succeeded
    NotFound,   // no such device
    Busy,       // another program (or another port of this one) holds the device
    NoPermission, // the device exists but this user may not open it (not in group dialout)
    Other,      // settings refused, ...: the text says which
};

// How the line paces what we send.
enum class Handshake {
    None,   // bytes leave as fast as the line takes them
    RtsCts, // the far end holds clear-to-send low to stop us; the driver keeps request-to-send
};

// One serial line as the remote panels and the display panel use it: opened by device
// path with a settings text such as "19200,N,8,1", raw bytes out, bytes in with a signal.
//
// The handshake and the request-to-send and data-terminal-ready lines are properties of the
// port object: set before open() they take effect when it opens, set on an open port at once,
// and they stay for the next open. unsentBytes() counts what was written but has not left for
// the line yet (our buffer and the driver's); drained() follows the moment that count falls
// back to 0, so a writer that holds back while the line is busy knows when to go on.
class Port : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Port() override = default;

    // Empty text on success, else why the port could not be opened.
    virtual QString open(const QString &device, const QString &settings) = 0;
    virtual OpenFailure lastOpenFailure() const { return OpenFailure::Other; }
    // New line settings for the open port, kept open; empty text on success. Lines that
    // cannot change them in place are opened again.
    virtual QString setSettings(const QString &settings) { return open(device(), settings); }
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString device() const = 0;
    // Writes the bytes unchanged; false when the port is closed or the write failed.
    virtual bool write(const QByteArray &bytes) = 0;
    // Waits up to msecs until every byte written has left the program for the line; true
    // when nothing is left. Lines without a buffer of their own have nothing to wait for.
    virtual bool waitForWritten(int /*msecs*/) { return true; }
    virtual QByteArray readAll() = 0;
    // Drops what arrived and was not read, and what was written and has not left for the line
    // (our buffer and the driver's): a device put on the line next gets none of it.
    virtual void discardPending() { readAll(); }
    // The clear-to-send line; true on lines that have none (a pseudo-terminal).
    virtual bool clearToSend() const = 0;

    // False when the open line refused it (the setting is kept for the next open).
    virtual bool setHandshake(Handshake handshake) { return handshake == Handshake::None; }
    virtual Handshake handshake() const { return Handshake::None; }
    // Under RTS/CTS the driver drops request-to-send while its buffer is full and raises it
    // again; the line is set as asked, so a panel may send once the handshake starts. A line
    // without modem signals (a pseudo-terminal) takes it as done.
    virtual bool setRequestToSend(bool /*on*/) { return true; }
    virtual bool requestToSend() const { return false; }
    // A line opens with data-terminal-ready raised until it is asked otherwise. A line
    // without modem signals takes it as done.
    virtual bool setDataTerminalReady(bool /*on*/) { return true; }
    virtual bool dataTerminalReady() const { return true; }
    // Bytes written that have not left for the line; 0 on a closed port.
    virtual qint64 unsentBytes() const { return 0; }

signals:
    void received();
    void failed(const QString &why);
    // The unsent count fell to 0 after it was above (not after a write that left at once).
    void drained();
};

struct LineSettings
{
    int baud = 9600;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
};

// Parses "19200,N,8,1"; nothing when the text is not of that form.
std::optional<LineSettings> parseSettings(const QString &settings);

// The real port, or what the installed factory makes.
std::unique_ptr<Port> makePort(QObject *parent = nullptr);

// Tests put their own ports in place of the real ones (a pseudo-terminal whose clear-to-send
// line they play); an empty factory gives the real port again.
using PortFactory = std::function<std::unique_ptr<Port>(QObject *parent)>;
void setPortFactory(PortFactory factory);
// The real port whatever factory is installed (a test port forwards to one).
std::unique_ptr<Port> makeRealPort(QObject *parent = nullptr);

} // namespace serial
