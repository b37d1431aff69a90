/*
 * Exercises SettingsStore against a settings file in a temporary folder. Each test writes entries
 * through SettingsFile or QSettings, calls LoadRegistrySettings, then checks the typed values and
 * the state the load fills in globals() and the file browser. Saving runs the other way:
 * SaveRegistrySettings writes the keys marked writtenBySaver, writeKey writes any single key, and
 * the file is then read back. SetUp resets the program state and builds a new store, so no test
 * sees another's values.
 */
#include "core/ConfigPaths.h"
#include "core/Helpers.h"
#include "core/OverviewLayoutState.h"
#include "core/ProgramState.h"
#include "core/RemoteFileBrowser.h"
#include "core/SettingsFile.h"
#include "core/SettingsStore.h"
#include "language/LanguageLayer.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using K = SettingKey;

// One key's round trip: the text put in the file, the value the load must give, and the text the
// save writes where it normalises; an empty saved means the stored text comes back unchanged.
struct Row
{
    K key;
    QString stored;      // a text other than the default
    QVariant expected;   // the typed value it gives
    QString saved = {};  // what the save writes, when not the stored text
};

class SettingsStoreTest : public ::testing::Test
{
protected:
    // English is set so translated defaults are the English ones; the Shows folder is made because
    // the load does not keep a playlist folder that does not exist (see the Missing case below).
    void SetUp() override
    {
        resetGlobals();
        globals().Language = QStringLiteral("english");
        store = std::make_unique<SettingsStore>();
        QDir().mkpath(showsFolder());
    }

    QString showsFolder() const { return config.file(QStringLiteral("Shows")); }

    // Looks up the key's section and name, so tests write by key rather than by spelling.
    void write(K key, const QString &text)
    {
        const SettingInfo &info = settingInfo(key);
        write(info.section, info.name, text);
    }
    // Flushes at once; a failed flush ends only this helper through ASSERT_TRUE, and the calling
    // test records the failure and runs on.
    void write(SettingSection section, const QString &name, const QString &text)
    {
        SettingsFile file;
        file.write(sectionName(section), name, text);
        ASSERT_TRUE(file.flush());
    }
    // A new SettingsFile reads what is on disk now; an absent entry gives no value.
    std::optional<QString> stored(K key) const
    {
        const SettingInfo &info = settingInfo(key);
        return SettingsFile().read(sectionName(info.section), info.name);
    }

