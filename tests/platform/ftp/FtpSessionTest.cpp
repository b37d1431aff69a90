/*
 * Runs ftp::Session against a local test FTP server that serves one temporary folder, with a
 * second temporary folder as the download target. Each request returns an error that is empty on
 * success and otherwise carries a number and text. Status lines go to a sink that the fixture
 * collects, so tests can check that passwords never appear. Downloads are checked to replace the
 * target only when complete, through cancels, lost servers and stalls.
 */
#include "platform/ftp/Ftp.h"

#include "support/FtpServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// "secret" is the password that logs in as "show" in these tests; other tests pass a wrong one.
ftp::Login loginTo(const FtpServer &server, const QString &password = QStringLiteral("secret"))
{
    return ftp::Login{QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("show"), password};
}

// Byte i is (i * 131 + i / 977) & 0xff. The i / 977 term keeps the pattern from repeating every
// 256 bytes: byte 977 is (127987 + 1) & 0xff = 244. A dropped or reordered byte therefore shows as
// a mismatch.
QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 977) & 0xff);
    return bytes;
}

class FtpSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_remote.isValid() && m_local.isValid());
        writeFileBytes(m_remote.filePath(QStringLiteral("01 intro.wav")), pattern(300000));
        writeFileBytes(m_remote.filePath(QStringLiteral("Act 2/scene #1.wav")), pattern(1234));
        // The server starts only after the remote files exist.
        m_server = std::make_unique<FtpServer>(m_remote.path());
        ASSERT_GT(m_server->port(), 0);
        m_session.setStatusSink([this](const QString &line) { m_status << line; });
    }

    // Every file in the local folder, hidden ones too (a left-over temporary file shows).
    QStringList localFiles() const
    {
        return QDir(m_local.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir m_remote;
    QTemporaryDir m_local;
    std::unique_ptr<FtpServer> m_server;
    ftp::Session m_session;
    QStringList m_status;
};

TEST_F(FtpSessionTest, LogsInListsAndKeepsThePasswordOutOfEveryLine)
{
    ASSERT_FALSE(m_session.connect(loginTo(*m_server)));
    EXPECT_TRUE(m_session.isConnected());
    // The login folder "/" is where relative paths such as "01 intro.wav" below are resolved.
    EXPECT_TRUE(m_session.systemReply().startsWith(u"UNIX")) << m_session.systemReply().toStdString();
    EXPECT_EQ(m_session.loginFolder(), u"/");

    QStringList lines;
    ASSERT_FALSE(m_session.list(QString(), lines));
    // The root holds the one file and the "Act 2" folder, so there are two lines.
    ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.filter(u"01 intro.wav").size() == 1);
    // A folder with a blank, absolute, and one with a "#" that must not end the path.
    ASSERT_FALSE(m_session.list(QStringLiteral("/Act 2"), lines));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(u"scene #1.wav"));

    // The PASS command is logged masked, and no status line holds the password.
    EXPECT_TRUE(m_status.contains(u"PASS ****"));
    for (const QString &line : m_status)
        EXPECT_FALSE(line.contains(u"secret")) << line.toStdString();

    // A second connect is refused as such; QUIT ends the session.
    const auto again = m_session.connect(loginTo(*m_server));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->number, ftp::kAlreadyConnected);
    m_session.disconnect();
    EXPECT_FALSE(m_session.isConnected());
    const auto none = m_session.list(QString(), lines);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->number, ftp::kNotConnected);

    // The anonymous account needs no password.
    ASSERT_FALSE(m_session.connect(ftp::Login{QStringLiteral("127.0.0.1"), m_server->port(), {}, {}}));
    ASSERT_FALSE(m_session.list(QString(), lines));
    EXPECT_EQ(lines.size(), 2);
}

