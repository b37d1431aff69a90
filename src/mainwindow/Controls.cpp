#include "mainwindow/Controls.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

SpinButton::SpinButton(int minimum, int maximum, int step, int value, QWidget *parent)
    : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setSingleStep(step);
    setValue(value);
    setFixedWidth(20);
}

QString arrayName(const char *name, int index)
{
    return QLatin1String(name) + QLatin1Char('_') + QString::number(index);
}

void setBackground(QWidget *widget, const QColor &colour)
{
    if (!colour.isValid()) {
        widget->setPalette(QPalette());     // inherits its parent's again
        widget->setAutoFillBackground(false);
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
