#include "platform/jack/ClientGate.h"
#include "platform/midi/Loopback.h"
#include "platform/midi/Midi.h"

#include "support/JackPeer.h"
#include "support/PrivateJackServer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

using midi::ShortMessage;

namespace {

std::vector<ShortMessage> parse(const std::vector<std::vector<std::uint8_t>> &runs)
{
    midi::MessageParser parser;
    std::vector<ShortMessage> out;
    for (const auto &run : runs)
        parser.feed(run.data(), run.size(), [&](const ShortMessage &m) { out.push_back(m); });
    return out;
}

std::vector<ShortMessage> drain(midi::MidiInput &in)
{
    std::vector<ShortMessage> out;
    while (in.messageCount() > 0) {
        out.push_back(in.message());
        in.removeMessage();
    }
    return out;
}

struct ParseCase
{
    const char *name;
    std::vector<std::vector<std::uint8_t>> runs;   // one entry per delivery
    std::vector<ShortMessage> expected;
};

} // namespace

TEST(MidiParser, SplitsRunsByTheLengthOfEachStatus)
{
    const ParseCase cases[] = {
        {"note on", {{0x90, 60, 100}}, {{0x90, 60, 100}}},
        {"two messages in one run", {{0x90, 60, 100, 0x80, 60, 0}},
         {{0x90, 60, 100}, {0x80, 60, 0}}},
        {"running status", {{0x91, 36, 1, 38, 0, 40, 127}},
         {{0x91, 36, 1}, {0x91, 38, 0}, {0x91, 40, 127}}},
        {"a leading data byte takes the last channel status", {{0x92, 1, 2}, {3, 4}},
         {{0x92, 1, 2}, {0x92, 3, 4}}},
        {"program change has one data byte", {{0xC0, 5, 6}}, {{0xC0, 5, 0}, {0xC0, 6, 0}}},
        {"short message dropped", {{0x90, 60}, {0x80, 61, 0}}, {{0x80, 61, 0}}},
        {"data without any status dropped", {{60, 100}, {0x90, 1, 2}}, {{0x90, 1, 2}}},
        {"sysex dropped, the next message kept", {{0xF0, 0x7E, 1, 2, 0xF7, 0xB0, 7, 99}},
         {{0xB0, 7, 99}}},
        {"sysex ends running status", {{0x90, 1, 2, 0xF0, 5, 0xF7, 3, 4}}, {{0x90, 1, 2}}},
        {"real-time byte between the bytes of a note", {{0x90, 60, 0xF8, 100}},
         {{0xF8, 0, 0}, {0x90, 60, 100}}},
        {"quarter frame", {{0xF1, 0x23}}, {{0xF1, 0x23, 0}}},
        {"undefined system message and its data dropped", {{0xF4, 1, 2, 0xF5, 3, 0x90, 9, 9}},
         {{0x90, 9, 9}}},
        {"undefined real-time dropped", {{0xF9, 0xFD, 0xFA}}, {{0xFA, 0, 0}}},
        {"song position, then running status is gone", {{0xF2, 1, 2, 3, 4}}, {{0xF2, 1, 2}}},
    };
    for (const ParseCase &c : cases)
        EXPECT_EQ(parse(c.runs), c.expected) << c.name;
}

TEST(MidiInput, FiltersTimeCodeAsToldAndAlwaysDropsClockAndSensing)
{
    midi::Loopback loop;
    loop.ports().inputs = {QStringLiteral("Desk")};
    midi::MidiInput in(loop.inputDriver());
    ASSERT_EQ(in.open(0), QString());
    const std::vector<std::uint8_t> stream{0xF8, 0xFE, 0xF1, 0x12, 0x90, 1, 2};
    for (const bool timeCode : {false, true}) {
        in.setFilter(0xF1, !timeCode);
        in.setFilter(0xF8, false);   // refused: clocks never reach the handler
        in.setFilter(0xFE, false);
        loop.receive({0xF8});
        loop.receive(stream);
        in.takeDelivered();
        std::vector<ShortMessage> expected;
        if (timeCode)
            expected.push_back({0xF1, 0x12, 0});
        expected.push_back({0x90, 1, 2});
        EXPECT_EQ(drain(in), expected) << "time code " << timeCode;
    }
}

