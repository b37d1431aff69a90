#pragma once

#include "panels/ComQueue.h"

#include <QObject>
#include <QString>

class QTimer;
class RemotePanelInput;

namespace serial {
class Port;
enum class OpenFailure;
}

// The remote port Com1 and what runs on it: its settings open, close and set it up as store
// actions, so the settings load at start does what the operator's clicks on the Options page
// do. Every byte waiting is handled in turn: the user-mode commands, or the panels' keys
// handed to the panel in use. The send queue leaves through ComTimer (10 ms, in the LR-1 and
// LR-2 modes); KeyRepeatTimer repeats the LR-1's held key. A failed port (an adapter pulled)
// is closed once and reported; the show goes on and the setting stays. app/ creates the one
// port service. UI thread only.
class RemotePort final : public QObject
{
    Q_OBJECT
public:
    explicit RemotePort(QObject *parent = nullptr);
    ~RemotePort() override;

    serial::Port *Com1() const { return m_com1; }
    QTimer *ComTimer() const { return m_comTimer; }
    QTimer *KeyRepeatTimer() const { return m_keyRepeatTimer; }
    // The bytes received and handed on since the port service began: how many, the last one
    // (-1 none yet).
    int bytesRead() const { return m_bytesRead; }
    int lastByte() const { return m_lastByte; }
    // The user mode's echo and answer, as the settings hold them: the port follows the store.
    bool SendACK = false;
    bool EchoCMD = false;

    void Com1_OnComm();
    // One user-mode command: its action, then the echo (EchoCMD), then the answer (SendACK),
    // written straight to the port. Any character outside the table only gets "(not used!)".
    void ComUser(const QString &Char);
    // One tick of the serial send queue on Com1.
    void ComTimer_Timer();
    void KeyRepeatTimer_Timer();
    // KeyRepeatTimer: repeats the LR-1 panel's held key (EA9710RepeatKey) every intervalMs.
    void setKeyRepeatTimer(bool enabled, int intervalMs);
    // Whom the port hands the panels' keys and turns: the panels themselves (remotePanels())
    // unless a test records them.
    void setPanels(RemotePanelInput &panels);

    // ---- The program's close, in its order.
    // What the port receives reaches nobody and no key repeats; the port stays open and
    // ComTimer goes on, for the goodbye.
    void stopInput();
    // The panel in use shows its idle screen; waits a second at most for it to be sent.
    void sayGoodbyeToPanel();
    // ComTimer stops and the port closes.
    void closePort();

private:
    // What the remote port's settings do, as the Options page's handlers did.
    void chkEnableCom_Click();
    void cmbComPort_Click();
    void cmbBaudRate_Click();
    void cmbComMode_Click();
    // Opens Com1 on the stored port with the settings of the remote in use; empty on success.
    QString openRemotePort(serial::OpenFailure &failure);
    void remotePortFailed(const QString &why);
    // On Return: the preset of the digits received, when there is one; the digits go.
    void recallPresetByNumber();
    // Waits until the send queue is sent and Com1 has written it, at most limitMs.
    void waitForComQueue(int limitMs);

    serial::Port *m_com1;   // a child of this object
    QTimer *m_comTimer;
    QTimer *m_keyRepeatTimer;
    ComQueueSender m_comSender;
    RemotePanelInput *m_panels;
    // The user mode's digits since the last Return; a run longer than any preset number is
    // remembered as such and recalls nothing.
    QString ComNumberBuffer;
    bool m_comNumberTooLong = false;
    // An LR-2 release marker came last: the next byte is the released key.
    bool m_lr2ReleasePending = false;
    bool m_inOnComm = false;
    bool m_onCommAgain = false;
    int m_bytesRead = 0;
    int m_lastByte = -1;
};

// The port service app/ created, nullptr before and after it lives.
RemotePort *remotePortService();
