#pragma once

#include <QObject>

// The MIDI devices' events on the UI thread: what the input received goes to the note,
// program-change and time code handlers; the devices' errors go to the diagnostics. app/
// creates the one dispatcher. UI thread only.
class MidiDispatch final : public QObject
{
    Q_OBJECT
public:
    explicit MidiDispatch(QObject *parent = nullptr);
    ~MidiDispatch() override;

    // Handles every waiting message once, oldest first: it takes each off the queue before
    // handing it on, and an event that comes while a handler yields returns at once, leaving
    // the rest to the loop already running. A handler that throws ends the loop with a
    // diagnostics line; what still waits comes with the next event.
    void MidiIN_Message();
    void midiIN_Error(int ErrorCode, const QString &ErrorMessage);
    void MidiOut_Error(int ErrorCode, const QString &ErrorMessage);
    void MidiOut_MessageSent(long MessageTag);
    // What the devices send reaches nobody any more (the program's close).
    void stop();

private:
    bool m_midiInHandling = false;
};

// The dispatcher app/ created, nullptr before and after it lives.
MidiDispatch *midiDispatch();
