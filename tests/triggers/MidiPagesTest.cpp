/*
 * Exercises the MIDI pages of the options dialog by driving its controls with simulated clicks and
 * keys. The tests then check the fake ports, the settings store, the trigger table and the
 * overview table that the controls feed. Controls are looked up by object name, and grid cells are
 * named MidiGrid_<row>_<column> with one-based rows. The later tests carry settings through
 * SaveRegistrySettings to the settings file and back through LoadRegistrySettings into freshly
 * built controls.
 */
#include "TriggersFixture.h"

#include "core/ChannelModel.h"
#include "core/SettingsFile.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// Copies a combo box's item texts in order, so a whole list can be compared in one assertion.
QStringList entries(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

TEST_F(TriggersTest, PickingADeviceAndTickingItsSwitchOpensItAndNoneClosesAndDisables)
{
    loop.ports().inputs = {QStringLiteral("Desk A"), QStringLiteral("Desk B")};
    Options &o = options();
    auto *list = control<QComboBox>(QStringLiteral("cmbMidiIn"));
    auto *active = control<QCheckBox>(QStringLiteral("chkMidiInEnabled"));
    EXPECT_EQ(entries(list), (QStringList{QStringLiteral("<none>"), QStringLiteral("Desk A"),
                                          QStringLiteral("Desk B")}));
    EXPECT_FALSE(active->isEnabled());
    o.show();

    stepTo(list, 2);
    EXPECT_TRUE(active->isEnabled());
    // Picking a device only enables the switch. The port opens when the switch is ticked, which
    // also stores UseMIDIIn.
    EXPECT_EQ(midiDevices().MidiIN().state(), midi::Closed);
    QTest::mouseClick(active, Qt::LeftButton);
    EXPECT_TRUE(active->isChecked());
    EXPECT_EQ(loop.ports().openInputName, QStringLiteral("Desk B"));
    EXPECT_TRUE(settingsStore().flag(SettingKey::UseMIDIIn));

    // Another device while ticked: the new one opens.
    stepTo(list, 1);
    EXPECT_EQ(loop.ports().openInputName, QStringLiteral("Desk A"));
    EXPECT_TRUE(active->isChecked());

    stepTo(list, 0);
    EXPECT_FALSE(active->isChecked());
    EXPECT_FALSE(active->isEnabled());
    EXPECT_EQ(midiDevices().MidiIN().state(), midi::Closed);
    EXPECT_EQ(settingsStore().text(SettingKey::MidiInDevice), QStringLiteral("<none>"));
}

TEST_F(TriggersTest, ADeviceThatRefusesToOpenUnticksItsSwitchWithTheMessage)
{
    Options &o = options();
    o.show();
    auto *active = control<QCheckBox>(QStringLiteral("chkMidiOutEnabled"));
    stepTo(control<QComboBox>(QStringLiteral("cmbMidiOut")), 1);
    // The fake port refuses the next open, so the tick fails: the switch springs back, the flag
    // stays off, and one message box and a debug line report it.
    loop.ports().refuseOpen = QStringLiteral("in use");
    QTest::mouseClick(active, Qt::LeftButton);
    EXPECT_FALSE(active->isChecked());
    EXPECT_FALSE(settingsStore().flag(SettingKey::UseMIDIOut));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("MIDI Device Error"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("No access to the selected MIDI device!\r\n"
                                                  "(Device/cable not connected?)"));
    EXPECT_TRUE(debugLines().contains(QStringLiteral("Midi Out Error 380 (Device not accessible)")));
}

TEST_F(TriggersTest, AnUnpluggedDeviceUnticksItsSwitch)
{
    options();
    stepTo(control<QComboBox>(QStringLiteral("cmbMidiIn")), 1);
    auto *active = control<QCheckBox>(QStringLiteral("chkMidiInEnabled"));
    QTest::mouseClick(active, Qt::LeftButton);
    ASSERT_TRUE(active->isChecked());
    // A 10 ms watch interval lets the unplug be noticed well inside the two-second wait for the
    // error signal.
    midiDevices().MidiIN().setWatchInterval(10);
    QSignalSpy errors(&midiDevices(), &MidiDevices::midiIN_Error);
    loop.unplug(QStringLiteral("Desk"));
    ASSERT_TRUE(errors.wait(2000));
    EXPECT_FALSE(active->isChecked());
    EXPECT_FALSE(settingsStore().flag(SettingKey::UseMIDIIn));
}

TEST_F(TriggersTest, TheGridEditsTheTableAndTheOverviewFollows)
{
    options().show();
    auto *grid = control<QTableWidget>(QStringLiteral("MidiGrid"));
    // There are 32 channel rows and then 8 function rows, so row index 34 is F3.
    ASSERT_EQ(grid->rowCount(), 40);
    EXPECT_EQ(grid->item(34, 0)->text(), QStringLiteral("F3"));
    channelModel().ChannelLoaded[4] = true;
    channelModel().ChannelLoaded[6] = true;

    // MidiGrid_5_1 is grid row 5 (table index 4), column 1, the input note. Its combo lists all
    // 128 names from note 0, so index 48 picks note 48.
    auto *inNote = control<QComboBox>(QStringLiteral("MidiGrid_5_1"));
    EXPECT_EQ(inNote->currentText(), QStringLiteral(" 43 = G1"));
    stepTo(inNote, 48);
    EXPECT_EQ(inNote->currentText(), QStringLiteral(" 48 = C2"));
    EXPECT_EQ(globals().triggers.MidiInNote[4], 48);
    // The overview cell shows the note name followed by the input channel in brackets.
    EXPECT_EQ(overview.cell(4, OverviewColMIDIInNote), QStringLiteral(" 48 = C2 (1)"));

    // Column 5 is the output channel, whose combo starts at channel 1, so index 9 stores 10.
    stepTo(control<QComboBox>(QStringLiteral("MidiGrid_5_5")), 9);
    EXPECT_EQ(globals().triggers.MidiOutChannel[4], 10);
    EXPECT_EQ(overview.cell(4, OverviewColMIDIOutNote), QStringLiteral(" 43 = G1 (10)"));

    // F3's input side: no control, no editor.
    EXPECT_EQ(grid->cellWidget(34, 1), nullptr);
    EXPECT_FALSE(grid->item(34, 1)->flags() & Qt::ItemIsEditable);
    const QRect cell = grid->visualItemRect(grid->item(34, 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(grid->findChild<QLineEdit *>(), nullptr);
    EXPECT_EQ(grid->item(34, 1)->text(), QString());

    // The tick box of a cell has no text: the space bar ticks it.
    QTest::keyClick(control<QCheckBox>(QStringLiteral("MidiGrid_7_3")), Qt::Key_Space);
    EXPECT_FALSE(globals().triggers.MidiInEnabled[6]);
    EXPECT_EQ(overview.cell(6, OverviewColMIDIInNote), QStringLiteral("n.a."));

    // Default puts every row back, and the overview with it.
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdDefaultNotes")), Qt::LeftButton);
    EXPECT_EQ(globals().triggers.MidiInNote[4], 43);
    EXPECT_EQ(inNote->currentText(), QStringLiteral(" 43 = G1"));
    EXPECT_EQ(overview.cell(6, OverviewColMIDIInNote), QStringLiteral(" 47 = B1 (1)"));
}

TEST_F(TriggersTest, SwitchingTheNoteOffsetRenamesEveryNote)
{
    options();
    channelModel().ChannelLoaded[0] = true;
    auto *offset = control<QCheckBox>(QStringLiteral("chkMidiNoteOffset"));
    ASSERT_TRUE(offset->isChecked());
    // The offset starts on. Clicking it off moves every name two octaves up, so 60 reads C5
    // instead of C3 in the name table, the grid's entries and the overview alike. Clicking again
    // brings the offset back, and 36 reads C1.
    QTest::mouseClick(offset, Qt::LeftButton);
    EXPECT_EQ(MidiNoteName(60), QStringLiteral(" 60 = C5"));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("MidiGrid_1_1"))->currentText(),
              QStringLiteral(" 36 = C3"));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("MidiGrid_1_4"))->itemText(60),
              QStringLiteral(" 60 = C5"));
    EXPECT_EQ(overview.cell(0, OverviewColMIDIInNote), QStringLiteral(" 36 = C3 (1)"));
    QTest::mouseClick(offset, Qt::LeftButton);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("MidiGrid_1_1"))->currentText(),
              QStringLiteral(" 36 = C1"));
}

