#pragma once

#include "support/TestEnv.h"

#include <QProcess>
#include <QStringList>

// The tests' FTP server (tests/fixtures/ftp/server.py) on 127.0.0.1 and a free port, serving
// root with the account show/secret and an anonymous one. Debian's own Python carries
// pyftpdlib; the first python3 on PATH may not.
class FtpServer
{
public:
    explicit FtpServer(const QString &root, const QStringList &extra = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
            QStringList{fixturePath(QStringLiteral("ftp/server.py")), QStringLiteral("--root"), root}
                + extra);
        // Waits for the line the server prints once it listens; no guessing with sleeps.
        QByteArray out;
        while (!out.contains('\n') && m_process.waitForReadyRead(10000))
            out += m_process.readAllStandardOutput();
        if (out.startsWith("PORT "))
            m_port = out.mid(5).trimmed().toInt();
    }
    ~FtpServer() { stop(); }
    FtpServer(const FtpServer &) = delete;
    FtpServer &operator=(const FtpServer &) = delete;

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    int port() const { return m_port; }
    // "127.0.0.1:port", as the site list's address field holds it.
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

private:
    QProcess m_process;
    int m_port = 0;
};
