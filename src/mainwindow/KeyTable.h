#pragma once

// The keyboard map as one table: what each key does under which modifiers. The map
// (KeyboardMap.cpp) dispatches through it, and the manual's tables are printed from it at
// build time, so the two cannot tell different stories. Plain data, no Qt: the manual's tool
// includes it without the program.

#include <cstddef>

namespace keytable {

// Modifier sums as the map adds them: Shift 1, Ctrl 2, Alt 4.
constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kAlt = 4;
// A row for "any other modifiers": every state that has no row of its own for the key, except
// Ctrl alone and Ctrl+Alt, which have their own sets of keys.
constexpr int kOtherModifiers = -1;

enum Code {
    kReturn = 13, kEscape = 27, kPageUp = 33, kPageDown = 34, kDigit0 = 48, kDigit1 = 49,
    kDigit9 = 57, kLetterA = 65, kLetterZ = 90, kPad0 = 96, kPad1 = 97, kPad9 = 105,
    kPadPlus = 107, kPadMinus = 109, kF1 = 112, kF8 = 119, kF9 = 120, kF12 = 123, kPlus = 187,
    kMinus = 189, kExtraKey = 226,
};

enum class Action {
    PlayChannel,        // arg: the bank's first channel (0-based)
    FocusPresetList,
    RecallPreset,
    StopAll,
    PreviousPreset,
    NextPreset,
    SelectChannel,      // the digit is the channel
    FindSound,
    BlackScreen,
    NextPlaylist,
    PreviousPlaylist,
    SystemWindow,
    EffectsWindow,
    LocateWindow,
    SwitchLogging,
    CaptureStartOffset,
    ResetStartOffset,
    OverviewWindow,
    EditSound,
    TwoDigitChannel,
    StopChannels,       // arg: first channel (0-based); count in arg2
    TouchScreen,
};

struct Row
{
    int modifiers;      // a sum of the above, or kOtherModifiers
    int first;          // the key codes first to last
    int last;
    Action action;
    int arg;
    int arg2;
    const char *english; // the manual's words for it
    const char *german;
};

// Read top to bottom: the first row whose modifiers and key match wins.
inline constexpr Row kRows[] = {
    {0, kF1, kF8, Action::PlayChannel, 0, 0,
     "PLAY of channels 1 to 8, pressed and released as the button",
     "PLAY der Kanäle 1 bis 8, gedrückt und losgelassen wie die Taste"},
    {kShift, kF1, kF8, Action::PlayChannel, 8, 0, "PLAY of channels 9 to 16",
     "PLAY der Kanäle 9 bis 16"},
    {kCtrl, kF1, kF8, Action::PlayChannel, 16, 0, "PLAY of channels 17 to 24",
     "PLAY der Kanäle 17 bis 24"},
    {kShift + kCtrl, kF1, kF8, Action::PlayChannel, 24, 0, "PLAY of channels 25 to 32",
     "PLAY der Kanäle 25 bis 32"},
    {kOtherModifiers, kF1, kF8, Action::PlayChannel, 0, 0, "", ""},

    {kOtherModifiers, kDigit0, kDigit0, Action::FocusPresetList, 0, 0,
     "Put the focus on the preset list", "Fokus auf die Preset-Liste"},
    {kOtherModifiers, kPad0, kPad0, Action::FocusPresetList, 0, 0, "", ""},
    {kOtherModifiers, kReturn, kReturn, Action::RecallPreset, 0, 0, "Recall the selected preset",
     "Gewähltes Preset abrufen"},
    {kOtherModifiers, kEscape, kEscape, Action::StopAll, 0, 0, "Stop every channel at once",
     "Alle Kanäle sofort stoppen"},
    {kOtherModifiers, kMinus, kMinus, Action::PreviousPreset, 0, 0,
     "Recall the previous preset (with Shift: without starting its Autostart channels)",
     "Vorheriges Preset abrufen (mit Umschalt: ohne seine Autostart-Kanäle zu starten)"},
    {kOtherModifiers, kPadMinus, kPadMinus, Action::PreviousPreset, 0, 0, "", ""},
    {kOtherModifiers, kPlus, kPlus, Action::NextPreset, 0, 0,
     "Recall the next preset (with Shift: without starting its Autostart channels)",
     "Nächstes Preset abrufen (mit Umschalt: ohne seine Autostart-Kanäle zu starten)"},
    {kOtherModifiers, kPadPlus, kPadPlus, Action::NextPreset, 0, 0, "", ""},
    {kOtherModifiers, kDigit1, kDigit9, Action::SelectChannel, 0, 0,
     "Select channel 1 to 9 and its sound list", "Kanal 1 bis 9 und seine Soundliste wählen"},
    {kOtherModifiers, kPad1, kPad9, Action::SelectChannel, 0, 0, "", ""},
    {kOtherModifiers, kLetterA, kLetterZ, Action::FindSound, 0, 0,
     "Select the first sound of the current channel starting with that letter",
     "Ersten Sound des aktuellen Kanals mit diesem Anfangsbuchstaben wählen"},
    {kOtherModifiers, kExtraKey, kExtraKey, Action::BlackScreen, 0, 0,
     "Black screen: the dark full-screen view for running the show from the keyboard",
     "Schwarzer Bildschirm: die dunkle Vollbildansicht, um die Vorstellung mit der Tastatur "
     "zu fahren"},
    {kOtherModifiers, kPageDown, kPageDown, Action::NextPlaylist, 0, 0,
     "Load the next recent playlist", "Nächste zuletzt benutzte Playlist laden"},
    {kOtherModifiers, kPageUp, kPageUp, Action::PreviousPlaylist, 0, 0,
     "Load the previous recent playlist", "Vorherige zuletzt benutzte Playlist laden"},

    {kCtrl, 'Z', 'Z', Action::SystemWindow, 0, 0, "Show the System window",
     "System-Fenster zeigen"},
    {kCtrl, 'F', 'F', Action::EffectsWindow, 0, 0, "Open the Effects window",
     "Effekt-Fenster öffnen"},
    {kCtrl, 'G', 'G', Action::LocateWindow, 0, 0,
     "Locate: go to a time in the current channel's sound",
     "Locate: zu einer Zeit im Sound des aktuellen Kanals gehen"},
    {kCtrl, 'L', 'L', Action::SwitchLogging, 0, 0, "Switch logging on or off",
     "Protokoll ein- oder ausschalten"},
    {kCtrl, 'O', 'O', Action::CaptureStartOffset, 0, 0,
     "Take the current position as the sound's start offset",
     "Aktuelle Position als Startoffset des Sounds übernehmen"},
    {kCtrl, 'R', 'R', Action::ResetStartOffset, 0, 0, "Reset the sound's start offset",
     "Startoffset des Sounds zurücksetzen"},
    {kCtrl, 'V', 'V', Action::OverviewWindow, 0, 0, "Open the Overview", "Overview öffnen"},
    {kCtrl, 'E', 'E', Action::EditSound, 0, 0, "Open the selected sound in the wave editor",
     "Gewählten Sound im Wave-Editor öffnen"},
    {kCtrl, kMinus, kMinus, Action::PreviousPreset, 0, 0,
     "Recall the previous preset without first storing the changes made to the current one",
     "Vorheriges Preset abrufen, ohne die Änderungen am aktuellen vorher zu speichern"},
    {kCtrl, kPadMinus, kPadMinus, Action::PreviousPreset, 0, 0, "", ""},
    {kCtrl, kPlus, kPlus, Action::NextPreset, 0, 0,
     "Recall the next preset without first storing the changes made to the current one",
     "Nächstes Preset abrufen, ohne die Änderungen am aktuellen vorher zu speichern"},
    {kCtrl, kPadPlus, kPadPlus, Action::NextPreset, 0, 0, "", ""},
    {kCtrl, kPad0, kPad9, Action::TwoDigitChannel, 0, 0,
     "Two keypad digits within 2 seconds select channel 1 to 32",
     "Zwei Ziffern des Ziffernblocks binnen 2 Sekunden wählen Kanal 1 bis 32"},

    {kCtrl + kAlt, 'A', 'A', Action::NextPreset, 0, 0, "Select the next preset",
     "Nächstes Preset wählen"},
    {kCtrl + kAlt, 'B', 'B', Action::PreviousPreset, 0, 0, "Select the previous preset",
     "Vorheriges Preset wählen"},
    {kCtrl + kAlt, 'I', 'I', Action::StopChannels, 0, 8, "Stop channels 1 to 8",
     "Kanäle 1 bis 8 stoppen"},
    {kCtrl + kAlt, 'J', 'J', Action::StopChannels, 8, 8, "Stop channels 9 to 16",
     "Kanäle 9 bis 16 stoppen"},
    {kCtrl + kAlt, 'K', 'K', Action::StopChannels, 16, 8, "Stop channels 17 to 24",
     "Kanäle 17 bis 24 stoppen"},
    {kCtrl + kAlt, 'L', 'L', Action::StopChannels, 24, 8, "Stop channels 25 to 32",
     "Kanäle 25 bis 32 stoppen"},
    {kCtrl + kAlt, 'M', 'M', Action::StopChannels, 0, 32, "Stop every channel",
     "Alle Kanäle stoppen"},
    {kCtrl + kAlt, 'P', 'P', Action::TouchScreen, 0, 0, "Show or hide the touch panel",
     "Touch-Panel zeigen oder verbergen"},
};

constexpr bool modifiersMatch(int rowModifiers, int modifiers, int code)
{
    if (rowModifiers != kOtherModifiers)
        return rowModifiers == modifiers;
    if (modifiers == kCtrl || modifiers == kCtrl + kAlt)
        return false;
    // "Other" gives way to a row naming these modifiers for the same key.
    for (const Row &r : kRows) {
        if (r.modifiers == modifiers && code >= r.first && code <= r.last)
            return false;
    }
    return true;
}

// The row for a key under a modifier state; nullptr where the map gives it no action.
constexpr const Row *find(int code, int modifiers)
{
    for (const Row &r : kRows) {
        if (code >= r.first && code <= r.last && modifiersMatch(r.modifiers, modifiers, code))
            return &r;
    }
    return nullptr;
}

} // namespace keytable
