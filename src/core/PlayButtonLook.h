#pragma once

#include <QColor>

class QAbstractButton;

// The look every play button of the program shares, so a channel's state reads alike in every
// window: a gradient from white down to the state's colour, a thin grey rounded frame and the
// caption in the text colour, the same whether the pointer rests on the button or presses it.
// The colours live in the button's "stateColour" and "textColour" properties; the button is
// drawn anew only when one of them changes, so the flashing costs one repaint and no style
// sheet. UI thread only.
void setPlayButtonLook(QAbstractButton *button, const QColor &stateColour,
                       const QColor &textColour);

// That look with the settings' one button text colour.
void paintPlayButton(QAbstractButton *button, const QColor &colour);
