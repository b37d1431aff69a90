/*
 * Connects the main window to the MIDI device object and to the MTC settings, and handles incoming
 * MIDI messages. connectMidi looks up the time code label, forwards the device signals to handlers
 * that report through AddDebugMessage, and ties setting changes to the MTC colours and to the
 * cue-label visibility. It then applies both once so that the current settings show at once.
 * MidiIN_Message drains the input queue and hands each message to a handler chosen by its status
 * byte.
 */
#include "mainwindow/MainForm.h"

#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/SettingsStore.h"
#include "platform/midi/Midi.h"
#include "triggers/Midi.h"

#include <QGroupBox>
#include <QLabel>

#include <exception>

void MainForm::connectMidi()
{
    // The label may not exist, so findChild can return null. Every later use checks m_pnlMTCTime
    // before touching it.
    m_pnlMTCTime = findChild<QLabel *>(QStringLiteral("pnlMTCTime"));
    MidiDevices &devices = midiDevices();
    connect(&devices, &MidiDevices::MidiIN_Message, this, [this] { MidiIN_Message(); });
    connect(&devices, &MidiDevices::midiIN_Error, this,
            [this](int code, const QString &text) { midiIN_Error(code, text); });
    connect(&devices, &MidiDevices::MidiOut_Error, this,
            [this](int code, const QString &text) { MidiOut_Error(code, text); });
    connect(&devices, &MidiDevices::MidiOut_MessageSent, this,
            [this](long tag) { MidiOut_MessageSent(tag); });
    // A dropped count is only logged, without the true flag that the two error handlers pass.
    connect(&devices, &MidiDevices::midiIN_Dropped, this, [](int count) {
        AddDebugMessage(QStringLiteral("Midi In: %1 received message(s) dropped, the input "
                                       "queue was full")
                            .arg(count));
    });

    SettingsStore &s = settingsStore();
    for (SettingKey key : {SettingKey::UseMTC, SettingKey::MtcDisplayColor})
        s.onChanged(key, this, [this] { showMtcLook(); });
    // Each strip shows its start cue or its info text.
    const auto showCueLabels = [this] {
        const bool cue = settingsStore().flag(SettingKey::ShowMtcOnMain);
        for (ChannelPanel &p : m_panels) {
            p.lblMTCstart->setVisible(cue);
            p.lblChannelInfo->setVisible(!cue);
        }
    };
    s.onChanged(SettingKey::ShowMtcOnMain, this, showCueLabels);
    // Both are run once now so that the display matches the stored settings before any setting
    // changes.
    showCueLabels();
    showMtcLook();
}

void MainForm::showMtcLook()
{
    const SettingsStore &s = settingsStore();
    const QColor colour = s.colour(SettingKey::MtcDisplayColor);
    const auto paint = [](QLabel *label, const QColor &c) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, c);
        label->setPalette(palette);
    };
    // The time code display is grey while reception is off.
    if (m_pnlMTCTime)
        paint(m_pnlMTCTime, s.flag(SettingKey::UseMTC) ? colour : QColor(0x80, 0x80, 0x80));
    for (ChannelPanel &p : m_panels)
        paint(p.lblMTCstart, colour);
}

void MainForm::setMTCTimeCaption(const QString &text)
{
    if (m_pnlMTCTime)
        m_pnlMTCTime->setText(text);
}

void MainForm::MidiIN_Message()
{
    // A nested call made while m_midiInHandling is set returns at once. The outer loop runs until
    // messageCount reaches zero, so messages that arrive in the meantime are still handled.
    if (m_midiInHandling)
        return;
    FlagGuard handling(m_midiInHandling);
    midi::MidiInput &in = midiDevices().MidiIN();
    try {
        while (in.messageCount() > 0) {
            const midi::ShortMessage m = in.message();
            // The message is removed before it is dispatched, so a handler that throws cannot
            // leave the same message at the head of the queue to fail again on the next event.
            in.removeMessage();
            // The MIDI status byte decides the handler: 0xF1 is a time code quarter frame, and the
            // 0x90, 0x80 and 0xC0 ranges are note on, note off and program change, with the
            // channel in the low nibble. For example, 0x93 is a note on for the fourth channel.
            // Any other status is read and discarded.
            const int s = m.status;
            if (s == 0xF1)
                MidiIn_QuarterFrame(m.data1);
            else if (s >= 0x90 && s <= 0x9F)
                MidiIn_NoteOn(m.status, m.data1, m.data2);
            else if (s >= 0x80 && s <= 0x8F)
                MidiIn_NoteOff(m.status, m.data1, m.data2);
            else if (s >= 0xC0 && s <= 0xCF)
                MidiIn_ProgramChange(m.status, m.data1);
        }
    } catch (const std::exception &) {
        // An error ends the handler quietly; what still waits comes with the next event.
    }
}

// Input and output errors are both logged with the true flag; a sent message is logged with false.
void MainForm::midiIN_Error(int ErrorCode, const QString &ErrorMessage)
{
    AddDebugMessage(QStringLiteral("Midi In Error: %1 / %2").arg(ErrorCode).arg(ErrorMessage),
                    true);
}

void MainForm::MidiOut_Error(int ErrorCode, const QString &ErrorMessage)
{
    AddDebugMessage(QStringLiteral("Midi Out Error: %1 / %2").arg(ErrorCode).arg(ErrorMessage),
                    true);
}

void MainForm::MidiOut_MessageSent(long MessageTag)
{
    AddDebugMessage(QStringLiteral("Midi Out message sent: %1").arg(MessageTag), false);
}
