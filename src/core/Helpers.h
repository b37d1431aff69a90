#pragma once

#include "core/Result.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

class QObject;
class QWidget;

// Paths. A path is used exactly as given: never lower-cased, compared exactly. "/" is the
// separator; "\" in paths from files written on Windows is taken as one too.
QString AddBackslash(const QString &path);     // appends "/" unless it ends in a separator
QString FileNameFromPath(const QString &path);
QString FolderFromPath(const QString &path);   // with its trailing separator; "" when none
QString SoundNameFromPath(const QString &path);
bool FileExists(const QString &path);          // a regular file, not a folder
bool DirExists(const QString &path);           // a folder or a file
bool FolderExists(const QString &path);
// The short name the LR-1 panel shows for a linked script text: the name without its last four
// characters, cut to 11 characters and "~" when longer than 12.
QString panelTextName(const QString &textFileName);

// Time texts, "hh:mm:ss"; "00:00:00" when they cannot be made.
QString SecondsToTimeString(std::int64_t seconds);
QString PositionToTimeString(std::int64_t position, std::int64_t unitsPerSecond);
// The played share of a sound in per cent: 0 to 100 whatever the engine reports near the end.
int playPercent(int lengthSeconds, int positionSeconds);
// A channel's time displays for a position and a length in seconds, as the play timer shows
// them: the elapsed time (never past the length), the remaining time (never below 0) and the
// position slider's per cent, -1 (the slider's lowest value) at position 0 or without a length.
struct ChannelTimes
{
    QString elapsed;
    QString remaining;
    int percent = -1;
};
ChannelTimes channelTimes(int positionSeconds, int lengthSeconds);

// The time texts of where a channel stands, as the main window and the overview's row show
// them: its position, and its length or (with the count-down on) the time left. A null text
// leaves its display as it is.
struct ChannelPosition;
struct PositionTexts
{
    QString position;
    QString duration;
};
PositionTexts positionTexts(const ChannelPosition &at, bool countDown);

// Time code frame counts: ((h × 60 + m) × 60 + s) × rate + f, at the rate of the incoming time
// code (24, 25 or 30; a rate not above 0 counts as 25, the rate before any time code came in).
struct TimeCodeParts
{
    long hours = 0;
    long minutes = 0;
    long seconds = 0;
    long frames = 0;
};
TimeCodeParts splitTimeCode(long frames, int rate);
// "hh:mm:ss:ff", at least two digits a part.
QString timeCodeText(long frames, int rate);

// Sizes stored in twips (window places, column widths): 15 make a pixel at 96 dpi.
constexpr int kTwipsPerPixel = 15;

// A channel's values as every view shows them (channel strip, overview grid, panels).
// "C", "L37", "R100".
QString ConvertPanToString(long pan);
// One step of the 0 to 100 volume is one dB: 100 "0dB", 94 "-6dB", 0 and 1 "-99dB".
QString ConvertVolToString(long volume);

// Waits. WaitWithEvents lets queued events (timers, serial input, clicks) run inside the
// caller, which must expect shared state to change meanwhile; WaitBusy blocks everything.
void WaitWithEvents(int milliseconds);
void WaitBusy(int milliseconds);

// A window's texts that change with the language: each control found by its object name
// (frames, buttons, labels, menus and menu items) takes its text, already translated by the
// caller's tr(). A name the window does not hold is skipped, the others are set all the same.
struct Caption
{
    const char *name;
    QString text;
};
void setCaptions(QObject &window, std::initializer_list<Caption> captions);
// Runs `texts` now and again whenever `widget` sees a language change, for the parts of a
// window built by code outside its class (the settings pages). The hook lives as long as the
// widget.
void retranslateWith(QWidget *widget, std::function<void()> texts);

// Windows and the system.
void SetWindowTopMost(QWidget *window);
void SetWindowNotTopMost(QWidget *window);
// Shows a window the program opens by itself (diagnostics, please-wait) without taking the
// keyboard from the window the operator is using; a window already shown stays as it is.
void showWithoutActivating(QWidget *window);
// Fits a window, frame and all, inside the free area of the screen it opens on: the screen
// under its middle, else its own. It shrinks to that area (never below its smallest size) and
// moves the least way that brings it inside. Every window whose place or size is restored,
// stored or given by the program passes here, since that place may come from a larger screen
// or from one no longer there. UI thread only.
void fitOnScreen(QWidget *window);
// The major version of the running kernel, 0 when it cannot be read.
long GetOSVersion();
bool IsSmallFonts();

// Other.
bool GetBit(std::uint8_t value, int bitNumber);  // bit numbers 1 to 8
bool IsOdd(std::int64_t number);
// The number at the start of a text, rounded ("-12 dB" is -12, "16000.6 cm" 16001); 0 when the
// text does not start with one.
long long leadingNumber(const QString &text);
QString BrowseForFolder(QWidget *owner);         // "" when cancelled
// Hands a file to the program the desktop opens its kind with; fails when the file is missing or
// nothing opened it (nothing is reported).
Result<> ShellOpenDocument(const QString &path);
// The manual for a language value: "Lumora Handbuch.PDF" for "deutsch", else "Lumora Manual.PDF",
// beside the program or, installed, in the documentation folder.
QString manualPath(const QString &language);
void LaunchPDFManual();
QString ProgramFolder();
// Where a file dialog opens: the first of the candidates that exists and is neither the
// program's own folder nor the root, else the user's home. Nobody keeps a show beside the
// program (nor in the build folder), and the root is only where a missing setting points.
QString dialogFolder(const QStringList &candidates);
