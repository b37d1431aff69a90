#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>

// A readable form of bytes: ESC named, other bytes outside printable ASCII as <n>.
QString describeBytes(const QByteArray &bytes);

// The panel's end of a serial line: the master of a pseudo-terminal in raw mode, whose slave
// the program opens as its remote port. The panel simulators read and answer through it.
class PtyLine final : public QObject
{
    Q_OBJECT
public:
    PtyLine();
    ~PtyLine() override;
    bool ok() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    // Writes all bytes, waiting for room while the program has not read yet.
    void sendBytes(const QByteArray &bytes);
    // The panel is unplugged: the far end closes.
    void closeMaster();
    // Reads what has arrived so far (the event loop does it too).
    void readAvailable();
    // Listens again after the program closed its end (it may open it again).
    void listen();

signals:
    void received(const QByteArray &bytes);
    void failed(const QString &why);

private:
    int m_master = -1;
    QString m_slavePath;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