    // Every key with a text other than its default: one row each.
    std::vector<Row> allKeys() const
    {
        // Texts are chosen so a load that ignored the file fails: SoundListFontSize stored as 10,5
        // loads as 10.5 and is saved as 10.5, and LogFontItalic stored as True loads as true and
        // is saved as -1. DefaultPlayListDir uses the folder SetUp made, since only an existing
        // folder is kept.
        std::vector<Row> rows{
            {K::IgnoreAutostart, "0", false},
            {K::SavePresetsOnChange, "0", false},
            {K::ShowPaths, "1", true},
            {K::CopySoundsWithOffsets, "0", false},
            {K::DisplayLoadFailed, "1", true},
            {K::SceneRollbackTime, "45", 45},
            {K::JumpToOffsets, "0", false},
            {K::AutoCueLevel, "-35", -35},
            {K::CountDown, "1", true},
            {K::Resizing, "0", false},
            {K::ButtonColorPlayNew, "255", 255},
            {K::ButtonColorPause, "16711680", 16711680},
            {K::ButtonColorEnd, "65535", 65535},
            {K::ButtonColorStopNew, "8421504", 8421504},
            {K::ButtonColorText, "16777215", 16777215},
            {K::ShowEndSignal, "0", false},
            {K::EndSignalRange, "40", 40},
            {K::ToolTips, "0", false},
            {K::FlashStatePlay, "0", false},
            {K::FlashStatePause, "0", false},
            {K::FlashStateEnd, "0", false},
            {K::TimeDisplayFontColor, "255", 255},
            {K::TimeDisplayBackColor, "16777215", 16777215},
            {K::TimeDisplayBold, "1", true},
            {K::SoundListFontName, "DejaVu Sans", "DejaVu Sans"},
            {K::SoundListFontSize, "10,5", 10.5, "10.5"},
            {K::SoundListFontBold, "1", true},
            {K::SoundListFontItalic, "1", true},
            {K::SceneListFontName, "Liberation Sans", "Liberation Sans"},
            {K::SceneListFontSize, "12", 12.0},
            {K::SceneListFontBold, "1", true},
            {K::SceneListFontItalic, "1", true},
            {K::SampleRate, "48000", 48000},
            {K::BitResolution, "32", 32},
            {K::AudioDeviceSelection, "1", true},
            {K::ClickFix, "1", true},
            {K::DefaultVolume, "-12", -12},
            {K::BufferSize, "750", 750},
            {K::PreBufferSize, "1500", 1500},
            {K::NoEmulatedDevices, "0", false},
            {K::FirstPairOnly, "1", true},
            {K::DefaultSoundPath, "/srv/sounds", "/srv/sounds"},
            {K::DefaultPlayListDir, showsFolder(), showsFolder()},
            {K::DefaultPlayList, "/srv/shows/opening.lum", "/srv/shows/opening.lum"},
            {K::LoadLastPlaylist, "1", true},
            {K::LastPlayList, "/srv/shows/last.lum", "/srv/shows/last.lum"},
            {K::DefaultWaveEditor, "/usr/bin/audacity", "/usr/bin/audacity"},
            {K::CDExtractPath, "/srv/cd", "/srv/cd"},
            {K::MidiInDevice, "USB MIDI In", "USB MIDI In"},
            {K::MidiOutDevice, "USB MIDI Out", "USB MIDI Out"},
            {K::UseMIDIIn, "1", true},
            {K::UseMIDIOut, "1", true},
            {K::ProgramChangeChannel, "9", 9},
            {K::ReceivePRGChange, "1", true},
            {K::SendPRGChange, "1", true},
            {K::MidiNoteDisplay, "1", true},
            {K::UseMTC, "1", true},
            {K::MtcDisplayColor, "65535", 65535},
            {K::ShowMtcOnMain, "1", true},
            {K::MidiNoteSelectsSound, "1", true},
            {K::MidiNoteOffset, "0", false},
            {K::LR1_ScreenLayout, "3", 3},
            {K::LR1_ScenesOnly, "1", true},
            {K::LR1_DisplayContrast, "8", 8},
            {K::HotkeyMode, "1", true},
            {K::LR2QuickSelect, "ON", true},
            {K::ComPort, "ttyUSB0", "ttyUSB0"},
            {K::BaudRate, "57600", "57600"},
            {K::ComMode, "LR-2", "LR-2"},
            {K::EnableCom, "ON", true},
            {K::SendACK, "ON", true},
            {K::EchoCMD, "OFF", false},   // "ON" would clear SendACK; see its own test
            {K::DM500ComPort, "/dev/pts/3", "/dev/pts/3"},
            {K::DM500Enabled, "1", true},
            {K::DM500Progressbar, "1", true},
            {K::DM500Countdown, "1", true},
            {K::DM500Size, "5", 5},
            {K::DM500Brightness, "1", 1},
            {K::DM500SafetyMode, "0", false},
            {K::DM500TimeFormat, "2", 2},
            {K::XKeysChannelSelect, "OFF", false},
            {K::XKeysStickPlayLeds, "OFF", false},
            {K::XKeysStickLeds, "OFF", false},
            {K::XKeysLayout, "Vertical Groups", "Vertical Groups"},
            {K::GPIOConfiguration, "1", true},
            {K::Port1Direction, "IN", "IN"},
            {K::Port2Direction, "OUT", "OUT"},
            {K::Port3LDirection, "IN", "IN"},
            {K::Port3HDirection, "OUT", "OUT"},
            {K::GPIOChip, "gpiochip2", "gpiochip2"},
            {K::GPIOLineOffsets, "8-31", "8-31"},
            {K::PIOActivate, "ON", true},
            {K::ShowProgress, "0", false},
            {K::LogLRMargin, "15", 15},
            {K::LogTBMargin, "20", 20},
            {K::LogColWidth, "80", 80},
            {K::LogFontName, "DejaVu Sans Mono", "DejaVu Sans Mono"},
            {K::LogFontSize, "11", 11.0},
            {K::LogFontBold, "-1", true},
            {K::LogFontItalic, "True", true, "-1"},
            {K::Logging, "ON", true},
            {K::LogNotEmptyWarning, "ON", true},
            {K::LogSaveBackup, "ON", true},
            {K::LogRestartCreate, "ON", true},
            {K::LogResumeCreate, "ON", true},
            {K::LoggingBackupPath, "/srv/logs", "/srv/logs"},
            {K::LogFileDirectory, "/srv/logfiles", "/srv/logfiles"},
            {K::TouchScreenPosition, "2", 2},
            {K::TouchScreenPositionTwips, "15360", "15360"},
            {K::ShowTouchScreenOnStartup, "1", true},
            {K::TouchScreenFontName, "DejaVu Sans", "DejaVu Sans"},
            {K::TouchScreenFontSize, "14", 14.0},
            {K::TouchScreenFontBold, "0", false},
            {K::TouchScreenFontItalic, "-1", true},
            {K::TouchScreenFontColor, "255", 255},
            {K::TouchScreenResolution, "1", true},
            {K::Language, "deutsch", "deutsch"},
            {K::XKeysDevice, "ON", true},
            {K::PreviewDevice, "Speakers", "Speakers"},
            {K::PreviewVolume, "50", 50},
            // Held for the run only: a stored text is never read.
            {K::TouchPlayButtonsText, "1", 0, "0"},
        };
        for (int line = 1; line <= 24; ++line) {
            const QString n = QString::number(line);
            rows.push_back({gpioLineKey(GpioStem::LineFunctionText, line),
                            "PLAY/STOP Channel " + n, "PLAY/STOP Channel " + n});
            rows.push_back({gpioLineKey(GpioStem::LineFunctionNo, line), n, line});
            rows.push_back({gpioLineKey(GpioStem::PIOLineLogic, line), "0", 0});
            rows.push_back({gpioLineKey(GpioStem::GPODuration, line),
                            QString::number(line * 1000), line * 1000});
            rows.push_back({gpioLineKey(GpioStem::GPOInterval, line),
                            QString::number(line * 50), line * 50});
        }
        return rows;
    }