TEST_F(TriggersTest, TheMonitorCollectsOnlyWhileTheDialogIsShownAndKeepsTheNewest)
{
    Options &o = options();
    openInput();
    loop.receive({0x90, 60, 100});
    dispatch();
    // While the dialog is hidden nothing enters the monitor list, but the last message's text is
    // still kept.
    EXPECT_TRUE(monitorLines().isEmpty());
    EXPECT_EQ(MidiMonitorText(), QStringLiteral("[Channel: 1] [Note on: 60] [Velocity: 100]"));

    o.show();
    // 52 note offs go into a list that keeps 51, so the oldest, note 0, is dropped.
    for (int i = 0; i < 52; ++i)
        loop.receive({0x80, std::uint8_t(i), 0});
    dispatch();
    const QStringList lines = monitorLines();
    ASSERT_EQ(lines.size(), 51);
    EXPECT_EQ(lines.first(), QStringLiteral("[Channel: 1] [Note off: 1] [Velocity: 0]"));
    EXPECT_EQ(lines.last(), QStringLiteral("[Channel: 1] [Note off: 51] [Velocity: 0]"));
    QTest::mouseClick(control<QPushButton>(QStringLiteral("btnMidiMonClear")), Qt::LeftButton);
    EXPECT_TRUE(monitorLines().isEmpty());
}

