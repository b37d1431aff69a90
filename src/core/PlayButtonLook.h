#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;

// The look every play button of the program shares, so a channel's state reads alike in every
// window: normal, hovered and pressed, a gradient from white down to the state's colour.
QString playButtonStyleSheet(const QColor &stateColour, const QColor &textColour);

// That look with the settings' one button text colour; the state colour stays readable from
// the button's "stateColour" property.
void paintPlayButton(QAbstractButton *button, const QColor &colour);
