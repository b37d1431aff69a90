// The system's MIDI ports over the ALSA sequencer: another client's virtual ports listed by
// name, the program's own ports left out, ports opened by name, messages both ways and a port
// that vanishes seen by the unplug watch. Runs where /dev/snd/seq can be opened; elsewhere every
// case skips, saying why.

#include "platform/midi/Midi.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <alsa/asoundlib.h>

#include <poll.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const QString kClient = QStringLiteral("LumoraSeqTest");

// A second sequencer client with one port to read from and one to write to. JACK is kept away
// (a server name nobody runs), so the lists hold the sequencer's ports only.
class SequencerPeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldServer = qgetenv("JACK_DEFAULT_SERVER");
        qputenv("JACK_DEFAULT_SERVER", QByteArray("lumora-absent-") + QByteArray::number(getpid()));
        if (::access("/dev/snd/seq", R_OK | W_OK) != 0)
            GTEST_SKIP() << "no ALSA sequencer here (/dev/snd/seq cannot be opened)";
        if (snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) {
            m_seq = nullptr;
            GTEST_SKIP() << "the ALSA sequencer refuses a client";
        }
        snd_seq_set_client_name(m_seq, "Lumora Peer");
        m_out = snd_seq_create_simple_port(m_seq, "Peer Out",
                                           SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                           SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        m_in = snd_seq_create_simple_port(m_seq, "Peer In",
                                          SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        ASSERT_GE(m_out, 0);
        ASSERT_GE(m_in, 0);
    }

    void TearDown() override
    {
        if (m_seq)
            snd_seq_close(m_seq);
        qputenv("JACK_DEFAULT_SERVER", m_oldServer);
    }

    void sendFromPeer(unsigned char channel, unsigned char note, unsigned char velocity)
    {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        snd_seq_ev_set_source(&ev, m_out);
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        snd_seq_ev_set_noteon(&ev, channel, note, velocity);
        ASSERT_GE(snd_seq_event_output_direct(m_seq, &ev), 0);
    }

    // The next note-on the peer's input port receives, within timeoutMs.
    bool receiveAtPeer(int timeoutMs, snd_seq_ev_note_t &note)
    {
        const int count = snd_seq_poll_descriptors_count(m_seq, POLLIN);
        std::vector<pollfd> fds(static_cast<std::size_t>(count));
        snd_seq_poll_descriptors(m_seq, fds.data(), unsigned(count), POLLIN);
        while (::poll(fds.data(), fds.size(), timeoutMs) > 0) {
            snd_seq_event_t *ev = nullptr;
            while (snd_seq_event_input(m_seq, &ev) >= 0 && ev) {
                if (ev->type == SND_SEQ_EVENT_NOTEON && ev->dest.port == m_in) {
                    note = ev->data.note;
                    return true;
                }
                ev = nullptr;
            }
        }
        return false;
    }

    snd_seq_t *m_seq = nullptr;
    int m_out = -1;
    int m_in = -1;
    QByteArray m_oldServer;
};

TEST_F(SequencerPeer, PortsAreListedByNameWithoutTheProgramsOwn)
{
    midi::MidiInput in(midi::makeSystemInput(kClient));
    midi::MidiOutput out(midi::makeSystemOutput(kClient));
    const QStringList inputs = in.ports();
    const QStringList outputs = out.ports();
    // Names as the operator reads them: client and port, the sequencer's numbers left off.
    EXPECT_TRUE(inputs.contains(QStringLiteral("Lumora Peer:Peer Out"))) << inputs.join(u'|').toStdString();
    EXPECT_TRUE(outputs.contains(QStringLiteral("Lumora Peer:Peer In"))) << outputs.join(u'|').toStdString();
    EXPECT_FALSE(inputs.contains(QStringLiteral("Lumora Peer:Peer In")));
    EXPECT_FALSE(outputs.contains(QStringLiteral("Lumora Peer:Peer Out")));

    // With both directions open, the program's own ports exist in the sequencer: neither list
    // may offer them (the program would listen to itself).
    ASSERT_EQ(in.open(int(inputs.indexOf(QStringLiteral("Lumora Peer:Peer Out")))), QString());
    ASSERT_EQ(out.open(int(outputs.indexOf(QStringLiteral("Lumora Peer:Peer In")))), QString());
    for (const QStringList &list : {in.ports(), out.ports()}) {
        for (const QString &name : list)
            EXPECT_FALSE(name.startsWith(kClient + u':')) << name.toStdString();
    }
}

