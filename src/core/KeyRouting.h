#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

// The one road of the program's keys: a filter on the application sees every key press and
// release of every window and hands those a window's policy names to the main window's
// keyboard map before any control sees them. A press the map consumes reaches no control;
// every other key goes on unchanged. Windows without a policy keep their keys; a message box
// hands Escape to the map too (every channel stops) and then takes it itself. A field the
// operator types into keeps the keys it edits with, whatever its window's policy
// (fieldKeepsKey). UI thread only.

// Whether the map sees this key of the window (the window may look at its own focus); keys it
// declines stay with the window's controls.
using KeyPolicy = std::function<bool(const QKeyEvent &event)>;

// Sets the policy of a top-level window, replacing an earlier one; an empty policy removes it.
// The policy goes with the window.
void setKeyPolicy(QWidget *window, KeyPolicy policy);

// While one lives, the keys of the windows with a policy wait, and are handed on in the order
// they came once it ends (posted, so they run after its owner returns): the start holds them
// until the show is loaded, so that "+" pressed as the window comes up recalls the next preset
// instead of finding none. Message boxes keep their keys. UI thread only.
class KeysHeld
{
public:
    KeysHeld();
    ~KeysHeld();
    KeysHeld(const KeysHeld &) = delete;
    KeysHeld &operator=(const KeysHeld &) = delete;
};

// Every key goes to the map (the main window).
KeyPolicy allKeysPolicy();
// Only F1 to F8, the channel keys (the settings dialog).
KeyPolicy channelKeysPolicy();

// Whether `focus` is a text or number field the operator can type into and `event` is one of
// the keys it edits with: printable text (digits, letters, signs, blank), Backspace, Delete,
// the arrows, Home, End, the edit shortcuts (copy, cut, paste, undo, redo, select all), Page Up
// and Page Down where they step or scroll the field, and Return, which ends the entry. Function
// keys, Escape and other keys with Ctrl or Alt are not the field's: the show's keys keep
// working while a field has the focus. A read-only or disabled field keeps nothing.
bool fieldKeepsKey(const QWidget *focus, const QKeyEvent &event);

// True for the key codes of F1 to F8 (112 to 119).
constexpr bool isChannelKeyCode(int keyCode)
{
    return keyCode >= 112 && keyCode <= 119;
}
