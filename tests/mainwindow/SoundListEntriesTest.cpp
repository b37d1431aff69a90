/*
 * Tests the sound list menu's remaining entries: launching the external wave editor and its error
 * messages, changing the font of every channel list and storing it, reading a stored font size
 * under any locale, and opening the start offset window. The wave editor is a generated shell
 * script that writes its arguments into a file. A directory watcher waits for that file, so each
 * test checks exactly what the editor received.
 */
#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"

#include "audio/Offsets.h"
#include "core/ConfigPaths.h"
#include "language/LanguageLayer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QListWidget>
#include <QLocale>
#include <QSignalSpy>

namespace {

// The channel that every test here works on.
constexpr int kC = 3;

class SoundListEntries : public MainRoad
{
protected:
    // A shell script that writes the number of its arguments and then each of them, one a
    // line, into `output`, through a move so the file appears whole.
    QString argumentWriter(const QString &output)
    {
        const QString script = file(QStringLiteral("editor.sh"));
        // The script writes the argument count, then each argument on its own line, into a ".part"
        // file. The final mv makes the output appear all at once.
        writeFileBytes(script, "#!/bin/sh\n"
                               "out=\"" + output.toUtf8() + "\"\n"
                               "printf '%s\\n' \"$#\" > \"$out.part\"\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
                               "mv \"$out.part\" \"$out\"\n");
        // Owner execute permission lets the script be started as the editor.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }
    // Waits for a file another process writes; empty when it does not come within 10 s.
    static QStringList waitForLines(const QString &path)
    {
        // The directory is watched because the file does not exist yet, and the mv shows up as a
        // directory change.
        QFileSystemWatcher watcher({QFileInfo(path).absolutePath()});
        QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(path) && !deadline.hasExpired())
            changed.wait(int(std::max<qint64>(deadline.remainingTime(), 1)));
        return QString::fromUtf8(fileBytes(path)).split('\n', Qt::SkipEmptyParts);
    }
    // The channel's one row, current, without loading it.
    void currentRow(const QString &path)
    {
        // Sets the row and current index directly and refreshes the widget without loading, so the
        // path need not name an existing file.
        channelModel().lstSoundlist[kC].rows = {{path, SoundNameFromPath(path), false}};
        channelModel().lstSoundlist[kC].ListIndex = 0;
        form->soundListChanged(kC);
    }
};

TEST_F(SoundListEntries, TheWaveEditorGetsTheSoundPathAsOneArgumentWithoutAShell)
{
    const QString output = file("args.txt");
    settingsStore().setText(SettingKey::DefaultWaveEditor, argumentWriter(output));
    // The name contains quotes, a semicolon and command substitutions. If it passed through a
    // shell, a file named "pwned" would be created.
    const QString odd = sound(QStringLiteral("it's a \"take\"; $(touch pwned) `id`.wav"));
    setRows(kC, {odd});
    clickRow(kC, 0);
    soundListMenu(kC, "mnuSoundListEditWave");
    // "1" shows that the editor received the whole path as a single argument.
    EXPECT_EQ(waitForLines(output), QStringList({"1", odd}));
    EXPECT_FALSE(QFile::exists(file("pwned")));
    // Both the test directory and the working directory are checked for the file.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
    EXPECT_TRUE(ui.messages.empty());

    // A relative path that looks like an option reaches the editor made absolute.
    QFile::remove(output);
    currentRow(QStringLiteral("-n.wav"));
    soundListMenu(kC, "mnuSoundListEditWave");
    // The path is resolved against the current directory, so the editor never sees an argument
    // that starts with "-".
    EXPECT_EQ(waitForLines(output), QStringList({"1", QDir::current().absoluteFilePath("-n.wav")}));
}

TEST_F(SoundListEntries, TheWaveEditorEntryAnswersWhenItCannotStart)
{
    // This path is never written, so the editor it names does not exist.
    const QString deleted = file("gone.sh");
    const QString notExecutable = file("plain.txt");
    writeFileBytes(notExecutable, "not a program\n");
    const QString editor = argumentWriter(file("args.txt"));
    struct Case
    {
        const char *name;
        QString editor;
        bool emptyList;
        const char *language;
        QString title;
        QString text;
    } const cases[] = {
        {"no editor", "", false, "english", "Lumora",
         "No Wave Editor selected in Options/Sound List dialog!"},
        {"no editor, German", "", false, "deutsch", "Lumora",
         "Kein Wave Editor ausgewählt unter Einstellungen/Sound Liste!"},
        {"no editor, empty list", "", true, "english", "Lumora",
         "No Wave Editor selected in Options/Sound List dialog!"},
        {"deleted editor", deleted, false, "english", "File/Path Error",
         "The path information for the external Wave Editor is invalid!"},
        {"deleted editor, German", deleted, false, "deutsch", "Datei/Pfad Fehler",
         "Die Pfad Information für den externen Wave Editor ist ungültig!"},
        {"empty list", editor, true, "english", "", ""},
        {"not a program", notExecutable, false, "english", "Error!", "mnuSoundListEditWave"},
    };
    const QString path = sound("a.wav");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ui.messages.clear();
        globals().Language = k.language;
        languageLayer().loadTranslation(QLatin1String(k.language));
        settingsStore().setText(SettingKey::DefaultWaveEditor, k.editor);
        if (k.emptyList)
            form->RemoveSoundsFromList(kC);
        else
            currentRow(path);
        soundListMenu(kC, "mnuSoundListEditWave");
        // An empty text means the case expects no message at all.
        if (k.text.isEmpty()) {
            EXPECT_TRUE(ui.messages.empty());
            continue;
        }
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, k.title);
        // For the non-program case only part of the message is checked, namely that it contains
        // the entry's name.
        EXPECT_TRUE(ui.messages[0].text.contains(k.text)) << ui.messages[0].text.toStdString();
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
    }
    // None of the cases runs the argument writer; the empty list with a working editor does not
    // start it.
    EXPECT_FALSE(QFile::exists(file("args.txt")));
    languageLayer().loadTranslation(QStringLiteral("english"));
}

