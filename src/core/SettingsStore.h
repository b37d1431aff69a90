#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class SettingsFile;

// The program's settings: one typed value per key, read from the INI file once at start, written
// back when the Options dialog closes (and by a few single-key writers when their value changes).
// Between those moments the values held here are the truth; every part reads them here.
// UI thread only.

enum class SettingSection { User, Midi, Gpio };

// How a value is kept in the file (every value is text there).
enum class SettingForm {
    Number,      // whole number; a text that is no number leaves the value
    LeadNumber,  // the leading number of the text, 0 when there is none
    Box,         // check box: "1" ticked, any other number cleared
    OneZero,     // "1" / "0"
    OnOff,       // "ON" / "OFF", exact letter case
    Position,    // an option or list item counted from 1
    Index,       // a list item counted from 0
    Colour,      // decimal Windows colour value: red in the lowest byte, blue in the third
    TrueFalse,   // "-1" / "0"; "True" / "False" read the same
    Text,        // any text (paths, device and font names)
    Choice,      // one of a fixed list of texts
    Size,        // a font size, decimal separator of the user's locale
};

// Every key, in the order the loader reads them. Key names in the file are the spelling of
// settingInfo(key).name; letter case does not matter when reading.
enum class SettingKey : int {
    // "User": program and interface
    IgnoreAutostart, SavePresetsOnChange, ShowPaths, CopySoundsWithOffsets, DisplayLoadFailed,
    SceneRollbackTime, JumpToOffsets, AutoCueLevel, CountDown, Resizing, ButtonColorPlayNew,
    ButtonColorPause, ButtonColorEnd, ButtonColorStopNew, ButtonColorText, ShowEndSignal,
    EndSignalRange, ToolTips, FlashStatePlay, FlashStatePause, FlashStateEnd,
    // "User": main window appearance
    TimeDisplayFontColor, TimeDisplayBackColor, TimeDisplayBold, SoundListFontName,
    SoundListFontSize, SoundListFontBold, SoundListFontItalic, SceneListFontName,
    SceneListFontSize, SceneListFontBold, SceneListFontItalic,
    // "User": audio, folders and files
    SampleRate, BitResolution, AudioDeviceSelection, ClickFix, DefaultVolume, BufferSize,
    PreBufferSize, NoEmulatedDevices, FirstPairOnly, DefaultSoundPath, DefaultPlayListDir,
    DefaultPlayList, LoadLastPlaylist, LastPlayList, DefaultWaveEditor, CDExtractPath,
    // "Midi"
    MidiInDevice, MidiOutDevice, UseMIDIIn, UseMIDIOut, ProgramChangeChannel, ReceivePRGChange,
    SendPRGChange, MidiNoteDisplay, UseMTC, MtcDisplayColor, ShowMtcOnMain, MidiNoteSelectsSound,
    MidiNoteOffset,
    // "User": remote panels and remote port
    LR1_ScreenLayout, LR1_ScenesOnly, LR1_DisplayContrast, HotkeyMode, LR2QuickSelect, ComPort,
    BaudRate, ComMode, EnableCom, SendACK, EchoCMD,
    // "User": LD-1 panel and X-keys
    DM500ComPort, DM500Enabled, DM500Progressbar, DM500Countdown, DM500Size, DM500Brightness,
    DM500SafetyMode, DM500TimeFormat, XKeysChannelSelect, XKeysStickPlayLeds, XKeysStickLeds,
    XKeysLayout,
    // "GPIO" (the per-line keys are gpioLineKey(); PIOActivate is read after them)
    GPIOConfiguration, Port1Direction, Port2Direction, Port3LDirection, Port3HDirection,
    GPIOChip, GPIOLineOffsets, PIOActivate,
    // "User": overview, log list, touch screen
    ShowProgress, LogLRMargin, LogTBMargin, LogColWidth, LogFontName, LogFontSize, LogFontBold,
    LogFontItalic, Logging, LogNotEmptyWarning, LogSaveBackup, LogRestartCreate, LogResumeCreate,
    LoggingBackupPath, LogFileDirectory, TouchScreenPosition, TouchScreenPositionTwips,
    ShowTouchScreenOnStartup, TouchScreenFontName, TouchScreenFontSize, TouchScreenFontBold,
    TouchScreenFontItalic, TouchScreenFontColor, TouchScreenResolution,
    // "User": read elsewhere than the loader
    Language, XKeysDevice, PreviewDevice, PreviewVolume,
    // Held for the run only, never read or written: what the touch panel's play buttons show
    // (0 number and name, 1 name only).
    TouchPlayButtonsText,
    // First of the 5 x 24 per-line GPI/O keys; see gpioLineKey().
    GpioLineKeys
};

