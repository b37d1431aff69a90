#pragma once

#include <QProcess>
#include <QString>

// A JACK dummy server of the test's own, under a name of its own: the shared server the other
// cases use stays up. Started, stopped, killed and started again as an operator's would be.
class PrivateJackServer
{
public:
    explicit PrivateJackServer(QString name);
    ~PrivateJackServer();

    // Whether jackd is on this machine at all.
    static bool installed();

    bool start();
    // As `kill` does it: the server shuts down at once, its clients cut off.
    void stop();
    // The server stops answering but keeps its socket, as a wedged one does.
    void pause();
    void resume();

private:
    QString m_name;
    QProcess m_process;
};
