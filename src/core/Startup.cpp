#include "core/Startup.h"

#include "core/ChannelModel.h"
#include "core/ConfigPaths.h"
#include "core/Helpers.h"
#include "core/KeyRouting.h"
#include "core/Options.h"
#include "core/OverviewLayoutState.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/Seams.h"
#include "core/ShowEvents.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

#include <unistd.h>

#include <exception>

QString SingleInstance::defaultFolder()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::tempPath() + QStringLiteral("/lumora-") + QString::number(getuid());
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder;
}

SingleInstance::SingleInstance(const QString &folder)
    : m_lock(std::make_unique<QLockFile>(folder + QStringLiteral("/Lumora.lock")))
{
    // A lock left by a crashed instance is stale (its process is gone) and is taken over.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquired() const
{
    return m_acquired;
}

QString playlistFromCommandLine(const QString &commandLine)
{
    if (!commandLine.contains(QLatin1String(".lum"), Qt::CaseInsensitive))
        return {};
    QString path = commandLine;
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2);
    return path;
}

namespace {

// Start-up runs on when a step fails; the last failure is reported once at the end.
class StepRunner
{
public:
    template<typename F>
    void operator()(F &&step)
    {
        try {
            step();
        } catch (const std::exception &e) {
            m_error = RunError{5, QString::fromLocal8Bit(e.what())};
        }
    }
    const RunError &error() const { return m_error; }

private:
    RunError m_error;
};

void openStartPlaylist(StartupComponents &c, const QString &path)
{
    if (c.Load_Playlist(path))
        c.AddToPlaylistList(path, SoundNameFromPath(path));
    if (comModeIs("LR-1"))
        seams().panels().EA9710DrawPlayList();
}

// The devices the listing could not have: a line each in the System window and one box, so an
// operator whose show wants them knows before the first cue.
void tellDevicesNotListed(const QStringList &notListed)
{
    if (notListed.isEmpty())
        return;
    const QString heading = QCoreApplication::translate(
        "Main", "Some sound devices could not be listed; Lumora runs without them:");
    for (const QString &line : notListed)
        AddDebugMessage(heading + QLatin1Char(' ') + line);
    ui::message(heading + QStringLiteral("\r\n") + notListed.join(QStringLiteral("\r\n")),
                QCoreApplication::translate("Main", "Sound devices"), ui::Icon::Exclamation);
}

} // namespace

