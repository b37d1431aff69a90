#include "mainwindow/Logging.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ScreenSize.h"

#include "audio/DSPEffects.h"
#include "audio/LMAEngine.h"
#include "audio/Locate.h"
#include "audio/Offsets.h"
#include "core/Diagnostics.h"
#include "core/Options.h"
#include "core/SmallWindows.h"
#include "presets/InitPlaylist.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneMemory.h"
#include "triggers/Midi.h"

#include "platform/serial/SerialPort.h"
#include "platform/ui/UiService.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLayout>
#include <QSessionManager>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

// The whole road out of the program runs through this window: the question, the final steps
// with the engine's end, then the goodbye on the panels and the end of every device and window.

namespace {

QString text(const char *english)
{
    return QCoreApplication::translate("ShutDown", english);
}

bool askToQuit(QWidget *owner)
{
    const QString question = text(QT_TRANSLATE_NOOP("ShutDown", "Quit Lumora and exit ?"));
    return ui::message(question, QStringLiteral("Lumora"), ui::Icon::Question, ui::Buttons::YesNo,
                       owner)
           == ui::Answer::Yes;
}

bool askToSaveLog(QWidget *owner)
{
    const QStringList lines{
        text(QT_TRANSLATE_NOOP("ShutDown",
                               "The log list still contains log entries! Would you like to save "
                               "them?")),
        {},
        text(QT_TRANSLATE_NOOP("ShutDown", "- Select [Yes], if you want to save the log list now.")),
        text(QT_TRANSLATE_NOOP("ShutDown",
                               "- Select [No], if you don't want to save the log list."))};
    return ui::message(lines.join(QStringLiteral("\r\n")), QStringLiteral("Log List Info"),
                       ui::Icon::Question, ui::Buttons::YesNo, owner)
           == ui::Answer::Yes;
}

// The log-print layout: each spin button with the key that keeps its value.
struct LayoutKey
{
    const char *spin;
    SettingKey key;
};
constexpr LayoutKey kLogPrintLayout[] = {{"updTBMargin", SettingKey::LogTBMargin},
                                         {"updLRMargin", SettingKey::LogLRMargin},
                                         {"updLogColWidth", SettingKey::LogColWidth}};

} // namespace

void MainForm::connectShutDown()
{
    QTimer *comTimer = serviceTimer("ComTimer");
    connect(comTimer, &QTimer::timeout, this, &MainForm::ComTimer_Timer);
    // The log-print layout shows what was stored, so the close stores it back unchanged.
    for (const LayoutKey &l : kLogPrintLayout) {
        auto *spin = findChild<QSpinBox *>(QLatin1String(l.spin));
        settingsStore().onChanged(l.key, spin, [spin, key = l.key] {
            spin->setValue(settingsStore().number(key));
        });
    }
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &session) {
            if (!sessionEnding(session.allowsInteraction()))
                session.cancel();
            session.release();
        });
    }
}

QTimer *MainForm::serviceTimer(const char *name) const
{
    return findChild<QTimer *>(QLatin1String(name));
}

void MainForm::Form_Load()
{
    // The widgets settle as shown first, so the sizes below meet the layout's real minimum.
    QCoreApplication::sendPostedEvents();
    layout()->activate();
    // Top left, at the size it was designed for, until the screen says otherwise.
    move(0, 0);
    resize(kMainFormDesignSize);
    SetScreenSize();
    if (m_mainResizerOn)
        MainResizer_PreResize();
    if (m_resizeFontsPending)
        ChangeResizeFont();
    m_channelTabs->setCurrentIndex(0);
    m_sceneTabs->setCurrentIndex(0);
    setWindowTitle(QStringLiteral("Lumora ") + programVersion());
}

