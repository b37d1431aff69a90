/*
 * Turns a playlist file's bytes into lines and typed values for the version readers, and supplies
 * the steps they share: the preset block, the sound lists, the script line, the layout block and
 * the first recall. runReader lets the reader whose version matches the file's first line run its
 * body over a PlaylistLines cursor; a ReadError thrown anywhere below is caught there, given the
 * cursor's line and reported. Every step that would change program state tests g_checkingOnly,
 * which checkOnly sets around one run of the chain, so the same readers serve as a dry run;
 * g_quietCheck additionally silences that run's messages.
 */
#include "presets/PlaylistReading.h"

#include "presets/OverviewLayoutBlock.h"

#include "presets/PlaylistReaders.h"

#include "presets/PlaylistText.h"
#include "presets/SceneMemory.h"
#include "presets/SceneRecall.h"

#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/OverviewLayoutState.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/PresetListsChanged.h"
#include "platform/richtext/HexDigit.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Set only while checkOnly runs a load; readers see it through checkingOnly().
bool g_checkingOnly = false;
// Takes effect only together with g_checkingOnly; checkOnly saves and restores it, so a nested
// check keeps the outer setting afterwards.
bool g_quietCheck = false;   // a check whose damage is told by its result alone

// The result of a number scan; callers use length to tell whether the whole line was a number.
struct Scanned
{
    double value = 0;
    qsizetype length = 0; // characters that belong to the number
    bool digits = false;  // at least one digit among them
};

// Negative for a character that is no hexadecimal digit, which isDigit relies on.
int digitValue(QChar c)
{
    return hexDigitValue(c.unicode());
}

bool isDigit(QChar c, int base)
{
    const int value = digitValue(c);
    return value >= 0 && value < base;
}

// "&H" and "&O" numbers: 16-bit and 32-bit patterns are taken as signed values, as older
// files hold them; anything wider is an overflow.
Scanned scanRadix(QStringView text)
{
    // Only reached when text[1] is 'h' or 'o' in either case, so anything but 'h' means octal.
    const int base = text[1].toLower() == QLatin1Char('h') ? 16 : 8;
    Scanned s;
    // The prefix counts into the length even with no digit after it: "&H" alone gives length 2,
    // digits false, value 0.
    s.length = 2;
    std::uint64_t value = 0;
    while (s.length < text.size() && isDigit(text[s.length], base)) {
        value = value * base + std::uint64_t(digitValue(text[s.length]));
        // Checked after every digit, so the 64-bit accumulator can never wrap before the limit is
        // hit.
        if (value > 0xFFFFFFFFu)
            throw overflow();
        ++s.length;
        s.digits = true;
    }
    // Example: "&HFFFF" is 65535, within 16 bits, so it becomes -1; "&H10000" stays 65536;
    // "&HFFFFFFFF" becomes -1 as a 32-bit pattern.
    if (value <= 0xFFFF)
        s.value = double(std::int16_t(std::uint16_t(value)));
    else
        s.value = double(std::int32_t(std::uint32_t(value)));
    return s;
}

// The longest leading run that forms a number: sign, digits with one decimal point (also ","
// when decimalComma), an exponent with E or D.
Scanned scanNumber(QStringView text, bool decimalComma)
{
    if (text.size() >= 2 && text[0] == QLatin1Char('&') &&
        (text[1].toLower() == QLatin1Char('h') || text[1].toLower() == QLatin1Char('o')))
        return scanRadix(text);
    // An ASCII copy of the accepted characters for strtod, with a decimal comma written as '.'.
    std::string ascii;
    qsizetype i = 0;
    bool digits = false;
    auto takeDigits = [&] {
        while (i < text.size() && isDigit(text[i], 10)) {
            ascii += char(text[i].unicode());
            ++i;
            digits = true;
        }
    };
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ascii += char(text[i++].unicode());
    takeDigits();
    if (i < text.size() &&
        (text[i] == QLatin1Char('.') || (decimalComma && text[i] == QLatin1Char(',')))) {
        ascii += '.';
        ++i;
        takeDigits();
    }
    Scanned s;
    s.digits = digits;
    // Without a digit the length is 0 even when a sign or point was taken, e.g. "-." or "+".
    s.length = digits ? i : 0;
    if (!digits)
        return s;
    const QChar e = i < text.size() ? text[i].toLower() : QChar();
    // The exponent counts only when digits follow: "1e" gives length 1 and value 1; "2D3" becomes
    // "2e3", 2000.
    if (e == QLatin1Char('e') || e == QLatin1Char('d')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            exponent += char(text[j++].unicode());
        const qsizetype first = j;
        while (j < text.size() && isDigit(text[j], 10))
            exponent += char(text[j++].unicode());
        if (j > first) {
            ascii += exponent;
            s.length = j;
        }
    }
    // strtod gives infinity for a value like "1e999"; that is reported as Overflow rather than
    // stored.
    s.value = std::strtod(ascii.c_str(), nullptr);
    if (!std::isfinite(s.value))
        throw overflow();
    return s;
}

