#include "core/PlayButtonLook.h"

#include "core/SettingsStore.h"

#include <QAbstractButton>
#include <QColor>

void paintPlayButton(QAbstractButton *button, const QColor &colour)
{
    if (!button)
        return;
    // Every look of the button, normal, hovered and pressed, is a gradient from white to the
    // state's colour; the text keeps the one colour of the settings in every look.
    const QString gradient =
        QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 %1)")
            .arg(colour.name());
    const QString text = settingsStore().colour(SettingKey::ButtonColorText).name();
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; "
                                         "border: 1px solid gray; border-radius: 3px; }"
                                         "QPushButton:hover, QPushButton:pressed { background: %1; }")
                              .arg(gradient, text));
    button->setProperty("stateColour", colour);
}