void MainForm::closeEvent(QCloseEvent *event)
{
    if (m_unloading) {
        // Agreed already (a desktop logout) or being agreed: one question, one shut-down.
        event->setAccepted(m_unloaded);
        return;
    }
    bool cancel = false;
    Form_QueryUnload(cancel, 0);
    if (cancel) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void MainForm::Form_QueryUnload(bool &Cancel, int /*UnloadMode*/)
{
    m_unloading = true;
    if (!askToQuit(this)) {
        m_unloading = false;
        Cancel = true;
        return;
    }
    endEngine();
}

void MainForm::endEngine()
{
    m_unloading = true;
    setCursor(Qt::WaitCursor);
    Before_Unload_Finals();
    stopInputs();
    seams().mediaTools().releaseCdDrive();
    LMA__Shutdown();
    seams().triggers().GPIOAllOutputsIdle();
}

bool MainForm::sessionEnding(bool canAsk)
{
    if (m_unloading)
        return true;
    if (canAsk) {
        bool cancel = false;
        Form_QueryUnload(cancel, 0);
        if (cancel)
            return false;
    } else {
        // Not allowed to ask: the desktop ends the program anyway, so it ends in order.
        endEngine();
    }
    Form_Unload();
    close();
    return true;
}

void MainForm::Before_Unload_Finals()
{
    if (serviceTimer("XKeysReader")->isActive())
        seams().displayPanel().XKeysLightsOff();

    SettingsStore &store = settingsStore();
    if (store.flag(SettingKey::LogNotEmptyWarning) && LogHasEntries() && askToSaveLog(this)) {
        m_channelTabs->setCurrentIndex(4);
        Log_File_Save();
    }
    if (store.flag(SettingKey::LogSaveBackup))
        Log_Backup_Save();

    // The next start opens this playlist again, with the recent list, when the operator wants.
    const bool keep = store.flag(SettingKey::LoadLastPlaylist);
    store.setText(SettingKey::LastPlayList, keep ? globals().PlaylistPath : QString());
    store.writeKey(SettingKey::LastPlayList);
    if (keep)
        Save_PlaylistList();
    store.writeKey(SettingKey::LogFileDirectory);
}

void MainForm::stopInputs()
{
    m_keypadOpen = serviceTimer("XKeysReader")->isActive();
    for (const char *name : {"PlayTimer", "ButtonColorTimer", "LEDTimer", "tmrCPULoad",
                             "KeyRepeatTimer", "GPITimer", "XKeysReader", "XKeysTimer"})
        serviceTimer(name)->stop();
    seams().triggers().stopMTCWatchdog();
    disconnect(&midiDevices(), nullptr, this, nullptr);
    midiDevices().MIDI_In_Stop();
    // The remote port stays open for the goodbye, but what it receives reaches nobody.
    if (serial::Port *com1 = remotePort())
        disconnect(com1, &serial::Port::received, nullptr, nullptr);
    // Clicks and keys on this window wait for nothing now.
    setEnabled(false);
}

void MainForm::Form_Unload()
{
    setCursor(Qt::WaitCursor);
    SettingsStore &store = settingsStore();
    for (const LayoutKey &l : kLogPrintLayout) {
        store.setNumber(l.key, findChild<QSpinBox *>(QLatin1String(l.spin))->value());
        store.writeKey(l.key);
    }
    seams().triggers().stopMTCWatchdog();
    serviceTimer("GPITimer")->stop();
    serviceTimer("LEDTimer")->stop();

    sayGoodbyeToPanel();
    if (store.flag(SettingKey::DM500Enabled)) {
        seams().displayPanel().DM500ShowStartBanner();
        seams().displayPanel().DM500ClosePort();
    }
    serviceTimer("ComTimer")->stop();
    if (serial::Port *com1 = remotePort(); com1 && com1->isOpen())
        com1->close();
    midiDevices().MIDI_In_Stop();
    midiDevices().MIDI_Out_Stop();
    Clear_Scene_Memory();
    if (m_keypadOpen || serviceTimer("XKeysReader")->isActive()) {
        serviceTimer("XKeysReader")->stop();
        seams().displayPanel().XKeysCloseDevice();
    }
    unloadOtherWindows();
    unsetCursor();
    m_unloaded = true;
}

void MainForm::sayGoodbyeToPanel()
{
    const QString esc(QChar(27));
    const QString cr(QChar(13));
    if (comModeIs("LR-1")) {
        seams().panels().EA9710ClearScreen();
        for (const QString &command : {esc + esc + QStringLiteral("T") + cr,
                                       esc + QStringLiteral("e") + cr,
                                       esc + QStringLiteral("2") + cr,
                                       esc + QStringLiteral("H") + cr})
            AddToComQueue(command, 0);
    } else if (comModeIs("LR-2")) {
        AddToComQueue(QString(QChar(12)), 0);
        AddToComQueue(globals().EscString + QStringLiteral("C1"), 0);
    } else {
        return;
    }
    waitForComQueue(1000);
}

void MainForm::waitForComQueue(int limitMs)
{
    serial::Port *com1 = remotePort();
    if (!com1 || !com1->isOpen())
        return;   // nothing can leave
    const auto queueSent = [] {
        const ComQueueState &q = globals().comQueue;
        return q.ComQueueText[q.ComQueueOut].isEmpty();
    };
    QElapsedTimer clock;
    clock.start();
    QTimer *comTimer = serviceTimer("ComTimer");
    if (!comTimer->isActive())
        comTimer->start(10);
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
    com1->waitForWritten(int(std::max<qint64>(0, limitMs - clock.elapsed())));
}

void MainForm::ComTimer_Timer()
{
    if (serial::Port *com1 = remotePort())
        m_comSender.tick(*com1, 10);
}

void MainForm::unloadOtherWindows()
{
    ViewsSeam &views = seams().views();
    MediaToolsSeam &tools = seams().mediaTools();
    views.unloadTouchScreen();
    unloadWelcome();
    tools.unloadFileRename();
    tools.unloadFtp();
    // Unloaded, not closed: only the operator's close saves the settings.
    unloadOptions();
    unloadInitPlaylist();
    views.unloadBlackScreen();
    unloadUserMessage();
    unloadOffsets();
    unloadDSPEffects();
    seams().triggers().unloadMTCCues();
    views.unloadTextReader();
    unloadSystemWindow();
    tools.unloadTools();
    unloadLocate();
    views.unloadOverview();
    unsetCursor();
}

bool MainForm::LogHasEntries()
{
    return m_logging->LogHasEntries();
}

Result<> MainForm::Log_File_Save()
{
    return m_logging->Log_File_Save();
}

Result<> MainForm::Log_Backup_Save()
{
    return m_logging->Log_Backup_Save();
}

void MainForm::LogNumberRows()
{
    m_logging->LogNumberRows();
}

void MainForm::LogSoundEvent(int channel)
{
    m_logging->LogSoundEvent(channel);
}

void MainForm::resetLogChannelRow(int channel)
{
    m_logging->resetLogChannelRow(channel);
}