enum class GpioStem { LineFunctionText, LineFunctionNo, PIOLineLogic, GPODuration, GPOInterval };
constexpr int kGpioStems = 5;
constexpr int kSettingKeyCount = static_cast<int>(SettingKey::GpioLineKeys) + kGpioStems * 24;

// The key of one GPI/O line's value, line 1 to 24.
SettingKey gpioLineKey(GpioStem stem, int line);

// What a missing or unreadable text leaves in place, for the 1/0 and ON/OFF forms.
enum class OtherText { Keep, MeansOff, MeansOn };

struct SettingInfo
{
    SettingKey key;
    SettingSection section;
    QString name;            // as written to the file
    SettingForm form;
    QString defaultText;     // in the stored form
    bool writtenBySaver;     // false: a single-key writer keeps the file up to date
    OtherText otherText = OtherText::Keep;
    QStringList choices;     // Choice: the accepted texts
    int minimum = 0;         // Number, LeadNumber, Position, Index: accepted range when
    int maximum = 0;         // minimum < maximum
};

const SettingInfo &settingInfo(SettingKey key);
QString sectionName(SettingSection section);     // "User", "Midi", "GPIO"

class SettingsStore final : public QObject
{
    Q_OBJECT
public:
    SettingsStore();

    // Typed values. flag(): forms Box, OneZero, OnOff, TrueFalse. number(): Number, LeadNumber,
    // Position (from 1), Index (from 0), Colour (the Windows value). size(): Size. text(): Text,
    // Choice, and the stored text of every other form.
    bool flag(SettingKey key) const;
    int number(SettingKey key) const;
    double size(SettingKey key) const;
    QString text(SettingKey key) const;
    QColor colour(SettingKey key) const;   // Colour keys as a Qt colour
    QVariant value(SettingKey key) const;

    // Change a value; changed() follows when it differs. A value outside the key's range or
    // choices is refused (false) and nothing changes.
    bool setFlag(SettingKey key, bool on);
    bool setNumber(SettingKey key, int number);
    bool setSize(SettingKey key, double size);
    bool setText(SettingKey key, const QString &text);
    bool setColour(SettingKey key, const QColor &colour);

    // The value in its stored form, as the file holds it.
    QString storedText(SettingKey key) const;
    // Takes a stored text; false when the text is not one the key accepts (value unchanged).
    bool setFromStoredText(SettingKey key, const QString &text);

    // Every value back to its default, without notification (start of a run, tests).
    void resetToDefaults();

    // Reads every key of the file, step by step: a text a key does not accept leaves that key
    // and the next is still read. Every key read is announced with changed(), in load order,
    // so its owners apply it, changed or not. Also sets the globals the values mirror, and the
    // Options' file browser lists the playlist folder.
    void LoadRegistrySettings();
    // The same from the file given, the file browser left as it is: returns the playlist
    // folder it is to list, empty when there is none (it then lists the home folder's drive).
    QString loadSettings(const SettingsFile &file);
    // Writes the keys written at the close of the Options dialog, in their fixed order, with
    // the globals the saver takes its values from. Nothing else writes them. False when the
    // file could not be written: the file keeps what it held and an error box names it and
    // the reason.
    bool SaveRegistrySettings();
    // The same into the file given, which writes them when it is flushed.
    void saveSettings(SettingsFile &file);
    // Lines without a function (number 0) read "no function" in the language in force,
    // whichever language wrote their text; the saver then writes the text shown.
    void translateNoFunctionTexts();
    // A single-key writer: stores the current value of one key now. A failure is reported as
    // the saver's is, once until a write succeeds or the saver runs again: the program's close
    // writes several keys, and a full disk is one fault, not one box per key.
    bool writeKey(SettingKey key);

    // Keys outside the table (window geometry, start-offset presets): read and written as text,
    // the name matched without letter case.
    QString readStored(SettingSection section, const QString &name,
                       const QString &defaultText) const;
    bool writeStored(SettingSection section, const QString &name, const QString &text);

    // Runs action, with context alive, whenever key changes or is loaded.
    void onChanged(SettingKey key, QObject *context, std::function<void()> action);

signals:
    void changed(SettingKey key);

private:
    // Brings the globals that mirror the key in line, then tells its owners.
    void announce(SettingKey key);
    // Flushes the file; a failure is reported, a repeated one of single keys only once.
    bool flushReported(SettingsFile &file, bool singleKey);
    std::vector<QVariant> m_values;
    bool m_failureReported = false; // since the last write that worked
};

// The one store, for the program's life; usable before and without the Options dialog.
SettingsStore &settingsStore();
