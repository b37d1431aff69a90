/*
 * Holds one typed value per setting key and converts it to and from the text form that the key's
 * SettingInfo names. Every change goes through parseStored, so a text the key refuses leaves the
 * value as it was. An accepted value that differs is stored and announced: the globals that mirror
 * it are updated, then changed() is emitted. loadSettings reads keys from a SettingsFile in a
 * fixed order, with special handling for the language and folder keys. saveSettings first pulls
 * back values that live in globals, then writes two fixed key lists around the MIDI preset copy;
 * saving and single-key writes share flushReported for error boxes.
 */
#include "core/SettingsStore.h"

#include "core/ConfigPaths.h"
#include "core/Helpers.h"
#include "core/OverviewLayoutState.h"
#include "core/ProgramState.h"
#include "core/RemoteFileBrowser.h"
#include "core/SettingsFile.h"
#include "core/seams/TriggersSeam.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using K = SettingKey;

// Numbers beyond int are refused first, so the callers' cast to int cannot wrap. A minimum not
// below the maximum (both 0 by default) means any int passes; with minimum 1 and maximum 4, 3
// passes and 5 is refused.
bool inRange(const SettingInfo &info, long long n)
{
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return false;
    return info.minimum >= info.maximum || (n >= info.minimum && n <= info.maximum);
}

// Whole-number conversion: a decimal text is rounded, anything else is no number.
std::optional<long long> wholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // Integer text is tried first so whole numbers keep their exact value; "7" gives 7 without
    // going through a double.
    const long long n = t.toLongLong(&ok);
    if (ok)
        return n;
    const double d = QLocale::c().toDouble(t, &ok);
    // A decimal is rounded half away from zero: "2.5" gives 3, "-2.5" gives -3. The 1e15 bound
    // keeps the result well inside long long.
    if (ok && std::isfinite(d) && std::fabs(d) < 1e15)
        return std::llround(d);
    return std::nullopt;
}

// The match on the two spellings is exact, letter case included; only OtherText::Keep refuses a
// third text, which leaves the caller's value unchanged.
std::optional<bool> flagText(const QString &text, const QString &on, const QString &off,
                             OtherText other)
{
    if (text == on)
        return true;
    if (text == off)
        return false;
    switch (other) {
    case OtherText::MeansOff: return false;
    case OtherText::MeansOn: return true;
    case OtherText::Keep: break;
    }
    return std::nullopt;
}

// Returns the value for a text the key accepts and nullopt for one it refuses; Text accepts
// anything unchanged, without trimming.
std::optional<QVariant> parseStored(const SettingInfo &info, const QString &text)
{
    switch (info.form) {
    case SettingForm::Number:
    case SettingForm::Index:
    case SettingForm::Colour: {
        const auto n = wholeNumber(text);
        if (!n || !inRange(info, *n))
            return std::nullopt;
        return QVariant(static_cast<int>(*n));
    }
    case SettingForm::LeadNumber: {
        const long long n = leadingNumber(text);
        if (!inRange(info, n))
            return std::nullopt;
        return QVariant(static_cast<int>(n));
    }
    case SettingForm::Position: {
        // Compared as text: "1", "2", ... and nothing else.
        bool ok = false;
        const int n = text.toInt(&ok);
        // The round trip refuses other spellings of the same number: "02" reads as 2, but
        // QString::number(2) is "2", so it is refused.
        if (!ok || text != QString::number(n) || !inRange(info, n))
            return std::nullopt;
        return QVariant(n);
    }
    case SettingForm::Box: {
        const auto n = wholeNumber(text);
        if (!n)
            return std::nullopt;
        // Only a number that rounds to 1 ticks the box: "1.4" is ticked, while "2" and "0" are
        // cleared; text that is no number is refused.
        return QVariant(*n == 1);
    }
    case SettingForm::OneZero: {
        const auto f = flagText(text, QStringLiteral("1"), QStringLiteral("0"), info.otherText);
        return f ? std::optional<QVariant>(QVariant(*f)) : std::nullopt;
    }
    case SettingForm::OnOff: {
        const auto f = flagText(text, QStringLiteral("ON"), QStringLiteral("OFF"), info.otherText);
        return f ? std::optional<QVariant>(QVariant(*f)) : std::nullopt;
    }
    case SettingForm::TrueFalse: {
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QVariant(false);
        const auto n = wholeNumber(t);
        // Any non-zero number reads as true, so the "-1" that formatStored writes reads back as
        // true.
        return n ? std::optional<QVariant>(QVariant(*n != 0)) : std::nullopt;
    }
    case SettingForm::Size: {
        // Written with the writer's locale: a comma and a point both separate the decimals.
        QString t = text.trimmed();
        // "12,5" becomes "12.5" and reads as 12.5. The check !(d > 0) also refuses a NaN; sizes up
        // to 1000 pass.
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = QLocale::c().toDouble(t, &ok);
        if (!ok || !(d > 0) || d > 1000)
            return std::nullopt;
        return QVariant(d);
    }
    case SettingForm::Choice:
        // The match against the list is exact and case-sensitive; the text is kept as given.
        if (!info.choices.contains(text))
            return std::nullopt;
        return QVariant(text);
    case SettingForm::Text: break;
    }
    return QVariant(text);
}