double lineValue(QStringView line, NumberRule rule)
{
    // Leading: spaces, tabs and newlines are removed anywhere in the line, then the leading number
    // is taken and the rest ignored; "1 2abc" reads as 12, and a line with no digits reads as 0.
    if (rule == NumberRule::Leading) {
        const auto blank = [](QChar c) {
            return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
        };
        // A line without blanks is scanned in place, without a copy.
        if (std::none_of(line.begin(), line.end(), blank))
            return scanNumber(line, false).value;
        QString packed = line.toString();
        packed.removeIf(blank);
        return scanNumber(packed, false).value;
    }
    // Whole: the trimmed line must be all number; the check needs at least one digit and a scan
    // length equal to the trimmed size.
    const QStringView text = line.trimmed();
    const Scanned s = scanNumber(text, true);
    if (!s.digits || s.length != text.size())
        throw typeMismatch();
    return s.value;
}

template <typename T>
T whole(QStringView line, NumberRule rule, double lowest, double highest)
{
    // Rounded first, then range-checked: toByte("255.6") rounds to 256 and throws Overflow; "2.5"
    // gives 2, "3.5" gives 4.
    const double rounded = std::nearbyint(lineValue(line, rule)); // halves to even
    if (rounded < lowest || rounded > highest)
        throw overflow();
    return T(rounded);
}

// One slot of the memory is left out of the capacity. Tested after a preset was read into slot
// count-1, so the highest slot ever written is the limit itself, still inside the memory.
bool lastPresetsOverflow(int count)
{
    const int capacity = int(sceneMemory().SceneMemory.size()) - 1;
    return count > std::min(kMaxScenes, capacity);
}

void presetMemoryExceeded()
{
    // Shown for every load and for a check that reports.
    if (!(g_checkingOnly && g_quietCheck)) {
        ui::message(
            QCoreApplication::translate("PlaylistReading", "This Playlist exceeds the") +
                QStringLiteral("\r\n") +
                QCoreApplication::translate("PlaylistReading", "available Preset memory space!"),
            QStringLiteral("Lumora"), ui::Icon::Exclamation);
    }
    // A check stops here; a load empties the memory and the list, so no partial show remains.
    if (g_checkingOnly)
        return;
    Clear_Scene_Memory();
    // One list serves the main window and the script reader: both are emptied here.
    clearPresetList();
    QCoreApplication::processEvents();
}

// The channel a "Channel" line names, or nothing when it names none of the 32.
std::optional<int> channelOfLine(const QString &line, const SoundListRules &rules)
{
    // The last channelDigits characters, trimmed: "Channel 7" with 2 digits gives "7"; a value
    // outside the 32 channels or one that does not convert gives nothing.
    const QString digits = line.right(rules.channelDigits).trimmed();
    try {
        const std::int16_t c = toInteger(digits, rules.rule);
        if (c >= 0 && c < kChannelCount)
            return c;
    } catch (const ReadError &) {
    }
    return std::nullopt;
}

// Enough of a file's start for its version line: a longer first line names no version.
constexpr qint64 kVersionLineBytes = 64;
constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");