TEST_F(FtpSessionTest, FailuresCarryTheWindowsNumbers)
{
    // A wrong password gives kLoginIncorrect and leaves the session closed. The password appears
    // in neither the error text, the reply line nor any status line.
    const auto wrong = m_session.connect(loginTo(*m_server, QStringLiteral("wrong-pass")));
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->number, ftp::kLoginIncorrect);
    EXPECT_FALSE(m_session.isConnected());
    EXPECT_FALSE(wrong->text.contains(u"wrong-pass") || wrong->replyLine.contains(u"wrong-pass"));
    for (const QString &line : m_status)
        EXPECT_FALSE(line.contains(u"wrong-pass")) << line.toStdString();

    // The right password works on the same session afterwards.
    ASSERT_FALSE(m_session.connect(loginTo(*m_server)));
    qint64 size = 0;
    ASSERT_FALSE(m_session.size(QStringLiteral("/01 intro.wav"), size));
    EXPECT_EQ(size, 300000);

    // A missing remote file gives kFileAccess and leaves no local file, not even a temporary one.
    const auto missing = m_session.download(QStringLiteral("/nothing.wav"),
        m_local.filePath(QStringLiteral("nothing.wav")), {});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->number, ftp::kFileAccess);
    EXPECT_TRUE(localFiles().isEmpty()) << localFiles().join(u'|').toStdString();

    // A local folder that does not exist also gives kFileAccess.
    const auto unwritable = m_session.download(QStringLiteral("/01 intro.wav"),
        m_local.filePath(QStringLiteral("no such folder/x.wav")), {});
    ASSERT_TRUE(unwritable);
    EXPECT_EQ(unwritable->number, ftp::kFileAccess);

    // CR or LF in a path never reaches the server as a second command.
    QStringList lines;
    // The request fails, yet the remote file still exists and the session stays connected.
    const auto injected = m_session.list(QStringLiteral("/x\r\nDELE 01 intro.wav"), lines);
    ASSERT_TRUE(injected);
    EXPECT_TRUE(QFile::exists(m_remote.filePath(QStringLiteral("01 intro.wav"))));
    EXPECT_TRUE(m_session.isConnected());

    // Nothing listens on a stopped server's port.
    const int port = m_server->port();
    // The stopped server's port refuses at once, so timedOut is false.
    m_server->stop();
    ftp::Session other;
    const auto unreachable = other.connect(ftp::Login{QStringLiteral("127.0.0.1"), port, {}, {}});
    ASSERT_TRUE(unreachable);
    EXPECT_EQ(unreachable->number, ftp::kConnectFailed);
    EXPECT_FALSE(unreachable->timedOut);
    // A server that never greets: given up after the connect time, as a time-out.
    SilentListener silent;
    ASSERT_GT(silent.port(), 0);
    // With a one-second connect limit, the silent listener's missing greeting ends as a failure
    // with timedOut set.
    other.setConnectSeconds(1);
    const auto mute = other.connect(ftp::Login{QStringLiteral("127.0.0.1"), silent.port(), {}, {}});
    ASSERT_TRUE(mute);
    EXPECT_EQ(mute->number, ftp::kConnectFailed);
    EXPECT_TRUE(mute->timedOut);
    EXPECT_FALSE(other.isConnected());
    // Nor can the host part of the address be bent to another server.
    const auto bent = other.connect(ftp::Login{QStringLiteral("evil@127.0.0.1/x"), port, {}, {}});
    ASSERT_TRUE(bent);
    EXPECT_EQ(bent->number, ftp::kConnectFailed);
}

TEST_F(FtpSessionTest, DownloadIsByteIdenticalAndReplacesTheOldFileOnlyWhenComplete)
{
    ASSERT_FALSE(m_session.connect(loginTo(*m_server)));
    const QString target = m_local.filePath(QStringLiteral("scene.wav"));
    std::vector<ftp::Progress> steps;
    ASSERT_FALSE(m_session.download(QStringLiteral("/Act 2/scene #1.wav"), target,
        [&](const ftp::Progress &p) { steps.push_back(p); }));
    EXPECT_EQ(fileBytes(target), pattern(1234));
    ASSERT_FALSE(steps.empty());
    // The last progress report has done and total both equal to the file size.
    EXPECT_EQ(steps.back().done, 1234);
    EXPECT_EQ(steps.back().total, 1234);

    // A cancel mid-transfer keeps the old file byte for byte and leaves no temporary file.
    std::atomic_bool cancel = false;
    // The atomic flag is handed to download and set from its own progress callback after the first
    // bytes arrive.
    const auto cancelled = m_session.download(QStringLiteral("/01 intro.wav"), target,
        [&](const ftp::Progress &p) {
            if (p.done > 0)
                cancel = true;
        },
        &cancel);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->number, ftp::kCancelled);
    EXPECT_EQ(fileBytes(target), pattern(1234));
    // Only the old target remains, so no temporary file is left.
    EXPECT_EQ(localFiles(), QStringList{QStringLiteral("scene.wav")});

    // The session goes on after a cancel.
    ASSERT_FALSE(m_session.download(QStringLiteral("01 intro.wav"), target, {}));
    EXPECT_EQ(fileBytes(target), pattern(300000));
    EXPECT_EQ(localFiles(), QStringList{QStringLiteral("scene.wav")});
}

