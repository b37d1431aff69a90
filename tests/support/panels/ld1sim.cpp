// The LD-1 panel on a pseudo-terminal: prints the port to give the program ("DM500ComPort" in
// the settings file) and shows what the panel would show, reversed cells in inverse video.
#include "support/panels/Ld1Simulator.h"
#include "support/TestEnv.h"

#include <QTextStream>

#include <unistd.h>

int main()
{
    PtyPair pty;
    QTextStream out(stdout);
    if (!pty.ok()) {
        out << "ld1-sim: no pseudo-terminal\n";
        return 1;
    }
    out << "LD-1 simulator on " << pty.slavePath() << "\n" << Qt::flush;
    Ld1Simulator panel;
    qsizetype errorsShown = 0;
    for (;;) {
        if (panel.pump(pty, 200).isEmpty()) {
            usleep(100 * 1000);   // nobody has the port open: the pair reports a hang-up at once
            continue;
        }
        out << "\x1b[2J\x1b[H" << "LD-1 on " << pty.slavePath() << "  brightness "
            << panel.brightness() << (panel.mode() == Ld1Simulator::Mode::FourChannel
                                          ? "  four-channel mode\n"
                                          : "  standard mode\n");
        out << QString(panel.columns() + 2, QLatin1Char('-')) << "\n";
        for (const QString &line : panel.render(true).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << "|" << line << "|\n";
        out << QString(panel.columns() + 2, QLatin1Char('-')) << "\n";
        for (; errorsShown < panel.errors().size(); ++errorsShown)
            out << "protocol error: " << panel.errors()[errorsShown] << "\n";
        out << Qt::flush;
    }
}