// This is the inverse of parseStored: each form is written in the spelling its case there accepts,
// so a stored text reads back to the same value.
QString formatStored(const SettingInfo &info, const QVariant &value)
{
    switch (info.form) {
    case SettingForm::Number:
    case SettingForm::LeadNumber:
    case SettingForm::Position:
    case SettingForm::Index:
    case SettingForm::Colour: return QString::number(value.toInt());
    case SettingForm::Box:
    case SettingForm::OneZero: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case SettingForm::OnOff: return value.toBool() ? QStringLiteral("ON") : QStringLiteral("OFF");
    case SettingForm::TrueFalse: return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case SettingForm::Size: {
        // Always ".", whatever the locale: the reader takes both, and a file written under one
        // locale reads the same under any other.
        QString t = QLocale::c().toString(value.toDouble(), 'f', 4);
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(QLatin1Char('.')))
                t.chop(1);
        }
        return t;
    }
    case SettingForm::Text:
    case SettingForm::Choice: break;
    }
    return value.toString();
}

// The text is translated at each call, so it follows whichever translator is installed at that
// moment.
QString noFunctionText()
{
    return QCoreApplication::translate("Options", "OFF (no function assigned)");
}

bool isGpioLineKey(K key, GpioStem stem)
{
    const int first = static_cast<int>(gpioLineKey(stem, 1));
    const int k = static_cast<int>(key);
    return k >= first && k < first + kGpioLines;
}

int gpioLineOf(K key)
{
    // The line is counted from 1 within each block of kGpioLines keys: an offset of 26 from
    // GpioLineKeys with 24 lines gives 26 % 24 + 1 = 3.
    return (static_cast<int>(key) - static_cast<int>(K::GpioLineKeys)) % kGpioLines + 1;
}

// Defaults that depend on where and in which language the program runs.
QString defaultStoredText(K key)
{
    if (key == K::CDExtractPath)
        return homeFolder();
    if (isGpioLineKey(key, GpioStem::LineFunctionText))
        return noFunctionText();
    return settingInfo(key).defaultText;
}

// Made when it is first named, so a backup switched on later asks no question about it.
QString logBackupDefault()
{
    const QString folder = dataFolder() + QStringLiteral("/Log Backup");
    // mkpath also creates missing parent folders and does nothing when the folder already exists.
    QDir().mkpath(folder);
    return folder;
}

// The keys the Options dialog's close writes, in their order. The MIDI assignment goes into
// the selected preset between UseMTC and ShowMtcOnMain.
const std::vector<K> &saverKeysBeforeMidiRows()
{
    // The vector is built once; saveSettings writes in exactly this order.
    static const std::vector<K> keys{
        K::AudioDeviceSelection, K::NoEmulatedDevices, K::FirstPairOnly, K::PreviewDevice,
        K::PreviewVolume, K::SampleRate, K::BitResolution, K::SavePresetsOnChange,
        K::IgnoreAutostart, K::DefaultVolume, K::ClickFix, K::DisplayLoadFailed,
        K::LoadLastPlaylist, K::DefaultWaveEditor, K::SceneRollbackTime, K::ShowPaths,
        K::CopySoundsWithOffsets, K::MidiInDevice, K::UseMIDIIn, K::MidiOutDevice, K::UseMIDIOut,
        K::ProgramChangeChannel, K::ReceivePRGChange, K::SendPRGChange, K::UseMTC};
    return keys;
}

