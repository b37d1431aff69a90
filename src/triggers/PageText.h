#pragma once

#include "core/ProgramState.h"

#include <QString>

// Helpers of the trigger pages and messages: the English or German form of a text by the
// program's language, and a widget given the object name tests and captions find it by.

inline QString tr2(const char *english, const char *german)
{
    return isEnglish() ? QString::fromUtf8(english) : QString::fromUtf8(german);
}

template<typename T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}
