/*
 * Small helpers that the rest of the program calls for display texts and checks: path splitting,
 * time and time-code texts, channel pan and volume texts, the time displays for a channel's state,
 * waits, file and folder tests, and finding and opening the manual. Every function works only on
 * its arguments, except LaunchPDFManual, which reads the program's language setting. Paths accept
 * both "/" and "\" as separators, so names written on Windows still split correctly.
 */
#include "core/Helpers.h"

#include "core/ConfigPaths.h"
#include "core/ProgramState.h"
#include "core/ShowEvents.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTimer>
#include <QUrl>
#include <QVarLengthArray>

#include <sys/stat.h>
#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

qsizetype lastSeparator(const QString &path)
{
    // Each lastIndexOf gives -1 when the separator is absent, so the result is -1 only when the
    // path has neither.
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

QString twoDigits(std::int64_t v)
{
    // Pads only to two digits: 5 gives "05", while 123 stays "123".
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString ConvertPanToString(long pan)
{
    if (pan == 0)
        return QStringLiteral("C");
    // std::labs drops the sign, because the letter already carries the side: -37 gives "L37".
    return (pan < 0 ? QStringLiteral("L") : QStringLiteral("R")) + QString::number(std::labs(pan));
}

QString ConvertVolToString(long volume)
{
    if (volume == 0)
        return QStringLiteral("-99dB");
    if (volume == 100)
        return QStringLiteral("0dB");
    // For example, 94 gives "-6dB" and 1 gives "-99dB", the same as 0.
    return QStringLiteral("-") + QString::number(100 - volume) + QStringLiteral("dB");
}

QString AddBackslash(const QString &path)
{
    // An empty path stays empty rather than becoming "/", the root.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

QString FileNameFromPath(const QString &path)
{
    // With no separator, -1 + 1 starts at 0, so the whole path is the name.
    return path.mid(lastSeparator(path) + 1);
}

QString FolderFromPath(const QString &path)
{
    const qsizetype at = lastSeparator(path);
    // The separator is kept: "C:\x\a.wav" gives "C:\x\".
    return at < 0 ? QString() : path.left(at + 1);
}

QString SoundNameFromPath(const QString &path)
{
    static const char *const kExtensions[] = {".wav", ".aif", ".mp1", ".mp2",
                                              ".mp3", ".ogg", ".wma"};
    QString name = FileNameFromPath(path);
    for (const char *ext : kExtensions) {
        // Case-sensitive on purpose: an upper-case extension stays part of the name.
        if (name.endsWith(QLatin1String(ext), Qt::CaseSensitive)) {
            // Every listed extension is four units long, so chopping 4 removes exactly the matched
            // one.
            name.chop(4);
            break;
        }
    }
    return name;
}

bool FileExists(const QString &path)
{
    // One stat, and no file-info object nor name on the heap: a show's load asks this of every
    // sound it lists. File names are UTF-8 here (as QFile::encodeName gives them). A name with
    // a NUL in it names no file (the system would read only its start).
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    QStringEncoder utf8(QStringEncoder::Utf8);
    // requiredSpace gives the worst-case UTF-8 size; the extra byte holds the terminating NUL
    // written next.
    QVarLengthArray<char, 1024> name(utf8.requiredSpace(path.size()) + 1);
    *utf8.appendToBuffer(name.data(), path) = '\0';
    struct stat info;
    // A folder or device at the path exists but counts as no file.
    return ::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirExists(const QString &path)
{
    // QFileInfo::exists is also true for a file, so this does not prove a folder.
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool FolderExists(const QString &path)
{
    return DirExists(path);
}

QString SecondsToTimeString(std::int64_t seconds)
{
    if (seconds < 0)
        return QStringLiteral("00:00:00");
    // Hours are not wrapped: 360000 seconds gives "100:00:00".
    return twoDigits(seconds / 3600) + QLatin1Char(':') + twoDigits(seconds % 3600 / 60)
           + QLatin1Char(':') + twoDigits(seconds % 60);
}

QString PositionToTimeString(std::int64_t position, std::int64_t unitsPerSecond)
{
    if (unitsPerSecond <= 0 || position < 0)
        return QStringLiteral("00:00:00");
    // The whole hours and minutes are subtracted in units, not in seconds. For example, 7,350,000
    // at 1000 units per second gives 2 hours, then 150,000 units left gives 2 minutes, then 30
    // seconds: "02:02:30".
    const std::int64_t hours = position / unitsPerSecond / 3600;
    std::int64_t rest = position - hours * 3600 * unitsPerSecond;
    const std::int64_t minutes = rest / unitsPerSecond / 60;
    rest -= minutes * 60 * unitsPerSecond;
    const std::int64_t secs = rest / unitsPerSecond;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':')
           + twoDigits(secs);
}

TimeCodeParts splitTimeCode(long frames, int rate)
{
    // Floored divisions, so a count below 0 never shows a minus inside a part.
    const long r = rate > 0 ? rate : 25;
    const auto down = [](long a, long b) { return long(std::floor(double(a) / double(b))); };
    TimeCodeParts t;
    // At rate 25, 90026 frames give 1 hour, then 26 frames give 0 minutes, 1 second and 1 frame:
    // "01:00:01:01". At -1 frames the flooring gives hours -1 with 59:59:24, so only the hours
    // part is negative.
    t.hours = down(frames, 3600 * r);
    t.minutes = down(frames - 3600 * r * t.hours, 60 * r);
    t.seconds = down(frames - 3600 * r * t.hours - 60 * r * t.minutes, r);
    t.frames = frames - 3600 * r * t.hours - 60 * r * t.minutes - r * t.seconds;
    return t;
}

QString timeCodeText(long frames, int rate)
{
    const TimeCodeParts t = splitTimeCode(frames, rate);
    return twoDigits(t.hours) + QLatin1Char(':') + twoDigits(t.minutes) + QLatin1Char(':')
           + twoDigits(t.seconds) + QLatin1Char(':') + twoDigits(t.frames);
}

void WaitWithEvents(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    // A monotonic clock: a wait across midnight still ends after the time asked for.
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    // A precise timer, so the loop returns as close to the asked time as the system allows.
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    // If the loop returns before the clock shows the full time, events keep running, each call
    // waiting at most the time still left.
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(milliseconds - clock.elapsed()));
}

void WaitBusy(int milliseconds)
{
    // The thread sleeps, so no event, timer or repaint runs meanwhile.
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

long GetOSVersion()
{
    utsname name{};
    if (uname(&name) != 0)
        return 0;
    // Only the part before the first dot is read: a release "6.8.0-generic" gives 6. Text that is
    // not a number gives 0 from toLong.
    return QString::fromLocal8Bit(name.release).section(QLatin1Char('.'), 0, 0).toLong();
}

bool GetBit(std::uint8_t value, int bitNumber)
{
    if (bitNumber < 1 || bitNumber > 8)
        return false;
    // Bit 1 is the lowest: value 4 with bitNumber 3 gives true.
    return (value >> (bitNumber - 1)) & 1;
}

int playPercent(int lengthSeconds, int positionSeconds)
{
    if (lengthSeconds <= 0 || positionSeconds <= 0)
        return 0;
    const float share = float(lengthSeconds) / float(positionSeconds);
    // For example, length 200 and position 50 give a share of 4 and so 25. A position past the
    // length gives over 100, which clamps to 100.
    return std::clamp(int(std::nearbyint(100.0f / share)), 0, 100);
}

ChannelTimes channelTimes(int positionSeconds, int lengthSeconds)
{
    // Position 250 with length 200 is treated as 200: elapsed "00:03:20", remaining "00:00:00",
    // percent 100.
    const int p = std::min(positionSeconds, lengthSeconds);
    ChannelTimes t;
    t.elapsed = SecondsToTimeString(p);
    t.remaining = SecondsToTimeString(std::max(0, lengthSeconds - p));
    // Otherwise percent keeps its -1, the slider's lowest value.
    if (p > 0 && lengthSeconds > 0)
        t.percent = playPercent(lengthSeconds, p);
    return t;
}

PositionTexts positionTexts(const ChannelPosition &at, bool countDown)
{
    using P = ChannelPosition;
    const auto frameTime = [&at](qint64 frames) { return PositionToTimeString(frames, at.rate); };
    const ChannelTimes t = channelTimes(at.seconds, at.length);
    const QString seconds = SecondsToTimeString(at.seconds);
    const QString left = SecondsToTimeString(std::max(0, at.length - at.seconds));
    switch (at.cause) {
    case P::Playing:
        // Without the count-down, the duration text is null, so the length already shown stays.
        return {t.elapsed, countDown ? t.remaining : QString()};
    case P::Rolled:
        // A rolled channel always shows the time left, whatever the count-down setting.
        return {t.elapsed, t.remaining};
    case P::Stopped:
        // At its very start the length shows whole, with the count-down as without.
        return {frameTime(at.offset), at.offset > 0 && countDown
                                          ? frameTime(at.lengthFrames - at.offset)
                                          : SecondsToTimeString(at.length)};
    case P::OffsetShown:
        return {frameTime(at.offset),
                countDown ? frameTime(at.lengthFrames - at.offset) : QString()};
    case P::Located:
        // A locate to the very start leaves the time left as it was.
        return {seconds, countDown && at.seconds >= 1 ? left : QString()};
    case P::Dragged:
    case P::Wound:
    case P::Cued:
        return {seconds, countDown ? left : QString()};
    case P::LengthShown:
        // A null position leaves the position display untouched while only the length is shown.
        return {QString(), SecondsToTimeString(at.length)};
    case P::Emptied:
        // Both texts are set explicitly, so an emptied channel clears its displays rather than
        // leaving them.
        return {QStringLiteral("00:00:00"), QStringLiteral("00:00:00")};
    }
    // Reached only by a cause value outside the listed ones; both texts are null, so nothing
    // changes.
    return {};
}

long long leadingNumber(const QString &text)
{
    // Leading blanks and a sign are allowed, and a fraction needs a dot; "1e5" reads as 1.
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?\\d+(?:\\.\\d*)?)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    // The C locale, so a dot is the decimal mark whatever the desktop language is.
    const double value = QLocale::c().toDouble(m.captured(1));
    // A run of digits longer than any position or level is no number a setting can hold.
    return std::isfinite(value) && std::fabs(value) < 1e15 ? std::llround(value) : 0;
}

bool IsOdd(std::int64_t number)
{
    return number % 2 == 1;
}

QString BrowseForFolder(QWidget *owner)
{
    const QString title = QCoreApplication::translate("Helpers", "Please select a folder:");
    // A cancelled dialog gives no value and so an empty text.
    return ui::service().folder(title, QString(), owner).value_or(QString());
}

Result<> ShellOpenDocument(const QString &path)
{
    if (!FileExists(path))
        return RunError{53, QStringLiteral("File not found: ") + path};
    // The path was checked first, so failure here means no program took the file; that is error
    // 75, whereas a missing file is 53.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return RunError{75, QStringLiteral("No program opened ") + path};
    return {};
}

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString manualPath(const QString &language)
{
    const QString name = language == QLatin1String("deutsch")
                             ? QStringLiteral("Lumora Handbuch.PDF")
                             : QStringLiteral("Lumora Manual.PDF");
    // This is the answer unless the installed copy exists and this one does not.
    const QString beside = AddBackslash(ProgramFolder()) + name;
#ifdef LUMORA_INSTALLED_MANUALS
    // An installed program keeps its manuals in the documentation folder, not beside itself.
    if (!FileExists(beside)) {
        // cleanPath folds any "." or ".." in the installed folder, which is relative to the
        // program folder.
        const QString installed = QDir::cleanPath(
            AddBackslash(ProgramFolder()) + QStringLiteral(LUMORA_INSTALLED_MANUALS "/") + name);
        if (FileExists(installed))
            return installed;
    }
#endif
    return beside;
}

QString dialogFolder(const QStringList &candidates)
{
    const QString program = QDir(ProgramFolder()).absolutePath();
    for (const QString &folder : candidates) {
        if (folder.isEmpty() || !FolderExists(folder))
            continue;
        const QDir dir(folder);
        // Both sides are made absolute, so a relative candidate naming the program folder is still
        // skipped.
        if (dir.absolutePath() != program && !dir.isRoot())
            return folder;
    }
    return QDir::homePath();
}

void LaunchPDFManual()
{
    // A successful result ends here; either failure of ShellOpenDocument falls through to the same
    // message.
    if (ShellOpenDocument(manualPath(globals().Language)))
        return;
    const QString crlf = QStringLiteral("\r\n");
    const auto text = [](const char *english) {
        return QCoreApplication::translate("Helpers", english);
    };
    // The empty entry becomes a blank line between the heading and the reasons once joined.
    const QStringList lines{
        text(QT_TRANSLATE_NOOP("Helpers", "It was not possible to launch the PDF manual!")), {},
        text(QT_TRANSLATE_NOOP("Helpers", "The following reasons are possible:")),
        text(QT_TRANSLATE_NOOP("Helpers",
                               "1. The PDF manual was not installed during the Lumora setup !?")),
        text(QT_TRANSLATE_NOOP("Helpers",
                               "2. The Acrobat Reader Program is not installed on this PC !?")),
        text(QT_TRANSLATE_NOOP("Helpers",
                               "(Both files can be found on the Lumora Installation CD)"))};
    ui::message(lines.join(crlf), text(QT_TRANSLATE_NOOP("Helpers", "Lumora Help")),
                ui::Icon::Exclamation);
}

QString panelTextName(const QString &textFileName)
{
    // A name too short to have an extension is shown whole.
    QString name =
        textFileName.size() >= 4 ? textFileName.left(textFileName.size() - 4) : textFileName;
    // Exactly 12 characters stay whole; longer ones keep 11 plus "~", so "VeryLongScriptName.txt"
    // gives "VeryLongScr~".
    if (name.size() > 12)
        name = name.left(11) + QLatin1Char('~');
    return name;
}