TEST_F(TriggersTest, WhatTheOperatorSetsSurvivesSaveAndLoad)
{
    loop.ports().inputs = {QStringLiteral("Desk"), QStringLiteral("Pads")};
    Options &o = options();
    o.show();
    stepTo(control<QComboBox>(QStringLiteral("cmbMidiIn")), 2);
    QTest::mouseClick(control<QCheckBox>(QStringLiteral("chkMidiInEnabled")), Qt::LeftButton);
    stepTo(control<QComboBox>(QStringLiteral("cmbMidiOut")), 1);
    auto *spin = control<QSpinBox>(QStringLiteral("updMidiPRGChannel"));
    spin->setFocus();
    // The spin box ends at 16 after fifteen Up presses, and the line edit beside it follows.
    for (int i = 1; i < 16; ++i)
        QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("lblMidiPRGChannel"))->text(), QStringLiteral("16"));
    // Each click toggles its box: the six feature switches turn on, and the note offset, on by
    // default, turns off.
    for (const char *name : {"chkReceivePRGChange", "chkSendPRGChange", "chkMidiInfo",
                             "chkMTCEnabled", "chkMtcMainDisplay", "chkMidiSoundSelect",
                             "chkMidiNoteOffset"})
        QTest::mouseClick(control<QCheckBox>(QString::fromLatin1(name)), Qt::LeftButton);
    // The queued colour is the answer the colour button takes.
    ui.colours.push_back(QColor(0x10, 0x20, 0x30));
    QTest::mouseClick(control<QPushButton>(QStringLiteral("btnMTCColor")), Qt::LeftButton);
    ASSERT_TRUE(settingsStore().SaveRegistrySettings());

    const SettingsFile file;
    const auto stored = [&](const char *key) {
        return file.read(QStringLiteral("Midi"), QString::fromLatin1(key)).value_or(QString());
    };
    EXPECT_EQ(stored("MidiInDevice"), QStringLiteral("Pads"));
    // Index 1 of the output list is stored as Synth. The output was never ticked, so UseMIDIOut
    // stays 0.
    EXPECT_EQ(stored("MidiOutDevice"), QStringLiteral("Synth"));
    EXPECT_EQ(stored("UseMIDIIn"), QStringLiteral("1"));
    EXPECT_EQ(stored("UseMIDIOut"), QStringLiteral("0"));
    EXPECT_EQ(stored("ProgramChangeChannel"), QStringLiteral("16"));
    // The colour is stored as one number with red in the low byte: 0x10, 0x20, 0x30 become
    // 0x302010.
    EXPECT_EQ(stored("MtcDisplayColor"), QString::number(0x302010));
    EXPECT_EQ(stored("MidiNoteOffset"), QStringLiteral("0"));

    // A fresh start reads it all back into the controls and opens the input again.
    unloadOptions();
    // Tears down the dialog, the open input, the settings and the devices, then builds the dialog
    // again before loading, so the controls are filled only from the file.
    midiDevices().MIDI_In_Stop();
    settingsStore().resetToDefaults();
    resetMidiDevices();
    options();
    settingsStore().LoadRegistrySettings();
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbMidiIn"))->currentText(), QStringLiteral("Pads"));
    EXPECT_TRUE(control<QCheckBox>(QStringLiteral("chkMidiInEnabled"))->isChecked());
    // Loading reopens the saved input because its switch was saved ticked.
    EXPECT_EQ(loop.ports().openInputName, QStringLiteral("Pads"));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbMidiOut"))->currentText(),
              QStringLiteral("Synth"));
    EXPECT_EQ(control<QSpinBox>(QStringLiteral("updMidiPRGChannel"))->value(), 16);
    for (const char *name : {"chkReceivePRGChange", "chkSendPRGChange", "chkMidiInfo",
                             "chkMTCEnabled", "chkMtcMainDisplay", "chkMidiSoundSelect"})
        EXPECT_TRUE(control<QCheckBox>(QString::fromLatin1(name))->isChecked()) << name;
    EXPECT_FALSE(control<QCheckBox>(QStringLiteral("chkMidiNoteOffset"))->isChecked());
    EXPECT_EQ(MidiNoteName(60), QStringLiteral(" 60 = C5"));
    EXPECT_EQ(settingsStore().colour(SettingKey::MtcDisplayColor), QColor(0x10, 0x20, 0x30));
}

TEST_F(TriggersTest, ASavedDeviceThatIsAbsentKeepsItsNameThroughAClose)
{
    {
        SettingsFile file;
        file.write(QStringLiteral("Midi"), QStringLiteral("MidiInDevice"), QStringLiteral("Gone"));
        file.write(QStringLiteral("Midi"), QStringLiteral("UseMIDIIn"), QStringLiteral("1"));
        ASSERT_TRUE(file.flush());
    }
    options();
    settingsStore().LoadRegistrySettings();
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbMidiIn"))->currentText(),
              QStringLiteral("<none>"));
    EXPECT_FALSE(control<QCheckBox>(QStringLiteral("chkMidiInEnabled"))->isChecked());
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_TRUE(settingsStore().SaveRegistrySettings());
    EXPECT_EQ(SettingsFile().read(QStringLiteral("Midi"), QStringLiteral("MidiInDevice")),
              QStringLiteral("Gone"));
}
