/*
 * Exercises runBackup and runRestore end to end on real files in a temporary folder, with Host
 * standing in for the window: it supplies the selection, answers the overwrite question and can
 * stop a run at a chosen entry. A backup writes the selected files plus a PathInfo.txt path list
 * into an archive. A restore reads that list back and writes each member either to its recorded
 * source folder or into one other folder, after which relinkPlaylist can point a playlist at the
 * new place. The tree helper snapshots a folder, so tests can show that a failed, cancelled or
 * refused run left it byte for byte as before.
 */
#include "tools/BackupRun.h"

#include "language/LanguageLayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/TestEnv.h"
#include "support/ZipCraft.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every file below the folder with its bytes: what a run changed.
QMap<QString, QByteArray> tree(const QString &folder)
{
    // Maps each file's path, relative to folder, to its contents. Folders add no key of their own,
    // so an empty folder is invisible and two snapshots are equal only when the same files hold
    // the same bytes.
    QMap<QString, QByteArray> files;
    const QDir root(folder);
    // Holding the lambda in a std::function lets it call itself for each subfolder.
    std::function<void(const QString &)> walk = [&](const QString &dir) {
        // Hidden and system entries are listed too, so a leftover temporary file shows up as a
        // difference between snapshots.
        for (const QFileInfo &info : QDir(dir).entryInfoList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            // A symlink to a folder is not walked into; it is stored under its own name like a
            // file, so the walk never leaves the tree.
            if (info.isDir() && !info.isSymLink())
                walk(info.filePath());
            else
                files.insert(root.relativeFilePath(info.filePath()), fileBytes(info.filePath()));
        }
    };
    walk(folder);
    return files;
}

// The operator at the window: a selection that may change mid-run, Escape at one entry,
// answers to the overwrite question.
struct Host : BackupHost
{
    // Paths to back up, indexed like selected. Restores leave it empty because their entries come
    // from the archive.
    QStringList paths;
    // One flag per entry; its length is the entry count, and a test may flip a flag while a run is
    // going on.
    QList<bool> selected;
    int stopAt = -1;              // Escape (then Yes) before this entry
    std::function<void(int)> atEntry; // runs as each selected entry is reached
    bool answerOverwrite = true;
    QStringList asked;

    int entryCount() const override { return static_cast<int>(selected.size()); }
    // QList::value returns false past the end, so an index beyond the selection counts as not
    // selected.
    bool isSelected(int entry) const override { return selected.value(entry); }
    QString entryPath(int entry) const override { return paths.value(entry); }
    // Counts its calls and hands the zero-based call index to atEntry before deciding, so a test
    // can change the selection as an entry is reached. It reports a stop only on call number
    // stopAt; stopAt 2, for example, stops on the third call.
    bool stopRequested() override
    {
        ++reached;
        if (atEntry)
            atEntry(reached - 1);
        return reached - 1 == stopAt;
    }
    // Records each path the run asks about, in order, so a test can check exactly which files met
    // an existing one.
    bool overwrite(const QString &path) override
    {
        asked.append(path);
        return answerOverwrite;
    }
    // Number of stopRequested calls so far, starting at 0.
    int reached = 0;
};

// A host for backups: every given path is selected, in the given order.
Host selectAll(const QStringList &paths)
{
    Host host;
    host.paths = paths;
    host.selected = QList<bool>(paths.size(), true);
    return host;
}

// A host for restores: only a count of selected entries and no paths, because restore takes the
// paths from the archive's path list.
Host selectCount(int count)
{
    Host host;
    host.selected = QList<bool>(count, true);
    return host;
}

