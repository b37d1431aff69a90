#include "core/PlayButtonLook.h"

#include "core/SettingsStore.h"

#include <QAbstractButton>

QString playButtonStyleSheet(const QColor &stateColour, const QColor &textColour)
{
    const QString gradient =
        QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 %1)")
            .arg(stateColour.name());
    return QStringLiteral("QPushButton { background: %1; color: %2; "
                          "border: 1px solid gray; border-radius: 3px; }"
                          "QPushButton:hover, QPushButton:pressed { background: %1; }")
        .arg(gradient, textColour.name());
}

void paintPlayButton(QAbstractButton *button, const QColor &colour)
{
    if (!button)
        return;
    button->setStyleSheet(
        playButtonStyleSheet(colour, settingsStore().colour(SettingKey::ButtonColorText)));
    button->setProperty("stateColour", colour);
}
