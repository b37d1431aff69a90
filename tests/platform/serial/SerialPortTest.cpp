#include "platform/serial/SerialPort.h"

#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString kLine = QStringLiteral("19200,N,8,1");

// Reads the far end while the program's event loop runs, until `done` or ten seconds pass.
// Returns what arrived.
QByteArray readFarEnd(PtyPair &pty, const std::function<bool()> &done)
{
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) {
        got += pty.read(5);
        QCoreApplication::processEvents();
    }
    return got;
}

TEST(SerialPort, HandshakeAndModemLinesHoldAcrossOpensAndALineWithoutModemSignalsTakesThem)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    std::unique_ptr<serial::Port> port = serial::makeRealPort();
    EXPECT_EQ(port->handshake(), serial::Handshake::None);
    EXPECT_FALSE(port->requestToSend());
    EXPECT_TRUE(port->dataTerminalReady());

    // Set before the open: they take effect when it opens.
    EXPECT_TRUE(port->setHandshake(serial::Handshake::RtsCts));
    EXPECT_TRUE(port->setRequestToSend(true));
    EXPECT_TRUE(port->setDataTerminalReady(false));
    ASSERT_EQ(port->open(pty.slavePath(), kLine), QString());
    EXPECT_EQ(port->handshake(), serial::Handshake::RtsCts);
    EXPECT_TRUE(port->requestToSend());
    EXPECT_FALSE(port->dataTerminalReady());
    // A pseudo-terminal has no request-to-send line: the port stays open and bytes still flow.
    ASSERT_TRUE(port->write("ab"));
    EXPECT_EQ(pty.read(), "ab");

    // Changed on the open port, and kept through a close and a new open.
    EXPECT_TRUE(port->setHandshake(serial::Handshake::None));
    EXPECT_TRUE(port->setRequestToSend(false));
    EXPECT_TRUE(port->setRequestToSend(true));
    EXPECT_TRUE(port->setDataTerminalReady(true));
    EXPECT_TRUE(port->setDataTerminalReady(false));
    EXPECT_TRUE(port->isOpen());
    port->close();
    ASSERT_EQ(port->open(pty.slavePath(), kLine), QString());
    EXPECT_EQ(port->handshake(), serial::Handshake::None);
    EXPECT_TRUE(port->requestToSend());
    EXPECT_FALSE(port->dataTerminalReady());
    EXPECT_EQ(port->setSettings(QStringLiteral("9600,E,7,2")), QString());
    EXPECT_EQ(port->handshake(), serial::Handshake::None);
    ASSERT_TRUE(port->write("c"));
    EXPECT_EQ(pty.read(), "c");
}

TEST(SerialPort, UnsentBytesGrowWhileTheFarEndDoesNotReadAndDrainedFollowsOnceWhenTheyLeave)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    std::unique_ptr<serial::Port> port = serial::makeRealPort();
    ASSERT_EQ(port->open(pty.slavePath(), kLine), QString());
    QSignalSpy drained(port.get(), &serial::Port::drained);

    // A write that leaves at once is no drain.
    ASSERT_TRUE(port->write("x"));
    EXPECT_EQ(port->unsentBytes(), 0);
    EXPECT_EQ(pty.read(), "x");
    QCoreApplication::processEvents();
    EXPECT_EQ(drained.count(), 0);

    // More than the pseudo-terminal buffers while nobody reads the far end.
    const QByteArray block(1 << 20, 'z');
    ASSERT_TRUE(port->write(block));
    const qint64 waiting = port->unsentBytes();
    EXPECT_GT(waiting, 0);
    EXPECT_LE(waiting, block.size());
    EXPECT_EQ(drained.count(), 0);

    const QByteArray got = readFarEnd(pty, [&] { return drained.count() > 0; });
    EXPECT_EQ(drained.count(), 1);
    EXPECT_EQ(port->unsentBytes(), 0);
    EXPECT_EQ(got.size() + pty.read(20).size(), block.size());

    // Closed with bytes still waiting: nothing is unsent any more and no drain is told.
    ASSERT_TRUE(port->write(block));
    EXPECT_GT(port->unsentBytes(), 0);
    port->close();
    EXPECT_EQ(port->unsentBytes(), 0);
    while (!pty.read(50).isEmpty())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(drained.count(), 1);
}

TEST(SerialPort, OpenFailuresTellAMissingABusyAndAForbiddenDeviceApart)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    std::unique_ptr<serial::Port> port = serial::makeRealPort();
    EXPECT_NE(port->open(QStringLiteral("/dev/lumora-no-such-port"), kLine), QString());
    EXPECT_EQ(port->lastOpenFailure(), serial::OpenFailure::NotFound);

    ASSERT_EQ(port->open(pty.slavePath(), kLine), QString());
    EXPECT_EQ(port->lastOpenFailure(), serial::OpenFailure::None);
    std::unique_ptr<serial::Port> second = serial::makeRealPort();
    EXPECT_NE(second->open(pty.slavePath(), kLine), QString());
    EXPECT_EQ(second->lastOpenFailure(), serial::OpenFailure::Busy);
    port->close();

    // A device this user may not open: the pseudo-terminal closed to everyone. Root opens
    // anything, so a root run tries it as nobody (the saved id takes it back).
    QFile node(pty.slavePath());
    ASSERT_TRUE(node.setPermissions(QFileDevice::Permissions()));
    const uid_t uid = ::getuid();
    const bool asNobody = uid == 0;
    if (asNobody) {
        ASSERT_EQ(::setresuid(65534, 65534, 0), 0);
    }
    const QString why = second->open(pty.slavePath(), kLine);
    const serial::OpenFailure failure = second->lastOpenFailure();
    if (asNobody) {
        ASSERT_EQ(::setresuid(uid, uid, uid), 0);
    }
    EXPECT_NE(why, QString());
    EXPECT_EQ(failure, serial::OpenFailure::NoPermission);
}

} // namespace
