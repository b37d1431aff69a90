/*
 * Builds three settings pages of the Options dialog into frames the dialog already holds: sound
 * list, playlist and log. Each page is a vertical stack of check boxes and path rows whose
 * controls are bound to settings-store keys, so picking a file or folder writes the store rather
 * than the field. Every control gets an object name, and each page hands retranslateWith a
 * setCaptions list that pairs those names with translated captions, so renaming a control means
 * changing both places. The log page also writes the logging switch to the settings file as soon
 * as it changes.
 */
#include "core/OptionsPages.h"

#include "core/Helpers.h"
#include "core/OptionBindings.h"
#include "core/Options.h"
#include "core/SettingsStore.h"
#include "platform/ui/UiService.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using K = SettingKey;

// Creates a widget from the forwarded constructor arguments and gives it the object name that the
// page's setCaptions list looks it up by.
template<typename T, typename... Args>
T *named(const char *name, Args &&...args)
{
    auto *widget = new T(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A check box bound to a store key and added to the given layout; the caption passed here is the
// untranslated one, and the page's setCaptions list carries the translated one under the same
// name.
QCheckBox *box(const char *name, const char *caption, K key, QWidget *page, QLayout *layout)
{
    auto *check = named<QCheckBox>(name, QString::fromUtf8(caption), page);
    bindCheck(check, key);
    layout->addWidget(check);
    return check;
}

// A path field with its "Select..." button below the caption; the button runs pick.
struct PathRow
{
    // Object names of the caption label, the line edit and the button, plus the label's initial
    // text and the key the field edits.
    const char *label;
    const char *caption;
    const char *field;
    K key;
    const char *button;
};
// Takes two grid rows: the label spans both columns on row, then the field sits in column 0 and
// the button in column 1 on row + 1. A second path row therefore starts two rows lower, as the
// pages do with 0 and 2.
void pathRow(QWidget *page, QGridLayout *grid, int row, const PathRow &path,
             std::function<void()> pick)
{
    const char *field = path.field;
    const K key = path.key;
    const char *button = path.button;
    grid->addWidget(named<QLabel>(path.label, QString::fromUtf8(path.caption), page), row, 0, 1, 2);
    auto *edit = named<QLineEdit>(field, page);
    // The field edits the key directly, and the pickers write the store; the binding is what
    // brings a picked path into the field.
    bindText(edit, key);
    auto *select = named<QPushButton>(button, QStringLiteral("Select..."), page);
    // The page is the connection's context, so the picker is no longer called once the page is
    // destroyed.
    QObject::connect(select, &QPushButton::clicked, page, std::move(pick));
    grid->addWidget(edit, row + 1, 0);
    grid->addWidget(select, row + 1, 1);
}

// The folder picker of a path field: a cancelled choice leaves the field.
std::function<void()> folderPicker(Options &options, K key)
{
    // The dialog is captured by reference, so the returned picker must not outlive it; here it is
    // only handed to connections whose context is a page frame of that dialog.
    return [&options, key] {
        // An empty string from BrowseForFolder counts as a cancel and writes nothing.
        const QString folder = BrowseForFolder(&options);
        if (!folder.isEmpty())
            settingsStore().setText(key, folder);
    };
}

} // namespace

// Sound list page: the copy-with-offsets box, the default sound folder and the wave editor path in
// one grid, then the path display box.
void buildSoundlistPage(Options &options)
{
    QFrame *page = options.frmOptionsSoundlist;
    auto *layout = new QVBoxLayout(page);
    box("chkCopySoundsWithOffsets", "Copy Sounds including offsets", K::CopySoundsWithOffsets,
        page, layout);
    // Both path rows share one grid, so their fields and Select buttons line up in two columns.
    auto *grid = new QGridLayout;
    pathRow(page, grid, 0,
            {"lblSoundPath", "Default Sound Directory:", "txtDefaultSoundPath",
             K::DefaultSoundPath, "btnDirSelect"},
            folderPicker(options, K::DefaultSoundPath));
    // Any file may be the editor: it is started with the sound's path.
    pathRow(page, grid, 2,
            {"lblEditorPath", "External Wave Editor Path:", "txtWaveEditorPath",
             K::DefaultWaveEditor, "btnEditorSelect"},
            [&options] {
                ui::FileDialog dialog;
                // The file dialog opens in the folder of the editor path stored now, with that
                // folder as the only candidate given to dialogFolder.
                dialog.folder = dialogFolder(
                    {FolderFromPath(settingsStore().text(K::DefaultWaveEditor))});
                dialog.filters = {Options::tr("All files (*)"), QStringLiteral("Wave Editor (*)")};
                dialog.filterIndex = 1;
                const std::optional<ui::FileChoice> choice =
                    ui::service().openFile(dialog, false, &options);
                // Only the first chosen path is stored; a cancelled dialog or an empty choice
                // leaves the key as it was.
                if (choice && !choice->paths.isEmpty())
                    settingsStore().setText(K::DefaultWaveEditor, choice->paths.first());
            });
    layout->addLayout(grid);
    // The main window shows the paths or the names as the key says.
    box("chkDisplayPathNames", "Display path and file extensions in Sound List", K::ShowPaths,
        page, layout);
    // The stretch keeps the rows at the top of the frame when the page is taller than its
    // contents.
    layout->addStretch(1);

    // The page frame's title is the dialog's; the remote file browser keeps its own.
    retranslateWith(page, [page] {
        setCaptions(*page,
                    {{"chkDisplayPathNames",
                      Options::tr("Display path and file extensions in Sound List")},
                     {"lblSoundPath", Options::tr("Default Sound Directory:")},
                     {"btnDirSelect", Options::tr("Select...")},
                     {"lblEditorPath", Options::tr("External Wave Editor Path:")},
                     {"btnEditorSelect", Options::tr("Select...")},
                     {"chkCopySoundsWithOffsets", Options::tr("Copy Sounds including offsets")}});
    });
}

// Playlist page: the save-before-switching box, the default playlist and playlist folder rows,
// three loading boxes and the rollback time.
void buildPlaylistPage(Options &options)
{
    QFrame *page = options.frmOptionsPlaylist;
    auto *layout = new QVBoxLayout(page);
    box("chkSavePresetsOnChange", "Save changes before switching Presets",
        K::SavePresetsOnChange, page, layout);
    auto *grid = new QGridLayout;
    pathRow(page, grid, 0,
            {"lblDefaultList", "Default Playlist:", "txtDefaultPlayList", K::DefaultPlayList,
             "btnPlaylistSelect"},
            [&options] {
                // A chosen file such as "show.LUM" fails the case-sensitive test below, so the
                // stored default stays unchanged.
                ui::FileDialog dialog;
                dialog.title = Options::tr("Select Default Playlist");
                // Candidate start folders in order: the folder of the current default playlist,
                // then the stored playlist directory.
                dialog.folder =
                    dialogFolder({FolderFromPath(settingsStore().text(K::DefaultPlayList)),
                                  settingsStore().text(K::DefaultPlayListDir)});
                dialog.filters = {Options::tr("All files (*)"),
                                  Options::tr("Playlist files (*.lum)")};
                dialog.filterIndex = 1;
                const std::optional<ui::FileChoice> choice =
                    ui::service().openFile(dialog, false, &options);
                // Only a playlist file is taken, its extension exactly as the program writes it.
                if (choice && !choice->paths.isEmpty()
                    && choice->paths.first().endsWith(QLatin1String(".lum"), Qt::CaseSensitive))
                    settingsStore().setText(K::DefaultPlayList, choice->paths.first());
            });
    pathRow(page, grid, 2,
            {"lblDefaultListDir", "Default Playlist Directory:", "txtDefaultPlayListDir",
             K::DefaultPlayListDir, "btnPlaylistDirSelect"},
            folderPicker(options, K::DefaultPlayListDir));
    layout->addLayout(grid);
    box("chkAutostartIgnore", "Ignore Autostarts when loading new playlist", K::IgnoreAutostart,
        page, layout);
    box("chkDisplayMissing", "Display a message when sounds are missing", K::DisplayLoadFailed,
        page, layout);
    box("chkRecentPlaylist", "Load previous playlist(s) when program starts", K::LoadLastPlaylist,
        page, layout);
    // The rollback spin box and its caption share one row, and the caption takes the spare width
    // through stretch factor 1.
    auto *rollbackRow = new QHBoxLayout;
    // The bounds 5 and 60 match the range the caption names.
    QSpinBox *rollback = steppedSpin(5, 60, 5, page);
    rollback->setObjectName(QStringLiteral("updScene"));
    // The field is the spin box's own, named as the field.
    rollback->findChild<QLineEdit *>()->setObjectName(QStringLiteral("txtSceneRollback"));
    bindSpin(rollback, K::SceneRollbackTime);
    rollbackRow->addWidget(rollback);
    rollbackRow->addWidget(named<QLabel>("lblSceneRollback",
                                         QStringLiteral("Global rollback time in seconds (5 - 60 sec.)"),
                                         page),
                           1);
    layout->addLayout(rollbackRow);
    layout->addStretch(1);

    retranslateWith(page, [page] {
        setCaptions(
            *page,
            {{"chkSavePresetsOnChange", Options::tr("Save changes before switching Presets")},
             {"chkAutostartIgnore", Options::tr("Ignore Autostarts when loading new Playlist")},
             {"chkDisplayMissing", Options::tr("Display a message when sounds are missing")},
             {"lblSceneRollback", Options::tr("Global rollback time in seconds (5 - 60 sec.)")},
             {"chkRecentPlaylist", Options::tr("Load previous playlist(s) when program starts")},
             {"lblDefaultList", Options::tr("Default Playlist:")},
             {"btnPlaylistSelect", Options::tr("Select...")},
             {"lblDefaultListDir", Options::tr("Default Playlist Directory:")},
             {"btnPlaylistDirSelect", Options::tr("Select...")}});
    });
}

// Log page: five log behaviour boxes, then the backup folder row.
void buildLogPage(Options &options)
{
    QFrame *page = options.frmOptionsLog;
    auto *layout = new QVBoxLayout(page);
    box("chkLogResume", "Channel 'Resume' creates new Log entry", K::LogResumeCreate, page,
        layout);
    box("chkLogRestart", "Channel 'Restart' creates new Log entry", K::LogRestartCreate, page,
        layout);
    box("chkLogEnable", "Enable Logging", K::Logging, page, layout);
    box("chkLogNotEmpty", "Show warning when Log list is not empty", K::LogNotEmptyWarning, page,
        layout);
    box("chkLogSaveBackup", "Backup Log file when Log list is not empty", K::LogSaveBackup, page,
        layout);
    auto *grid = new QGridLayout;
    // A single path row, on grid rows 0 and 1: label, then field and folder button.
    pathRow(page, grid, 0,
            {"lblLogBackupPath", "Log backup directory:", "txtLogBackupPath",
             K::LoggingBackupPath, "btnLogBackupPathSelect"},
            folderPicker(options, K::LoggingBackupPath));
    layout->addLayout(grid);
    layout->addStretch(1);
    retranslateWith(page, [page] {
        setCaptions(
            *page,
            {{"chkLogEnable", Options::tr("Enable Logging")},
             {"chkLogRestart", Options::tr("Channel 'Restart' creates new Log entry")},
             {"chkLogResume", Options::tr("Channel 'Resume' creates new Log entry")},
             {"chkLogNotEmpty", Options::tr("Show warning when Log list is not empty")},
             {"chkLogSaveBackup", Options::tr("Backup Log file when Log list is not empty")},
             {"lblLogBackupPath", Options::tr("Log backup directory:")},
             {"btnLogBackupPathSelect", Options::tr("Select...")}});
    });

    // The log switch is kept at once, whoever turns it: a crash later in the show must not
    // lose it. The loader's own announcement finds the file holding it already.
    settingsStore().onChanged(K::Logging, page, [] {
        // The key's section and name locate its entry in the settings file.
        SettingsStore &s = settingsStore();
        const SettingInfo &info = settingInfo(K::Logging);
        // The entry read with an empty default is compared with the store's text, and the key is
        // written only when they differ. An announcement whose value the file already holds causes
        // no write, while a missing entry always counts as different.
        if (s.readStored(info.section, info.name, QString()) != s.storedText(K::Logging))
            s.writeKey(K::Logging);
    });
}