TEST_F(SoundListEntries, ChangeFontSetsEveryListAndItsFourKeys)
{
    const QFont before = form->panel(0).lstSoundlist->font();
    // No font is queued in ui.fonts, so the dialog counts as cancelled.
    soundListMenu(kC, "mnuChangeSoundListFont");   // cancelled
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(form->panel(c).lstSoundlist->font(), before) << c;
    // Cancelling stores nothing, so the default "none" comes back.
    EXPECT_EQ(readStoredSetting("User", "SoundListFontName", "none"), "none");

    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSizeF(8.25);
    chosen.setBold(true);
    ui.fonts.push_back(chosen);
    soundListMenu(kC, "mnuChangeSoundListFont");
    for (int c = 0; c < kChannelCount; ++c) {
        const QFont f = form->panel(c).lstSoundlist->font();
        EXPECT_EQ(f.family(), "DejaVu Sans") << c;
        EXPECT_EQ(f.pointSizeF(), 8.25) << c;
        EXPECT_TRUE(f.bold()) << c;
        EXPECT_FALSE(f.italic()) << c;
    }
    EXPECT_EQ(readStoredSetting("User", "SoundListFontName", ""), "DejaVu Sans");
    // Commas are turned into dots so the check holds whichever decimal separator was written.
    EXPECT_EQ(readStoredSetting("User", "SoundListFontSize", "").replace(',', '.'), "8.25");
    // Bold and italic are stored as "1" and "0".
    EXPECT_EQ(readStoredSetting("User", "SoundListFontBold", ""), "1");
    EXPECT_EQ(readStoredSetting("User", "SoundListFontItalic", ""), "0");
}

// A size written on a machine with a decimal comma reads back on any machine, at start.
TEST_F(SoundListEntries, AStoredFontSizeReadsBackWhateverTheDecimalSeparator)
{
    // The machine's locale is saved so it can be restored at the end.
    const QLocale machine;
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        // Defaults are restored so the previous locale's pass does not leak into this one.
        settingsStore().resetToDefaults();
        for (const auto &[key, value] :
             {std::pair{"SoundListFontName", "DejaVu Serif"}, std::pair{"SoundListFontSize", "8,25"},
              std::pair{"SoundListFontBold", "0"}, std::pair{"SoundListFontItalic", "1"}})
            settingsStore().writeStored(SettingSection::User, key, value);
        // Loads the stored settings as at start. The font applies to every list, and the size
        // "8,25" must read as 8.25 under both locales.
        settingsStore().LoadRegistrySettings();
        const QFont f = form->panel(31).lstSoundlist->font();
        EXPECT_EQ(f.family(), "DejaVu Serif");
        EXPECT_EQ(f.pointSizeF(), 8.25);
        EXPECT_TRUE(f.italic());
        EXPECT_FALSE(f.bold());
    }
    QLocale::setDefault(machine);
}

TEST_F(SoundListEntries, SetStartOffsetOpensTheOffsetWindowOnlyWithAChannelSelected)
{
    setRows(kC, {sound("a.wav")});
    clickRow(kC, 0);
    // With no channel selected, the offset window must not be showing.
    globals().CurrentChannel = -1;
    soundListMenu(kC, "mnuSetStartOffset");
    EXPECT_FALSE(offsetsFormLoaded() && offsetsForm().isVisible());
    globals().CurrentChannel = kC;
    soundListMenu(kC, "mnuSetStartOffset");
    ASSERT_TRUE(offsetsFormLoaded());
    EXPECT_TRUE(offsetsForm().isVisible());
    // The window is hidden so it does not stay open after the test.
    offsetsForm().hide();
}

} // namespace