TEST(MidiInput, QueuesOldestFirstAndWakesThroughTheEventLoop)
{
    midi::Loopback loop;
    loop.ports().inputs = {QStringLiteral("A"), QStringLiteral("B")};
    midi::MidiInput in(loop.inputDriver());
    EXPECT_EQ(in.state(), midi::Closed);
    ASSERT_EQ(in.open(1), QString());
    EXPECT_EQ(in.state(), midi::Started);
    EXPECT_EQ(in.openPortName(), QStringLiteral("B"));
    QSignalSpy waiting(&in, &midi::MidiInput::messagesWaiting);
    loop.receive({0x90, 36, 100});
    loop.receive({0xB0, 1, 2, 0x80, 36, 0});
    ASSERT_TRUE(waiting.wait(2000));
    EXPECT_EQ(drain(in), (std::vector<ShortMessage>{{0x90, 36, 100}, {0xB0, 1, 2}, {0x80, 36, 0}}));
    // Nothing is delivered once closed, and what waited is gone.
    in.close();
    loop.receive({0x90, 1, 1});
    in.takeDelivered();
    EXPECT_EQ(in.messageCount(), 0);
}

TEST(MidiInput, AFullRingDropsAndReportsTheCountOnce)
{
    midi::Loopback loop;
    loop.ports().inputs = {QStringLiteral("Desk")};
    midi::MidiInput in(loop.inputDriver());
    ASSERT_EQ(in.open(0), QString());
    QSignalSpy dropped(&in, &midi::MidiInput::dropped);
    for (int i = 0; i < 1100; ++i)
        loop.receive({0x90, std::uint8_t(i % 128), 1});
    in.takeDelivered();
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toInt(), 1100 - 1024);
    EXPECT_EQ(in.messageCount(), 1024);
}

TEST(MidiOutput, SendsTwoOrThreeBytesAndNothingWhileClosed)
{
    midi::Loopback loop;
    loop.ports().outputs = {QStringLiteral("Synth")};
    midi::MidiOutput out(loop.outputDriver());
    QSignalSpy errors(&out, &midi::MidiOutput::error);
    QSignalSpy sent(&out, &midi::MidiOutput::sent);
    out.send(0x90, 36, 127);
    EXPECT_TRUE(loop.ports().sent.empty());
    ASSERT_EQ(out.open(0), QString());
    out.send(0x90, 36, 127);
    out.send(0xC0, 3);
    out.close();
    out.send(0x80, 36, 0);
    EXPECT_EQ(loop.ports().sent,
              (std::vector<std::vector<std::uint8_t>>{{0x90, 36, 127}, {0xC0, 3}}));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(sent.size(), 2);
}

TEST(MidiDevices, AnOpenPortThatDisappearsClosesTheDirectionWithAnError)
{
    midi::Loopback loop;
    loop.ports().inputs = {QStringLiteral("Desk")};
    loop.ports().outputs = {QStringLiteral("Desk")};
    midi::MidiInput in(loop.inputDriver());
    midi::MidiOutput out(loop.outputDriver());
    in.setWatchInterval(10);
    out.setWatchInterval(10);
    ASSERT_EQ(in.open(0), QString());
    ASSERT_EQ(out.open(0), QString());
    QSignalSpy inError(&in, &midi::MidiInput::error);
    QSignalSpy outError(&out, &midi::MidiOutput::error);
    loop.unplug(QStringLiteral("Desk"));
    ASSERT_TRUE(inError.wait(2000));
    if (outError.isEmpty()) {
        ASSERT_TRUE(outError.wait(2000));
    }
    EXPECT_EQ(inError.at(0).at(0).toInt(), int(midi::DeviceGone));
    EXPECT_TRUE(inError.at(0).at(1).toString().contains(QStringLiteral("Desk")));
    EXPECT_EQ(in.state(), midi::Closed);
    EXPECT_EQ(out.state(), midi::Closed);
}

TEST(MidiDevices, AnOpenTheDriverRefusesLeavesTheDirectionClosed)
{
    midi::Loopback loop;
    loop.ports().inputs = {QStringLiteral("Desk")};
    loop.ports().refuseOpen = QStringLiteral("busy");
    midi::MidiInput in(loop.inputDriver());
    EXPECT_EQ(in.open(0), QStringLiteral("busy"));
    EXPECT_EQ(in.state(), midi::Closed);
    EXPECT_FALSE(in.open(5).isEmpty());
}

// ---- The system's ports over JACK ----------------------------------------------------------

