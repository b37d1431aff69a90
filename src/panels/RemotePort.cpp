#include "panels/RemotePort.h"

#include "audio/ChannelCommands.h"
#include "panels/ComQueue.h"
#include "panels/RemotePanelInput.h"

#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/ServiceTimers.h"
#include "core/SettingsStore.h"
#include "platform/serial/PortChooser.h"
#include "platform/serial/SerialPort.h"
#include "platform/ui/UiService.h"
#include "presets/PresetListCommands.h"
#include "presets/SceneMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace {

using K = SettingKey;

constexpr int kComTimerMs = 10;
// Digits a preset number may have; a longer run is no preset of any list.
constexpr int kMaxNumberDigits = 9;
// The LR-2 panel's release marker: the key code of the released key follows it.
constexpr unsigned char kLr2Release = 240;
// The comm control's numbers for the two open errors the operator can act on.
constexpr int kErrPortNotFound = 8002;
constexpr int kErrPortInUse = 8005;
constexpr int kErrPortOther = 8010;

RemotePort *g_service = nullptr;

// The port's texts keep the translations they have had in the main window.
QString text(const char *english)
{
    return QCoreApplication::translate("MainForm", english);
}

// The line settings of the remote in use: the user mode's baud rate, or the panel's own.
QString lineSettings()
{
    if (comModeIs("LR-1"))
        return QStringLiteral("19200,N,8,1");
    if (comModeIs("LR-2"))
        return QStringLiteral("9600,N,8,1");
    return settingsStore().text(K::BaudRate) + QStringLiteral(",N,8,1");
}

bool panelMode()
{
    return comModeIs("LR-1") || comModeIs("LR-2");
}

// The handshake and modem lines of the remote in use, in the order the panels expect them.
// The LR-1 holds clear-to-send low while it is busy and sends its keys only while we hold
// request-to-send; the user mode's terminal sees request-to-send up and paces nothing; the
// LR-2 runs with no handshake and both lines down. False when the open line refused one.
bool setRemoteLines(serial::Port &port)
{
    if (comModeIs("LR-1")) {
        const bool handshake = port.setHandshake(serial::Handshake::RtsCts);
        return port.setRequestToSend(true) && handshake;
    }
    const bool handshake = port.setHandshake(serial::Handshake::None);
    if (comModeIs("LR-2")) {
        const bool rts = port.setRequestToSend(false);
        return port.setDataTerminalReady(false) && rts && handshake;
    }
    return port.setRequestToSend(true) && handshake;
}

QString refusedLines()
{
    return QStringLiteral("The port refused the handshake or modem lines of the remote %1")
        .arg(globals().ComMode);
}

int errorNumber(serial::OpenFailure failure)
{
    switch (failure) {
    case serial::OpenFailure::NotFound:
        return kErrPortNotFound;
    case serial::OpenFailure::Busy:
        return kErrPortInUse;
    default:
        return kErrPortOther;
    }
}

// The answer to a user-mode command, without its line end.
QString answerFor(QChar c)
{
    const char16_t u = c.unicode();
    const QString received = QStringLiteral("Received: ") + c;
    if (u >= u'A' && u <= u'H')
        return received + QStringLiteral(" (start/stop channel %1)").arg(u - u'A' + 1);
    if (u >= u'a' && u <= u'h')
        return received + QStringLiteral(" (stopping channel %1)").arg(u - u'a' + 1);
    if (u == u'x')
        return received + QStringLiteral(" (stopping all sounds)");
    if (u >= u'0' && u <= u'9')
        return received + QStringLiteral(" (number for Preset select)");
    if (u == 13)
        return QStringLiteral("Received: Return (select/start Preset)");
    if (u == u'+')
        return received + QStringLiteral(" (select/start next Preset)");
    if (u == u'-')
        return received + QStringLiteral(" (select/start previous Preset)");
    return received + QStringLiteral(" (not used!)");
}

} // namespace

