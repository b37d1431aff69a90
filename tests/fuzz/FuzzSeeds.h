#pragma once

// Seeds made by the program's own writers. Run a target with LUMORA_FUZZ_SEEDS set to a folder
// and it writes its seeds there and ends before fuzzing (scripts/fuzz-readers.sh does this
// first, so every corpus starts from what the program itself writes today).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace fuzzseeds {

inline void writeIfAsked(const std::function<QList<QByteArray>()> &make)
{
    const QByteArray folder = qgetenv("LUMORA_FUZZ_SEEDS");
    if (folder.isEmpty())
        return;
    const QList<QByteArray> seeds = make();
    QDir().mkpath(QString::fromLocal8Bit(folder));
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        QFile file(QString::fromLocal8Bit(folder) + QStringLiteral("/seed-%1").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(seeds[i]) != seeds[i].size()) {
            std::fprintf(stderr, "cannot write the seed %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }
    std::fprintf(stderr, "%d seeds written\n", int(seeds.size()));
    std::exit(0);
}

} // namespace fuzzseeds