class BackupRunTest : public ::testing::Test
{
protected:
    // Each test gets its own temporary folder, removed together with the fixture.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(BackupRunTest, AShowInTwoFoldersComesBackRelinkedInAnotherFolder)
{
    const QString show = path(QStringLiteral("src/Show.lum"));
    const QString a = path(QStringLiteral("src/a/x.wav"));
    const QString b = path(QString::fromUtf8("src/Łódź/x.wav"));
    writeFileBytes(a, "sound a");
    writeFileBytes(b, "sound b");
    // The playlist starts with a UTF-8 byte order mark and uses CRLF lines. Its two sound files
    // share the name x.wav in different folders, one of them non-ASCII.
    writeFileBytes(show, ("V5\r\n" + a + "\r\n" + b + "\r\n").toUtf8().prepend("\xEF\xBB\xBF"));

    const QString lfa = path(QStringLiteral("show.lfa"));
    Host backup = selectAll({show, a, b});
    const BackupResult written = runBackup(lfa, backup);
    ASSERT_FALSE(written.error) << written.error->text.toStdString();
    EXPECT_FALSE(written.cancelled);
    // added lists the paths in selection order.
    EXPECT_EQ(written.added, (QStringList{show, a, b}));

    archive::Reader reader;
    ASSERT_FALSE(reader.open(lfa));
    // Four members: the three files, then PathInfo.txt last. Members 1 and 2 both carry the bare
    // name x.wav, so only the path list tells them apart.
    ASSERT_EQ(reader.count(), 4);
    EXPECT_EQ(reader.name(1), QStringLiteral("x.wav"));
    EXPECT_EQ(reader.name(2), QStringLiteral("x.wav"));
    EXPECT_EQ(reader.name(3), QStringLiteral("PathInfo.txt"));
    QByteArray list;
    // kPathListCap bounds how many bytes are read for the list.
    ASSERT_FALSE(reader.read(3, kPathListCap, list));
    EXPECT_EQ(list, pathListBytes({show, a, b}));
    reader.close();

    // Into another folder: the second x.wav meets the first and the operator keeps the first.
    const QString dest = path(QStringLiteral("dest"));
    QDir().mkpath(dest);
    Host restore = selectCount(3);
    // Refusing the overwrite keeps the first x.wav in dest, which is why only two members count as
    // restored.
    restore.answerOverwrite = false;
    const RestoreResult got = runRestore(lfa, RestoreDestination::OtherFolder, dest, restore);
    ASSERT_FALSE(got.stop) << restoreStopText(*got.stop).toStdString();
    EXPECT_EQ(got.restored, 2);
    // Only the second x.wav meets an existing file, and the question names the full destination
    // path.
    EXPECT_EQ(restore.asked, QStringList{dest + QStringLiteral("/x.wav")});
    // Both recorded sound paths become dest/x.wav, encoded with QFile::encodeName. The byte order
    // mark is not written back, and the previous playlist stays beside it as Show.lum_old.
    ASSERT_FALSE(relinkPlaylist(dest + QStringLiteral("/Show.lum"), got.pathList, dest));
    EXPECT_EQ(fileBytes(dest + QStringLiteral("/Show.lum")),
              "V5\r\n" + QFile::encodeName(dest) + "/x.wav\r\n" + QFile::encodeName(dest)
                  + "/x.wav\r\n");
    EXPECT_EQ(fileBytes(dest + QStringLiteral("/x.wav")), "sound a");
    EXPECT_TRUE(QFileInfo::exists(dest + QStringLiteral("/Show.lum_old")));

    // Back to where they came from, over changed files.
    writeFileBytes(b, "changed");
    Host back = selectCount(3);
    // SourceFolders takes no folder argument; every member goes back to its recorded path. The
    // default Yes answer lets all three replace what is there, including b, which changed after
    // the backup.
    const RestoreResult home = runRestore(lfa, RestoreDestination::SourceFolders, {}, back);
    ASSERT_FALSE(home.stop);
    EXPECT_EQ(home.restored, 3);
    EXPECT_EQ(fileBytes(b), "sound b");
}

TEST_F(BackupRunTest, ABackupEndsInARestorableArchiveOrInNone)
{
    const QStringList files{path(QStringLiteral("1.wav")), path(QStringLiteral("2.wav")),
                            path(QStringLiteral("3.wav"))};
    for (const QString &f : files)
        writeFileBytes(f, f.toUtf8());
    const QString lfa = path(QStringLiteral("out/show.lfa"));
    // An older file at the archive's name must be replaced by each run.
    writeFileBytes(lfa, "the old archive");

    // Opens the current archive and returns its path list. When readPathList yields its error
    // alternative it returns the single word none instead, so a missing or unreadable list fails
    // the comparison rather than passing as empty.
    auto pathListOf = [&]() {
        archive::Reader reader;
        EXPECT_FALSE(reader.open(lfa));
        const auto list = readPathList(reader);
        return std::holds_alternative<QStringList>(list) ? std::get<QStringList>(list)
                                                         : QStringList{QStringLiteral("none")};
    };

    // Escape before the third file, then Yes: what was added is restorable.
    Host cancel = selectAll(files);
    // stopRequested's third call returns true. The list holding files 0 and 1 shows that the stop
    // is asked before each entry is added.
    cancel.stopAt = 2;
    const BackupResult cancelled = runBackup(lfa, cancel);
    EXPECT_FALSE(cancelled.error);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(pathListOf(), files.mid(0, 2));

    // The operator deselects the second file while the first is added.
    Host change = selectAll(files);
    // The list without files[1] shows that the flag is checked as each entry is reached, not only
    // at the start of the run.
    change.atEntry = [&](int reached) {
        if (reached == 0)
            change.selected[1] = false;
    };
    EXPECT_FALSE(runBackup(lfa, change).error);
    EXPECT_EQ(pathListOf(), (QStringList{files[0], files[2]}));

    // A file gone mid-run: the archive before it stays as it was, nothing half written.
    const QMap<QString, QByteArray> before = tree(path(QStringLiteral("out")));
    Host gone = selectAll({files[0], path(QStringLiteral("gone.wav")), files[2]});
    // gone.wav comes second, so files[0] has already gone into the new archive when the run fails.
    const BackupResult failed = runBackup(lfa, gone);
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->number, archive::kFileNotFound);
    EXPECT_EQ(tree(path(QStringLiteral("out"))), before);
}