    TempConfig config;
    std::unique_ptr<SettingsStore> store;
};

TEST_F(SettingsStoreTest, EveryKeyLoadsItsStoredTextAndSavesItBack)
{
    const std::vector<Row> rows = allKeys();
    // A set counts a duplicated row once, so the size matches kSettingKeyCount only when the rows
    // name that many different keys.
    QSet<int> covered;
    for (const Row &row : rows)
        covered.insert(static_cast<int>(row.key));
    ASSERT_EQ(covered.size(), kSettingKeyCount) << "every key has a row";

    // As start-up leaves it: the language already read.
    globals().Language = QStringLiteral("deutsch");
    {
        // Every row is written in one batch and flushed once before the load reads the file.
        SettingsFile file;
        for (const Row &row : rows) {
            const SettingInfo &info = settingInfo(row.key);
            file.write(sectionName(info.section), info.name, row.stored);
        }
        ASSERT_TRUE(file.flush());
    }
    store->LoadRegistrySettings();

    // The loaded QVariant is compared with ==; a failure prints the key's name and the loaded
    // value as text.
    for (const Row &row : rows) {
        EXPECT_TRUE(store->value(row.key) == row.expected)
            << settingInfo(row.key).name.toStdString() << ": "
            << store->value(row.key).toString().toStdString();
    }
    // The load also fills state outside the store: LastPlayList becomes the playlist path,
    // DefaultSoundPath fills both sound folders, the playlist folder reaches the browser, and
    // ComMode LR-2 is mode number 3.
    const ProgramState &g = globals();
    EXPECT_EQ(g.PlaylistPath, "/srv/shows/last.lum");
    EXPECT_EQ(g.PlaylistFolder, showsFolder());
    EXPECT_EQ(g.SoundFolder[0], "/srv/sounds");
    EXPECT_EQ(g.SoundFolder[1], "/srv/sounds");
    EXPECT_EQ(remoteFileBrowser().folder(), showsFolder());
    EXPECT_EQ(store->number(K::SceneRollbackTime), 45);
    EXPECT_EQ(g.DisplayLoadFailed, 1);
    EXPECT_TRUE(store->flag(K::HotkeyMode));
    EXPECT_TRUE(store->flag(K::CountDown));
    EXPECT_FALSE(store->flag(K::ShowProgress));
    EXPECT_EQ(g.ComMode, "LR-2");
    EXPECT_EQ(comModeNumber(), 3);
    EXPECT_TRUE(store->flag(K::SendACK));
    EXPECT_EQ(g.triggers.LineFunctionNo[7], 7);
    EXPECT_EQ(g.triggers.PIOLineLogic[24], 0);
    EXPECT_EQ(g.triggers.GPODuration[3], 3000);
    EXPECT_EQ(g.triggers.GPOInterval[10], 500);
    EXPECT_EQ(overviewLayoutState().OverviewCol[OverviewColInfo], 30);
    EXPECT_EQ(g.TextFilePath, AddBackslash(QDir::homePath()));

    // The close of the dialog writes its keys and no other; the single-key writers the rest.
    ASSERT_TRUE(QFile::remove(settingsFilePath()));
    ASSERT_TRUE(store->SaveRegistrySettings());
    for (const Row &row : rows) {
        EXPECT_EQ(stored(row.key).has_value(), settingInfo(row.key).writtenBySaver)
            << settingInfo(row.key).name.toStdString();
    }
    for (const Row &row : rows) {
        if (!settingInfo(row.key).writtenBySaver) {
            ASSERT_TRUE(store->writeKey(row.key));
        }
    }
    for (const Row &row : rows) {
        // An absent entry compares as (missing), so the failure names the key and shows nothing
        // was written.
        EXPECT_EQ(stored(row.key).value_or("(missing)").toStdString(),
                  (row.saved.isEmpty() ? row.stored : row.saved).toStdString())
            << settingInfo(row.key).name.toStdString();
    }
}