// The version (2 to 17) the first line of a file's start names exactly, 0 for none (an empty
// file names none). The line is compared as bytes: whether its text is read as Windows-1252 or
// as UTF-8 (behind the mark), only these bytes give the letters and digits of the line.
int versionNamed(const QByteArray &start)
{
    // Only the first line counts. Without a line end in the peeked bytes, a start of the full peek
    // size names none, while a shorter file without a line end may still be a bare version line.
    QByteArrayView line(start);
    const qsizetype end = line.indexOf('\n');
    if (end >= 0)
        line = line.first(end);
    else if (line.size() >= kVersionLineBytes)
        return 0;
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith(kUtf8Mark))
        line = line.sliced(kUtf8Mark.size());
    // "Fileformat " and the version as written, without sign, blanks or leading zero.
    const QByteArrayView prefix("Fileformat ");
    if (!line.startsWith(prefix))
        return 0;
    const QByteArrayView digits = line.sliced(prefix.size());
    if (digits.isEmpty() || digits.size() > 2 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    // Example: "Fileformat 17" gives 17; "Fileformat 07", "Fileformat 1" and "Fileformat 18" give
    // 0.
    const int version = digits.size() == 1 ? digits[0] - '0' : (digits[0] - '0') * 10 + digits[1] - '0';
    return version >= 2 && version <= 17 ? version : 0;
}

// The next line of text from at on, at moved behind its end.
QStringView takeLine(const QString &text, qsizetype &at)
{
    qsizetype end = text.indexOf(QLatin1Char('\n'), at);
    // A final line end closes the last line; it opens no empty one.
    const qsizetype next = end < 0 ? text.size() : end + 1;
    if (end < 0)
        end = text.size();
    if (end > at && text[end - 1] == QLatin1Char('\r'))
        --end;
    // A view into text, valid only while that string lives; PlaylistLines keeps its own m_text for
    // this.
    const QStringView line = QStringView(text).mid(at, end - at);
    at = next;
    return line;
}

// The box for a sound of the list that is not there, its texts translated once for a list.
class MissingSoundReport
{
public:
    explicit MissingSoundReport(bool pathInMessage)
        : m_pathInMessage(pathInMessage)
    {}

    // The texts are translated on the first missing sound of a list, then reused for the rest of
    // it.
    void operator()(const QString &path)
    {
        if (m_title.isEmpty()) {
            m_title = QCoreApplication::translate("PlaylistReading", "Error while loading soundfile");
            m_before = m_pathInMessage
                           ? QCoreApplication::translate("PlaylistReading", "The specified file: ")
                           : QCoreApplication::translate("PlaylistReading",
                                                         "The specified file does not exist!");
            if (m_pathInMessage)
                m_after = QCoreApplication::translate("PlaylistReading", "does not exist!");
        }
        if (!m_pathInMessage) {
            ui::message(m_before, m_title, ui::Icon::Critical);
            return;
        }
        const QLatin1String crlf("\r\n");
        QString text;
        text.reserve(m_before.size() + path.size() + m_after.size() + 2 * crlf.size());
        text.append(m_before).append(crlf).append(path).append(crlf).append(m_after);
        ui::message(text, m_title, ui::Icon::Critical);
    }

private:
    bool m_pathInMessage;
    QString m_title;
    QString m_before;
    QString m_after;
};

} // namespace

// Each error carries the number and description that reportReadError hands to ShowErrorMessage;
// the line is added where runReader catches it.
ReadError inputPastEnd()
{
    return {62, QStringLiteral("Input past end of file")};
}

ReadError typeMismatch()
{
    return {13, QStringLiteral("Type mismatch")};
}

ReadError overflow()
{
    return {6, QStringLiteral("Overflow")};
}

// Decoded by playlistFileText; the other constructor takes text already decoded, as runReader
// passes from PlaylistSource.
PlaylistLines::PlaylistLines(const QByteArray &bytes)
    : m_text(playlistFileText(bytes))
{
}

PlaylistLines::PlaylistLines(const QString &text)
    : m_text(text)
{
}

// Lines already taken plus the lines still ahead, walked without moving the cursor; runReader
// clamps an error's line with it.
qsizetype PlaylistLines::count() const
{
    qsizetype count = m_next;
    for (qsizetype at = m_at; at < m_text.size(); ++count)
        takeLine(m_text, at);
    return count;
}

// m_next counts the lines taken, which becomes the line an error names; past the end it throws
// before counting.
QStringView PlaylistLines::nextView()
{
    if (atEnd())
        throw inputPastEnd();
    ++m_next;
    return takeLine(m_text, m_at);
}

