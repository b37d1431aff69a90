#pragma once

#include <QLatin1String>
#include <QString>

class QWidget;

// Controls of the Tools window's pages, made with the object names tests and the language
// layer find them by.
namespace toolswidgets {

template <typename W>
W *named(QWidget *parent, const QString &name)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    return w;
}

// A member of a control array: the name with its index as a suffix.
inline QString indexed(const char *name, int index)
{
    return QLatin1String(name) + QLatin1Char('_') + QString::number(index);
}

} // namespace toolswidgets
