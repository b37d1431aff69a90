/*
 * Starts a PulseAudio daemon confined to the given folder: its runtime files, its config and its
 * native socket all live there, and a daemon.conf pins both sample rates to the chosen one. The
 * sink is either a null sink or a float stereo pipe sink writing to sink.pipe. start then calls
 * answers, which runs pactl info against the folder's socket, every 20 ms with the event loop
 * turning, until it succeeds, the time runs out or the daemon ends.
 */
#include "support/PrivateSoundServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

PrivateSoundServer::PrivateSoundServer(QString folder, int rate, bool pipe)
    : m_folder(std::move(folder))
    , m_rate(rate)
    , m_pipe(pipe)
{}

QString PrivateSoundServer::pipePath() const
{
    return m_folder + QStringLiteral("/sink.pipe");
}

// Returns at the first tool not found on PATH, so when several are missing only one is named.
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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Pointing XDG_RUNTIME_DIR at the folder and dropping PULSE_SERVER keeps the daemon off the
    // shared server's runtime folder and address.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder);
    environment.remove(QStringLiteral("PULSE_SERVER"));
    // Its sink keeps its rate whatever rate a stream asks for: the server would move an idle
    // sink to its alternate rate.
    const QString config = m_folder + QStringLiteral("/config/pulse");
    QDir().mkpath(config);
    QFile conf(config + QStringLiteral("/daemon.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    // With rate 48000 this writes default-sample-rate = 48000 and alternate-sample-rate = 48000,
    // so there is no other rate to switch to.
    conf.write(QStringLiteral("default-sample-rate = %1\nalternate-sample-rate = %1\n")
                   .arg(m_rate)
                   .toUtf8());
    conf.close();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder + QStringLiteral("/config"));
    environment.insert(QStringLiteral("PULSE_CONFIG"), conf.fileName());
    if (!m_process.start(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("--daemonize=no"), QStringLiteral("--system=false"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
             QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
             QStringLiteral("-n"),
             m_pipe ? QStringLiteral("--load=module-pipe-sink sink_name=lumora_private "
                                     "file=%1 format=float32le channels=2 rate=%2 "
                                     "use_system_clock_for_timing=yes")
                          .arg(pipePath())
                          .arg(m_rate)
                    : QStringLiteral("--load=module-null-sink sink_name=lumora_private rate=%1")
                          .arg(m_rate),
             QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=%1/native")
                 .arg(m_folder)},
            environment))
        return false;
    QElapsedTimer clock;
    clock.start();
    // A daemon that exits early is caught by running() instead of waiting out the whole timeout.
    while (!answers()) {
        if (clock.elapsed() > timeoutMs || !m_process.running())
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

bool PrivateSoundServer::answers() const
{
    QProcess info;
    QEventLoop loop;
    QObject::connect(&info, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&info, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    info.start(QStringLiteral("pactl"), {QStringLiteral("-s"), address(), QStringLiteral("info")});
    // Returns once pactl finishes, fails to start, or 3 s pass; in the last case pactl is still
    // running and the result is false.
    loop.exec();
    return info.state() == QProcess::NotRunning && info.exitStatus() == QProcess::NormalExit &&
           info.exitCode() == 0;
}
