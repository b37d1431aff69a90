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
    Other,      // settings refused, no permission, ...: the text says which
};

// One serial line as the remote panels and the display panel use it: opened by device
// path with a settings text such as "19200,N,8,1", raw bytes out, bytes in with a signal.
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
    // The clear-to-send line; true on lines that have none (a pseudo-terminal).
    virtual bool clearToSend() const = 0;

signals:
    void received();
    void failed(const QString &why);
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