TEST_F(SettingsStoreTest, EmptyStoreGivesEveryDefault)
{
    // A fresh user: a home of their own, no data folder yet.
    const QByteArray previousHome = qgetenv("HOME");
    // HOME points at a new empty folder and is put back by the scope guard at the end; clearing
    // XDG_DATA_HOME makes the data folder derive from HOME, under home/.local/share.
    const QString home = config.file(QStringLiteral("home"));
    QDir().mkpath(home);
    qputenv("HOME", home.toLocal8Bit());
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", previousHome); });
    qunsetenv("XDG_DATA_HOME");
    // Compared at the end to show the defaults created nothing in the program's folder.
    const QStringList programFolderBefore = QDir(ProgramFolder()).entryList(QDir::AllEntries);

    // Every key first gets its non-default text and the playlist path a stale one, so the load
    // must reset each when the file holds none of them.
    for (const Row &row : allKeys())
        store->setFromStoredText(row.key, row.stored);
    globals().Language = QStringLiteral("english");
    globals().PlaylistPath = QStringLiteral("/stale.lum");
    store->LoadRegistrySettings();

    const SettingsStore fresh;
    // Defaults that depend on where the program is, keys only read under a condition, and
    // the choice held for the run only.
    const QSet<K> special{K::DefaultSoundPath, K::DefaultPlayListDir, K::LoggingBackupPath,
                          K::LastPlayList, K::TouchScreenPositionTwips,
                          K::TouchPlayButtonsText};
    // Walks every key by number from 0 to kSettingKeyCount - 1 and compares it with a newly built
    // store, skipping the six whose defaults depend on home, another setting or the run.
    for (int i = 0; i < kSettingKeyCount; ++i) {
        const auto key = static_cast<K>(i);
        if (!special.contains(key)) {
            EXPECT_TRUE(store->value(key) == fresh.value(key))
                << settingInfo(key).name.toStdString();
        }
    }
    const ProgramState &g = globals();
    // Every folder a fresh user's files would go to lies in their home, never beside the
    // program; the log backups' folder is there before a backup asks for it.
    EXPECT_EQ(store->text(K::DefaultSoundPath), home);
    EXPECT_EQ(g.SoundFolder[0], home);
    EXPECT_EQ(store->text(K::DefaultPlayListDir), home);
    EXPECT_EQ(g.PlaylistFolder, home);
    const QString logBackups = home + "/.local/share/Lumora/Log Backup";
    EXPECT_EQ(store->text(K::LoggingBackupPath), logBackups);
    EXPECT_TRUE(QFileInfo(logBackups).isDir());
    EXPECT_EQ(store->text(K::CDExtractPath), home);
    // A store built after HOME changed also defaults to the new home.
    EXPECT_EQ(SettingsStore().text(K::CDExtractPath), home);
    EXPECT_EQ(g.TextFilePath, home + "/");
    EXPECT_EQ(QDir(ProgramFolder()).entryList(QDir::AllEntries), programFolderBefore);
    EXPECT_EQ(g.PlaylistPath, "");
    EXPECT_EQ(store->number(K::SampleRate), 44100);
    EXPECT_FALSE(store->flag(K::EnableCom));
    EXPECT_FALSE(store->flag(K::UseMIDIIn));
    EXPECT_FALSE(store->flag(K::PIOActivate));
    EXPECT_EQ(store->text(gpioLineKey(GpioStem::LineFunctionText, 5)),
              "OFF (no function assigned)");
    EXPECT_EQ(store->text(K::Language), "english");

    // Reloading under the German translation gives the German text for an unassigned line, so that
    // default is translated at load; English is restored because the language layer is shared by
    // later tests.
    globals().Language = QStringLiteral("deutsch");
    languageLayer().loadTranslation(globals().Language);
    store->LoadRegistrySettings();
    EXPECT_EQ(store->text(gpioLineKey(GpioStem::LineFunctionText, 5)),
              "AUS (keine Funktion gewählt)");
    languageLayer().loadTranslation(QStringLiteral("english"));
}

