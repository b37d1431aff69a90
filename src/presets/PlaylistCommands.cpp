#include "presets/PlaylistCommands.h"

#include "presets/PlaylistReaders.h"
#include "presets/PlaylistReading.h"
#include "presets/PlaylistWriter.h"
#include "presets/PresetListCommands.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneMemory.h"

#include "audio/ChannelClock.h"
#include "audio/ChannelControls.h"
#include "audio/EngineSettings.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "audio/StartOffsets.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/MediaToolsSeam.h"
#include "core/seams/TriggersSeam.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <exception>
#include <optional>

namespace {

const QString kPlaylistExtension = QStringLiteral(".lum");

// The hourglass for the length of a command, taken back however it ends.
class BusyPointer
{
public:
    BusyPointer() { seams().mainWindow().setBusyCursor(true); }
    ~BusyPointer() { seams().mainWindow().setBusyCursor(false); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

void showPlaylistInOverview(const QString &name)
{
    emit showEvents().playlistNamed(name);
}

void emptySoundList(int c)
{
    channelModel().lstSoundlist[c] = SoundList{};
    seams().mainWindow().soundListChanged(c);
}

void clearPresets()
{
    ProgramState &g = globals();
    seams().triggers().ClearMTCCues();
    // A pick waiting for a recall named a preset of the show that goes.
    dropWaitingPick();
    Clear_Scene_Memory();
    clearPresetList();
    Add_Scene();
    QCoreApplication::processEvents();
    emit showEvents().scriptCleared(true);
    g.TextFileName.clear();
    g.PlaylistName.clear();
    seams().mediaTools().clearBackupFileList();
    for (int c = 0; c < kChannelCount; ++c) {
        setChannelInfoText(c, QString());
        setChannelInfoColour(c, Qt::black);
    }
    showSelectedPresetInOverview();
}

void resetChannel(int c)
{
    ChannelModel &channels = channelModel();
    LMA__Stream_Free(c);
    emptySoundList(c);
    ChannelPosition none{ChannelPosition::Emptied};
    none.percent = -1;
    tellPosition(c, none);
    for (int m = 0; m < kPlayModeCount; ++m)
        setPlayMode(c, PlayMode(m), false);
    setPlayGroup(c, 0);
    setStopGroup(c, 0);
    emit showEvents().logRowStarted(c);
    channels.ChannelLoaded[c] = false;
    channels.ChannelStartOffset[c] = 0;
    // The touch tile, the overview's row and the script reader show a channel without sound.
    SoundChange emptied;
    emptied.result = SoundChange::Emptied;
    emit showEvents().soundChanged(c, emptied);
}

void clearChannels()
{
    SoundStopAllForChange();
    for (int c = 0; c < kChannelCount; ++c)
        resetChannel(c);
    QCoreApplication::processEvents();
    LMA__InitChannelRecords();
    LMA__InitFXParameters();
    SetDefaultVolumes();
    seams().mainWindow().effectsSettingsChanged();
    channelControls().selectChannel(0);
    seams().mediaTools().clearBackupFileList();
}

enum class Unreadable { Missing, NotOpened, NotAPlaylist };

void reportUnreadable(Unreadable why)
{
    QString text;
    switch (why) {
    case Unreadable::Missing:
        text =
            QCoreApplication::translate("PlaylistCommands", "The specified file does not exist!");
        break;
    case Unreadable::NotOpened:
        text = QCoreApplication::translate("PlaylistCommands",
                                           "The specified file could not be opened!");
        break;
    case Unreadable::NotAPlaylist:
        text = QCoreApplication::translate("PlaylistCommands",
                                           "The specified file is not a Lumora playlist!");
        break;
    }
    ui::message(text, QCoreApplication::translate("PlaylistCommands", "File Error"),
                ui::Icon::Critical);
}

// A load while a preset is recalled would make the new file current while the channels
// keep the old preset (its own recall would be skipped): it is refused with a message.
bool refuseDuringRecall()
{
    if (!globals().SceneRecalling)
        return false;
    ui::message(QCoreApplication::translate("PlaylistCommands", "A preset is being recalled.") +
                    QStringLiteral("\r\n") +
                    QCoreApplication::translate("PlaylistCommands",
                                                "Please load the playlist again when it is done."),
                QCoreApplication::translate("PlaylistCommands", "File Error"),
                ui::Icon::Exclamation);
    return true;
}

// Whether the file can be read as a playlist at all, asked before the show is emptied for it.
std::optional<Unreadable> unreadable(const QString &path)
{
    if (!FileExists(path))
        return Unreadable::Missing;
    const int version = playlistFileVersion(path);
    if (version < 0)
        return Unreadable::NotOpened;
    if (version == 0)
        return Unreadable::NotAPlaylist;
    return std::nullopt;
}

// The playlist's folder, else the default playlist folder, else the operator's home.
QString playlistDialogFolder()
{
    return dialogFolder(
        {globals().PlaylistFolder, settingsStore().text(SettingKey::DefaultPlayListDir)});
}

// The open and save dialogs start in the playlist's folder and offer playlist files first.
ui::FileDialog playlistDialog(const QString &title)
{
    ProgramState &g = globals();
    if (!FolderExists(g.PlaylistFolder))
        g.PlaylistFolder.clear();
    ui::FileDialog d;
    d.title = title;
    d.folder = playlistDialogFolder();
    d.filters = {QCoreApplication::translate("PlaylistCommands", "All files (*.*)"),
                 QCoreApplication::translate("PlaylistCommands", "Playlist files (*.lum)")};
    d.filterIndex = 1;
    // The writer asks before it replaces a file.
    d.confirmOverwrite = false;
    return d;
}

std::optional<QString> askSavePath()
{
    ui::FileDialog d =
        playlistDialog(QCoreApplication::translate("PlaylistCommands", "Save Playlist"));
    d.fileName = globals().PlaylistName;
    const std::optional<ui::FileChoice> choice = ui::service().saveFile(d);
    if (!choice || choice->paths.isEmpty())
        return std::nullopt;
    QCoreApplication::processEvents();
    QString path = choice->paths.first();
    // Only the name the operator typed gets the extension; the test is case-sensitive, so
    // "show.LUM" becomes "show.LUM.lum" and "a.lumx" stays as it is.
    if (!path.contains(kPlaylistExtension))
        path += kPlaylistExtension;
    return path;
}

// A complete write makes the file the current playlist.
void adoptSavedPlaylist(const QString &path)
{
    ProgramState &g = globals();
    g.PlaylistPath = path;
    g.PlaylistName = SoundNameFromPath(path);
    g.PlaylistFolder = FolderFromPath(path);
    AddToPlaylistList(path, g.PlaylistName);
    showPlaylistInOverview(g.PlaylistName);
}

bool savePlaylist(bool toKnownPath)
{
    try {
        // A save without a dialog goes to the file that is loaded, never to another one.
        const QString known = toKnownPath ? globals().PlaylistPath : QString();
        QString path = known;
        if (path.isEmpty()) {
            const std::optional<QString> chosen = askSavePath();
            if (!chosen)
                return false;
            path = *chosen;
        }
        if (!Save_Playlist_To_Disk(path, !known.isEmpty()))
            return false;
        adoptSavedPlaylist(path);
        return true;
    } catch (const std::exception &e) {
        ShowErrorMessage(QStringLiteral("Save_Playlist"),
                         RunError{5, QString::fromUtf8(e.what())});
        return false;
    }
}

void storeSelectedPreset()
{
    Store_Scene(sceneMemory().lbx_SceneMemory.ListIndex, false);
}

} // namespace

void New_Playlist(bool InitPresets, bool DeleteSounds, bool ClearPlaylists)
{
    ProgramState &g = globals();
    BusyPointer busy;
    if (InitPresets)
        clearPresets();
    if (DeleteSounds)
        clearChannels();
    if (ClearPlaylists) {
        clearRecentPlaylists();
        g.PlaylistPath.clear();
        seams().mediaTools().clearBackupFileList();
    }
    if (InitPresets && DeleteSounds && ClearPlaylists)
        showPlaylistInOverview(QStringLiteral("---"));
    emit showEvents().newPlaylist();
}

namespace {

// A file that would break off is found before anything of the running show is touched.
// The file as checked, for the load to read.
std::optional<PlaylistSource> intact(const QString &Path, bool report = true)
{
    BusyPointer busy;
    std::optional<PlaylistSource> file = checkedPlaylistFile(Path, report);
    if (!file)
        AddDebugMessage(QStringLiteral("Playlist %1 is damaged: the show stays as it was").arg(Path));
    return file;
}

// The show replaced by the checked file's.
bool replaceShow(const PlaylistSource &File)
{
    const QString &Path = File.path;
    ProgramState &g = globals();
    bool loaded = false;
    {
        BusyPointer busy;
        emit showEvents().playlistLoading();
        SoundStopAllForChange();
        for (int c = 0; c < kChannelCount; ++c) {
            channelModel().ChannelLoaded[c] = false;
            emptySoundList(c);
        }
        emit showEvents().soundListsEmptied();
        dropWaitingPick();
        Clear_Scene_Memory();
        clearPresetList();
        emit showEvents().scriptCleared(false);
        g.TextFileName.clear();
        emit showEvents().channelsRefilling(RefillCause::PlaylistLoad, true);
        {
            FlagGuard loading(g.PlaylistLoading);
            loaded = Load_Playlist_From_Disk_Format17(File);
        }
        emit showEvents().channelsRefilling(RefillCause::PlaylistLoad, false);
    }
    if (loaded) {
        g.PlaylistPath = Path;
        g.PlaylistName = SoundNameFromPath(Path);
        g.PlaylistFolder = FolderFromPath(Path);
    } else {
        // The reader told the operator what went wrong. What it read stays to be seen, but it
        // is not the file's show, so it must not be saved over the file (or the one before).
        g.PlaylistPath.clear();
        g.PlaylistName.clear();
        AddDebugMessage(QStringLiteral("Playlist %1 did not load: no playlist is current")
                            .arg(Path));
    }
    showPlaylistInOverview(loaded ? g.PlaylistName : QStringLiteral("---"));
    seams().mediaTools().playlistLoaded();
    return loaded;
}

} // namespace

bool Load_Playlist(const QString &Path)
{
    if (refuseDuringRecall())
        return false;
    if (const std::optional<Unreadable> why = unreadable(Path)) {
        reportUnreadable(*why);
        return false;
    }
    const std::optional<PlaylistSource> file = intact(Path);
    return file && replaceShow(*file);
}

PanelLoadResult loadPlaylistFromPanel(const QString &Path)
{
    ProgramState &g = globals();
    // A panel key in the middle of a load or a recall would start another inside it.
    if (g.SceneRecalling || g.PlaylistLoading)
        return {PanelLoad::Refused};
    const int version = FileExists(Path) ? playlistFileVersion(Path) : -1;
    if (version < 0)
        return {PanelLoad::MissingOrDamaged};
    // Refused before the show is touched: the names stay those of the show that is there.
    if (version == 0) {
        LoadedFileFormat() = 1;
        return {PanelLoad::NotAPlaylist, 1};
    }
    const std::optional<PlaylistSource> file = intact(Path, false);
    if (!file)
        return {PanelLoad::MissingOrDamaged};
    // Nobody stands at the computer: missing sounds are not reported there.
    g.DisplayLoadFailed = 0;
    const bool loaded = replaceShow(*file);
    g.DisplayLoadFailed = settingsStore().flag(SettingKey::DisplayLoadFailed) ? 1 : 0;
    if (!loaded)
        return {PanelLoad::MissingOrDamaged};
    AddToPlaylistList(Path, QFileInfo(Path).fileName());
    return {PanelLoad::Loaded, LoadedFileFormat()};
}

bool Save_Playlist(bool ToKnownPath)
{
    return savePlaylist(ToKnownPath);
}

bool Save_Playlist_Overview(bool ToKnownPath)
{
    // The overview's own dialog is the same service; only the caller differs.
    return savePlaylist(ToKnownPath);
}

QString playlistSaveFolder()
{
    return playlistDialogFolder();
}

Result<> Playlist_Save_Stub(const QString &Path, bool Overwrite)
{
    Result<> saved = Save_Playlist_To_Disk(Path, Overwrite);
    if (saved)
        adoptSavedPlaylist(Path);
    return saved;
}

void loadPlaylistFromDialog()
{
    try {
        const MidiInputPause midi;
        const ui::FileDialog d =
            playlistDialog(QCoreApplication::translate("PlaylistCommands", "Open Playlist"));
        const std::optional<ui::FileChoice> choice = ui::service().openFile(d, true);
        if (!choice || choice->paths.isEmpty())
            return;
        QCoreApplication::processEvents();
        const QStringList &paths = choice->paths;
        // Every playlist chosen joins the recent list; only the last one is loaded.
        for (qsizetype i = 0; i + 1 < paths.size(); ++i) {
            if (playlistFileVersion(paths[i]) > 0)
                AddToPlaylistList(paths[i], SoundNameFromPath(paths[i]));
        }
        const QString &last = paths.last();
        // On failure the list shows the playlist that is still current, if any.
        if (Load_Playlist(last))
            AddToPlaylistList(last, SoundNameFromPath(last));
        else
            selectPlaylistEntry(globals().PlaylistPath);
    } catch (const std::exception &e) {
        ShowErrorMessage(QStringLiteral("cmd_LoadPlaylist"),
                         RunError{5, QString::fromUtf8(e.what())});
    }
}

void loadRecentPlaylist(int index)
{
    if (index < 0 || index >= recentPlaylists().ListCount())
        return;
    if (!Load_Playlist(recentPlaylists().PlaylistPaths[index]))
        selectPlaylistEntry(globals().PlaylistPath);
}

void savePlaylistCommand()
{
    storeSelectedPreset();
    Save_Playlist(!globals().PlaylistName.isEmpty());
}

void savePlaylistAsCommand()
{
    const MidiInputPause midi;
    storeSelectedPreset();
    Save_Playlist(false);
}
