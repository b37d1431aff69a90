#include "support/PrivateJackServer.h"

#include "platform/jack/ClientGate.h"

#include <QStandardPaths>
#include <QTest>

#include <jack/jack.h>

PrivateJackServer::PrivateJackServer(QString name)
    : m_name(std::move(name))
{
}

PrivateJackServer::~PrivateJackServer()
{
    stop();
}

QString PrivateJackServer::missing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty())
        return QStringLiteral("jackd is not installed (package jackd2)");
    return {};
}

bool PrivateJackServer::start()
{
    return m_process.start(QStringLiteral("jackd"),
                           {QStringLiteral("-n"), m_name, QStringLiteral("--no-realtime"),
                            QStringLiteral("-d"), QStringLiteral("dummy"), QStringLiteral("-r"),
                            QStringLiteral("48000"), QStringLiteral("-p"), QStringLiteral("256")});
}

QString PrivateJackServer::startedOrWhyNot()
{
    if (!start())
        return QStringLiteral("jackd -n %1 could not be started").arg(m_name);
    if (QTest::qWaitFor([this] { return answers() || !m_process.running(); }, 10000) &&
        answers())
        return {};
    const bool ended = !m_process.running();
    stop();
    return ended ? QStringLiteral("jackd -n %1 ended at its start (JACK's registry holds eight "
                                  "servers at most: the machine may have them all)")
                       .arg(m_name)
                 : QStringLiteral("jackd -n %1 did not answer within 10 s").arg(m_name);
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
    // Stopped whether it answered in time or not.
    static_cast<void>(
        QTest::qWaitFor([this] { return answers() || !m_process.running(); }, 10000));
    m_process.stop();
}

bool PrivateJackServer::answers() const
{
    // The program's closes of a client of the server stopped may still be under way.
    jackclient::Opening opening;
    jack_status_t status{};
    jack_client_t *client =
        jackclient::openUnseen("lumora-place", &status, m_name.toUtf8().constData());
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}
