// lr1sim: an LR-1 panel on a pseudo-terminal for trying the program by hand. It prints the
// device to choose as the remote port, then every command line it decodes; typed lines send
// keys: a number n presses key n (n, 0), "r" releases all keys (109, 0), "q" quits.
#include "support/panels/Lr1Simulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    lr1sim::Simulator sim;
    if (!sim.ok()) {
        std::fprintf(stderr, "lr1sim: no pseudo-terminal\n");
        return 1;
    }
    std::printf("%s\n", qPrintable(sim.slavePath()));
    std::fflush(stdout);
    QObject::connect(&sim, &lr1sim::Simulator::lineDecoded, [&](const QByteArray &line) {
        std::printf("%s\n", qPrintable(lr1sim::describe(line)));
        std::fflush(stdout);
    });
    // The program may close and open its port at any time.
    QTimer relisten;
    QObject::connect(&relisten, &QTimer::timeout, &sim, &lr1sim::Simulator::listen);
    relisten.start(500);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "q") {
            app.quit();
            return;
        }
        if (line == "r") {
            sim.releaseAll();
            return;
        }
        try {
            const int key = std::stoi(line);
            if (key >= 0 && key <= 255)
                sim.pressKey(key);
        } catch (...) {
            std::fprintf(stderr, "lr1sim: a key number, r or q\n");
        }
    });
    const int rc = app.exec();
    for (const QString &e : sim.errors)
        std::fprintf(stderr, "lr1sim: %s\n", qPrintable(e));
    return rc;
}