TEST(MidiSystem, WithoutAServerNothingIsListedAndNothingOpens)
{
    // A server name nobody runs stands for a machine without JACK (and here without ALSA).
    const QByteArray old = qgetenv("JACK_DEFAULT_SERVER");
    qputenv("JACK_DEFAULT_SERVER", QByteArray("lumora-absent-") + QByteArray::number(getpid()));
    {
        midi::MidiInput in(midi::makeSystemInput(QStringLiteral("LumoraNoServer")));
        midi::MidiOutput out(midi::makeSystemOutput(QStringLiteral("LumoraNoServer")));
        if (::access("/dev/snd/seq", F_OK) != 0) {
            EXPECT_TRUE(in.ports().isEmpty());
            EXPECT_TRUE(out.ports().isEmpty());
        }
        EXPECT_FALSE(midi::jackServerAnswers());
        EXPECT_FALSE(in.open(0).isEmpty());
        out.send(0x90, 1, 1);
    }
    if (old.isNull())
        qunsetenv("JACK_DEFAULT_SERVER");
    else
        qputenv("JACK_DEFAULT_SERVER", old);
}

// The ports are listed on the UI thread (the Options dialog, the unplug watch): a JACK server
// that stopped answering must not hold it. Its ports are left out, the listing returns.
TEST(MidiSystem, AServerThatStoppedAnsweringIsLeftOutAndNeverHoldsTheListing)
{
    LUMORA_REQUIRE_ROAD("jackd", PrivateJackServer::missing().toStdString());
    const QByteArray old = qgetenv("JACK_DEFAULT_SERVER");
    const QString name = QStringLiteral("lumora-stalled-%1").arg(getpid());
    qputenv("JACK_DEFAULT_SERVER", name.toUtf8());
    {
        PrivateJackServer server(name);
        LUMORA_REQUIRE_ROAD("a JACK server of its own", server.startedOrWhyNot().toStdString());
        server.pause();
        midi::MidiInput in(midi::makeSystemInput(QStringLiteral("LumoraStalled")));
        QElapsedTimer clock;
        clock.start();
        const QStringList ports = in.ports();
        EXPECT_LT(clock.elapsed(), 20000);
        for (const QString &port : ports)
            EXPECT_FALSE(port.contains(QLatin1String("system"))) << port.toStdString();
        // A second listing while the first probe still hangs does not wait again.
        clock.restart();
        in.ports();
        EXPECT_LT(clock.elapsed(), 1000);
        // Once the server answers again, so does the probe. It must end before the server
        // stops: libjack, whose open then fails half-way, cancels the client's own thread
        // wherever it stands, inside malloc too, and the process's next allocation in that
        // arena (at exit as well) waits for good.
        server.resume();
        EXPECT_TRUE(QTest::qWaitFor([] { return midi::jackServerAnswers(); }, 20000))
            << "the server that answers again is not seen";
    }
    if (old.isNull())
        qunsetenv("JACK_DEFAULT_SERVER");
    else
        qputenv("JACK_DEFAULT_SERVER", old);
}

// A JACK server of the test's own, the default of the test's clients, which the test pauses
// as a wedged server: the UI thread's calls on the MIDI ports meanwhile must come back.
class MidiPausedJack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LUMORA_REQUIRE_ROAD("jackd", PrivateJackServer::missing().toStdString());
        m_shared = qgetenv("JACK_DEFAULT_SERVER");
        m_named = true;
        const QString name = QStringLiteral("lumora-paused-%1").arg(getpid());
        qputenv("JACK_DEFAULT_SERVER", name.toUtf8());
        server = std::make_unique<PrivateJackServer>(name);
        LUMORA_REQUIRE_ROAD("a JACK server of its own", server->startedOrWhyNot().toStdString());
    }
    void TearDown() override
    {
        server.reset();
        if (!m_named)
            return;
        if (m_shared.isNull())
            qunsetenv("JACK_DEFAULT_SERVER");
        else
            qputenv("JACK_DEFAULT_SERVER", m_shared);
    }

    // How long `call` held the UI thread, in ms. Should it wait for the paused server, the
    // server answers again after 20 s.
    qint64 msHeldBy(const std::function<void()> &call)
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool back = false;
        std::thread lateAnswer([&] {
            std::unique_lock lock(mutex);
            if (!changed.wait_for(lock, std::chrono::seconds(20), [&] { return back; }))
                server->resume();
        });
        QElapsedTimer clock;
        clock.start();
        call();
        const qint64 held = clock.elapsed();
        {
            std::lock_guard lock(mutex);
            back = true;
        }
        changed.notify_all();
        lateAnswer.join();
        return held;
    }

    std::unique_ptr<PrivateJackServer> server;

private:
    QByteArray m_shared;
    bool m_named = false;
};