TEST_F(BackupRunTest, ARestoreStopsAtAFolderThatIsNotThere)
{
    const QString a = path(QStringLiteral("a/1.wav"));
    const QString b = path(QStringLiteral("b/2.wav"));
    const QString c = path(QStringLiteral("c/3.wav"));
    for (const QString &f : {a, b, c})
        writeFileBytes(f, f.toUtf8());
    const QString lfa = path(QStringLiteral("show.lfa"));
    Host backup = selectAll({a, b, c});
    ASSERT_FALSE(runBackup(lfa, backup).error);

    // After the backup, a and c are changed and b's whole folder is removed, so the restore meets
    // a missing folder on the second member.
    writeFileBytes(a, "changed a");
    writeFileBytes(c, "changed c");
    QDir(path(QStringLiteral("b"))).removeRecursively();
    Host restore = selectCount(3);
    const RestoreResult got = runRestore(lfa, RestoreDestination::SourceFolders, {}, restore);
    ASSERT_TRUE(got.stop);
    EXPECT_EQ(got.stop->kind, RestoreStop::DirectoryError);
    EXPECT_EQ(restoreStopText(*got.stop),
              QStringLiteral("The directoy ") + path(QStringLiteral("b"))
                  + QStringLiteral(" does not exist!\r\nYou must create it first"));
    // Only a is restored: the run stops at b without creating its folder and never reaches c.
    EXPECT_EQ(got.restored, 1);
    EXPECT_EQ(fileBytes(a), a.toUtf8());
    EXPECT_EQ(fileBytes(c), "changed c");
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("b"))));

    // Not enough room anywhere: nothing is written at all.
    writeFileBytes(a, "changed a");
    Host full = selectCount(2);
    // The callback reports 3 bytes free for whatever folder it is asked about, fewer than any
    // member holds.
    const RestoreResult noRoom = runRestore(
        lfa, RestoreDestination::OtherFolder, path(QStringLiteral("c")), full,
        [](const QString &) { return std::optional<std::uint64_t>(3); });
    ASSERT_TRUE(noRoom.stop);
    EXPECT_EQ(noRoom.stop->kind, RestoreStop::NoSpace);
    // The German text, produced after the run, shows that restoreStopText builds the message when
    // called, in the language loaded at that moment.
    languageLayer().loadTranslation(QStringLiteral("deutsch"));
    EXPECT_EQ(restoreStopText(*noRoom.stop),
              QStringLiteral("Nicht genug freier Speicherplatz in ") + path(QStringLiteral("c")));
    // English is loaded back so later tests see English texts.
    languageLayer().loadTranslation(QStringLiteral("english"));
    EXPECT_EQ(fileBytes(c), "changed c");
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("c/1.wav"))));
}

