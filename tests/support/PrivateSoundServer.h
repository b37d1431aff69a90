#pragma once

#include <QProcess>
#include <QString>

// A PulseAudio daemon of the test's own with one null sink, in a runtime folder of its own and
// answering at an address of its own: the shared server the other cases use stays up. Started,
// stopped and started again as an operator's would be.
class PrivateSoundServer
{
public:
    // `folder` holds its runtime files and its socket; it must outlive the server.
    explicit PrivateSoundServer(QString folder);
    ~PrivateSoundServer();

    // Why no private server can run here (pulseaudio, pactl or parec missing); empty when it can.
    static QString missing();

    // Started and answering within `timeoutMs`.
    bool start(int timeoutMs = 10000);
    // As `kill` does it (SIGTERM): the server shuts down at once, its clients cut off.
    void stop();
    bool answers() const;

    // For PULSE_SERVER, pactl/parec's -s.
    QString address() const;
    QString sink() const { return QStringLiteral("lumora_private"); }

private:
    QString m_folder;
    QProcess m_process;
};