// The program's JACK client is opened when the ports are first listed. A server that stops
// answering in that very moment (here: once it has taken the client's name, before the client
// is ready) holds the open: the listing leaves JACK out after a while and never waits on.
TEST_F(MidiPausedJack, AServerThatStopsWhileTheClientOpensNeverHoldsTheListing)
{
    // A client of the test's own stops the server as the program's client comes.
    struct Watch
    {
        PrivateJackServer *server;
        std::atomic<bool> paused{false};
        std::atomic<bool> gone{false};
    } watch{server.get()};
    jack_client_t *watcher = jackclient::openUnseen("lumora-watch");
    ASSERT_NE(watcher, nullptr);
    jack_set_client_registration_callback(
        watcher,
        [](const char *client, int registered, void *user) {
            auto *w = static_cast<Watch *>(user);
            if (std::string(client).rfind("LumoraOpening", 0) != 0)
                return;
            if (registered && !w->paused.exchange(true))
                w->server->pause();
            if (!registered)
                w->gone = true;
        },
        &watch);
    ASSERT_EQ(jack_activate(watcher), 0);

    midi::MidiInput in(midi::makeSystemInput(
        QString::fromStdString(jackclient::processName("LumoraOpening"))));
    const qint64 held = msHeldBy([&] { in.ports(); });
    EXPECT_TRUE(watch.paused) << "the server was not stopped while the client opened";
    EXPECT_LT(held, 15000) << "the listing waited for the server";
    // The client opened late goes where it was opened (or the server drops it) before the
    // server stops.
    server->resume();
    static_cast<void>(QTest::qWaitFor([&] { return watch.gone.load(); }, 10000));
    jack_client_close(watcher);
}

// An input and an output closed while their JACK server does not answer: neither close holds
// the UI thread.
TEST_F(MidiPausedJack, ClosesNeverHoldTheUiThread)
{
    JackPeer peer;
    // Named for the process: a client's socket is named after the client, whatever its server.
    const QString client = QString::fromStdString(jackclient::processName("LumoraClosing"));
    midi::MidiInput in(midi::makeSystemInput(client));
    midi::MidiOutput out(midi::makeSystemOutput(client));
    ASSERT_TRUE(QTest::qWaitFor([&] { return in.ports().contains(peer.outPort()); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return out.ports().contains(peer.inPort()); }, 10000));
    ASSERT_EQ(in.open(int(in.ports().indexOf(peer.outPort()))), QString());
    ASSERT_EQ(out.open(int(out.ports().indexOf(peer.inPort()))), QString());

    server->pause();
    const qint64 held = msHeldBy([&] {
        in.close();
        out.close();
    });
    EXPECT_LT(held, 10000) << "the closes waited for the server";
    EXPECT_EQ(in.state(), midi::Closed);
    server->resume();
    // The closes go on aside once the server answers; a server stopped under a close still
    // under way would hold it in libjack for good.
    const auto closesEnded = [] {
        return jackclient::Opening(std::chrono::milliseconds(0)).held();
    };
    EXPECT_TRUE(QTest::qWaitFor(closesEnded, 10000))
        << "the closes did not end once the server answered";
}

class MidiOverJack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LUMORA_REQUIRE_JACK();
        static int serial = 0;
        m_client = QStringLiteral("lumora%1_%2").arg(getpid()).arg(++serial);
        peer = std::make_unique<JackPeer>();
        in = std::make_unique<midi::MidiInput>(midi::makeSystemInput(m_client));
        out = std::make_unique<midi::MidiOutput>(midi::makeSystemOutput(m_client));
        // A loaded server may take a moment to show a new client's ports to the others.
        ASSERT_TRUE(QTest::qWaitFor([this] { return in->ports().contains(peer->outPort()); },
                                    10000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return out->ports().contains(peer->inPort()); },
                                    10000));
    }
    void TearDown() override
    {
        in.reset();
        out.reset();
        peer.reset();
    }

    QString m_client;
    std::unique_ptr<JackPeer> peer;
    std::unique_ptr<midi::MidiInput> in;
    std::unique_ptr<midi::MidiOutput> out;
};

namespace {

// How many JACK clients of `name` the server holds (RtMidi's input and output each open one;
// the server renames the second "name-01"). A client without ports shows in no port list, so
// each possible name is asked of the server.
int clientsNamed(const QString &name)
{
    jack_client_t *asking = jackclient::openUnseen("lumora-asking");
    if (!asking)
        return -1;
    int count = 0;
    for (const QString &candidate : {name, name + QStringLiteral("-01"),
                                     name + QStringLiteral("-02")}) {
        if (char *uuid = jack_get_uuid_for_client_name(asking, candidate.toUtf8().constData())) {
            ++count;
            jack_free(uuid);
        }
    }
    jack_client_close(asking);
    return count;
}

} // namespace

