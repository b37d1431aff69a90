#include "mainwindow/Logging.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ScreenSize.h"

#include "core/Diagnostics.h"
#include "core/Options.h"
#include "core/SmallWindows.h"
#include "presets/RecentPlaylists.h"

#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QLayout>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

// The window's part of the program's close (app/AppShutdown runs it): the question, the log
// list and the playlist kept for the next start, and its own timers.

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

void MainForm::connectLogPrintLayout()
{
    // The log-print layout shows what was stored, so the close stores it back unchanged.
    for (const LayoutKey &l : kLogPrintLayout) {
        auto *spin = findChild<QSpinBox *>(QLatin1String(l.spin));
        settingsStore().onChanged(l.key, spin, [spin, key = l.key] {
            spin->setValue(settingsStore().number(key));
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
    // The screen's size was asked for while the controls still had their design size, which
    // held the window above it; shrunk, they let it have that size now. A window manager
    // maximizes it anyway; without one (a kiosk session) this is the size it keeps.
    holdScreenSize();
    m_channelTabs->setCurrentIndex(0);
    m_sceneTabs->setCurrentIndex(0);
    setWindowTitle(QStringLiteral("Lumora ") + programVersion());
}

bool MainForm::confirmQuit()
{
    return askToQuit(this);
}

void MainForm::Before_Unload_Finals()
{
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

void MainForm::stopDisplayTimers()
{
    for (const char *name : {"LEDTimer", "tmrCPULoad"})
        serviceTimer(name)->stop();
}

void MainForm::storeLogPrintLayout()
{
    SettingsStore &store = settingsStore();
    for (const LayoutKey &l : kLogPrintLayout) {
        store.setNumber(l.key, findChild<QSpinBox *>(QLatin1String(l.spin))->value());
        store.writeKey(l.key);
    }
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
