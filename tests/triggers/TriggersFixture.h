#pragma once

#include "audio/OverviewCells.h"
#include "core/ChannelModel.h"
#include "support/RenderFixture.h"
#include "support/ShowHelpers.h"

#include "audio/Playback.h"
#include "core/Helpers.h"
#include "core/Options.h"
#include "platform/midi/Loopback.h"
#include "platform/midi/Midi.h"
#include "presets/SceneMemory.h"
#include "triggers/Midi.h"

#include "support/JackPeer.h"

#include <QComboBox>
#include <QListWidget>
#include <QMap>
#include <QPair>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// The overview's cells as the views show what the MIDI code tells: (channel, logical column) ->
// text.
class OverviewCells final
{
public:
    OverviewCells() { followOverviewCells(m_following, cells); }
    QString cell(int channel, int column) const { return cells.value({channel, column}); }
    QMap<QPair<int, int>, QString> cells;

private:
    QObject m_following; // the connections to the show's changes, as long as the cells
};

// The MIDI code over a loopback pair of ports ("Desk" in, "Synth" out) and the engine on the
// offline device; the default assignment in the table.
class TriggersTest : public EngineRender
{
protected:
    void SetUp() override
    {
        EngineRender::SetUp();
        resetSceneMemory();
        installTriggers();
        loop.ports().inputs = {QStringLiteral("Desk")};
        loop.ports().outputs = {QStringLiteral("Synth")};
        midiDevices().setDrivers(loop.inputDriver(), loop.outputDriver());
        resetMidiDevices();
        FillMidiNoteNames(true);
        SetDefaultMidiNotes();
    }
    void TearDown() override
    {
        unloadOptions();
        midiDevices().MIDI_In_Stop();
        midiDevices().MIDI_Out_Stop();
        EngineRender::TearDown();
    }

    // A sound on the channel, in play-while-held mode so a release shows as a stop.
    void loadHeld(int c)
    {
        const QString path = writeWav(file(QStringLiteral("c%1.wav").arg(c)), 2, 4 * kRate, 8000);
        ASSERT_TRUE(LMA__Channel_Load_Sound(c, path));
        channelModel().ChannelLoaded[c] = true;
        channelModel().lstSoundlist[c].rows.push_back({path, SoundNameFromPath(path), false});
        channelModel().lstSoundlist[c].ListIndex = 0;
        channelModel().modes[c].hold = true;
    }
    void openInput()
    {
        midiDevices().cmbMidiIn_Click(1, true);
        settingsStore().setFlag(SettingKey::UseMIDIIn, true);
        ASSERT_EQ(midiDevices().MidiIN().state(), midi::Started);
    }
    void openOutput()
    {
        midiDevices().cmbMidiOut_Click(1, true);
        settingsStore().setFlag(SettingKey::UseMIDIOut, true);
        ASSERT_EQ(midiDevices().MidiOut().state(), midi::Started);
    }
    // The program's devices on the JACK server, the peer's port picked in one direction's list
    // (input: the peer's "out", output: its "in") and that direction switched on and connected.
    void openOnJack(JackPeer &peer, bool input)
    {
        const QString client = peer.client() + QStringLiteral("_prog");
        midiDevices().setDrivers(midi::makeSystemInput(client), midi::makeSystemOutput(client));
        resetMidiDevices();
        const MidiDeviceList &list = input ? midiDevices().inList() : midiDevices().outList();
        const int entry = int(list.entries.indexOf(input ? peer.outPort() : peer.inPort()));
        ASSERT_GT(entry, 0);
        if (input)
            midiDevices().cmbMidiIn_Click(entry, true);
        else
            midiDevices().cmbMidiOut_Click(entry, true);
        settingsStore().setFlag(input ? SettingKey::UseMIDIIn : SettingKey::UseMIDIOut, true);
        ASSERT_TRUE(peer.waitConnected(!input, 10000));
    }
    // Hands the waiting messages to the handlers, oldest first, as the main window does.
    void dispatch()
    {
        midi::MidiInput &in = midiDevices().MidiIN();
        in.takeDelivered();
        while (in.messageCount() > 0) {
            const midi::ShortMessage m = in.message();
            in.removeMessage();
            if ((m.status & 0xF0) == 0x90)
                MidiIn_NoteOn(m.status, m.data1, m.data2);
            else if ((m.status & 0xF0) == 0x80)
                MidiIn_NoteOff(m.status, m.data1, m.data2);
            else if ((m.status & 0xF0) == 0xC0)
                MidiIn_ProgramChange(m.status, m.data1);
            else if (m.status == 0xF1)
                MidiIn_QuarterFrame(m.data1);
        }
    }
    Options &options()
    {
        return *optionsDialog();
    }
    template<typename T>
    T *control(const QString &name)
    {
        T *w = options().findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Steps a drop-down list to an entry with the arrow keys, as the operator would; every
    // step is a choice the list reports.
    static void stepTo(QComboBox *combo, int index)
    {
        while (combo->currentIndex() < index)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > index)
            QTest::keyClick(combo, Qt::Key_Up);
    }
    QStringList monitorLines()
    {
        QStringList lines;
        auto *list = control<QListWidget>(QStringLiteral("lstMidiMon"));
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }

    midi::Loopback loop;
    OverviewCells overview;
};
