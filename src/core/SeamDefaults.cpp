// What the playlist file carries for the overview and the GPI/O lines while their windows are
// not part of the program: the blocks the last playlist carried, as read, else the values
// those windows would show when first opened.

#include "core/seams/PleaseWaitSeam.h"
#include "core/seams/TriggersSeam.h"
#include "core/seams/ViewsSeam.h"

#include "core/Helpers.h"
#include "core/KeptGpioBlock.h"
#include "core/OverviewLayoutState.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"

#include <array>

namespace {

QString truthText(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// Widths in twips the grid is built with, per logical column; column 0 is the channel number.
constexpr int kChannelColumnWidth = 495;
constexpr std::array<int, kOverviewColumns> kInitialWidths = {
    2505, 900,  900,  1995, 705,  600, 600, 600,  600,  705,  600,  1095, 1095, 795,  795,
    795,  1095, 1005, 1005, 1005, 900, 900, 1095, 1095, 1020, 1020, 1020, 1020, 1020, 1020};

} // namespace

void ViewsSeam::Save_Overview_Layout_Fileformat3(QStringList &lines)
{
    const OverviewLayoutState &g = overviewLayoutState();
    if (!g.KeptOverviewLayout.isEmpty()) {
        lines << g.KeptOverviewLayout;
        return;
    }
    lines << QStringLiteral("Tahoma") << QStringLiteral("9") << truthText(false) << truthText(false)
          << QStringLiteral("0");
    // Before the settings are loaded the table is still empty: the initial order then.
    std::array<long, kOverviewColumns> column{};
    for (int k = 0; k < kOverviewColumns; ++k)
        column[k] = g.OverviewCol[k] > 0 ? g.OverviewCol[k] : k + 1;
    for (long c : column)
        lines << QString::number(c);
    for (int c = 1; c <= kOverviewColumns; ++c)
        lines << truthText(false);
    lines << truthText(g.OverviewAutoSizeColumns);
    lines << QString::number(kChannelColumnWidth);
    for (int c = 1; c <= kOverviewColumns; ++c) {
        int width = 0;
        for (int k = 0; k < kOverviewColumns; ++k) {
            if (column[k] == c)
                width = kInitialWidths[k];
        }
        lines << QString::number(width);
    }
    lines << QStringLiteral("~");
}

void TriggersSeam::GPIOWriteConfiguration(QStringList &lines)
{
    const SettingsStore &s = settingsStore();
    const TriggerTables &t = globals().triggers;
    // A copy: the waits below let events run.
    const QStringList kept = keptGpioBlock();
    if (kept.isEmpty()) {
        for (SettingKey key : {SettingKey::Port1Direction, SettingKey::Port2Direction,
                               SettingKey::Port3LDirection, SettingKey::Port3HDirection})
            lines << s.text(key);
    } else {
        lines << kept.mid(0, 4);
    }
    PleaseWaitSeam &wait = seams().pleaseWait();
    for (int line = 1; line <= kGpioLines; ++line) {
        wait.setProgress(wait.progressMaximum() * line / kGpioLines);
        WaitWithEvents(10);
        if (!kept.isEmpty()) {
            lines << kept.mid(4 + 5 * (line - 1), 5);
            continue;
        }
        lines << s.text(gpioLineKey(GpioStem::LineFunctionText, line))
              << QString::number(t.LineFunctionNo[line]) << QString::number(t.PIOLineLogic[line])
              << QString::number(t.GPODuration[line]) << QString::number(t.GPOInterval[line]);
    }
    lines << (s.flag(SettingKey::PIOActivate) ? QStringLiteral("1") : QStringLiteral("0"));
    lines << QStringLiteral("~");
}
