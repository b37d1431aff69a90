#include "mainwindow/StripTexts.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

QString stripCaption(int channel)
{
    const QString prefix = QCoreApplication::translate("MainForm", "Channel ");
    const int number = channel + 1;
    return prefix + (number < 10 ? QStringLiteral(" ") : QString()) + QString::number(number);
}

QString fileChannelsText(int chans)
{
    switch (chans) {
    case 1: return QStringLiteral("1 (Mono)");
    case 2: return QStringLiteral("2 (Stereo)");
    case 4: return QStringLiteral("4 (Quadro)");
    case 6: return QStringLiteral("6 (5.1)");
    case 8: return QStringLiteral("8 (7.1)");
    default: return {};
    }
}

namespace {

// The speaker flags each entry of the surround destination list stands for, by list position:
// "All channels", four stereo pairs, then the twelve mono destinations.
constexpr std::uint32_t kSurroundFlags[] = {
    0,          0x1000000,  0x3000000,  0x2000000,  0x4000000,  0x1000000,
    0x11000000, 0x21000000, 0x3000000,  0x13000000, 0x23000000, 0x2000000,
    0x12000000, 0x22000000, 0x4000000,  0x14000000, 0x24000000};
constexpr int kFirstMonoEntry = 5;

} // namespace

int surroundIndex(std::uint32_t speakerFlags, int chans)
{
    if (speakerFlags == 0)
        return 0;
    // A pair stands in the list twice, for stereo and for mono; a single speaker once, as mono.
    int stereo = -1;
    int mono = -1;
    for (int i = 1; i < int(std::size(kSurroundFlags)); ++i) {
        int &entry = i < kFirstMonoEntry ? stereo : mono;
        if (kSurroundFlags[i] == speakerFlags && entry < 0)
            entry = i;
    }
    if (stereo < 0)
        return std::max(mono, 0);
    return chans == 2 ? stereo : chans == 1 ? mono : 0;
}

std::optional<std::uint32_t> surroundFlags(int index)
{
    if (index < 0 || index >= int(std::size(kSurroundFlags)))
        return std::nullopt;
    return kSurroundFlags[index];
}

bool surroundRefused(int index, int chans)
{
    return (chans == 1 && index >= 1 && index < kFirstMonoEntry)
           || (chans == 2 && index >= kFirstMonoEntry);
}
