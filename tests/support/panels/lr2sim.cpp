// lr2sim: an LR-2 panel on a pseudo-terminal for trying the program by hand. It prints the
// device to choose as the remote port, then the display (inverse cells in [], blinking ones
// in {}) whenever it changed; typed lines send keys: a number n sends the matrix code n,
// "r" the matrix release 255, a letter sends that letter key, "/A" releases letter key A,
// "q" quits.
#include "support/panels/Lr2Simulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

// Code page 437's frames as plain signs, so any terminal shows the layout.
char glyph(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127)
        return c;
    switch (b) {
    case 0xB3: case 0xBA: case 0xB4: return '|';
    case 0xC4: case 0xCD: return '-';
    case 0x10: return '>';
    case 0x1E: return '^';
    case 0x1F: return 'v';
    default: return b >= 0xB0 && b <= 0xDF ? '+' : '?';
    }
}

void print(const lr2sim::Screen &screen)
{
    std::printf("+----------------------------------------+\n");
    for (int row = 1; row <= lr2sim::kRows; ++row) {
        std::string line = "|";
        for (int column = 1; column <= lr2sim::kColumns; ++column)
            line += glyph(screen.cell(column, row).ch);
        line += "|  ";
        for (int column = 1; column <= lr2sim::kColumns; ++column) {
            const lr2sim::Cell &cell = screen.cell(column, row);
            line += cell.blink ? (cell.inverse ? '*' : 'b') : (cell.inverse ? 'i' : '.');
        }
        std::printf("%s\n", line.c_str());
    }
    std::printf("+----------------------------------------+\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    lr2sim::Simulator sim;
    if (!sim.ok()) {
        std::fprintf(stderr, "lr2sim: no pseudo-terminal\n");
        return 1;
    }
    std::printf("%s\n", qPrintable(sim.slavePath()));
    std::fflush(stdout);
    // One picture per burst, once the line has been quiet for a moment.
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.setInterval(150);
    QObject::connect(&sim, &lr2sim::Simulator::updated, &quiet, qOverload<>(&QTimer::start));
    QObject::connect(&quiet, &QTimer::timeout, [&] { print(sim.screen); });
    // The program may close and open its port at any time.
    QTimer relisten;
    QObject::connect(&relisten, &QTimer::timeout, &sim, &lr2sim::Simulator::listen);
    relisten.start(500);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "q") {
            app.quit();
            return;
        }
        if (line == "r") {
            sim.releaseMatrix();
        } else if (line.size() == 2 && line[0] == '/') {
            sim.releaseLetter(line[1]);
        } else if (line.size() == 1 && std::isalpha(static_cast<unsigned char>(line[0]))) {
            sim.pressLetter(line[0]);
        } else {
            try {
                const int code = std::stoi(line);
                if (code >= 0 && code <= 255)
                    sim.pressMatrix(code);
            } catch (...) {
                std::fprintf(stderr, "lr2sim: a code, r, a letter, /letter or q\n");
            }
        }
    });
    const int rc = app.exec();
    for (const QString &e : sim.errors())
        std::fprintf(stderr, "lr2sim: %s\n", qPrintable(e));
    return rc;
}
