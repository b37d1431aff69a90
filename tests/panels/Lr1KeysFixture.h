#pragma once

#include "Lr1PanelFixture.h"
#include "Lr1Queue.h"

#include "panels/ComQueue.h"

#include <QVector>

// The LR-1 panel with its navigation keys pressed on the simulator, one at a time.
class Lr1Keys : public Lr1Panel
{
protected:
    enum Key { Minus = 22, Left = 23, Up = 24, Menu = 21, Enter = 29, Plus = 30, Right = 31,
               Down = 32 };

    // A press and release, read by the program.
    void press(int key)
    {
        keys({key, 0, 109, 0});
        ASSERT_TRUE(settle());
    }
    // The panel as it shows now, every queued line received.
    const lr1sim::Screen &shown()
    {
        EXPECT_TRUE(drawn());
        return sim->screen;
    }
    // The lines the panel received since mark.
    QVector<QByteArray> since(qsizetype mark)
    {
        EXPECT_TRUE(drawn());
        return sim->lines.mid(mark);
    }
    QByteArray textAt(int x, int y)
    {
        const auto t = shown().textAt(x, y);
        return t ? t->bytes : QByteArray("<none>");
    }
    // The frames of the kind on the panel now.
    QVector<lr1sim::Area> frames()
    {
        QVector<lr1sim::Area> out;
        for (const lr1sim::Area &a : shown().areas) {
            if (a.kind == 'K')
                out << a;
        }
        return out;
    }
    // A channel whose list holds a sound that cannot be found: it has sounds but nothing
    // loaded, so in hotkey mode its key stays a panel key.
    void missingSound(int c)
    {
        setRows(c, {file(QStringLiteral("gone%1.wav").arg(c))});
    }
};
