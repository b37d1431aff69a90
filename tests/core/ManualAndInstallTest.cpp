#include "core/Helpers.h"
#include "mainwindow/KeyTable.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

// The operator's manuals the build writes, and what `cmake --install` puts where.
namespace {

const char *const kManuals[] = {"Lumora Manual.PDF", "Lumora Handbuch.PDF"};

int pdfPages(const QByteArray &pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(pdf).count(page));
}

TEST(Manual, TheBuildWritesBothManualsBesideTheProgram)
{
    const QString folder = QFileInfo(QStringLiteral(LUMORA_APP)).absolutePath();
    for (const char *name : kManuals) {
        SCOPED_TRACE(name);
        const QByteArray pdf = fileBytes(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
        // Every window, the keyboard map and the backup need more than a leaflet.
        EXPECT_GE(pdfPages(pdf), 6);
    }
}

// The manual's keyboard tables come from the key table itself: every row that has words of its
// own is in both languages' text, with its keys.
TEST(Manual, BothManualsListEveryKeyOfTheKeyTable)
{
    TempConfig tmp;
    for (const char *language : {"en", "de"}) {
        SCOPED_TRACE(language);
        const QString out = tmp.file(QStringLiteral("manual.%1.md").arg(language));
        QProcess writer;
        writer.start(QStringLiteral(LUMORA_MANUAL_WRITER),
                     {QStringLiteral(LUMORA_MANUAL_SOURCES "/%1.md").arg(language),
                      QString::fromLatin1(language), out});
        ASSERT_TRUE(writer.waitForFinished(60000));
        ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        const QString text = QString::fromUtf8(fileBytes(out));
        EXPECT_FALSE(text.contains(QStringLiteral("<!-- keyboard map -->")));
        const bool english = QLatin1String(language) == QLatin1String("en");
        int rows = 0;
        for (const keytable::Row &r : keytable::kRows) {
            const QString words = QString::fromUtf8(english ? r.english : r.german);
            if (words.isEmpty())
                continue;
            ++rows;
            const QString line = QStringLiteral("| %1 |").arg(words);
            EXPECT_TRUE(text.contains(line)) << words.toStdString();
        }
        EXPECT_GT(rows, 30);
        // The keys themselves, named for the language.
        const QStringList englishKeys{"| Shift+F1 to F8 |", "| Ctrl+Alt+M |",
                                      "| Ctrl+keypad 0 to keypad 9 |", "| Esc |"};
        const QStringList germanKeys{"| Umschalt+F1 bis F8 |", "| Strg+Alt+M |",
                                     "| Strg+Ziffernblock 0 bis Ziffernblock 9 |"};
        for (const QString &keys : english ? englishKeys : germanKeys)
            EXPECT_TRUE(text.contains(keys)) << keys.toStdString();
    }
}

TEST(Manual, TheInstalledProgramFindsItsManualInTheDocumentationFolder)
{
    // Beside the program (the build) it is found there; the folder of an installed program
    // has none, and the documentation folder is looked in.
    const QString beside = AddBackslash(ProgramFolder());
    EXPECT_EQ(manualPath(QStringLiteral("english")), beside + "Lumora Manual.PDF");
    EXPECT_EQ(manualPath(QStringLiteral("deutsch")), beside + "Lumora Handbuch.PDF");
    // Any other value takes the English manual, as the choice compares with "deutsch".
    EXPECT_EQ(manualPath(QStringLiteral("Deutsch")), beside + "Lumora Manual.PDF");

    const QString docs = QDir::cleanPath(beside + QStringLiteral(LUMORA_INSTALLED_MANUALS));
    EXPECT_TRUE(docs.endsWith("/share/doc/lumora")) << docs.toStdString();
}

const QString kRuleName = QStringLiteral("70-lumora-keypads.rules");

QByteArray sourceRule()
{
    return fileBytes(QStringLiteral(LUMORA_SOURCE_ROOT "/packaging/udev/") + kRuleName);
}

// A staged install (for a package) and a per-user one: every file lands under the prefix, the
// keypads' udev rule too, and nothing is written anywhere else (the live /etc least of all).
TEST(Install, PutsEveryFileUnderItsPrefixTheUdevRuleToo)
{
    TempConfig tmp;
    const struct
    {
        const char *kind;
        QString destdir;
        QString prefix;
        QString root; // where every file must land
    } cases[] = {
        {"staged", tmp.file(QStringLiteral("stage")), QStringLiteral("/usr"),
         tmp.file(QStringLiteral("stage/usr"))},
        {"per user", QString(), tmp.file(QStringLiteral("home/.local")),
         tmp.file(QStringLiteral("home/.local"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DESTDIR"));
        if (!c.destdir.isEmpty())
            env.insert(QStringLiteral("DESTDIR"), c.destdir);
        install.setProcessEnvironment(env);
        install.start(QStringLiteral(LUMORA_CMAKE),
                      {QStringLiteral("--install"), QStringLiteral(LUMORA_BUILD_DIR),
                       QStringLiteral("--prefix"), c.prefix});
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
        // CMake names each file it writes or finds in place.
        static const QRegularExpression written(
            QStringLiteral("^-- (?:Installing|Up-to-date): (.*)$"),
            QRegularExpression::MultilineOption);
        const QString report = QString::fromUtf8(install.readAllStandardOutput());
        int files = 0;
        for (const QRegularExpressionMatch &m : written.globalMatch(report)) {
            ++files;
            EXPECT_TRUE(m.captured(1).startsWith(c.root + QLatin1Char('/')))
                << m.captured(1).toStdString();
        }
        EXPECT_GE(files, 6) << report.toStdString();

        const QString program = c.root + QStringLiteral("/bin/lumora");
        EXPECT_TRUE(QFileInfo(program).isExecutable());
        for (const char *name : kManuals) {
            const QString manual = c.root + QStringLiteral("/share/doc/lumora/") + name;
            EXPECT_TRUE(fileBytes(manual).startsWith("%PDF-")) << name;
            // The program's own lookup from its installed folder lands on the same file.
            EXPECT_EQ(QDir::cleanPath(QFileInfo(program).absolutePath() + "/" +
                                      QStringLiteral(LUMORA_INSTALLED_MANUALS) + "/" + name),
                      QFileInfo(manual).absoluteFilePath());
        }
        const QString desktop =
            QString::fromUtf8(fileBytes(c.root + "/share/applications/lumora.desktop"));
        EXPECT_TRUE(desktop.startsWith("[Desktop Entry]\n"));
        for (const char *line : {"\nExec=lumora %f\n", "\nIcon=lumora\n", "\nType=Application\n"})
            EXPECT_TRUE(desktop.contains(QLatin1String(line))) << line;
        EXPECT_TRUE(
            fileBytes(c.root + "/share/icons/hicolor/scalable/apps/lumora.svg").contains("<svg"));
        // With the prefix /usr that is where udev reads a package's rules.
        EXPECT_EQ(fileBytes(c.root + "/lib/udev/rules.d/" + kRuleName), sourceRule());
    }
}

// What scripts/run.sh does with the rule: into the system's rules folder when it is missing
// there or differs, saying so; silently when it is in place; nothing without such a folder.
TEST(Install, TheRuleGoesIntoTheSystemOnceAndAgainOnlyWhenItChanged)
{
    TempConfig tmp;
    const QString folder = tmp.file(QStringLiteral("rules.d"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QLatin1Char('/') + kRuleName;
    const auto run = [](const QString &dir) {
        QProcess script;
        script.start(QStringLiteral("bash"),
                     {QStringLiteral(LUMORA_SOURCE_ROOT "/scripts/udev-rule.sh"), dir});
        EXPECT_TRUE(script.waitForFinished(30000));
        EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        return QString::fromUtf8(script.readAllStandardOutput());
    };
    const QString told = QStringLiteral("Installed the keypads' udev rule as %1; plug a keypad "
                                        "in again\n")
                             .arg(target);
    const struct
    {
        const char *step;
        std::function<void()> before;
        QString said;
    } steps[] = {
        {"missing", [] {}, told},
        {"in place", [] {}, QString()},
        {"changed", [&] { writeFileBytes(target, "# an older rule\n"); }, told},
        {"in place again", [] {}, QString()},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        step.before();
        EXPECT_EQ(run(folder), step.said);
        EXPECT_EQ(fileBytes(target), sourceRule());
    }
    // No rules folder (no udev): nothing made.
    const QString none = tmp.file(QStringLiteral("no-udev/rules.d"));
    EXPECT_EQ(run(none), QString());
    EXPECT_FALSE(QFileInfo::exists(none));
}

} // namespace
