#include "support/PrivateSoundServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>

PrivateSoundServer::PrivateSoundServer(QString folder)
    : m_folder(std::move(folder))
{}

PrivateSoundServer::~PrivateSoundServer()
{
    stop();
}

QString PrivateSoundServer::missing()
{
    for (const char *tool : {"pulseaudio", "pactl", "parec"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("%1 is not installed (packages pulseaudio, pulseaudio-utils)")
                .arg(QString::fromLatin1(tool));
    }
    return {};
}

QString PrivateSoundServer::address() const
{
    return QStringLiteral("unix:%1/native").arg(m_folder);
}

bool PrivateSoundServer::start(int timeoutMs)
{
    // The daemon goes with the test, even one that crashed; it runs in the foreground, so the
    // process we hold is the server itself and its stop touches nobody else's.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder);
    environment.remove(QStringLiteral("PULSE_SERVER"));
    m_process.setProcessEnvironment(environment);
    m_process.start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("--daemonize=no"), QStringLiteral("--system=false"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
         QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
         QStringLiteral("-n"),
         QStringLiteral("--load=module-null-sink sink_name=%1 rate=48000").arg(sink()),
         QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=%1/native")
             .arg(m_folder)});
    if (!m_process.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (!answers()) {
        if (clock.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(50);
    }
    return true;
}

bool PrivateSoundServer::answers() const
{
    QProcess info;
    info.start(QStringLiteral("pactl"), {QStringLiteral("-s"), address(), QStringLiteral("info")});
    return info.waitForFinished(3000) && info.exitStatus() == QProcess::NormalExit &&
           info.exitCode() == 0;
}

void PrivateSoundServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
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