void PlaylistLines::skip(int count)
{
    for (int i = 0; i < count; ++i)
        nextView();
}

// Every line from the start of the text, whatever the cursor's position.
QStringList PlaylistLines::lines() const
{
    QStringList all;
    for (qsizetype at = 0; at < m_text.size();)
        all.append(takeLine(m_text, at).toString());
    return all;
}

// Collects up to most lines ahead without moving the cursor, lets read set how many it used, then
// skips that many. taken is clamped to what was offered, so a reader claiming more cannot move
// past the block; read's answer is passed back unchanged.
bool PlaylistLines::readBlock(qsizetype most,
                              const std::function<bool(const QStringList &, qsizetype &)> &read)
{
    QStringList rest;
    for (qsizetype at = m_at; at < m_text.size() && rest.size() < most;)
        rest.append(takeLine(m_text, at).toString());
    qsizetype taken = 0;
    const bool result = read(rest, taken);
    skip(int(std::clamp<qsizetype>(taken, 0, rest.size())));
    return result;
}

std::uint8_t toByte(QStringView line, NumberRule rule)
{
    return whole<std::uint8_t>(line, rule, 0, 255);
}

std::int16_t toInteger(QStringView line, NumberRule rule)
{
    return whole<std::int16_t>(line, rule, -32768, 32767);
}

std::int32_t toLong(QStringView line, NumberRule rule)
{
    return whole<std::int32_t>(line, rule, -2147483648.0, 2147483647.0);
}

// Always the Whole rule, whatever the caller's version; a magnitude above FLT_MAX throws Overflow,
// smaller values are narrowed to float.
float toSingle(QStringView line)
{
    const double value = lineValue(line, NumberRule::Whole);
    if (std::fabs(value) > double(FLT_MAX))
        throw overflow();
    return float(value);
}

// "true" and "false" in any case, else any number: "-1" is true, "0" false, "yes" throws Type
// mismatch.
bool toTruth(QStringView line)
{
    const QStringView text = line.trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return lineValue(text, NumberRule::Whole) != 0;
}

void announceLoading(const QString &path, int version)
{
    const QString dots = version == 3 ? QStringLiteral("..") : QStringLiteral("...");
    AddDebugMessage(
        QStringLiteral("Loading playlist %1 {Format %2}%3\r\n").arg(path).arg(version).arg(dots));
}

bool checkingOnly()
{
    return g_checkingOnly;
}

// Each line up to "~" is a preset name and readGroup fills its record; running out of lines also
// ends the block without an error. A load fills slots from 0 in file order and adds each trimmed
// name to the list, selecting the newest.
bool readPresetBlock(PlaylistLines &in, const std::function<void(SceneRecord &)> &readGroup)
{
    SceneMemoryState &m = sceneMemory();
    PresetList &list = m.lbx_SceneMemory;
    // A check reads every preset into one record of its own.
    std::unique_ptr<SceneRecord> scratch;
    if (g_checkingOnly)
        scratch = std::make_unique<SceneRecord>(emptySceneRecord());
    int count = 0;
    while (!in.atEnd()) {
        const QString name = in.next();
        if (name == QLatin1String("~"))
            break;
        SceneRecord &record = scratch ? *scratch : m.SceneMemory[count];
        record.SceneName = name;
        if (!scratch) {
            list.items.append(record.SceneName.trimmed());
            list.ListIndex = list.ListCount() - 1;
        }
        readGroup(record);
        if (lastPresetsOverflow(++count)) {
            presetMemoryExceeded();
            return false;
        }
    }
    // One notification for the whole block, not one per preset.
    if (!scratch)
        presetListsChanged();
    return true;
}

