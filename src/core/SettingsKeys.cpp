/*
 * Builds the table that describes every setting: its section, its stored name, its form, its
 * default text, whether it is written by the saver, how other text reads, and its range and
 * choices. TableBuilder keeps one row per SettingKey, found by the key's number. buildTable fills
 * the rows one section after another, and the GPI/O line rows are made in a loop. settingInfo
 * builds the table once, on its first call. gpioLineKey maps a stem and a line to a key in one
 * block of 5 × 24 keys, with the stem as the outer step.
 */
#include "core/SettingsStore.h"

#include <QStringList>

#include <vector>

namespace {

using K = SettingKey;
using F = SettingForm;
using S = SettingSection;

// The rows are made for every key at once, so a key that buildTable never adds keeps a
// default-built SettingInfo. Adding the same key twice keeps only the last row.
struct TableBuilder
{
    std::vector<SettingInfo> rows = std::vector<SettingInfo>(kSettingKeyCount);

    // Replaces the whole row and sets choices to empty and the range to 0 and 0. For that reason
    // range() and choices() must come after the add of their key, or this add wipes them.
    SettingInfo &add(K key, S section, const char *name, F form, const char *defaultText,
                     bool bySaver, OtherText other = OtherText::Keep)
    {
        SettingInfo &row = rows[static_cast<int>(key)];
        row = SettingInfo{key, section, QString::fromUtf8(name), form,
                          QString::fromUtf8(defaultText), bySaver, other, {}, 0, 0};
        return row;
    }
    SettingInfo &user(K key, const char *name, F form, const char *def, bool bySaver,
                      OtherText other = OtherText::Keep)
    {
        return add(key, S::User, name, form, def, bySaver, other);
    }
    // A row without this call keeps minimum and maximum at 0.
    void range(K key, int minimum, int maximum)
    {
        rows[static_cast<int>(key)].minimum = minimum;
        rows[static_cast<int>(key)].maximum = maximum;
    }
    void choices(K key, QStringList texts) { rows[static_cast<int>(key)].choices = texts; }
};

std::vector<SettingInfo> buildTable()
{
    TableBuilder t;
    // These name the bySaver argument, so each row reads as either saver or own.
    constexpr bool saver = true;
    constexpr bool own = false;   // written by its own action when it changes
    // Rows that pass neither of these keep OtherText::Keep.
    const OtherText off = OtherText::MeansOff;
    const OtherText on = OtherText::MeansOn;

    t.user(K::IgnoreAutostart, "IgnoreAutostart", F::Box, "1", saver);
    t.user(K::SavePresetsOnChange, "SavePresetsOnChange", F::Box, "1", saver);
    t.user(K::ShowPaths, "ShowPaths", F::Box, "0", saver);
    t.user(K::CopySoundsWithOffsets, "CopySoundsWithOffsets", F::Box, "1", saver);
    t.user(K::DisplayLoadFailed, "DisplayLoadFailed", F::Box, "0", saver);
    t.user(K::SceneRollbackTime, "SceneRollbackTime", F::Number, "30", saver);
    t.user(K::JumpToOffsets, "JumpToOffsets", F::Box, "1", own);
    t.user(K::AutoCueLevel, "AutoCueLevel", F::Number, "-20", own);
    t.user(K::CountDown, "CountDown", F::Box, "0", saver);
    t.user(K::Resizing, "Resizing", F::OneZero, "1", saver);
    t.user(K::ButtonColorPlayNew, "ButtonColorPlayNew", F::Colour, "65280", saver);
    t.user(K::ButtonColorPause, "ButtonColorPause", F::Colour, "33023", saver);
    t.user(K::ButtonColorEnd, "ButtonColorEnd", F::Colour, "3355647", saver);
    t.user(K::ButtonColorStopNew, "ButtonColorStopNew", F::Colour, "14140870", saver);
    t.user(K::ButtonColorText, "ButtonColorText", F::Colour, "0", saver);
    t.user(K::ShowEndSignal, "ShowEndSignal", F::OneZero, "1", saver);
    t.user(K::EndSignalRange, "EndSignalRange", F::Number, "10", saver);
    // This comes after the user() call of its key, as every range and choices call here does, so
    // the add does not clear it.
    t.range(K::EndSignalRange, 10, 60);
    t.user(K::ToolTips, "ToolTips", F::Box, "1", saver);
    t.user(K::FlashStatePlay, "FlashStatePlay", F::Box, "1", saver);
    t.user(K::FlashStatePause, "FlashStatePause", F::Box, "1", saver);
    t.user(K::FlashStateEnd, "FlashStateEnd", F::Box, "1", saver);

    t.user(K::TimeDisplayFontColor, "TimeDisplayFontColor", F::Colour, "65280", own);
    t.user(K::TimeDisplayBackColor, "TimeDisplayBackColor", F::Colour, "0", own);
    t.user(K::TimeDisplayBold, "TimeDisplayBold", F::OneZero, "0", own);
    t.user(K::SoundListFontName, "SoundListFontName", F::Text, "MS Sans Serif", own);
    t.user(K::SoundListFontSize, "SoundListFontSize", F::Size, "8,25", own);
    t.user(K::SoundListFontBold, "SoundListFontBold", F::OneZero, "0", own, on);
    t.user(K::SoundListFontItalic, "SoundListFontItalic", F::OneZero, "0", own, on);
    t.user(K::SceneListFontName, "SceneListFontName", F::Text, "MS Sans Serif", own);
    t.user(K::SceneListFontSize, "SceneListFontSize", F::Size, "8,25", own);
    t.user(K::SceneListFontBold, "SceneListFontBold", F::OneZero, "0", own, on);
    t.user(K::SceneListFontItalic, "SceneListFontItalic", F::OneZero, "0", own, on);

    // 0 (stored by earlier versions when none was chosen): each device at its own rate.
    t.user(K::SampleRate, "SampleRate", F::Number, "44100", saver);
    t.user(K::BitResolution, "BitResolution", F::Number, "16", saver);
    t.user(K::AudioDeviceSelection, "AudioDeviceSelection", F::OneZero, "0", saver);
    t.user(K::ClickFix, "ClickFix", F::OneZero, "0", saver);
    // A negative default with a range of -20 to 0. The default of -6 lies inside it.
    t.user(K::DefaultVolume, "DefaultVolume", F::LeadNumber, "-6", saver);
    t.range(K::DefaultVolume, -20, 0);
    t.user(K::BufferSize, "BufferSize", F::Number, "500", own);
    t.range(K::BufferSize, 100, 2000);
    t.user(K::PreBufferSize, "PreBufferSize", F::Number, "500", own);
    t.range(K::PreBufferSize, 500, 3000);
    t.user(K::NoEmulatedDevices, "NoEmulatedDevices", F::Box, "1", saver);
    t.user(K::FirstPairOnly, "FirstPairOnly", F::Box, "0", saver);
    t.user(K::DefaultSoundPath, "DefaultSoundPath", F::Text, "", own);
    t.user(K::DefaultPlayListDir, "DefaultPlayListDir", F::Text, "", own);
    t.user(K::DefaultPlayList, "DefaultPlayList", F::Text, "", own);
    t.user(K::LoadLastPlaylist, "LoadLastPlaylist", F::OneZero, "0", saver, off);
    t.user(K::LastPlayList, "LastPlayList", F::Text, "", own);
    t.user(K::DefaultWaveEditor, "DefaultWaveEditor", F::Text, "", saver);
    // The default is the program folder, filled in when the store starts.
    t.user(K::CDExtractPath, "CDExtractPath", F::Text, "", own);

    // Every Midi row is written by the saver and keeps OtherText::Keep. It returns the row so a
    // caller can set more on it.
    const auto midi = [&](K key, const char *name, F form, const char *def) -> SettingInfo & {
        return t.add(key, S::Midi, name, form, def, saver);
    };
    midi(K::MidiInDevice, "MidiInDevice", F::Text, "");
    midi(K::MidiOutDevice, "MidiOutDevice", F::Text, "");
    midi(K::UseMIDIIn, "UseMIDIIn", F::Box, "0");
    midi(K::UseMIDIOut, "UseMIDIOut", F::Box, "0");
    midi(K::ProgramChangeChannel, "ProgramChangeChannel", F::Number, "1");
    t.range(K::ProgramChangeChannel, 1, 16);
    midi(K::ReceivePRGChange, "ReceivePRGChange", F::Box, "0");
    midi(K::SendPRGChange, "SendPRGChange", F::Box, "0");
    midi(K::MidiNoteDisplay, "MidiNoteDisplay", F::Box, "0");
    midi(K::UseMTC, "UseMTC", F::Box, "0");
    midi(K::MtcDisplayColor, "MtcDisplayColor", F::Colour, "0");
    midi(K::ShowMtcOnMain, "ShowMtcOnMain", F::Box, "0");
    midi(K::MidiNoteSelectsSound, "MidiNoteSelectsSound", F::Box, "0");
    midi(K::MidiNoteOffset, "MidiNoteOffset", F::Box, "1");

    // Each Position row gets a range that starts at 1: 1–4 here, 1–6 for DM500Size, 1–2 for
    // DM500TimeFormat.
    t.user(K::LR1_ScreenLayout, "LR1_ScreenLayout", F::Position, "1", saver);
    t.range(K::LR1_ScreenLayout, 1, 4);
    t.user(K::LR1_ScenesOnly, "LR1_ScenesOnly", F::OneZero, "0", saver, on);
    t.user(K::LR1_DisplayContrast, "LR1_DisplayContrast", F::Number, "5", saver);
    t.user(K::HotkeyMode, "HotkeyMode", F::OneZero, "0", saver, off);
    // The stored name is used exactly as written, spaces and hyphen included.
    t.user(K::LR2QuickSelect, "LR-2 Quick Select", F::OnOff, "OFF", saver, off);
    // A system port name or device path; the numbers 1 to 4 of older files stay as they are
    // and pick the nth port of the machine (serial::portFromSetting).
    t.user(K::ComPort, "ComPort", F::Text, "1", saver);
    t.user(K::BaudRate, "BaudRate", F::Choice, "19200", saver);
    t.choices(K::BaudRate, {QStringLiteral("9600"), QStringLiteral("19200"),
                            QStringLiteral("38400"), QStringLiteral("57600"),
                            QStringLiteral("115200")});
    t.user(K::ComMode, "ComMode", F::Choice, "User", saver);
    t.choices(K::ComMode, {QStringLiteral("User"), QStringLiteral("LR-1"), QStringLiteral("LR-2")});
    t.user(K::EnableCom, "EnableCom", F::OnOff, "OFF", saver);
    t.user(K::SendACK, "SendACK", F::OnOff, "OFF", saver);
    t.user(K::EchoCMD, "EchoCMD", F::OnOff, "OFF", saver);

    // As "ComPort": a port name or path, or an older file's number 1 to 4.
    t.user(K::DM500ComPort, "DM500ComPort", F::Text, "1", saver);
    t.user(K::DM500Enabled, "DM500Enabled", F::OneZero, "0", saver);
    t.user(K::DM500Progressbar, "DM500Progressbar", F::OneZero, "0", saver);
    t.user(K::DM500Countdown, "DM500Countdown", F::OneZero, "0", saver);
    t.user(K::DM500Size, "DM500Size", F::Position, "2", saver);
    t.range(K::DM500Size, 1, 6);
    t.user(K::DM500Brightness, "DM500Brightness", F::LeadNumber, "3", saver);
    t.user(K::DM500SafetyMode, "DM500SafetyMode", F::OneZero, "1", saver);
    t.user(K::DM500TimeFormat, "DM500TimeFormat", F::Position, "1", saver);
    t.range(K::DM500TimeFormat, 1, 2);
    t.user(K::XKeysChannelSelect, "XKeysChannelSelect", F::OnOff, "ON", saver);
    t.user(K::XKeysStickPlayLeds, "XKeysStickPlayLeds", F::OnOff, "ON", saver);
    t.user(K::XKeysStickLeds, "XKeysStickLeds", F::OnOff, "ON", saver);
    t.user(K::XKeysLayout, "XKeysLayout", F::Choice, "Standard", saver);
    t.choices(K::XKeysLayout, {QStringLiteral("Standard"), QStringLiteral("Vertical Groups")});

    // The four port rows share one list. Assigning .choices on the returned row does the same as
    // t.choices().
    const QStringList directions{QStringLiteral("IN"), QStringLiteral("OUT"), QStringLiteral("OFF")};
    const auto gpio = [&](K key, const char *name, F form, const char *def) -> SettingInfo & {
        return t.add(key, S::Gpio, name, form, def, saver);
    };
    // The stored name holds a space.
    gpio(K::GPIOConfiguration, "GPIO Configuration", F::OneZero, "0");
    gpio(K::Port1Direction, "Port1Direction", F::Choice, "OFF").choices = directions;
    gpio(K::Port2Direction, "Port2Direction", F::Choice, "OFF").choices = directions;
    gpio(K::Port3LDirection, "Port3LDirection", F::Choice, "OFF").choices = directions;
    gpio(K::Port3HDirection, "Port3HDirection", F::Choice, "OFF").choices = directions;
    // The chip standing for the module (name, label, number or path; "simulated" for the
    // simulated module) and the chip's offsets of lines 1 to 24.
    gpio(K::GPIOChip, "GPIOChip", F::Text, "");
    gpio(K::GPIOLineOffsets, "GPIOLineOffsets", F::Text, "0-23");
    gpio(K::PIOActivate, "PIOActivate", F::OnOff, "OFF");
    // The parts of the name, the form and the default that all 24 rows of one GPI/O line setting
    // share.
    struct Stem
    {
        const char *name;
        F form;
        const char *def;
    };
    // The function text's default depends on the language; see defaultStoredText().
    const Stem stems[kGpioStems] = {{"LineFunctionText ", F::Text, "OFF (no function assigned)"},
                                    {"LineFunctionNo. ", F::Number, "0"},
                                    {"PIOLineLogic ", F::Number, "1"},
                                    {"GPODuration ", F::Number, "0"},
                                    {"GPOInterval ", F::Number, "0"}};
    for (int s = 0; s < kGpioStems; ++s) {
        for (int line = 1; line <= 24; ++line) {
            const QByteArray name = QByteArray(stems[s].name)
                                    + QByteArray::number(line).rightJustified(2, '0');
            gpio(gpioLineKey(static_cast<GpioStem>(s), line), name.constData(), stems[s].form,
                 stems[s].def);
        }
    }

    t.user(K::ShowProgress, "ShowProgress", F::OneZero, "1", own, off);
    t.user(K::LogLRMargin, "LogLRMargin", F::Number, "10", own);
    t.user(K::LogTBMargin, "LogTBMargin", F::Number, "10", own);
    t.user(K::LogColWidth, "LogColWidth", F::Number, "100", own);
    t.user(K::LogFontName, "LogFontName", F::Text, "Tahoma", own);
    t.user(K::LogFontSize, "LogFontSize", F::Size, "9", own);
    t.user(K::LogFontBold, "LogFontBold", F::TrueFalse, "0", own);
    t.user(K::LogFontItalic, "LogFontItalic", F::TrueFalse, "0", own);
    t.user(K::Logging, "Logging", F::OnOff, "OFF", own);
    t.user(K::LogNotEmptyWarning, "LogNotEmptyWarning", F::OnOff, "OFF", saver);
    t.user(K::LogSaveBackup, "LogSaveBackup", F::OnOff, "OFF", saver);
    t.user(K::LogRestartCreate, "LogRestartCreate", F::OnOff, "OFF", saver);
    t.user(K::LogResumeCreate, "LogResumeCreate", F::OnOff, "OFF", saver);
    t.user(K::LoggingBackupPath, "LoggingBackupPath", F::Text, "", saver);
    t.user(K::LogFileDirectory, "LogFileDirectory", F::Text, "", own);
    // Index rows get ranges that start at 0: 0–2 here and 0–1 for TouchPlayButtonsText.
    t.user(K::TouchScreenPosition, "TouchScreenPosition", F::Index, "0", saver);
    t.range(K::TouchScreenPosition, 0, 2);
    t.user(K::TouchScreenPositionTwips, "TouchScreenPositionTwips", F::Text, "0", saver);
    t.user(K::ShowTouchScreenOnStartup, "ShowTouchScreenOnStartup", F::Box, "0", saver);
    t.user(K::TouchScreenFontName, "TouchScreenFontName", F::Text, "Tahoma", saver);
    t.user(K::TouchScreenFontSize, "TouchScreenFontSize", F::Size, "10", saver);
    t.user(K::TouchScreenFontBold, "TouchScreenFontBold", F::TrueFalse, "-1", saver);
    t.user(K::TouchScreenFontItalic, "TouchScreenFontItalic", F::TrueFalse, "0", saver);
    t.user(K::TouchScreenFontColor, "TouchScreenFontColor", F::Colour, "0", saver);
    t.user(K::TouchScreenResolution, "TouchScreenResolution", F::OneZero, "0", saver, on);

    t.user(K::Language, "Language", F::Text, "english", saver);
    t.user(K::XKeysDevice, "XKeysDevice", F::OnOff, "OFF", saver, off);
    t.user(K::PreviewDevice, "PreviewDevice", F::Text, "", saver);
    t.user(K::PreviewVolume, "PreviewVolume", F::Number, "94", saver);
    t.range(K::PreviewVolume, 0, 100);
    t.user(K::TouchPlayButtonsText, "TouchPlayButtonsText", F::Index, "0", own);
    t.range(K::TouchPlayButtonsText, 0, 1);
    // The rows are returned by value. Keys that were never added keep their default-built rows.
    return t.rows;
}

} // namespace

SettingKey gpioLineKey(GpioStem stem, int line)
{
    const int clamped = qBound(1, line, 24);
    return static_cast<SettingKey>(static_cast<int>(SettingKey::GpioLineKeys)
                                   + static_cast<int>(stem) * 24 + clamped - 1);
}

const SettingInfo &settingInfo(SettingKey key)
{
    // Built on the first call only. C++ makes this static's start-up run once, even if two threads
    // make the first call together.
    static const std::vector<SettingInfo> table = buildTable();
    const int index = static_cast<int>(key);
    // A number outside 0 to kSettingKeyCount − 1 reads row 0 instead of going past the table.
    return table[index >= 0 && index < kSettingKeyCount ? index : 0];
}

QString sectionName(SettingSection section)
{
    // Midi and Gpio have their own names. User, and any value outside the three, falls through to
    // "User".
    switch (section) {
    case SettingSection::Midi: return QStringLiteral("Midi");
    case SettingSection::Gpio: return QStringLiteral("GPIO");
    case SettingSection::User: break;
    }
    return QStringLiteral("User");
}
