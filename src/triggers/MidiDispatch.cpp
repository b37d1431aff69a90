/*
 * Receives the one MidiDevices instance's signals and registers itself in a global pointer for
 * midiDispatch(). Received messages are taken from the input's queue and sent to the handler for
 * their status byte. Errors, sent notices and dropped counts only add diagnostics lines. stop()
 * cuts the connections, while the global pointer stays set until destruction.
 */
#include "triggers/MidiDispatch.h"

#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/SettingsStore.h"
#include "platform/midi/Midi.h"
#include "triggers/Midi.h"

#include <exception>

namespace {

// The constructor sets this pointer and the destructor clears it only when it still points at that
// same object.
MidiDispatch *g_dispatch = nullptr;

} // namespace

MidiDispatch::MidiDispatch(QObject *parent) : QObject(parent)
{
    MidiDevices &devices = midiDevices();
    connect(&devices, &MidiDevices::MidiIN_Message, this, [this] { MidiIN_Message(); });
    connect(&devices, &MidiDevices::midiIN_Error, this,
            [this](int code, const QString &text) { midiIN_Error(code, text); });
    connect(&devices, &MidiDevices::MidiOut_Error, this,
            [this](int code, const QString &text) { MidiOut_Error(code, text); });
    connect(&devices, &MidiDevices::MidiOut_MessageSent, this,
            [this](long tag) { MidiOut_MessageSent(tag); });
    connect(&devices, &MidiDevices::midiIN_Dropped, this, [](int count) {
        AddDebugMessage(QStringLiteral("Midi In: %1 received message(s) dropped, the input "
                                       "queue was full")
                            .arg(count));
    });
    g_dispatch = this;
}

MidiDispatch::~MidiDispatch()
{
    if (g_dispatch == this)
        g_dispatch = nullptr;
}

void MidiDispatch::MidiIN_Message()
{
    // A nested event returns here, and the outer loop takes the messages that arrived meanwhile.
    if (m_midiInHandling)
        return;
    FlagGuard handling(m_midiInHandling);
    midi::MidiInput &in = midiDevices().MidiIN();
    try {
        while (in.messageCount() > 0) {
            const midi::ShortMessage m = in.message();
            // The message is removed before its handler runs, so a nested call or an exception can
            // never handle it twice; a throwing handler loses only that message.
            in.removeMessage();
            const int s = m.status;
            // Note on and note off are taken on any channel (0x9n, 0x8n), and so is program change
            // (0xCn). Other statuses, such as control change 0xB0, are removed and ignored.
            if (s == 0xF1)
                MidiIn_QuarterFrame(m.data1);
            else if (s >= 0x90 && s <= 0x9F)
                MidiIn_NoteOn(m.status, m.data1, m.data2);
            else if (s >= 0x80 && s <= 0x8F)
                MidiIn_NoteOff(m.status, m.data1, m.data2);
            else if (s >= 0xC0 && s <= 0xCF)
                MidiIn_ProgramChange(m.status, m.data1);
        }
    } catch (const std::exception &e) {
        // The show goes on; the reason stays in the diagnostics, where it can be found.
        AddDebugMessage(QStringLiteral("Midi In: a received message was not handled: %1")
                            .arg(QString::fromLocal8Bit(e.what())));
    }
}

void MidiDispatch::midiIN_Error(int ErrorCode, const QString &ErrorMessage)
{
    AddDebugMessage(QStringLiteral("Midi In Error: %1 / %2").arg(ErrorCode).arg(ErrorMessage),
                    true);
}

void MidiDispatch::MidiOut_Error(int ErrorCode, const QString &ErrorMessage)
{
    AddDebugMessage(QStringLiteral("Midi Out Error: %1 / %2").arg(ErrorCode).arg(ErrorMessage),
                    true);
}

void MidiDispatch::MidiOut_MessageSent(long MessageTag)
{
    AddDebugMessage(QStringLiteral("Midi Out message sent: %1").arg(MessageTag), false);
}

void MidiDispatch::stop()
{
    // g_dispatch stays set, so midiDispatch() still returns this object after stop().
    disconnect(&midiDevices(), nullptr, this, nullptr);
}

MidiDispatch *midiDispatch()
{
    return g_dispatch;
}
