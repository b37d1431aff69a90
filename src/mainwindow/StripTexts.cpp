#include "mainwindow/StripTexts.h"

QString stripCaption(int channel, bool english)
{
    const QString prefix = english ? QStringLiteral("Channel ") : QStringLiteral("Kanal ");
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

int surroundIndex(std::uint32_t speakerFlags, int chans)
{
    // Pair flags: index for a stereo sound, index for a mono one.
    struct Pair { std::uint32_t flags; int stereo; int mono; };
    static constexpr Pair kPairs[] = {
        {0x1000000, 1, 5}, {0x3000000, 2, 8}, {0x2000000, 3, 11}, {0x4000000, 4, 14}};
    struct Single { std::uint32_t flags; int index; };
    static constexpr Single kSingles[] = {
        {0x11000000, 6}, {0x21000000, 7}, {0x13000000, 9}, {0x23000000, 10},
        {0x12000000, 12}, {0x22000000, 13}, {0x14000000, 15}, {0x24000000, 16}};

    for (const Pair &p : kPairs) {
        if (p.flags == speakerFlags)
            return chans == 2 ? p.stereo : chans == 1 ? p.mono : 0;
    }
    for (const Single &s : kSingles) {
        if (s.flags == speakerFlags)
            return s.index;
    }
    return 0;
}
