/*
 * Feeds raw MIDI bytes into the program through a loopback pair of ports. It then checks what the
 * main window, the options dialog's MIDI monitor and the diagnostics list show. MidiEvents extends
 * MainRoad: SetUp resets scene memory, installs triggers, creates the dispatcher, names one input
 * and one output port, points the MIDI devices at the loopback drivers, opens the input, enables
 * MIDI input and shows the options dialog. It clears the debug list last, so each test sees only
 * its own lines. TearDown unloads the dialog and stops both ports before dropping the dispatcher.
 */
#include "support/MainRoadFixture.h"

#include "core/Options.h"
#include "platform/midi/Loopback.h"
#include "platform/midi/Midi.h"
#include "presets/SceneMemory.h"
#include "triggers/MTCCues.h"
#include "triggers/Midi.h"
#include "triggers/MidiDispatch.h"
#include "triggers/TimeCode.h"

#include <QApplication>
#include <QGroupBox>
#include <QSpinBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <stdexcept>

// The MIDI devices' events handed on by the program's dispatcher, beside the main window,
// over a loopback pair of ports.
class MidiEvents : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        resetSceneMemory();
        installTriggers();
        dispatch = std::make_unique<MidiDispatch>();
        loop.ports().inputs = {QStringLiteral("Desk")};
        loop.ports().outputs = {QStringLiteral("Synth")};
        midiDevices().setDrivers(loop.inputDriver(), loop.outputDriver());
        resetMidiDevices();
        FillMidiNoteNames(true);
        SetDefaultMidiNotes();
        options = optionsDialog();
        // Selecting input entry 1 must start the input port, and the assertion below checks this
        // before any test runs.
        midiDevices().cmbMidiIn_Click(1, true);
        settingsStore().setFlag(SettingKey::UseMIDIIn, true);
        ASSERT_EQ(midiDevices().MidiIN().state(), midi::Started);
        options->show();
        systemWindow()->lstDebug->clear();
    }
    void TearDown() override
    {
        unloadOptions();
        midiDevices().MIDI_In_Stop();
        midiDevices().MIDI_Out_Stop();
        dispatch.reset();
        MainRoad::TearDown();
    }
    // Reads the options dialog's MIDI monitor, one string per line, in list order, which the tests
    // treat as order of arrival.
    QStringList monitor() const
    {
        QStringList lines;
        auto *list = options->findChild<QListWidget *>(QStringLiteral("lstMidiMon"));
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    // Waits until the handler has run and nothing waits any more.
    bool handled()
    {
        return QTest::qWaitFor([] { return midiDevices().MidiIN().messageCount() == 0; }, 3000);
    }

    midi::Loopback loop;
    std::unique_ptr<MidiDispatch> dispatch;
    Options *options = nullptr;
};

// One buffer carries three messages: note on 36 at velocity 100, a control change, and note off
// 36. The monitor is expected to list only the two notes, in that order.
TEST_F(MidiEvents, NoteOnControlChangeAndNoteOffTogetherGiveNoteOnThenNoteOff)
{
    QSignalSpy arrived(&midiDevices(), &MidiDevices::MidiIN_Message);
    loop.receive({0x90, 36, 100, 0xB0, 7, 1, 0x80, 36, 0});
    ASSERT_TRUE(arrived.wait(3000));
    ASSERT_TRUE(handled());
    EXPECT_EQ(monitor(), (QStringList{QStringLiteral("[Channel: 1] [Note on: 36] [Velocity: 100]"),
                                      QStringLiteral("[Channel: 1] [Note off: 36] [Velocity: 0]")}));
}

