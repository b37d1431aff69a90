/*
 * Turns the GPI/O block of the playlist into text lines and back, and formats the Duration and
 * Interval cells of the GPI/O page. The writer and the reader keep the same order: the four port
 * directions, then five values for each line, then the on/off flag and "~". The reader sets the
 * ports to their new directions before it reads the lines' values. It refreshes the page even
 * after a failure, and it drives outputs to their off level only when the whole block was read.
 */
#include "triggers/GpioBlock.h"
#include "triggers/GpioLines.h"
#include "triggers/GpioPage.h"

#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/SettingsStore.h"
#include "core/seams/PleaseWaitSeam.h"
#include "presets/PlaylistReading.h"

namespace {

// Written and read in this order, so the reader's lines match the writer's.
constexpr SettingKey kDirectionKeys[] = {SettingKey::Port1Direction, SettingKey::Port2Direction,
                                         SettingKey::Port3LDirection, SettingKey::Port3HDirection};

bool isOutputRow(int line)
{
    return lineDirection(line) == QLatin1String("OUT");
}

} // namespace

QString gpioDurationText(int line)
{
    if (!isOutputRow(line))
        return {};
    const long ms = globals().triggers.GPODuration[line];
    if (ms == 0)
        return QStringLiteral("Hold");
    // As the pick list writes it: a blank, then the seconds without a zero before the point.
    QString seconds = QString::number(double(ms) / 1000.0, 'g', 12);
    // For example, 500 ms gives "0.5", then ".5", so the cell shows " .5"; 2500 ms shows " 2.5".
    if (seconds.startsWith(QLatin1String("0.")))
        seconds.remove(0, 1);
    else if (seconds.startsWith(QLatin1String("-0.")))
        seconds.remove(1, 1);
    return QLatin1Char(' ') + seconds;
}

QString gpioIntervalText(int line)
{
    if (!isOutputRow(line))
        return {};
    const long ms = globals().triggers.GPOInterval[line];
    return ms == 0 ? QStringLiteral("Hold") : QString::number(ms);
}

void GPIOWriteConfiguration(QStringList &lines)
{
    const SettingsStore &s = settingsStore();
    const TriggerTables &t = globals().triggers;
    for (SettingKey key : kDirectionKeys)
        lines << s.text(key);
    PleaseWaitSeam &wait = seams().pleaseWait();
    for (int line = 1; line <= kGpioLines; ++line) {
        wait.setProgress(wait.progressMaximum() * line / kGpioLines);
        WaitWithEvents(10);
        lines << s.text(gpioLineKey(GpioStem::LineFunctionText, line))
              << QString::number(t.LineFunctionNo[line]) << QString::number(t.PIOLineLogic[line])
              << QString::number(t.GPODuration[line]) << QString::number(t.GPOInterval[line]);
    }
    lines << (s.flag(SettingKey::PIOActivate) ? QStringLiteral("1") : QStringLiteral("0"));
    lines << QStringLiteral("~");
}

bool GPIOReadConfiguration(const QStringList &lines, qsizetype &next)
{
    SettingsStore &s = settingsStore();
    TriggerTables &t = globals().triggers;
    const qsizetype first = next;
    int current = 0;   // the line of the block being read, from 1
    const auto line = [&]() -> QString {
        current = int(next - first) + 1;
        if (next >= lines.size())
            throw inputPastEnd();
        return lines[next++];
    };
    bool complete = false;
    try {
        for (SettingKey key : kDirectionKeys) {
            const QString direction = line();
            if (!s.setText(key, direction))
                throw typeMismatch();
        }
        // The ports take the newly read directions before any line's values arrive.
        if (gpioLines().PIOActive) {
            for (int port = 1; port <= kGpioPorts; ++port)
                SetPIOPorts(port);
        }
        for (int n = 1; n <= kGpioLines; ++n) {
            s.setText(gpioLineKey(GpioStem::LineFunctionText, n), line());
            t.LineFunctionNo[n] = toInteger(line(), NumberRule::Whole);
            t.PIOLineLogic[n] = toInteger(line(), NumberRule::Whole);
            t.GPODuration[n] = toLong(line(), NumberRule::Whole);
            t.GPOInterval[n] = toLong(line(), NumberRule::Whole);
        }
        s.translateNoFunctionTexts();
        complete = true;
    } catch (const ReadError &) {
        // The lines after this one are not this block's: where the reader stopped is told.
        AddDebugMessage(QStringLiteral("GPI/O block of the playlist not read beyond its line %1 "
                                       "(file line %2)")
                            .arg(current)
                            .arg(first + current));
    }
    // Refreshed even after a failure, so the page shows what was applied up to that point.
    GPIOPageRefresh();
    if (!complete)
        return false;
    if (gpioLines().PIOActive) {
        for (int n = 1; n <= kGpioLines; ++n) {
            const int logic = t.PIOLineLogic[n];
            // A logic other than 0 or 1 leaves the line untouched; the off level is sent at once.
            if (isOutputRow(n) && (logic == 0 || logic == 1))
                SetSinglePIOBit(n, gpioLines().GPOOff, true);
        }
    }
    // The on/off line and "~" are passed over, not applied.
    next = std::min(next + 2, lines.size());
    return true;
}