RemotePort::RemotePort(QObject *parent)
    : QObject(parent)
    , m_com1(serial::makePort().release())
    , m_comTimer(namedTimer(this, "ComTimer", kComTimerMs))
    , m_keyRepeatTimer(namedTimer(this, "KeyRepeatTimer", 0))
    , m_panels(&remotePanels())
{
    m_com1->setObjectName(QStringLiteral("Com1"));
    m_com1->setParent(this);
    connect(m_com1, &serial::Port::received, this, &RemotePort::Com1_OnComm);
    connect(m_com1, &serial::Port::failed, this, &RemotePort::remotePortFailed);
    connect(m_comTimer, &QTimer::timeout, this, &RemotePort::ComTimer_Timer);
    connect(m_keyRepeatTimer, &QTimer::timeout, this, &RemotePort::KeyRepeatTimer_Timer);
    SettingsStore &store = settingsStore();
    store.onChanged(K::EnableCom, this, [this] { chkEnableCom_Click(); });
    store.onChanged(K::ComPort, this, [this] { cmbComPort_Click(); });
    store.onChanged(K::BaudRate, this, [this] { cmbBaudRate_Click(); });
    store.onChanged(K::ComMode, this, [this] { cmbComMode_Click(); });
    SendACK = store.flag(K::SendACK);
    EchoCMD = store.flag(K::EchoCMD);
    store.onChanged(K::SendACK, this, [this] { SendACK = settingsStore().flag(K::SendACK); });
    store.onChanged(K::EchoCMD, this, [this] { EchoCMD = settingsStore().flag(K::EchoCMD); });
    g_service = this;
}

RemotePort::~RemotePort()
{
    if (g_service == this)
        g_service = nullptr;
}

void RemotePort::setPanels(RemotePanelInput &panels)
{
    m_panels = &panels;
    m_comSender.setPanels(panels);
}

QString RemotePort::openRemotePort(serial::OpenFailure &failure)
{
    serial::Port *com1 = m_com1;
    const QString device = serial::portFromSetting(settingsStore().text(K::ComPort));
    if (device.isEmpty()) {
        // An old numbered setting on a machine with fewer ports.
        failure = serial::OpenFailure::NotFound;
        return text(QT_TRANSLATE_NOOP("MainForm", "This port is not existing"));
    }
    // The lines are the port's settings: given before the open, the panel never sees the
    // port up with the lines of another remote (a cleared request-to-send, no handshake).
    setRemoteLines(*com1);
    const QString why = com1->open(device, lineSettings());
    failure = com1->lastOpenFailure();
    return why;
}

void RemotePort::chkEnableCom_Click()
{
    serial::Port *com1 = m_com1;
    if (settingsStore().flag(K::EnableCom)) {
        if (!com1->isOpen()) {
            serial::OpenFailure failure{};
            const QString why = openRemotePort(failure);
            if (!why.isEmpty()) {
                ShowErrorMessage(QStringLiteral("chkEnableCom"),
                                 RunError{errorNumber(failure), why});
                // Its own action then finds the port closed and does nothing.
                settingsStore().setFlag(K::EnableCom, false);
                return;
            }
        }
        if (comModeIs("User")) {
            if (SendACK)
                com1->write(QByteArrayLiteral("Lumora User Mode Ready \r\n"));
        } else if (panelMode()) {
            cmbComMode_Click();
        }
        return;
    }
    if (!com1->isOpen())
        return;
    if (comModeIs("User")) {
        if (SendACK) {
            com1->write(QByteArrayLiteral("Lumora User Mode Closed\r\n"));
            com1->waitForWritten(1000);
        }
    } else {
        m_comTimer->stop();
    }
    com1->close();
}

void RemotePort::cmbComPort_Click()
{
    serial::Port *com1 = m_com1;
    if (!com1->isOpen())
        return; // the next enabling opens the port chosen
    com1->close();
    serial::OpenFailure failure{};
    const QString why = openRemotePort(failure);
    if (why.isEmpty())
        return;
    if (failure == serial::OpenFailure::NotFound || failure == serial::OpenFailure::Busy) {
        const char *said = failure == serial::OpenFailure::NotFound
                               ? QT_TRANSLATE_NOOP("MainForm", "This port is not existing")
                               : QT_TRANSLATE_NOOP("MainForm", "This port is already in use");
        ui::message(text(said), text(QT_TRANSLATE_NOOP("MainForm", "ComPort-Error")),
                    ui::Icon::Critical);
    } else {
        ShowErrorMessage(QStringLiteral("cmbComPort"), RunError{errorNumber(failure), why});
    }
}

void RemotePort::cmbBaudRate_Click()
{
    serial::Port *com1 = m_com1;
    // The panels run at their own rates; the list serves the user mode.
    if (!com1->isOpen() || !comModeIs("User"))
        return;
    const QString why = com1->setSettings(lineSettings());
    if (!why.isEmpty())
        ShowErrorMessage(QStringLiteral("cmbBaudRate"), RunError{kErrPortOther, why});
}