const std::vector<K> &saverKeysAfterMidiRows()
{
    static const std::vector<K> keys = [] {
        std::vector<K> k{K::ShowMtcOnMain, K::MtcDisplayColor, K::MidiNoteSelectsSound,
                         K::MidiNoteDisplay, K::MidiNoteOffset, K::ComPort, K::BaudRate,
                         K::ComMode, K::EnableCom, K::SendACK, K::EchoCMD, K::LR2QuickSelect,
                         K::DM500ComPort, K::DM500Enabled, K::DM500Brightness,
                         K::DM500SafetyMode, K::DM500Progressbar, K::DM500Countdown,
                         K::DM500Size, K::DM500TimeFormat, K::LR1_ScreenLayout,
                         K::LR1_ScenesOnly, K::LR1_DisplayContrast, K::HotkeyMode,
                         K::XKeysDevice, K::XKeysChannelSelect, K::XKeysStickPlayLeds,
                         K::XKeysStickLeds, K::XKeysLayout, K::GPIOConfiguration,
                         K::Port1Direction, K::Port2Direction, K::Port3LDirection,
                         K::Port3HDirection, K::GPIOChip, K::GPIOLineOffsets};
        for (int line = 1; line <= kGpioLines; ++line) {
            for (int s = 0; s < kGpioStems; ++s)
                k.push_back(gpioLineKey(static_cast<GpioStem>(s), line));
        }
        for (K key : {K::PIOActivate, K::TouchScreenPosition, K::TouchScreenPositionTwips,
                      K::ShowTouchScreenOnStartup, K::TouchScreenFontName,
                      K::TouchScreenFontSize, K::TouchScreenResolution, K::TouchScreenFontBold,
                      K::TouchScreenFontItalic, K::TouchScreenFontColor, K::LoggingBackupPath,
                      K::LogNotEmptyWarning, K::LogSaveBackup, K::LogRestartCreate,
                      K::LogResumeCreate, K::ButtonColorPlayNew, K::ButtonColorPause,
                      K::ButtonColorEnd, K::ButtonColorStopNew, K::ButtonColorText,
                      K::ShowEndSignal, K::EndSignalRange, K::CountDown, K::Language,
                      K::ToolTips, K::Resizing, K::FlashStatePlay, K::FlashStatePause,
                      K::FlashStateEnd})
            k.push_back(key);
        return k;
    }();
    return keys;
}

} // namespace

SettingsStore::SettingsStore()
    : m_values(kSettingKeyCount)
{
    // m_values was sized to every key before this call, so the indexed writes stay in bounds.
    resetToDefaults();
}

void SettingsStore::resetToDefaults()
{
    for (int i = 0; i < kSettingKeyCount; ++i) {
        const auto key = static_cast<K>(i);
        // A default the key itself refuses leaves an empty QVariant, which reads as false, 0 or
        // empty text. No announce or signal follows.
        m_values[i] = parseStored(settingInfo(key), defaultStoredText(key)).value_or(QVariant());
    }
    m_failureReported = false;
}

bool SettingsStore::flag(SettingKey key) const
{
    return value(key).toBool();
}

int SettingsStore::number(SettingKey key) const
{
    return value(key).toInt();
}

double SettingsStore::size(SettingKey key) const
{
    return value(key).toDouble();
}

QString SettingsStore::text(SettingKey key) const
{
    const SettingInfo &info = settingInfo(key);
    if (info.form == SettingForm::Text || info.form == SettingForm::Choice)
        return value(key).toString();
    // Other forms give their stored spelling: a true TrueFalse value reads "-1" and a Size of 12.5
    // reads "12.5".
    return storedText(key);
}

