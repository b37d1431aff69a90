#include "support/PrivateJackServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>

PrivateJackServer::PrivateJackServer(QString name)
    : m_name(std::move(name))
{
}

PrivateJackServer::~PrivateJackServer()
{
    stop();
}

bool PrivateJackServer::installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty();
}

bool PrivateJackServer::start()
{
    // The server goes with the test, even one that crashed: a machine runs only a few.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(QStringLiteral("jackd"),
                    {QStringLiteral("-n"), m_name, QStringLiteral("--no-realtime"),
                     QStringLiteral("-d"), QStringLiteral("dummy"), QStringLiteral("-r"),
                     QStringLiteral("48000"), QStringLiteral("-p"), QStringLiteral("256")});
    return m_process.waitForStarted(5000);
}

void PrivateJackServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    resume();
    m_process.terminate();
    QElapsedTimer clock;
    clock.start();
    while (m_process.state() != QProcess::NotRunning && clock.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void PrivateJackServer::pause()
{
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), SIGSTOP);
}

void PrivateJackServer::resume()
{
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), SIGCONT);
}
