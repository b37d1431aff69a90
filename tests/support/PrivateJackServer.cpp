#include "support/PrivateJackServer.h"

#include <QStandardPaths>

PrivateJackServer::PrivateJackServer(QString name)
    : m_name(std::move(name))
{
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