TEST_F(BackupRunTest, ACorruptMemberKeepsItsTargetAndWhatCameBefore)
{
    const QString a = path(QStringLiteral("show/1.wav"));
    const QString b = path(QStringLiteral("show/2.wav"));
    writeFileBytes(a, "first");
    writeFileBytes(b, QByteArray("MARK") + QByteArray(3000, 'z'));
    const QString lfa = path(QStringLiteral("show.lfa"));
    Host backup = selectAll({a, b});
    ASSERT_FALSE(runBackup(lfa, backup).error);
    QByteArray bytes = fileBytes(lfa);
    // Changes one byte just past the first MARK in the archive. The expectations below show this
    // spoils 2.wav's data while 1.wav stays readable.
    bytes[bytes.indexOf("MARK") + 10] = 'y';
    writeFileBytes(lfa, bytes);

    writeFileBytes(a, "old first");
    writeFileBytes(b, "old second");
    Host restore = selectCount(2);
    const RestoreResult got = runRestore(lfa, RestoreDestination::SourceFolders, {}, restore);
    ASSERT_TRUE(got.stop);
    EXPECT_EQ(got.stop->kind, RestoreStop::Error);
    // The damaged member surfaces as kPathFileAccessError. 1.wav was written before it, and the
    // target of the failing member keeps its old bytes.
    EXPECT_EQ(got.stop->error.number, archive::kPathFileAccessError);
    EXPECT_EQ(got.restored, 1);
    EXPECT_EQ(tree(path(QStringLiteral("show"))),
              (QMap<QString, QByteArray>{{QStringLiteral("1.wav"), "first"},
                                         {QStringLiteral("2.wav"), "old second"}}));
}

// A member that declares fewer bytes than it holds, or whose records disagree on its size,
// refuses the whole archive before anything is written: the file before it stays too.
TEST_F(BackupRunTest, AnArchiveThatLiesAboutASizeChangesNothing)
{
    const QString a = path(QStringLiteral("show/1.wav"));
    const QString b = path(QStringLiteral("show/2.wav"));
    const QByteArray data(1 << 20, 'z'); // 1 MB, a few KB deflated
    const struct
    {
        const char *name;
        bool deflate;
        int records; // which records say 10 bytes
        const char16_t *reason;
    } cases[] = {
        {"deflated, both records", true, zipcraft::Both, u"holds more data than the 10 bytes"},
        {"deflated, the directory", true, zipcraft::Directory, u"local header contradicts"},
        {"deflated, the local header", true, zipcraft::LocalHeader, u"local header contradicts"},
        {"stored, both records", false, zipcraft::Both, u"is stored in 1048576 bytes but declares 10"},
    };
    // Every case rebuilds the same archive and resets both targets, so one case's outcome cannot
    // leak into the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes(a, "old first");
        writeFileBytes(b, "old second");
        const QMap<QString, QByteArray> before = tree(path(QStringLiteral("show")));
        const QString lfa = path(QStringLiteral("lying.lfa"));
        ASSERT_TRUE(zipcraft::write(lfa, {{QStringLiteral("1.wav"), "first"},
                                          {QStringLiteral("2.wav"), data, c.deflate},
                                          {QStringLiteral("PathInfo.txt"), pathListBytes({a, b})}}));
        // Rewrites member 1, 2.wav, to claim 10 bytes in the records that c.records names.
        ASSERT_TRUE(zipcraft::declareSize(lfa, 1, 10, c.records));

        Host restore = selectCount(2);
        const RestoreResult got = runRestore(lfa, RestoreDestination::SourceFolders, {}, restore);
        EXPECT_TRUE(got.stop);
        if (got.stop) {
            EXPECT_EQ(got.stop->kind, RestoreStop::Error);
            const QString text = restoreStopText(*got.stop);
            // The refusal must name the member, the case's reason and that the whole archive is
            // refused.
            EXPECT_TRUE(text.contains(u"2.wav") && text.contains(QString::fromUtf16(c.reason))
                        && text.contains(u"the archive is refused"))
                << text.toStdString();
        }
        EXPECT_EQ(got.restored, 0);
        EXPECT_EQ(tree(path(QStringLiteral("show"))), before);
    }
}