TEST_F(SettingsStoreTest, FlagTextsInOtherLetterCase)
{
    struct Case
    {
        K key;
        QString text;
        bool before;
        bool after;
    };
    // Switches that match neither text keep their state from before the load; those whose
    // other texts mean "off" switch off.
    const Case cases[] = {
        {K::EnableCom, "on", true, true},
        {K::XKeysChannelSelect, "Off", false, false},
        {K::Logging, "On", true, true},
        {K::PIOActivate, "on", true, true},
        {K::LogSaveBackup, "oN", true, true},
        {K::LR2QuickSelect, "on", true, false},
        {K::XKeysDevice, "on", true, false},
    };
    // Setting the before state first lets the load's effect show: LR2QuickSelect set true and
    // stored as on ends false, while EnableCom set true and stored as on stays true.
    for (const Case &c : cases) {
        store->setFlag(c.key, c.before);
        write(c.key, c.text);
    }
    store->LoadRegistrySettings();
    for (const Case &c : cases)
        EXPECT_EQ(store->flag(c.key), c.after) << settingInfo(c.key).name.toStdString();
}

TEST_F(SettingsStoreTest, UnreadableNumberSkipsOnlyItsKey)
{
    // Prior values differ from the file's, so a skipped key shows by keeping them: 30 after ten,
    // 800 after 5000, 99 after abc.
    store->setNumber(K::EndSignalRange, 30);
    store->setNumber(K::BufferSize, 800);
    store->setNumber(K::SceneRollbackTime, 99);
    write(K::EndSignalRange, "ten");
    write(K::ToolTips, "0");
    write(K::BufferSize, "5000");          // beyond what its control takes
    write(K::PreBufferSize, "2500");
    write(K::SceneRollbackTime, "abc");
    write(K::DefaultVolume, "-12 dB");     // the leading number counts
    write(K::DM500Brightness, "bright");   // no leading number: 0
    write(K::BaudRate, "4800");
    store->LoadRegistrySettings();

    EXPECT_EQ(store->number(K::EndSignalRange), 30);
    EXPECT_FALSE(store->flag(K::ToolTips));
    EXPECT_EQ(store->number(K::BufferSize), 800);
    // PreBufferSize and ToolTips are still read although a key before each was refused.
    EXPECT_EQ(store->number(K::PreBufferSize), 2500);
    EXPECT_EQ(store->number(K::SceneRollbackTime), 99);
    EXPECT_EQ(store->number(K::DefaultVolume), -12);
    // DM500Brightness takes the leading number of any text; bright has none, so it becomes 0
    // rather than keeping a value.
    EXPECT_EQ(store->number(K::DM500Brightness), 0);
    EXPECT_EQ(store->text(K::BaudRate), "19200");
}

