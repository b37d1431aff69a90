#pragma once

#include <QString>

// A widget of the trigger pages given the object name tests and captions find it by.
template <typename T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}