// Honest sizes larger than the room left: the check adds up what the members declare, and
// nothing is written.
TEST_F(BackupRunTest, AnHonestArchiveLargerThanTheFreeSpaceWritesNothing)
{
    const QString a = path(QStringLiteral("show/1.wav"));
    const QString b = path(QStringLiteral("show/2.wav"));
    writeFileBytes(a, "old first");
    const QString lfa = path(QStringLiteral("bomb.lfa"));
    // 32 MB of zero bytes, deflated so the archive stays under 1 MB. Only the declared sizes
    // reveal how much a restore would write.
    ASSERT_TRUE(zipcraft::write(lfa, {{QStringLiteral("1.wav"), "first"},
                                      {QStringLiteral("2.wav"), QByteArray(32 << 20, '\0'), true},
                                      {QStringLiteral("PathInfo.txt"), pathListBytes({a, b})}}));
    EXPECT_LT(QFileInfo(lfa).size(), 1 << 20);
    std::uint64_t asked = 0;
    Host restore = selectCount(2);
    // Every folder reports 16 MB free, half of what 2.wav declares; asked counts how often the
    // space is queried.
    const RestoreResult got = runRestore(lfa, RestoreDestination::SourceFolders, {}, restore,
                                         [&asked](const QString &) {
                                             ++asked;
                                             return std::optional<std::uint64_t>(16u << 20);
                                         });
    ASSERT_TRUE(got.stop);
    EXPECT_EQ(got.stop->kind, RestoreStop::NoSpace);
    // detail names the folder that lacks room.
    EXPECT_EQ(got.stop->detail, path(QStringLiteral("show")));
    EXPECT_GT(asked, 0u);
    // 2.wav is not created even partly, and 1.wav, which alone would fit, keeps its old bytes.
    EXPECT_EQ(tree(path(QStringLiteral("show"))),
              (QMap<QString, QByteArray>{{QStringLiteral("1.wav"), "old first"}}));
}