void RemotePort::cmbComMode_Click()
{
    serial::Port *com1 = m_com1;
    QTimer *comTimer = m_comTimer;
    const bool open = com1->isOpen();
    if (comModeIs("User")) {
        comTimer->stop();
        // The user mode answers at the baud rate its list shows, whatever ran before.
        if (open) {
            const QString why = com1->setSettings(lineSettings());
            if (!why.isEmpty())
                ShowErrorMessage(QStringLiteral("cmbComMode"), RunError{kErrPortOther, why});
        }
        // Its lines whether the port is open or not: they take effect when it opens.
        if (!setRemoteLines(*com1))
            ShowErrorMessage(QStringLiteral("cmbComMode"), RunError{kErrPortOther, refusedLines()});
        return;
    }
    if (!panelMode())
        return;
    if (open) {
        const QString why = com1->setSettings(lineSettings());
        if (!why.isEmpty()) {
            ShowErrorMessage(QStringLiteral("cmbComMode"), RunError{kErrPortOther, why});
            return;
        }
        // What the line held before is no key of the panel, and what the remote before it
        // had not sent yet is no command of the LR-2's: it would draw garbage on the screen.
        if (comModeIs("LR-2"))
            com1->discardPending();
    }
    // The LR-2's lines go down whether the port is open or not; the LR-1's are set on an open
    // port (a closed one gets them when it opens). A line that refuses them is reported and the
    // panel started all the same: it may still draw.
    if ((open || comModeIs("LR-2")) && !setRemoteLines(*com1))
        ShowErrorMessage(QStringLiteral("cmbComMode"), RunError{kErrPortOther, refusedLines()});
    if (open || comModeIs("LR-2")) {
        comQueue().ComQueueIn = 0;
        comQueue().ComQueueOut = 0;
    }
    m_lr2ReleasePending = false;
    if (open)
        comTimer->start(kComTimerMs);
    m_panels->remotePanelChosen(open);
}

void RemotePort::remotePortFailed(const QString &why)
{
    serial::Port *com1 = m_com1;
    // The port is closed already: nothing reads or sends on it until it is enabled again, and
    // the setting stays so the next start opens it.
    m_comTimer->stop();
    m_keyRepeatTimer->stop();
    m_lr2ReleasePending = false;
    AddDebugMessage(QStringLiteral("Remote port %1 lost: %2").arg(com1->device(), why));
    ui::message(text(QT_TRANSLATE_NOOP("MainForm",
                                       "The remote port %1 is gone (%2). The show goes on "
                                       "without it; enable the port again once it is back."))
                    .arg(com1->device(), why),
                text(QT_TRANSLATE_NOOP("MainForm", "ComPort-Error")), ui::Icon::Exclamation);
}

void RemotePort::Com1_OnComm()
{
    // A command that lets events run (a preset recall) may bring the next bytes in: they wait
    // for this loop, so commands act in the order they arrived. The port does not tell of
    // bytes that came in while its own signal is being handled, so the loop reads until a
    // read comes back empty: a key pressed during a recall is not left waiting for the next.
    if (m_inOnComm) {
        m_onCommAgain = true;
        return;
    }
    const FlagGuard busy(m_inOnComm);
    serial::Port *com1 = m_com1;
    RemotePanelInput &panels = *m_panels;
    QByteArray bytes;
    do {
        m_onCommAgain = false;
        // Characters received while no remote is chosen stay in the port.
        if (comModeNumber() < 1 || !com1->isOpen())
            return;
        bytes = com1->readAll();
        for (const char byte : bytes) {
            const auto code = static_cast<unsigned char>(byte);
            const QString received{QChar(char16_t(code))};
            ++m_bytesRead;
            m_lastByte = code;
            const int mode = comModeNumber();
            if (mode == 1) {
                ComUser(received);
            } else if (mode == 2) {
                panels.EA9710_Messages(code);
                panels.EA9710KeyRepeat(code);
            } else if (m_lr2ReleasePending) {
                // The released key's code, even when it came in a read of its own.
                m_lr2ReleasePending = false;
                panels.EA408KeyRelease(received);
            } else if (code >= 65 && code <= 120) {
                panels.EA408_LetterMessages(received);
            } else if ((code >= 1 && code <= 60) || code == 255) {
                panels.EA408_Messages(received);
            } else if (code == kLr2Release) {
                m_lr2ReleasePending = true;
            }
            // A command may have switched the remote or closed the port.
            if (!com1->isOpen() || comModeNumber() < 1)
                return;
        }
    } while (m_onCommAgain || !bytes.isEmpty());
}

