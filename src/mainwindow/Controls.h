#pragma once

#include <QSpinBox>
#include <QString>

class QColor;
class QWidget;

// Small helpers the main window's builders share.

// A spin button: only the two arrows; the value is shown by a separate label or text box.
class SpinButton final : public QSpinBox
{
public:
    SpinButton(int minimum, int maximum, int step, int value, QWidget *parent);

protected:
    QString textFromValue(int) const override { return {}; }
};

// The object name of a member of a control array: "cmdPlay_3".
QString arrayName(const char *name, int index);

// Creates a widget with its object name.
template<typename W, typename... Args>
W *named(const QString &objectName, Args &&...args)
{
    auto *w = new W(std::forward<Args>(args)...);
    w->setObjectName(objectName);
    return w;
}

// A mouse button as the handlers number it: 1 left, 2 right, 4 middle, 0 any other.
int buttonNumber(Qt::MouseButton button);
// Modifier keys as the handlers take them: 1 Shift, 2 Ctrl, 4 Alt, added together.
int shiftNumber(Qt::KeyboardModifiers modifiers);

// Background of a widget; an invalid colour gives it back its normal background.
void setBackground(QWidget *widget, const QColor &colour);