TEST_F(FtpSessionTest, AServerLostMidTransferLeavesTheOldFileAndConnectWorksAgain)
{
    // The server is throttled so that the transfer is still running when the callback stops the
    // server.
    m_server = std::make_unique<FtpServer>(m_remote.path(),
        QStringList{QStringLiteral("--throttle"), QStringLiteral("65536")});
    ASSERT_FALSE(m_session.connect(loginTo(*m_server)));
    const QString target = m_local.filePath(QStringLiteral("intro.wav"));
    writeFileBytes(target, "old take");
    const auto lost = m_session.download(QStringLiteral("/01 intro.wav"), target,
        [&](const ftp::Progress &p) {
            if (p.done > 0)
                m_server->stop();
        });
    ASSERT_TRUE(lost);
    EXPECT_EQ(fileBytes(target), QByteArray("old take"));
    EXPECT_EQ(localFiles(), QStringList{QStringLiteral("intro.wav")});

    // The next request finds the server gone: the session is over, and a new server is
    // reached by connecting again.
    QStringList lines;
    // The next request fails and marks the session disconnected. A new server needs a fresh
    // connect.
    EXPECT_TRUE(m_session.list(QString(), lines));
    EXPECT_FALSE(m_session.isConnected());
    m_server = std::make_unique<FtpServer>(m_remote.path());
    ASSERT_FALSE(m_session.connect(loginTo(*m_server)));
    ASSERT_FALSE(m_session.download(QStringLiteral("/01 intro.wav"), target, {}));
    EXPECT_EQ(fileBytes(target), pattern(300000));
}

TEST_F(FtpSessionTest, AStalledServerIsAnErrorNotAFrozenWindow)
{
    // Some bytes, then an open data connection with nothing more on it.
    m_server = std::make_unique<FtpServer>(m_remote.path(),
        QStringList{QStringLiteral("--stall-after"), QStringLiteral("1000")});
    // The server sends 1000 bytes and then stalls, and the session gives up after one second. The
    // last progress seen is therefore exactly 1000.
    m_session.setStallSeconds(1);
    ASSERT_FALSE(m_session.connect(loginTo(*m_server)));
    const QString target = m_local.filePath(QStringLiteral("intro.wav"));
    writeFileBytes(target, "old take");
    qint64 seen = 0;
    const auto stalled = m_session.download(QStringLiteral("/01 intro.wav"), target,
        [&](const ftp::Progress &p) { seen = p.done; });
    ASSERT_TRUE(stalled);
    EXPECT_EQ(stalled->number, ftp::kLibraryBase + 28) << stalled->text.toStdString();
    EXPECT_EQ(seen, 1000);
    EXPECT_EQ(fileBytes(target), QByteArray("old take"));
    EXPECT_EQ(localFiles(), QStringList{QStringLiteral("intro.wav")});

    // The session is still usable: the listing answers on the control connection.
    QStringList lines;
    // The stall breaks only the data transfer; the control connection still lists.
    EXPECT_FALSE(m_session.list(QString(), lines));
    EXPECT_EQ(lines.size(), 2);
}

// A name is safe only if it is one non-empty component other than "." or "..". It must hold no '/'
// or '\\' and no control character such as CR, LF, tab or NUL. A leading dot is allowed.
TEST(FtpNames, OnlyOnePlainComponentIsASafeFileName)
{
    const struct
    {
        const char16_t *name;
        bool safe;
    } cases[] = {
        {u"01 intro.wav", true}, {u"Act 2 scene.wav", true}, {u".hidden.wav", true},
        {u"", false}, {u".", false}, {u"..", false}, {u"../x.wav", false}, {u"a/b.wav", false},
        {u"/etc/passwd", false}, {u"..\\x.wav", false}, {u"x\r\n.wav", false}, {u"x\t.wav", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ftp::isSafeFileName(QString::fromUtf16(c.name)), c.safe)
            << QString::fromUtf16(c.name).toStdString();
    EXPECT_FALSE(ftp::isSafeFileName(QString(QChar(0)) + QStringLiteral("x")));

    // Characters such as space, '#' and '?' are percent-encoded, and '/' separators are kept. A
    // leading '/' becomes %2F, so "/" alone encodes as "%2F".
    EXPECT_EQ(ftp::encodedPath(QStringLiteral("/Act 2/scene #1.wav")), "%2FAct%202/scene%20%231.wav");
    EXPECT_EQ(ftp::encodedPath(QStringLiteral("sub/a?b")), "sub/a%3Fb");
    EXPECT_EQ(ftp::encodedPath(QStringLiteral("/")), "%2F");
}

} // namespace
