#pragma once

#include <QTimer>

// A timer of the program's services and windows, found by its name; precise, since key
// repeats and panel pacing are counted in its ticks. An interval of 0 means it does not tick
// until its owner sets one.
inline QTimer *namedTimer(QObject *owner, const char *name, int intervalMs)
{
    auto *t = new QTimer(owner);
    t->setObjectName(QLatin1String(name));
    t->setTimerType(Qt::PreciseTimer);
    t->setInterval(intervalMs);
    return t;
}

// A held key's repeat: a new interval when one is given (an interval of 0 keeps the one set
// before); a timer without any interval would spin, so it stays off.
inline void runRepeatTimer(QTimer *timer, bool enabled, int intervalMs)
{
    if (intervalMs > 0)
        timer->setInterval(intervalMs);
    if (enabled && timer->interval() > 0)
        timer->start();
    else
        timer->stop();
}
