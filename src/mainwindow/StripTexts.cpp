/*
 * Builds the channel strip's caption from a zero-based channel index, and the display name of a
 * file's channel count.
 */
#include "mainwindow/StripTexts.h"

#include <QCoreApplication>


QString stripCaption(int channel)
{
    const QString prefix = QCoreApplication::translate("MainForm", "Channel ");
    // Channel 0 gives "Channel  1" with one padding blank; channel 9 gives "Channel 10" with none.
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