// Program change 1 selects scene index 1. The monitor must then list the program line followed by
// each note exactly once, in the order they were sent.
TEST_F(MidiEvents, NotesArrivingWhileAProgramChangesRecallYieldsAreEachHandledOnceInOrder)
{
    sceneMemory().lbx_SceneMemory.items = {QStringLiteral("One"), QStringLiteral("Two")};
    sceneMemory().lbx_SceneMemory.ListIndex = 0;
    settingsStore().setFlag(SettingKey::ReceivePRGChange, true);
    // The notes come while the recall lets events run; their event finds the handler busy.
    QTimer::singleShot(100, [this] {
        loop.receive({0x90, 36, 100});
        loop.receive({0x90, 38, 90});
    });
    loop.receive({0xC0, 1});
    // The wait is for three monitor lines, not for a signal, so that the delayed notes have time
    // to arrive.
    ASSERT_TRUE(QTest::qWaitFor([this] { return monitor().size() >= 3; }, 5000));
    EXPECT_TRUE(handled());
    EXPECT_EQ(globals().CurrentScene, 1);
    EXPECT_EQ(monitor(), (QStringList{QStringLiteral("[Channel: 1] [Program: 1]"),
                                      QStringLiteral("[Channel: 1] [Note on: 36] [Velocity: 100]"),
                                      QStringLiteral("[Channel: 1] [Note on: 38] [Velocity: 90]")}));
}

// The caption adds the input and output notes only when note display is on. The output reads Off
// until an output port is opened and enabled, and turning the note offset off renames note 36 from
// C1 to C3.
TEST_F(MidiEvents, ChannelCaptionsShowTheGridsNoteTextsWhenAsked)
{
    const auto caption = [this] { return form->panel(0).frmChannel->title(); };
    EXPECT_EQ(caption(), QStringLiteral(" 1"));
    settingsStore().setFlag(SettingKey::MidiNoteDisplay, true);
    EXPECT_EQ(caption(), QStringLiteral(" 1 (IN: 36/C1 - OUT: Off)"));
    midiDevices().cmbMidiOut_Click(1, true);
    settingsStore().setFlag(SettingKey::UseMIDIOut, true);
    EXPECT_EQ(caption(), QStringLiteral(" 1 (IN: 36/C1 - OUT: 36/C1)"));
    settingsStore().setFlag(SettingKey::MidiNoteOffset, false);
    EXPECT_EQ(caption(), QStringLiteral(" 1 (IN: 36/C3 - OUT: 36/C3)"));
}