void RemotePort::ComUser(const QString &Char)
{
    if (Char.isEmpty())
        return;
    const QChar c = Char.at(0);
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'H') {
        playButtonMouseDown(u - u'A', 1);
    } else if (u >= u'a' && u <= u'h') {
        playButtonMouseDown(u - u'a', 2);
    } else if (u == u'x') {
        // The remote stops everything whatever page is shown.
        for (int channel = 0; channel < kChannelCount; ++channel)
            stopChannelImmediate(channel);
    } else if (u >= u'0' && u <= u'9') {
        if (ComNumberBuffer.size() < kMaxNumberDigits)
            ComNumberBuffer += c;
        else
            m_comNumberTooLong = true;
    } else if (u == 13) {
        recallPresetByNumber();
    } else if (u == u'+') {
        nextPreset(0);
    } else if (u == u'-') {
        previousPreset(0);
    }

    serial::Port *com1 = m_com1;
    // Each character is one byte on the wire, as it came in.
    if (EchoCMD)
        com1->write(QString(c).toLatin1() + QByteArrayLiteral("\r\n"));
    if (SendACK)
        com1->write(answerFor(c).toLatin1() + QByteArrayLiteral("\r\n"));
}

void RemotePort::recallPresetByNumber()
{
    const QString digits = ComNumberBuffer;
    const bool tooLong = m_comNumberTooLong;
    ComNumberBuffer.clear();
    m_comNumberTooLong = false;
    if (digits.isEmpty() || tooLong)
        return;
    // Recalled as it stands, nothing stored first; during a recall it waits for its end.
    pickPreset(digits.toInt() - 1, kPickWithoutStore);
}

void RemotePort::KeyRepeatTimer_Timer()
{
    if (comModeIs("LR-1"))
        m_panels->EA9710_Messages(m_panels->EA9710RepeatKey());
}

void RemotePort::setKeyRepeatTimer(bool enabled, int intervalMs)
{
    runRepeatTimer(m_keyRepeatTimer, enabled, intervalMs);
}

void RemotePort::ComTimer_Timer()
{
    m_comSender.tick(*m_com1, kComTimerMs);
}

void RemotePort::stopInput()
{
    m_keyRepeatTimer->stop();
    disconnect(m_com1, &serial::Port::received, nullptr, nullptr);
}

void RemotePort::sayGoodbyeToPanel()
{
    const QString esc(QChar(27));
    const QString cr(QChar(13));
    if (comModeIs("LR-1")) {
        m_panels->EA9710ClearScreen();
        for (const QString &command : {esc + esc + QStringLiteral("T") + cr,
                                       esc + QStringLiteral("e") + cr,
                                       esc + QStringLiteral("2") + cr,
                                       esc + QStringLiteral("H") + cr})
            AddToComQueue(command, 0);
    } else if (comModeIs("LR-2")) {
        AddToComQueue(QString(QChar(12)), 0);
        AddToComQueue(QString(QChar(27)) + QStringLiteral("C1"), 0);
    } else {
        return;
    }
    waitForComQueue(1000);
}

void RemotePort::waitForComQueue(int limitMs)
{
    if (!m_com1->isOpen())
        return;   // nothing can leave
    const auto queueSent = [] {
        const ComQueueState &q = comQueue();
        return q.ComQueueText[q.ComQueueOut].isEmpty();
    };
    QElapsedTimer clock;
    clock.start();
    if (!m_comTimer->isActive())
        m_comTimer->start(kComTimerMs);
    if (!queueSent()) {
        QEventLoop loop;
        QTimer check;
        connect(&check, &QTimer::timeout, &loop, [&] {
            if (queueSent() || clock.elapsed() >= limitMs)
                loop.quit();
        });
        check.start(5);
        loop.exec();
    }
    m_com1->waitForWritten(int(std::max<qint64>(0, limitMs - clock.elapsed())));
}

void RemotePort::closePort()
{
    m_comTimer->stop();
    if (m_com1->isOpen())
        m_com1->close();
}

RemotePort *remotePortService()
{
    return g_service;
}