// A restored or relinked file keeps the mode of the one it replaces (a show others read stays
// readable); a new one gets the usual mode under the umask.
TEST_F(BackupRunTest, RestoredAndRelinkedFilesKeepTheirModeAndNewOnesFollowTheUmask)
{
    const QString show = path(QStringLiteral("src/Show.lum"));
    const QString a = path(QStringLiteral("src/a.wav"));
    writeFileBytes(a, "sound a");
    writeFileBytes(show, ("V5\r\n" + a + "\r\n").toUtf8());
    const QString lfa = path(QStringLiteral("show.lfa"));
    Host backup = selectAll({show, a});
    ASSERT_FALSE(runBackup(lfa, backup).error);

    // With umask 027 a new file gets 0666 & ~027 = 0640. The previous mask is kept so it can be
    // put back at the end.
    const mode_t umaskBefore = ::umask(027);
    // Returns the permission bits including setuid, setgid and sticky, or 0 when stat fails.
    auto modeOf = [](const QString &file) {
        struct stat st{};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    // New files in another folder: 0666 under the umask; the relinked playlist keeps that.
    const QString dest = path(QStringLiteral("dest"));
    QDir().mkpath(dest);
    Host restore = selectCount(2);
    const RestoreResult got = runRestore(lfa, RestoreDestination::OtherFolder, dest, restore);
    ASSERT_FALSE(got.stop);
    EXPECT_EQ(modeOf(dest + QStringLiteral("/Show.lum")), 0640u);
    EXPECT_EQ(modeOf(dest + QStringLiteral("/a.wav")), 0640u);
    ::chmod(QFile::encodeName(dest + QStringLiteral("/Show.lum")).constData(), 0644);
    // The playlist was set to 0644 just before relinking. Both the rewritten playlist and its _old
    // copy keep 0644 instead of falling back to 0640.
    ASSERT_FALSE(relinkPlaylist(dest + QStringLiteral("/Show.lum"), got.pathList, dest));
    EXPECT_EQ(modeOf(dest + QStringLiteral("/Show.lum")), 0644u);
    EXPECT_EQ(modeOf(dest + QStringLiteral("/Show.lum_old")), 0644u);

    // Back over the originals: each keeps its own mode.
    ::chmod(QFile::encodeName(show).constData(), 0664);
    ::chmod(QFile::encodeName(a).constData(), 0604);
    // show and a were given 0664 and 0604 just above; restoring over them must not reset either
    // one to the umask default.
    Host back = selectCount(2);
    EXPECT_FALSE(runRestore(lfa, RestoreDestination::SourceFolders, {}, back).stop);
    EXPECT_EQ(modeOf(show), 0664u);
    EXPECT_EQ(modeOf(a), 0604u);
    ::umask(umaskBefore);
}

TEST_F(BackupRunTest, AHostileArchiveWritesNothingOutsideTheChosenFolder)
{
    // Files outside chosen that no case may change, plus a link inside chosen that points at one
    // of them.
    const QString chosen = path(QStringLiteral("chosen"));
    const QString sentinel = path(QStringLiteral("sentinel"));
    writeFileBytes(sentinel + QStringLiteral("/x.wav"), "sentinel");
    writeFileBytes(sentinel + QStringLiteral("/b"), "sentinel");
    QDir().mkpath(chosen);
    ::symlink(QFile::encodeName(sentinel + QStringLiteral("/b")).constData(),
              QFile::encodeName(chosen + QStringLiteral("/link.wav")).constData());
    const QMap<QString, QByteArray> sentinelBefore = tree(sentinel);

    // Each case pairs a member name with a path-list line that tries to leave its folder. The
    // lines use parent steps, an absolute or relative name, backslash parent steps, a control
    // character, a bare .. with a drive-letter line, or a name that is a link in chosen.
    const struct
    {
        const char16_t *member;
        const char16_t *line; // in the path list; "%s" stands for the sentinel folder
        RestoreStop::Kind original;
        std::optional<RestoreStop::Kind> other; // nothing: restored into the chosen folder
    } cases[] = {
        {u"../../x.wav", u"%s/../sentinel/x.wav", RestoreStop::UnsafePath, std::nullopt},
        {u"/etc/x", u"../x", RestoreStop::UnsafePath, std::nullopt},
        {u"a\\..\\..\\b", u"rel/x", RestoreStop::UnsafePath, std::nullopt},
        {u"x\x01.wav", u"%s/x\x01.wav", RestoreStop::UnsafePath, RestoreStop::UnsafePath},
        {u"..", u"C:\\Show\\x.wav", RestoreStop::DirectoryError, RestoreStop::UnsafePath},
        {u"link.wav", u"%s/../chosen/link.wav", RestoreStop::UnsafePath, RestoreStop::Error},
    };
    for (const auto &c : cases) {
        const QString member = QString::fromUtf16(c.member);
        const QString line = QString::fromUtf16(c.line).replace(QStringLiteral("%s"), sentinel);
        const QString lfa = path(QStringLiteral("hostile.lfa"));
        // The archive is built directly with Writer, so it can hold names and lines that a backup
        // would never produce.
        archive::Writer writer;
        ASSERT_FALSE(writer.create(lfa));
        ASSERT_FALSE(writer.addData("hostile", member));
        ASSERT_FALSE(writer.addData(pathListBytes({line}), QStringLiteral("PathInfo.txt")));
        ASSERT_FALSE(writer.finish());

        Host original = selectCount(1);
        const RestoreResult toSource
            = runRestore(lfa, RestoreDestination::SourceFolders, {}, original);
        // Restoring to the recorded folders always stops. Most cases stop with UnsafePath; the
        // drive-letter line stops with DirectoryError.
        ASSERT_TRUE(toSource.stop) << line.toStdString();
        EXPECT_EQ(toSource.stop->kind, c.original) << line.toStdString();
        // For UnsafePath the message quotes the offending path-list line as stored.
        if (c.original == RestoreStop::UnsafePath) {
            EXPECT_EQ(restoreStopText(*toSource.stop),
                      QStringLiteral("Unsafe path in archive: ") + line);
        }

        Host other = selectCount(1);
        const RestoreResult toChosen = runRestore(lfa, RestoreDestination::OtherFolder, chosen, other);
        EXPECT_EQ(toChosen.stop.has_value(), c.other.has_value()) << member.toStdString();
        if (toChosen.stop && c.other) {
            EXPECT_EQ(toChosen.stop->kind, *c.other) << member.toStdString();
        }
        // The sentinel folder must be unchanged after both restores, whichever way each case
        // ended.
        EXPECT_EQ(tree(sentinel), sentinelBefore) << member.toStdString();
    }
    // Members restored into chosen end up there as x.wav, x and b, next to the untouched link.
    EXPECT_EQ(tree(chosen).keys(),
              (QStringList{QStringLiteral("b"), QStringLiteral("link.wav"), QStringLiteral("x"),
                           QStringLiteral("x.wav")}));
    // link.wav is still a link: that case stopped with Error instead of writing through the link
    // or over it.
    EXPECT_TRUE(QFileInfo(chosen + QStringLiteral("/link.wav")).isSymLink());
}

} // namespace
