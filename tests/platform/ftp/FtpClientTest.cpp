#include "platform/ftp/FtpClient.h"

#include "support/FtpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Requests run on the worker while this thread's events go on: progress and status arrive here,
// and a cancel given from inside the progress report stops the transfer.
TEST(FtpClient, ProgressComesBackOnTheUiThreadAndACancelLeavesNoFile)
{
    QTemporaryDir remote;
    QTemporaryDir local;
    writeFileBytes(remote.filePath(QStringLiteral("long.wav")), QByteArray(2000000, 'x'));
    FtpServer server(remote.path(), {QStringLiteral("--throttle"), QStringLiteral("500000")});
    const int port = server.port();
    ASSERT_GT(port, 0);

    ftp::Client client;
    QStringList status;
    client.setStatusSink([&](const QString &line) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        status << line;
    });
    ASSERT_FALSE(client.connect({QStringLiteral("127.0.0.1"), port, QStringLiteral("show"),
        QStringLiteral("secret")}));
    bool refused = false;
    int reports = 0;
    const auto e = client.download(QStringLiteral("long.wav"),
        local.filePath(QStringLiteral("long.wav")), [&](const ftp::Progress &p) {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            ++reports;
            // A second request while one runs does nothing.
            QStringList lines;
            refused = bool(client.list(QString(), lines));
            if (p.done > 0)
                client.cancel();
        });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number, ftp::kCancelled);
    EXPECT_TRUE(refused);
    EXPECT_GT(reports, 0);
    EXPECT_TRUE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(status.contains(QStringLiteral("PASS ****")));
}

} // namespace
