#pragma once

#include "support/PrivateServerProcess.h"

#include <QString>

// A JACK dummy server of the test's own, under a name of its own: the shared server the other
// cases use stays up. Started, stopped, killed and started again as an operator's would be.
class PrivateJackServer
{
public:
    explicit PrivateJackServer(QString name);
    ~PrivateJackServer();

    // Why no private server can run here (jackd missing); empty when it can.
    static QString missing();

    bool start();
    // Starts it and waits until it answers: empty then, else why it does not (the process
    // is stopped again). A machine holds few JACK servers at once (JACK's registry has eight
    // places), so a test whose own server cannot be had says why rather than fail.
    QString startedOrWhyNot();
    // As `kill` does it: the server shuts down at once, its clients cut off.
    void stop();
    // The server stops answering but keeps its socket, as a wedged one does.
    void pause() { m_process.pause(); }
    void resume() { m_process.resume(); }

private:
    bool answers() const;

    QString m_name;
    PrivateServerProcess m_process;
};