// The MTC display takes the configured colour only while MTC reception is on and is grey
// otherwise, while the cue label takes the colour at once. Cue labels stay hidden until
// ShowMtcOnMain is set, and then the info label is hidden in their place.
TEST_F(MidiEvents, TheTimeCodeDisplayIsGreyUnlessReceptionIsOnAndTheCueLabelsFollowTheirSwitch)
{
    auto *display = form->findChild<QLabel *>(QStringLiteral("pnlMTCTime"));
    ASSERT_NE(display, nullptr);
    settingsStore().setColour(SettingKey::MtcDisplayColor, QColor(200, 0, 0));
    EXPECT_EQ(display->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(form->panel(3).lblMTCstart->palette().color(QPalette::WindowText), QColor(200, 0, 0));
    settingsStore().setFlag(SettingKey::UseMTC, true);
    EXPECT_EQ(display->palette().color(QPalette::WindowText), QColor(200, 0, 0));
    EXPECT_TRUE(form->panel(3).lblMTCstart->isHidden());
    settingsStore().setFlag(SettingKey::ShowMtcOnMain, true);
    EXPECT_FALSE(form->panel(3).lblMTCstart->isHidden());
    EXPECT_TRUE(form->panel(3).lblChannelInfo->isHidden());
}

// A 10 ms watch interval gets the unplug noticed quickly. The error must add a line to the debug
// list, show the diagnostics window and turn MIDI input off in the settings.
TEST_F(MidiEvents, AnUnpluggedInputWritesItsErrorLineAndShowsTheDiagnostics)
{
    midiDevices().MidiIN().setWatchInterval(10);
    QSignalSpy errors(&midiDevices(), &MidiDevices::midiIN_Error);
    loop.unplug(QStringLiteral("Desk"));
    ASSERT_TRUE(errors.wait(3000));
    bool found = false;
    for (int i = 0; i < systemWindow()->lstDebug->count(); ++i)
        found |= systemWindow()->lstDebug->item(i)->text().contains(QStringLiteral("Midi In Error: 1 / "));
    EXPECT_TRUE(found);
    EXPECT_TRUE(systemWindow()->isVisible());
    EXPECT_FALSE(settingsStore().flag(SettingKey::UseMIDIIn));
}

TEST_F(MidiEvents, TimeCodeCountsOnTheDisplayAndADoubleClickedCueLabelOpensTheCueEditor)
{
    settingsStore().setFlag(SettingKey::UseMTC, true);
    resetTimeCode();
    // 00:00:03:00 to 00:00:03:05 at 25 fps.
    std::vector<std::uint8_t> bytes;
    // There are three passes, for frames 0, 2 and 4, and each sends eight two-byte quarter-frame
    // messages with status 0xF1. The other seven pieces are the same in every pass.
    for (int frame = 0; frame < 6; frame += 2) {
        for (std::uint8_t piece : {std::uint8_t(frame), std::uint8_t(0x10), std::uint8_t(0x23),
                                   std::uint8_t(0x30), std::uint8_t(0x40), std::uint8_t(0x50),
                                   std::uint8_t(0x60), std::uint8_t(0x72)}) {
            bytes.push_back(0xF1);
            bytes.push_back(piece);
        }
    }
    QSignalSpy arrived(&midiDevices(), &MidiDevices::MidiIN_Message);
    loop.receive(bytes);
    ASSERT_TRUE(arrived.wait(3000));
    ASSERT_TRUE(handled());
    auto *display = form->findChild<QLabel *>(QStringLiteral("pnlMTCTime"));
    EXPECT_EQ(display->text(), "MTC 00:00:03:05");

    settingsStore().setFlag(SettingKey::ShowMtcOnMain, true);
    QLabel *label = form->panel(6).lblMTCstart;
    // The single click selects the channel with suffix 6. The double click loads and shows the cue
    // editor, which takes channel 7 once it gets a window activation.
    QTest::mouseClick(label, Qt::LeftButton);
    QTest::mouseDClick(label, Qt::LeftButton);
    ASSERT_TRUE(mtcCuesLoaded());
    MTCCues &cues = mtcCuesForm();
    EXPECT_TRUE(cues.isVisible());
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&cues, &activation);
    EXPECT_EQ(cues.updChannel()->value(), 7);
    unloadMTCCues();
}

// A window whose sound-list display gives up: a note that selects a sound throws there.
class FailingSoundList final : public MainWindowSeam
{
public:
    void soundListChanged(int) override { throw std::runtime_error("the list is gone"); }
};

// An exception from the handler is reported on the debug list with its message, and input keeps
// working: once the form is put back as the window seam, a note off still reaches the monitor.
TEST_F(MidiEvents, AHandlerThatThrowsLeavesADiagnosticsLineAndTheNextMessageIsHandled)
{
    settingsStore().setFlag(SettingKey::MidiNoteSelectsSound, true);
    setRows(0, {sound("one.wav"), sound("two.wav")});
    FailingSoundList failing;
    // This stands in for the form only for the note that must fail; the form is installed again
    // before the next message.
    seams().install(static_cast<MainWindowSeam *>(&failing));
    const auto reported = [] {
        for (int i = 0; i < systemWindow()->lstDebug->count(); ++i) {
            if (systemWindow()->lstDebug->item(i)->text().contains(
                    QStringLiteral("Midi In: a received message was not handled: the list is gone")))
                return true;
        }
        return false;
    };
    loop.receive({0x90, 37, 100});   // the second row of channel 1
    EXPECT_TRUE(QTest::qWaitFor(reported, 3000));
    seams().install(static_cast<MainWindowSeam *>(form.get()));

    loop.receive({0x80, 37, 0});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !monitor().isEmpty(); }, 3000));
    EXPECT_EQ(monitor().last(), QStringLiteral("[Channel: 1] [Note off: 37] [Velocity: 0]"));
}
