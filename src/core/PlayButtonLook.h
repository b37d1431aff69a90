#pragma once

class QAbstractButton;
class QColor;

// Every play button of the program shows its channel's state the same way: normal, hovered
// and pressed, a gradient from white to the state's colour. The colour stays readable from
// the button's "stateColour" property.
void paintPlayButton(QAbstractButton *button, const QColor &colour);