// Lines before the first "Channel" line belong to channel 0; a "~" or the file's end closes the
// lists.
void readSoundLists(PlaylistLines &in, const SoundListRules &rules)
{
    ChannelModel &model = channelModel();
    std::optional<int> channel = 0;
    bool changed[kChannelCount] = {};
    MissingSoundReport reportMissing(rules.pathInMessage);
    const QLatin1String channelWord("Channel");
    while (!in.atEnd()) {
        const QStringView view = in.nextView();
        if (view == QLatin1String("~"))
            break;
        // A check only consumes lines up to "~" and looks for no sound.
        if (g_checkingOnly)
            continue;
        const QString line = view.toString();
        if (line.startsWith(channelWord)) {
            channel = channelOfLine(line, rules);
            if (!channel) {
                AddDebugMessage(QStringLiteral("Sound list line \"%1\" names no channel: its "
                                               "sounds are skipped")
                                    .arg(line));
            }
            continue;
        }
        // After a "Channel" line that named no channel, its sounds are passed over until the next
        // valid one.
        if (!channel)
            continue;
        // A missing sound is still added, flagged, so the list keeps every entry of the file.
        const bool missing = !FileExists(line);
        model.lstSoundlist[*channel].rows.append(SoundRow{line, SoundNameFromPath(line), missing});
        changed[*channel] = true;
        // Each missing file gets its own box only when DisplayLoadFailed is 1.
        if (missing && globals().DisplayLoadFailed == 1)
            reportMissing(line);
    }
    // Each changed channel is announced once, after the whole list is read.
    for (int c = 0; c < kChannelCount; ++c) {
        if (changed[c])
            seams().mainWindow().soundListChanged(c);
    }
}

// "-" leaves the script text as it is; any other line is split into folder and name.
void readScriptTextLine(PlaylistLines &in)
{
    const QString line = in.next();
    if (line == QLatin1String("-") || g_checkingOnly)
        return;
    ProgramState &g = globals();
    g.TextFilePath = FolderFromPath(line);
    g.TextFileName = SoundNameFromPath(line);
}

// Nothing is emitted while TextFileName is empty.
void linkScriptText()
{
    const ProgramState &g = globals();
    if (g.TextFileName.isEmpty() || g_checkingOnly)
        return;
    // The script reader loads the text or says it is missing; the LR-1 follows a found one.
    emit showEvents().scriptChanged();
}

// With the list empty, the older readers recall nothing, while the current ones add a preset first
// and recall it.
void selectAndRecallFirstPreset(bool addWhenEmpty)
{
    if (g_checkingOnly)
        return;
    PresetList &list = sceneMemory().lbx_SceneMemory;
    if (list.ListCount() == 0) {
        if (!addWhenEmpty)
            return;
        Add_Scene();
    } else {
        list.ListIndex = 0;
        presetListsChanged();
    }
    SceneMemoryState &memory = sceneMemory();
    // Set from IgnoreAutostart only for the span of Recall_Scene, then cleared.
    memory.SceneNavigating = settingsStore().flag(SettingKey::IgnoreAutostart);
    Recall_Scene();
    memory.SceneNavigating = false;
}

void selectDevicesByName()
{
    if (g_checkingOnly)
        return;
    settingsStore().setFlag(SettingKey::AudioDeviceSelection, false);
}

// Error 52 gets its own box without a line; any other names the version and, when known, the line.
void reportReadError(int version, const ReadError &error)
{
    if (g_checkingOnly && g_quietCheck)
        return;
    if (error.number == 52) {
        ui::message(QCoreApplication::translate("PlaylistReading", "File or drive not found!"),
                    QCoreApplication::translate("PlaylistReading", "Error 52 while loading file"),
                    ui::Icon::Critical);
        return;
    }
    QString procedure = QStringLiteral("Load_Playlist_From_Disk / Format %1").arg(version);
    if (error.line > 0)
        procedure += QCoreApplication::translate("PlaylistReading", ", line %1").arg(error.line);
    ShowErrorMessage(procedure, RunError{error.number, error.description});
}

// peek reads the start without consuming it; only that many bytes are ever read.
int playlistFileVersion(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return versionNamed(file.peek(kVersionLineBytes));
}

// version is computed from this->bytes, which is already filled because path and bytes are
// declared before version; text is decoded only for a versioned file.
PlaylistSource::PlaylistSource(QString path, QByteArray bytes)
    : path(std::move(path)), bytes(std::move(bytes)), version(versionNamed(this->bytes))
{
    if (version > 0)
        text = playlistFileText(this->bytes);
}

// A file that names no version keeps only its start, so another kind of file is not read whole. An
// open failure is reported as error 52 under version 17, silent in a quiet check.
std::optional<PlaylistSource> readPlaylistSource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reportReadError(17, ReadError{52, QStringLiteral("Bad file name or number")});
        return std::nullopt;
    }
    const QByteArray start = file.peek(kVersionLineBytes);
    return PlaylistSource(path, versionNamed(start) > 0 ? file.readAll() : start);
}