QColor SettingsStore::colour(SettingKey key) const
{
    const int bgr = number(key);
    // The number is a Windows BGR value: 255 gives pure red, and 0xFF0000 gives pure blue.
    // setColour packs the colour back the same way.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QVariant SettingsStore::value(SettingKey key) const
{
    const int i = static_cast<int>(key);
    // A key outside the table gives an empty QVariant rather than indexing past m_values.
    CHECK_OR(i >= 0 && i < kSettingKeyCount, return {});
    return m_values[i];
}

bool SettingsStore::setFlag(SettingKey key, bool on)
{
    // Formatting through the key's own form gives the on/off spelling that parseStored expects,
    // such as "ON" for an OnOff key.
    return setFromStoredText(key, formatStored(settingInfo(key), QVariant(on)));
}

bool SettingsStore::setNumber(SettingKey key, int number)
{
    // Going through text applies the key's range check, so an out-of-range number is refused.
    return setFromStoredText(key, QString::number(number));
}

bool SettingsStore::setSize(SettingKey key, double size)
{
    // QString::number always uses '.', which the Size parsing accepts; a size above 1000 or not
    // above 0 is refused.
    return setFromStoredText(key, QString::number(size, 'f', 4));
}

bool SettingsStore::setText(SettingKey key, const QString &text)
{
    return setFromStoredText(key, text);
}

bool SettingsStore::setColour(SettingKey key, const QColor &colour)
{
    return setNumber(key, colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

QString SettingsStore::storedText(SettingKey key) const
{
    return formatStored(settingInfo(key), value(key));
}

bool SettingsStore::setFromStoredText(SettingKey key, const QString &text)
{
    const int i = static_cast<int>(key);
    CHECK_OR(i >= 0 && i < kSettingKeyCount, return false);
    const std::optional<QVariant> parsed = parseStored(settingInfo(key), text);
    if (!parsed)
        return false;
    // Storing an equal value announces nothing and emits no signal; loadSettings, by contrast,
    // announces every key it reads.
    if (m_values[i] != *parsed) {
        m_values[i] = *parsed;
        announce(key);
    }
    return true;
}

void SettingsStore::announce(SettingKey key)
{
    ProgramState &g = globals();
    switch (key) {
    case K::DisplayLoadFailed: g.DisplayLoadFailed = flag(key) ? 1 : 0; break;
    case K::Language: g.Language = text(key); break;
    case K::ComMode: g.ComMode = text(key); break;
    // Acknowledge and echo exclude each other: ticking one clears the other.
    case K::SendACK:
        // setFlag announces the other key only when it actually changes, and that announce sees a
        // false flag, so the mutual clearing stops after one step.
        if (flag(key))
            setFlag(K::EchoCMD, false);
        break;
    case K::EchoCMD:
        if (flag(key))
            setFlag(K::SendACK, false);
        break;
    default:
        if (isGpioLineKey(key, GpioStem::LineFunctionNo))
            g.triggers.LineFunctionNo[gpioLineOf(key)] = number(key);
        else if (isGpioLineKey(key, GpioStem::PIOLineLogic))
            g.triggers.PIOLineLogic[gpioLineOf(key)] = number(key);
        else if (isGpioLineKey(key, GpioStem::GPODuration))
            g.triggers.GPODuration[gpioLineOf(key)] = number(key);
        else if (isGpioLineKey(key, GpioStem::GPOInterval))
            g.triggers.GPOInterval[gpioLineOf(key)] = number(key);
        break;
    }
    // The signal is emitted after the globals are updated, so handlers see them already matching
    // the new value.
    emit changed(key);
}

void SettingsStore::LoadRegistrySettings()
{
    const QString folder = loadSettings(SettingsFile());
    // An empty folder makes the browser list the root of the home folder's drive.
    remoteFileBrowser().lbxRemoteDir_Change(folder.isEmpty() ? driveRoot(homeFolder()) : folder);
}

QString SettingsStore::loadSettings(const SettingsFile &file)
{
    ProgramState &g = globals();
    const auto storedOrDefault = [&](K key) {
        const SettingInfo &info = settingInfo(key);
        // A key missing from the file reads as its default text, which then goes through the same
        // parsing.
        return file.read(sectionName(info.section), info.name).value_or(defaultStoredText(key));
    };
    // One key: a text the key does not accept leaves the value before the load.
    const auto load = [&](K key) {
        const std::optional<QVariant> parsed =
            parseStored(settingInfo(key), storedOrDefault(key));
        if (parsed)
            m_values[static_cast<int>(key)] = *parsed;
        // The key is announced even when its text was refused, so its owners still apply the value
        // they hold.
        announce(key);
    };
    const auto loadRange = [&](K first, K last) {
        for (int k = static_cast<int>(first); k <= static_cast<int>(last); ++k)
            load(static_cast<K>(k));
    };

    // The language was read at start-up; its owners switch every caption now.
    // The option offers two languages: any other stored value selects German.
    const QString language = g.Language.isEmpty() ? storedOrDefault(K::Language) : g.Language;
    // The language is set directly, bypassing parseStored, and announced first, before any other
    // key is read.
    m_values[static_cast<int>(K::Language)] = language == QLatin1String("english")
                                                  ? QStringLiteral("english")
                                                  : QStringLiteral("deutsch");
    announce(K::Language);

    g.TextFilePath = AddBackslash(homeFolder());
    g.TextFileName.clear();
    // The overview columns go back to the order 1, 2, 3 … on every load.
    for (int c = 0; c < kOverviewColumns; ++c)
        overviewLayoutState().OverviewCol[c] = c + 1;

    // Ranges depend on SettingKey's order: this reads every key from IgnoreAutostart through
    // FirstPairOnly, including the main window appearance keys between them.
    loadRange(K::IgnoreAutostart, K::FirstPairOnly);

    // Folders: a missing sound folder, and a missing or vanished playlist folder, mean the
    // user's home; the program's own folder is no place for a show.
    QString browserFolder;
    {
        // The sound folder and the playlist folder are written straight into m_values without
        // parsing, so an empty sound folder and a vanished playlist folder both become the home
        // folder.
        QString sound = storedOrDefault(K::DefaultSoundPath);
        if (sound.isEmpty())
            sound = homeFolder();
        g.SoundFolder[0] = sound;
        g.SoundFolder[1] = sound;
        m_values[static_cast<int>(K::DefaultSoundPath)] = sound;
        announce(K::DefaultSoundPath);

        const QString playlists = storedOrDefault(K::DefaultPlayListDir);
        if (!playlists.isEmpty() && DirExists(playlists)) {
            browserFolder = playlists;
            m_values[static_cast<int>(K::DefaultPlayListDir)] = playlists;
            g.PlaylistFolder = playlists;
        } else {
            m_values[static_cast<int>(K::DefaultPlayListDir)] = homeFolder();
            g.PlaylistFolder = homeFolder();
        }
        announce(K::DefaultPlayListDir);
    }
    load(K::DefaultPlayList);
    load(K::LoadLastPlaylist);
    // When the flag is off, LastPlayList is not read and keeps whatever value it held before.
    if (flag(K::LoadLastPlaylist)) {
        load(K::LastPlayList);
        g.PlaylistPath = text(K::LastPlayList);
    } else {
        g.PlaylistPath.clear();
    }
    load(K::DefaultWaveEditor);
    load(K::CDExtractPath);

    // This covers the MIDI, remote-port, LD-1 and X-keys keys and the general GPIO keys.
    // PIOActivate lies after GPIOLineOffsets, so it is read only after the per-line keys.
    loadRange(K::MidiInDevice, K::GPIOLineOffsets);
    for (int line = 1; line <= kGpioLines; ++line) {
        for (int s = 0; s < kGpioStems; ++s)
            load(gpioLineKey(static_cast<GpioStem>(s), line));
    }
    // This must follow the per-line loads: those announces fill the globals' LineFunctionNo table,
    // which this reads.
    translateNoFunctionTexts();
    loadRange(K::PIOActivate, K::LoggingBackupPath);
    // An empty backup path is replaced by the created default folder, outside parseStored.
    if (text(K::LoggingBackupPath).isEmpty()) {
        m_values[static_cast<int>(K::LoggingBackupPath)] = logBackupDefault();
        announce(K::LoggingBackupPath);
    }
    load(K::LogFileDirectory);
    load(K::TouchScreenPosition);
    // The manual position is only read while it is the chosen one.
    if (number(K::TouchScreenPosition) == 2)
        load(K::TouchScreenPositionTwips);
    loadRange(K::ShowTouchScreenOnStartup, K::TouchScreenResolution);
    // Read at start-up or by the audio engine, but held here so a close keeps them.
    loadRange(K::XKeysDevice, K::PreviewVolume);
    return browserFolder;
}

void SettingsStore::translateNoFunctionTexts()
{
    const QString none = noFunctionText();
    for (int line = 1; line <= kGpioLines; ++line) {
        // The test reads the globals' trigger table rather than the store, so it sees function
        // numbers as announced by the load.
        if (globals().triggers.LineFunctionNo[line] == 0)
            setText(gpioLineKey(GpioStem::LineFunctionText, line), none);
    }
}

bool SettingsStore::SaveRegistrySettings()
{
    SettingsFile file;
    saveSettings(file);
    // A failing full save always shows the box, and leaves the next single-key failure free to
    // show one too.
    return flushReported(file, false);
}

bool SettingsStore::flushReported(SettingsFile &file, bool singleKey)
{
    if (file.flush()) {
        m_failureReported = false;
        return true;
    }
    // Trace: a failed save shows a box and clears the flag; the next failing writeKey shows one
    // and sets it; later writeKey failures stay silent until a flush succeeds.
    if (!singleKey || !m_failureReported)
        ShowErrorMessage(QStringLiteral("SaveRegistrySettings"), file.error());
    // The saver's box is its own: the single keys written after it (the close's) say it once
    // more.
    m_failureReported = singleKey;
    return false;
}

void SettingsStore::saveSettings(SettingsFile &file)
{
    ProgramState &g = globals();
    // Values whose truth lives in a global while the program runs.
    if (!g.Language.isEmpty())
        setText(K::Language, g.Language);
    for (int line = 1; line <= kGpioLines; ++line) {
        setNumber(gpioLineKey(GpioStem::LineFunctionNo, line), g.triggers.LineFunctionNo[line]);
        setNumber(gpioLineKey(GpioStem::PIOLineLogic, line), g.triggers.PIOLineLogic[line]);
        setNumber(gpioLineKey(GpioStem::GPODuration, line),
                  static_cast<int>(g.triggers.GPODuration[line]));
        setNumber(gpioLineKey(GpioStem::GPOInterval, line),
                  static_cast<int>(g.triggers.GPOInterval[line]));
    }
    g.DisplayLoadFailed = flag(K::DisplayLoadFailed) ? 1 : 0;
    // An empty backup path is filled in before writing, as loadSettings does.
    if (text(K::LoggingBackupPath).isEmpty())
        setText(K::LoggingBackupPath, logBackupDefault());

    const auto write = [&](K key) {
        const SettingInfo &info = settingInfo(key);
        file.write(sectionName(info.section), info.name, storedText(key));
    };
    for (K key : saverKeysBeforeMidiRows())
        write(key);
    // The MIDI assignment copy runs between the two lists, after UseMTC and before ShowMtcOnMain.
    seams().triggers().copyMidiAssignmentToSelectedPreset();
    for (K key : saverKeysAfterMidiRows())
        write(key);
}

bool SettingsStore::writeKey(SettingKey key)
{
    const SettingInfo &info = settingInfo(key);
    // Each call opens and flushes its own SettingsFile, so one key is written per flush.
    return writeStored(info.section, info.name, storedText(key));
}

QString SettingsStore::readStored(SettingSection section, const QString &name,
                                  const QString &defaultText) const
{
    // A fresh file is read on each call; a name that is not present gives defaultText.
    return SettingsFile().read(sectionName(section), name).value_or(defaultText);
}

bool SettingsStore::writeStored(SettingSection section, const QString &name, const QString &text)
{
    SettingsFile file;
    file.write(sectionName(section), name, text);
    return flushReported(file, true);
}

void SettingsStore::onChanged(SettingKey key, QObject *context, std::function<void()> action)
{
    // Qt drops the connection when context is destroyed. Each call adds one more connection, and
    // every changed() emission runs all of them, each filtering on its own key.
    connect(this, &SettingsStore::changed, context, [key, action = std::move(action)](K k) {
        if (k == key)
            action();
    });
}

SettingsStore &settingsStore()
{
    // The store is built on the first call, which also reads every default, and lives until the
    // program exits.
    static SettingsStore instance;
    return instance;
}
