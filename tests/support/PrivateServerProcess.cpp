/*
 * Runs one server process for a test. start sets a parent-death SIGTERM, drops the server's output
 * and forwards its errors. stop asks with SIGTERM, keeps the event loop turning for up to 5 s,
 * then kills and waits up to 2 s. pause and resume signal only the held process id.
 */
#include "support/PrivateServerProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>

PrivateServerProcess::~PrivateServerProcess()
{
    stop();
}

bool PrivateServerProcess::start(const QString &program, const QStringList &arguments,
                                 const QProcessEnvironment &environment)
{
    // A machine runs only a few servers of a kind: the server dies with the test.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setProcessEnvironment(environment);
    m_process.start(program, arguments);
    return m_process.waitForStarted(5000);
}

void PrivateServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A process held by SIGSTOP only acts on SIGTERM once it is continued, so without this a
    // paused server would sit out the full 5 s and then be killed.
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

void PrivateServerProcess::pause()
{
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), SIGSTOP);
}

void PrivateServerProcess::resume()
{
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), SIGCONT);
}
