#include "support/PrivateJackServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

#include <jack/jack.h>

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
    return m_process.start(QStringLiteral("jackd"),
                           {QStringLiteral("-n"), m_name, QStringLiteral("--no-realtime"),
                            QStringLiteral("-d"), QStringLiteral("dummy"), QStringLiteral("-r"),
                            QStringLiteral("48000"), QStringLiteral("-p"), QStringLiteral("256")});
}

void PrivateJackServer::stop()
{
    if (!m_process.running())
        return;
    m_process.stop();
    // A jackd that died on its way down (SIGPIPE from a client that went while it was paused)
    // keeps its place among the machine's few servers for good. Started once more under its
    // name, with no client, it gives the place back as it stops.
    if (!m_process.crashed() || !start())
        return;
    QElapsedTimer clock;
    clock.start();
    while (!answers() && m_process.running() && clock.elapsed() < 10000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    m_process.stop();
}

bool PrivateJackServer::answers() const
{
    jack_status_t status{};
    jack_client_t *client =
        jack_client_open("lumora-place", JackOptions(JackNoStartServer | JackServerName), &status,
                         m_name.toUtf8().constData());
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}