TEST_F(SettingsStoreTest, KeySpellingsAreOneKey)
{
    // Three keys stored under spellings that differ from the program's names only in letter case.
    write(SettingSection::User, "Tooltips", "0");
    write(SettingSection::User, "LastPlaylist", "/srv/shows/last.lum");
    write(SettingSection::User, "loadlastplaylist", "1");
    store->LoadRegistrySettings();
    EXPECT_FALSE(store->flag(K::ToolTips));
    EXPECT_EQ(globals().PlaylistPath, "/srv/shows/last.lum");
    // A lookup by the all-capital name finds that entry and returns its 0, not the given 1.
    EXPECT_EQ(readStoredSetting("User", "TOOLTIPS", "1"), "0");

    store->setFlag(K::ToolTips, true);
    // The save and writeKey write under the program's spellings and drop the old ones, so each key
    // appears once in the section.
    ASSERT_TRUE(store->SaveRegistrySettings());
    ASSERT_TRUE(store->writeKey(K::LastPlayList));
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    ini.beginGroup("User");
    const QStringList keys = ini.childKeys();
    EXPECT_TRUE(keys.contains("ToolTips"));
    EXPECT_FALSE(keys.contains("Tooltips"));
    EXPECT_TRUE(keys.contains("LastPlayList"));
    EXPECT_FALSE(keys.contains("LastPlaylist"));
    EXPECT_TRUE(keys.contains("LoadLastPlaylist"));
    EXPECT_FALSE(keys.contains("loadlastplaylist"));
    EXPECT_EQ(ini.value("ToolTips").toString(), "1");
}

// One file kept open for a batch knows every spelling a key has, also those written in the
// batch and those another writer added before a flush.
TEST_F(SettingsStoreTest, SpellingsStayOneKeyWithinABatch)
{
    {
        // Two spellings of one key already in the file when the batch opens.
        QSettings ini(settingsFilePath(), QSettings::IniFormat);
        ini.setValue("User/Tooltips", "0");
        ini.setValue("User/TOOLTIPS", "0");
    }
    SettingsFile file;
    EXPECT_EQ(file.read("User", "ToolTips"), "0");
    // A write under any spelling replaces the entry for all of them, and each later read, whatever
    // its spelling, sees the newest text.
    file.write("User", "ToolTips", "1");
    EXPECT_EQ(file.read("User", "tooltips"), "1");
    file.write("User", "tooltips", "-1");
    EXPECT_EQ(file.read("User", "TOOLTIPS"), "-1");
    EXPECT_EQ(file.read("user", "ToolTips"), std::nullopt); // sections keep their case
    // After the flush only the spelling of the last write remains.
    ASSERT_TRUE(file.flush());
    {
        QSettings ini(settingsFilePath(), QSettings::IniFormat);
        ini.beginGroup("User");
        EXPECT_EQ(ini.childKeys(), QStringList{"tooltips"});
        // Another writer adds an upper-case spelling while the batch is still open.
        ini.setValue("LASTPLAYLIST", "/srv/a.lum");
    }
    // The open file sees that entry, and its write replaces it under the spelling given.
    EXPECT_EQ(file.read("User", "LastPlayList"), "/srv/a.lum");
    file.write("User", "LastPlayList", "/srv/b.lum");
    ASSERT_TRUE(file.flush());
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    ini.beginGroup("User");
    EXPECT_EQ(ini.childKeys(), (QStringList{"LastPlayList", "tooltips"}));
}

