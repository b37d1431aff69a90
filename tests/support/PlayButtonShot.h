#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>

#include <cstdlib>

// The colour a play button shows at the foot of its gradient, where the state's colour is
// (almost) pure: taken from the button as drawn, so what the operator sees is what is checked.
inline QColor shownStateColour(QAbstractButton *button)
{
    const QImage shot = button->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() - 3);
}

// Whether the drawn foot of the gradient is the colour, give or take the white it starts from.
inline bool wears(QAbstractButton *button, const QColor &colour)
{
    const QColor shown = shownStateColour(button);
    const int tolerance = 24;
    return std::abs(shown.red() - colour.red()) <= tolerance
           && std::abs(shown.green() - colour.green()) <= tolerance
           && std::abs(shown.blue() - colour.blue()) <= tolerance;
}