TEST_F(SequencerPeer, OpenedByNameMessagesPassBothWays)
{
    midi::MidiInput in(midi::makeSystemInput(kClient));
    midi::MidiOutput out(midi::makeSystemOutput(kClient));
    const int inIndex = int(in.ports().indexOf(QStringLiteral("Lumora Peer:Peer Out")));
    const int outIndex = int(out.ports().indexOf(QStringLiteral("Lumora Peer:Peer In")));
    ASSERT_GE(inIndex, 0);
    ASSERT_GE(outIndex, 0);

    // Another client's port registered between listing and opening moves the numbers; the
    // open still reaches the port chosen by name.
    snd_seq_t *other = nullptr;
    ASSERT_GE(snd_seq_open(&other, "default", SND_SEQ_OPEN_DUPLEX, 0), 0);
    snd_seq_set_client_name(other, "Lumora Another");
    snd_seq_create_simple_port(other, "Another", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ
                                   | SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                               SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);

    ASSERT_EQ(in.open(inIndex), QString());
    ASSERT_EQ(out.open(outIndex), QString());
    EXPECT_EQ(in.openPortName(), QStringLiteral("Lumora Peer:Peer Out"));
    EXPECT_EQ(out.openPortName(), QStringLiteral("Lumora Peer:Peer In"));

    QSignalSpy waiting(&in, &midi::MidiInput::messagesWaiting);
    sendFromPeer(2, 60, 100);
    ASSERT_TRUE(waiting.wait(2000));
    ASSERT_EQ(in.messageCount(), 1);
    EXPECT_EQ(in.message(), (midi::ShortMessage{0x92, 60, 100}));

    out.send(0x95, 64, 90);
    snd_seq_ev_note_t note{};
    ASSERT_TRUE(receiveAtPeer(2000, note));
    EXPECT_EQ(note.channel, 5);
    EXPECT_EQ(note.note, 64);
    EXPECT_EQ(note.velocity, 90);
    snd_seq_close(other);
}

TEST_F(SequencerPeer, APortThatVanishesIsSeenByTheUnplugWatch)
{
    midi::MidiInput in(midi::makeSystemInput(kClient));
    midi::MidiOutput out(midi::makeSystemOutput(kClient));
    in.setWatchInterval(10);
    out.setWatchInterval(10);
    ASSERT_EQ(in.open(int(in.ports().indexOf(QStringLiteral("Lumora Peer:Peer Out")))), QString());
    ASSERT_EQ(out.open(int(out.ports().indexOf(QStringLiteral("Lumora Peer:Peer In")))), QString());
    QSignalSpy inError(&in, &midi::MidiInput::error);
    QSignalSpy outError(&out, &midi::MidiOutput::error);

    snd_seq_delete_simple_port(m_seq, m_out);
    snd_seq_delete_simple_port(m_seq, m_in);
    ASSERT_TRUE(inError.wait(2000));
    if (outError.isEmpty()) {
        ASSERT_TRUE(outError.wait(2000));
    }
    EXPECT_EQ(inError.at(0).at(0).toInt(), int(midi::DeviceGone));
    EXPECT_EQ(outError.at(0).at(0).toInt(), int(midi::DeviceGone));
    EXPECT_EQ(in.state(), midi::Closed);
    EXPECT_EQ(out.state(), midi::Closed);
    EXPECT_FALSE(in.ports().contains(QStringLiteral("Lumora Peer:Peer Out")));
}

}   // namespace