TEST_F(SettingsStoreTest, AcknowledgeAndEchoExcludeEachOther)
{
    // With both stored on, the load leaves only EchoCMD on, and switching SendACK on afterwards
    // turns EchoCMD off.
    write(K::SendACK, "ON");
    write(K::EchoCMD, "ON");
    store->LoadRegistrySettings();
    EXPECT_FALSE(store->flag(K::SendACK));
    EXPECT_TRUE(store->flag(K::EchoCMD));

    store->setFlag(K::SendACK, true);
    EXPECT_FALSE(store->flag(K::EchoCMD));
}

TEST_F(SettingsStoreTest, PlaylistFolderOfAnyFormLoadsAndTheBrowserHoldsItAbsolute)
{
    // Start-up from the config folder, which holds "Shows".
    const QString work = QDir(config.path()).canonicalPath();
    // Relative forms resolve against the current folder; the canonical path keeps expected
    // absolute paths equal to the browser's even where the temporary path runs through a link.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work));
    struct Case
    {
        QString stored;
        QString browsed;   // the browser's folder after the load
        QString setting;   // the setting after the load
    };
    // Relative and dotted forms keep their text in the setting while the browser holds them
    // resolved: ./Shows/ browses work/Shows with no trailing slash. A missing folder becomes home
    // in the setting, with the browser at the root of home's drive.
    const Case cases[] = {
        {"Shows", work + "/Shows", "Shows"},
        {"./Shows/", work + "/Shows", "./Shows/"},
        {work + "/Shows", work + "/Shows", work + "/Shows"},
        {".", work, "."},
        {"..", QFileInfo(work).path(), ".."},
        {"Missing", driveRoot(QDir::homePath()), QDir::homePath()},
        {"/", "/", "/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        write(K::DefaultPlayListDir, c.stored);
        store->LoadRegistrySettings();
        const RemoteFileBrowser &browser = remoteFileBrowser();
        EXPECT_EQ(browser.folder(), c.browsed);
        EXPECT_EQ(store->text(K::DefaultPlayListDir), c.setting);
        // The folder list climbs to a root and ends there.
        ASSERT_LT(browser.folderFirstIndex(), 0);
        EXPECT_TRUE(QDir(browser.folderAt(browser.folderFirstIndex())).isRoot()
                    || browser.drives().contains(browser.folderAt(browser.folderFirstIndex())));
    }
    QDir::setCurrent(previous);
}

TEST_F(SettingsStoreTest, OwnersHearLoadsAndChanges)
{
    std::vector<K> heard;
    QObject context;
    // The changed signal reports every key; onChanged calls back for one key only.
    QObject::connect(store.get(), &SettingsStore::changed, &context,
                     [&](K key) { heard.push_back(key); });
    int buffer = 0;
    store->onChanged(K::BufferSize, &context, [&] { ++buffer; });

    store->LoadRegistrySettings();
    // Every key is announced, changed or not, and the port is set up before it is opened.
    EXPECT_EQ(buffer, 1);
    // A key's position among the announcements, or the list's length when it was never heard.
    const auto at = [&](K key) { return std::find(heard.begin(), heard.end(), key) - heard.begin(); };
    EXPECT_EQ(at(K::Language), 0);
    EXPECT_LT(at(K::ComPort), at(K::BaudRate));
    EXPECT_LT(at(K::ComMode), at(K::EnableCom));
    EXPECT_LT(at(K::EnableCom), at(K::SendACK));
    EXPECT_LT(at(gpioLineKey(GpioStem::GPOInterval, 24)), at(K::PIOActivate));

    heard.clear();
    // 1000 is accepted and announced; the same 1000 again is accepted but, being no change, not
    // announced; 50 is refused. So the callback count goes from 1 to 2 and one announcement is
    // heard.
    EXPECT_TRUE(store->setNumber(K::BufferSize, 1000));
    EXPECT_TRUE(store->setNumber(K::BufferSize, 1000));
    EXPECT_FALSE(store->setNumber(K::BufferSize, 50));
    EXPECT_EQ(buffer, 2);
    EXPECT_EQ(heard, std::vector<K>{K::BufferSize});
}

TEST_F(SettingsStoreTest, ColoursAndSizesConvert)
{
    // A colour is stored as one number with red in the lowest byte and blue in the highest: blue
    // 0,0,255 gives 255 × 65536 = 16711680.
    EXPECT_EQ(store->colour(K::ButtonColorPause), QColor(255, 128, 0));
    store->setColour(K::ButtonColorEnd, QColor(0, 0, 255));
    EXPECT_EQ(store->storedText(K::ButtonColorEnd), "16711680");

    // Sizes keep fractions, and a text that is not a number is refused with false.
    EXPECT_DOUBLE_EQ(store->size(K::SoundListFontSize), 8.25);
    EXPECT_TRUE(store->setFromStoredText(K::SoundListFontSize, "9.75"));
    EXPECT_DOUBLE_EQ(store->size(K::SoundListFontSize), 9.75);
    EXPECT_FALSE(store->setFromStoredText(K::SoundListFontSize, "big"));

    // Written with "." under a locale whose decimal separator is a comma.
    const QLocale before;
    // Under a German default locale the stored text still uses a dot, and a whole size has no
    // fraction, 12 not 12.0; the process-wide default locale is put back at the end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(store->setSize(K::SceneListFontSize, 10.5));
    EXPECT_EQ(store->storedText(K::SceneListFontSize), "10.5");
    EXPECT_TRUE(store->setSize(K::LogFontSize, 12));
    EXPECT_EQ(store->storedText(K::LogFontSize), "12");
    QLocale::setDefault(before);
}

} // namespace

