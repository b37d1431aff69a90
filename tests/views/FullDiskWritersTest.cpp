#include "OverviewRoadFixture.h"

#include "core/ConfigPaths.h"
#include "core/FtpSites.h"
#include "core/SettingsStore.h"
#include "presets/PlaylistWriter.h"
#include "presets/RecentPlaylists.h"
#include "support/FullDisk.h"
#include "support/TestEnv.h"
#include "views/OVForm.h"
#include "views/TextReader.h"
#include "views/Views.h"

#include <QAction>
#include <QTextEdit>

#include <functional>

// Every file the program replaces, written when its disk is full: the older file keeps its
// bytes, nothing is left beside it, and an error box names the file and the system's reason
// (the disk is full; a file-size limit where the test cannot mount a small disk).
class FullDiskWriters : public OverviewRoad
{
protected:
    void saveAs(const QString &path) { ui.files.push_back(ui::FileChoice{{path}, 0}); }
};

TEST_F(FullDiskWriters, KeepTheOlderFileAndSayWhy)
{
    FullDisk disk(configFolder());
    // The settings leave room for a lock file, as the disk of the fault did: a writer that
    // takes that for room to write replaces the file with an empty one.
    constexpr long kLockRoom = 4096;
    struct Writer
    {
        const char *name;
        QString path;
        std::function<void()> write;
        long room = 0;
    };
    const Writer writers[] = {
        // A single key first: after a failure they are quiet until a write works again.
        {"one setting", settingsFilePath(),
         [] { settingsStore().writeKey(SettingKey::LastPlayList); }, kLockRoom},
        {"settings", settingsFilePath(), [] { settingsStore().SaveRegistrySettings(); }, kLockRoom},
        {"FTP sites", ftpSitesFilePath(), [] { Save_FTP_Data(); }},
        {"recent playlists", recentPlaylistsFile(), [] { Save_PlaylistList(); }},
        {"playlist", disk.file("show.lum"),
         [&] { Save_Playlist_To_Disk(disk.file("show.lum"), true); }},
        {"overview layout", disk.file("grid.lov"),
         [&] {
             saveAs(disk.file("grid.lov"));
             views->overviewWindow()
                 .findChild<QAction *>(QStringLiteral("mnuOverviewSaveLayout"))
                 ->trigger();
         }},
        {"log", disk.file("night.llg"),
         [&] {
             saveAs(disk.file("night.llg"));
             form->Log_File_Save();
         }},
        {"script", disk.file("act1.txt"),
         [&] {
             saveAs(disk.file("act1.txt"));
             views->textReader().SaveText(false);
         }},
    };
    // Each writer has something to write: a file of nothing needs no room.
    AddToPlaylistList(QStringLiteral("/shows/act1.lum"), QStringLiteral("act1.lum"));
    views->textReader()
        .findChild<QTextEdit *>(QStringLiteral("RTB"))
        ->setPlainText(QStringLiteral("Act one: thunder on the cue light."));
    // Larger than the room left: every writer has more to write.
    const QByteArray older = "[User]\nNote=" + QByteArray(6000, 'n') + "\n";
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        disk.release();
        writeFileBytes(w.path, older);
        const QStringList before = disk.names();
        ui.messages.clear();
        disk.fill(w.room);
        w.write();
        disk.release();

        EXPECT_EQ(fileBytes(w.path), older);
        EXPECT_EQ(disk.names(), before);
        const QString said = QStringLiteral("Error 61 = \"") + w.path + QStringLiteral(": ") +
                             disk.reason() + QLatin1Char('"');
        int boxes = 0;
        for (const ui::Message &m : ui.messages) {
            if (m.text.contains(said)) {
                ++boxes;
                EXPECT_EQ(m.icon, ui::Icon::Critical);
            }
        }
        EXPECT_EQ(boxes, 1) << qPrintable(said);
    }
}
