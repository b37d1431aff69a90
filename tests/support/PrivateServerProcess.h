#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The process of a server a test runs for itself: it goes with the test, even one that crashed,
// and is stopped, paused and resumed by its own id only, never by name.
class PrivateServerProcess
{
public:
    ~PrivateServerProcess();

    // Started in the foreground: the process held is the server itself.
    bool start(const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // It ended by a signal it did not handle (or was killed), after its last start.
    bool crashed() const
    {
        return !running() && m_process.exitStatus() == QProcess::CrashExit;
    }
    // As `kill` does it (SIGTERM), the event loop running while the server shuts down.
    void stop();
    // The server stops answering but keeps its socket and its clients, as a wedged one does.
    void pause();
    void resume();

private:
    QProcess m_process;
};