// The program writes the settings file itself; QSettings reads it, as it reads files of older
// versions. Every text an operator can store comes back as it went in, and what the file held
// besides (other sections, keys outside a section, lists and byte arrays) stays.
TEST_F(SettingsStoreTest, WrittenTextsReadBackThroughQSettingsAndOtherKeysStay)
{
    {
        // Entries the program does not own: a key outside any section, a list and byte array
        // elsewhere, and a foreign User key; all must survive the write.
        QSettings ini(settingsFilePath(), QSettings::IniFormat);
        ini.setValue("Outside", "top");
        ini.setValue("Other/List", QStringList{"a", "b c"});
        ini.setValue("Other/Bytes", QByteArray("\x01\xFF z", 4));
        ini.setValue("User/Kept", "as it was");
    }
    // Each text tests an escape rule of the file: padding, separators, quotes, backslashes, a
    // leading @, control characters, a NUL, non-ASCII and percent codes. The NUL text is 11
    // characters: nul, the NUL and 9 after; the \x01 literal is split from A so A is not read as
    // another hex digit.
    const QString texts[] = {
        "plain",
        "",
        " blanks at both ends ",
        "a,b;c=d",
        "\"quoted\" and \\back\\",
        "@start",
        "two\nlines\tand\rreturn",
        QString::fromUtf8("nul\0"
                          "9 after",
                          11),
        QString::fromUtf8("\x01"
                          "A"),
        QString::fromUtf8("café € 𝄞"),
        "C:\\Shows\\Act 1.lum",
        "%U0041 %41",
    };
    const QString keys[] = {"Plain", "LR-2 Quick Select", "LineFunctionNo. 01", "Sub/Key",
                            QString::fromUtf8("Größe")};
    // Cycles through the names and appends the index, so each text gets its own key: text 6 goes
    // to LR-2 Quick Select6.
    const auto keyOf = [&](std::size_t n) {
        return keys[n % std::size(keys)] + QString::number(n);
    };
    SettingsFile file;
    for (std::size_t n = 0; n < std::size(texts); ++n)
        file.write("User", keyOf(n), texts[n]);
    ASSERT_TRUE(file.flush());

    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    for (std::size_t n = 0; n < std::size(texts); ++n) {
        const QString key = keyOf(n);
        const QString &text = texts[n];
        EXPECT_EQ(ini.value("User/" + key).toString(), text) << qPrintable(key);
    }
    EXPECT_EQ(ini.value("Outside").toString(), "top");
    EXPECT_EQ(ini.value("Other/List").toStringList(), (QStringList{"a", "b c"}));
    EXPECT_EQ(ini.value("Other/Bytes").toByteArray(), QByteArray("\x01\xFF z", 4));
    EXPECT_EQ(ini.value("User/Kept").toString(), "as it was");
    // NoError means QSettings parsed the whole file without a format error.
    EXPECT_EQ(ini.status(), QSettings::NoError);
}
