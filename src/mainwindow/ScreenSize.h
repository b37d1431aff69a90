#pragma once

#include <QSize>
#include <QString>

class QWidget;

// The main window is designed for a screen 1024 pixels wide; at start it adapts once to the
// screen it opens on.

// Its client area as designed.
inline constexpr QSize kMainFormDesignSize{1017, 737};

// What the window does for a screen: its window state and normal size, whether the start-up
// relayout pass runs and which font changes follow.
struct ScreenSizing
{
    bool maximized = false;
    QSize size;                      // the normal size; empty: left as it is
    bool relayout = false;           // the relayout pass runs at start
    bool resizeFontsPending = false; // ChangeResizeFont follows
    bool smallScreenFontSize = false;// the relayout pass forces font size 6
    double scale = 1.0;              // the relayout pass shrinks every control by it
};

// The decision over the screen's width in pixels, the "Resizing" setting and small system
// fonts.
ScreenSizing SetScreenSize(int screenWidth, bool resizing, bool smallFonts);

// The width of the screen the window opens on, in pixels. Tests pose as a screen of another
// width with setScreenWidthForTests (0 = the real screen again).
int screenWidthOf(const QWidget *window);
void setScreenWidthForTests(int width);

// The family ChangeResizeFont gives every control; "" when the fonts stay as they are.
QString resizeFontFamily(int screenWidth, bool tahomaInstalled);

// Shrinks every control below root, its layouts' margins and spacing and the style's own
// measures (indicators, frames, arrows, scroll bars) by scale, so the window is a smaller copy
// of itself. Fonts are the caller's: they set the text's share of every size.
void shrinkControls(QWidget *root, double scale);

// Lets every push button below root shrink to its caption rather than to the style's wide
// minimum, so the window's right-hand column fits a 1024-pixel screen. Called again after
// fonts change.
void fitButtonsToText(QWidget *root);
