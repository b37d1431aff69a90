#include "core/PlayButtonLook.h"

#include <QAbstractButton>
#include <QColor>

void paintPlayButton(QAbstractButton *button, const QColor &colour)
{
    if (!button)
        return;
    const QString gradient =
        QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 %1)")
            .arg(colour.name());
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: black; "
                                         "border: 1px solid gray; border-radius: 3px; }"
                                         "QPushButton:hover, QPushButton:pressed { background: %1; }")
                              .arg(gradient));
    button->setProperty("stateColour", colour);
}