// The server runs every active client each period: listing leaves none of ours behind, an open
// port holds the one client it needs (a listing meanwhile keeps it), and the close lets it go.
TEST_F(MidiOverJack, HoldsAJackClientOnlyWhileAPortIsOpen)
{
    EXPECT_EQ(clientsNamed(m_client), 0) << "the listings left clients on the server";
    const QStringList inputs = in->ports();
    ASSERT_EQ(in->open(int(inputs.indexOf(peer->outPort()))), QString());
    EXPECT_EQ(clientsNamed(m_client), 1);
    EXPECT_TRUE(in->ports().contains(peer->outPort()));
    EXPECT_TRUE(out->ports().contains(peer->inPort()));
    EXPECT_EQ(clientsNamed(m_client), 1);
    ASSERT_TRUE(peer->waitConnected(false, 10000)) << "the open input lost its connection";
    in->close();
    EXPECT_TRUE(QTest::qWaitFor([this] { return clientsNamed(m_client) == 0; }, 5000))
        << "the closed input's client stayed";
}

TEST_F(MidiOverJack, ListsTheTestPortsByNameAndNeverTheProgramsOwn)
{
    const QStringList inputs = in->ports();
    ASSERT_TRUE(inputs.contains(peer->outPort())) << inputs.join(u',').toStdString();
    ASSERT_EQ(in->open(int(inputs.indexOf(peer->outPort()))), QString());
    const QStringList outputs = out->ports();
    ASSERT_TRUE(outputs.contains(peer->inPort())) << outputs.join(u',').toStdString();
    ASSERT_EQ(out->open(int(outputs.indexOf(peer->inPort()))), QString());
    for (const QStringList &list : {in->ports(), out->ports()}) {
        for (const QString &name : list)
            EXPECT_FALSE(name.startsWith(m_client)) << name.toStdString();
    }
}

TEST_F(MidiOverJack, ExchangesMessagesWithATestPort)
{
    ASSERT_EQ(in->open(int(in->ports().indexOf(peer->outPort()))), QString());
    ASSERT_EQ(out->open(int(out->ports().indexOf(peer->inPort()))), QString());
    ASSERT_TRUE(peer->waitConnected(false, 10000));
    ASSERT_TRUE(peer->waitConnected(true, 10000));
    // A late client loses its cycle's events on a loaded machine: a batch that did not arrive
    // whole goes again, and what arrived last must be exactly the batch.
    QSignalSpy waiting(in.get(), &midi::MidiInput::messagesWaiting);
    const std::vector<ShortMessage> expected{{0x90, 36, 100}, {0x90, 38, 0}};
    std::vector<ShortMessage> got;
    const auto gotBatch = [&] {
        return got.size() >= expected.size()
               && std::equal(expected.begin(), expected.end(), got.end() - expected.size());
    };
    for (int attempt = 0; attempt < 5 && !gotBatch(); ++attempt) {
        peer->send({0x90, 36, 100, 38, 0});
        while (!gotBatch() && waiting.wait(1000)) {
            for (const ShortMessage &m : drain(*in))
                got.push_back(m);
        }
    }
    EXPECT_TRUE(gotBatch());
    for (const ShortMessage &m : got)
        EXPECT_EQ(m.status, 0x90);   // nothing but the notes, split by running status

    const std::vector<std::vector<std::uint8_t>> sent{{0x91, 40, 127}, {0xC2, 7}};
    bool arrived = false;
    for (int attempt = 0; attempt < 5 && !arrived; ++attempt) {
        out->send(0x91, 40, 127);
        out->send(0xC2, 7);
        arrived = peer->waitReceivedLast(sent, 1000);
    }
    EXPECT_TRUE(arrived);
}

TEST_F(MidiOverJack, UnpluggingTheTestPortClosesTheInputWithAnError)
{
    ASSERT_EQ(in->open(int(in->ports().indexOf(peer->outPort()))), QString());
    QSignalSpy errors(in.get(), &midi::MidiInput::error);
    peer->removeOut();
    ASSERT_TRUE(errors.wait(5000));
    EXPECT_EQ(errors.at(0).at(0).toInt(), int(midi::DeviceGone));
    EXPECT_EQ(in->state(), midi::Closed);
}