// A function-local static: 0 until a load sets it, 1 when the chain ran out of versions.
int &LoadedFileFormat()
{
    static int format = 0;
    return format;
}

bool runReader(const PlaylistSource &file, int version, ChainReader older,
               const std::function<bool(PlaylistLines &)> &body)
{
    // On a mismatch the busy cursor is turned off before the file is handed down; the last reader,
    // with no older one, marks LoadedFileFormat 1 and fails.
    if (file.version != version) {
        if (!g_checkingOnly)
            seams().mainWindow().setBusyCursor(false);
        if (older)
            return older(file);
        if (!g_checkingOnly)
            LoadedFileFormat() = 1;
        return false;
    }
    PlaylistLines in(file.text);
    // The version line itself, already compared by versionNamed.
    in.skip(1);
    bool complete = false;
    try {
        if (!g_checkingOnly)
            announceLoading(file.path, version);
        complete = body(in);
    } catch (ReadError &error) {
        // A line that did not convert was the last one taken; past the end this names the
        // file's last line.
        error.line = int(std::min(in.position(), in.count()));
        if (!g_checkingOnly) {
            // What was read stays for the operator to see; nothing of it is recalled.
            presetListsChanged();
        }
        reportReadError(version, error);
        return false;
    }
    // A body returning false, after too many presets, leaves LoadedFileFormat as it was.
    if (complete && !g_checkingOnly)
        LoadedFileFormat() = version;
    return complete;
}

namespace {

// Runs load as a check, with its messages off when report is false; g_quietCheck is put back
// afterwards.
bool checkOnly(bool report, const std::function<bool()> &load)
{
    FlagGuard checking(g_checkingOnly);
    const bool wasQuiet = g_quietCheck;
    g_quietCheck = !report;
    const bool intact = load();
    g_quietCheck = wasQuiet;
    return intact;
}

} // namespace

bool checkPlaylistFile(const QString &Path, bool report)
{
    return checkedPlaylistFile(Path, report).has_value();
}

std::optional<PlaylistSource> checkedPlaylistFile(const QString &Path, bool report)
{
    std::optional<PlaylistSource> file;
    // The source read inside the check is kept and dropped when the check fails, so a caller only
    // ever gets bytes of a file that passed.
    const bool intact = checkOnly(report, [&] {
        file = readPlaylistSource(Path);
        return file && Load_Playlist_From_Disk_Format17(*file);
    });
    if (!intact)
        file.reset();
    return file;
}

bool checkPlaylistFile(const PlaylistSource &File, bool report)
{
    return checkOnly(report, [&File] { return Load_Playlist_From_Disk_Format17(File); });
}

// The layout and its column count are always stored, and the event is emitted even for an
// incomplete block; the raw lines are kept only for a complete block of kOverviewColumns columns.
bool readPlaylistLayoutBlock(const QStringList &lines, qsizetype &next, int columns)
{
    OverviewLayoutState &s = overviewLayoutState();
    const qsizetype first = next;
    s.PlaylistLayout = readOverviewLayoutBlock(lines, next, columns);
    s.PlaylistLayoutColumns = columns;
    if (columns == kOverviewColumns && s.PlaylistLayout.complete)
        s.KeptOverviewLayout = lines.mid(first, next - first);
    emit showEvents().overviewLayoutRead();
    return s.PlaylistLayout.complete;
}

void checkLayoutBlock(PlaylistLines &in, int columns, bool strict)
{
    // Lenient: skips up to the block's length, stopping quietly at the file's end.
    if (!strict) {
        for (int i = 0; i < overviewLayoutBlockLines(columns) && !in.atEnd(); ++i)
            in.skip(1);
        return;
    }
    // The layout reader's own conversions, so a file the check passes loads whole.
    const bool complete = in.readBlock(overviewLayoutBlockLines(columns),
                                       [columns](const QStringList &lines, qsizetype &next) {
        return readOverviewLayoutBlock(lines, next, columns).complete;
    });
    if (!complete)
        throw in.atEnd() ? inputPastEnd() : typeMismatch();
}