StartResult Main(StartupComponents &c, const QStringList &arguments,
                 std::unique_ptr<SingleInstance> &instance)
{
    ProgramState &g = globals();
    StepRunner run;

    // Visual styles: Qt draws its own; nothing to initialise.
    if (!instance)
        instance = std::make_unique<SingleInstance>();
    if (!instance->acquired())
        return StartResult::AlreadyRunning;

    run([&] {
        const QString resizing = readStoredSetting(QStringLiteral("User"),
                                                   QStringLiteral("Resizing"), QStringLiteral("1"));
        if (resizing == QLatin1String("0"))
            g.Resizing = false;
        else if (resizing == QLatin1String("1"))
            g.Resizing = true;
    });

    const QString language = readStoredSetting(QStringLiteral("User"), QStringLiteral("Language"),
                                               QStringLiteral("english"));
    // The loader will take any other value for German; texts shown before it already are.
    seams().language().loadTranslation(language == QLatin1String("english")
                                           ? QStringLiteral("english")
                                           : QStringLiteral("deutsch"));
    if (c.outputDeviceCount() <= 0) {
        ui::message(QCoreApplication::translate("Main", "No sound device found on this PC,")
                        + QStringLiteral("\r\n")
                        + QCoreApplication::translate("Main", "Lumora can not run!"),
                    QStringLiteral("Error"), ui::Icon::Critical);
        return StartResult::NoSoundDevice;
    }

    g.Language = language;

    // The windows take events while they come up (the welcome's wait, the device message); the
    // operator's keys wait for the loaded show and run as soon as the start is done.
    const KeysHeld keysWaitForTheShow;
    run([&] { c.showWelcome(); });
    run([&] {
        c.loadMainWindow();
        WaitWithEvents(1000);
        c.hideWelcome();
    });
    run([] { seams().mainWindow().ModifyResizing(); });
    run([&] { c.LoadRegistrySettings(); });
    run([&] {
        if (c.displayPanelEnabled()) {
            DisplayPanelSeam &panel = seams().displayPanel();
            panel.DM500OpenPort();
            panel.DM500InitDisplayMode();
            panel.DM500ShowStartBanner();
        }
    });
    run([&] {
        c.Clear_Scene_Memory();
        c.Clear_Scene_Clipboard();
        c.Clear_FTP_Data();
        c.Load_FTP_Data();
        seams().mainWindow().LogNumberRows();
    });
    for (int ch = 0; ch < kChannelCount; ++ch) {
        channelModel().ChannelStartOffset[ch] = 0;
        channelModel().ChannelSoundLength[ch] = 0;
        g.triggers.MTCStartCue[ch] = 0;
        g.triggers.MTCStopCue[ch] = 0;
        run([&] {
            seams().mainWindow().LabelChannel(ch);
            c.prepareChannel(ch);
            emit showEvents().playLookChanged(ch, PlayLook::Stopped);
        });
    }
    run([&] {
        // Shown until the engine names the device it opens: finding them may take a while.
        g.UserMessageText =
            QCoreApplication::translate("Main", "Starting the sound devices - please wait...");
        c.showUserMessage(true);
        QCoreApplication::processEvents();
    });
    run([&] { c.LMA__Start(); });
    run([&] {
        c.RestorePreviewDevice();
        seams().triggers().SetDefaultMidiNotes();
        seams().triggers().GPIOResetOutputs();
    });

    g.CurrentChannel = 0;
    g.CurrentScene = -1;
    g.triggers.MTCFrameRate = 25;
    g.triggers.MTCFrames = 0;
    g.triggers.MTCCopiedStartCue = 0;
    g.triggers.MTCCopiedStopCue = 0;
    g.BlackScreenPage = 1;

    run([] { seams().mediaTools().showFirstFtpTab(); });
    run([&] {
        c.startTimers();
        c.selectChannel(0);
    });
    run([&] { c.showWelcomeSystemInfo(QStringLiteral("OS:") + QString::number(GetOSVersion())); });
    run([&] {
        overviewLayoutState().OverviewAutoSizeColumns = true;
        overviewLayoutState().OverviewLayoutFolder = homeFolder();
        seams().views().SetOverviewDefault();
        seams().views().ResetOverviewColumns();
    });

    QString playlist = playlistFromCommandLine(arguments.join(QLatin1Char(' ')));
    run([] { seams().panels().EA9710ShowInitProgress(); });
    run([&] {
        if (playlist.isEmpty())
            playlist = c.defaultPlaylist();
        if (!playlist.isEmpty()) {
            // A named playlist that is missing opens nothing and adds no empty preset.
            if (FileExists(playlist))
                openStartPlaylist(c, playlist);
        } else if (!g.PlaylistPath.isEmpty()) {
            if (FileExists(g.PlaylistPath)) {
                c.Load_PlaylistList();
                openStartPlaylist(c, g.PlaylistPath);
            } else {
                c.Add_Scene();
            }
        } else {
            c.Add_Scene();
        }
    });
    run([&] {
        seams().language().BuildOptionsTree(g.Language);
        // The rebuilt tree has nothing selected: the dialog opens on "Interface".
        selectOptionsNode(2);
    });
    run([&] {
        DisplayPanelSeam &panel = seams().displayPanel();
        panel.XKeysFindDevice();
        const bool wanted = readStoredSetting(QStringLiteral("User"), QStringLiteral("XKeysDevice"),
                                              QStringLiteral("OFF"))
                            == QLatin1String("ON");
        if (g.XKeysProductID > 0 && wanted) {
            const bool opened = panel.XKeysOpenDevice() == 0;
            c.setXKeysEnabledBox(opened);
            g.XKeysActive = opened;
        }
    });
    run([&] { c.showUserMessage(false); });
    run([&] {
        if (c.displayPanelEnabled() && c.defaultPlaylist().isEmpty() && g.PlaylistPath.isEmpty())
            seams().displayPanel().DM500DrawMainScreen();
    });
    run([&] {
        if (c.touchScreenOnStart())
            seams().views().showTouchScreen();
    });

    // Told once the windows are up, as the program runs on without them.
    run([&] { tellDevicesNotListed(c.devicesNotListed()); });

    ShowErrorMessage(QStringLiteral("Main"), run.error());
    return StartResult::Running;
}
