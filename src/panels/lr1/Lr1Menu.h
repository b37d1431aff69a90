#pragma once

// The LR-1 main menu (screen 3) and the way home from the panel's other screens. The message
// box (screen 9) is EA9710ShowMessageBox of EA9710Display.h. UI thread only.
namespace lr1 {

constexpr int kMenuLines = 7;

// Carries out the marked menu line (ENTER on screen 3).
void EA9710ExecuteMainMenuOption();
// UP (1) or DOWN (2) on a screen of marked lines 1 to count: line moves one on, round the
// ends; the mark leaves the marked line (invert again) for the new one.
void moveMark(int &line, int &marked, int count, int direction, void (*invert)(int));

// No column or cell selected, none framed, and ENTER and the ± keys leave the channels alone.
void clearPanelSelection();
// The home screen: the hotkey screen after its "Loading Hotkeys..." message in hotkey mode,
// else the main screen.
void goHome();

} // namespace lr1
