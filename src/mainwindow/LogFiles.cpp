/*
 * Writes the log grid in two formats and reads it back. The ".llg" format has three tagged header
 * lines (font, widths, row count), then one tab-separated line per row with escaped cells, then an
 * end line. The tab text format is plain cells with tabs and line breaks turned into blanks.
 * escaped and unescaped are inverses, so logFileBytes and readLogFile round-trip a table. Both
 * readers read through LineReader, which caps the length of each line. Every refusal becomes a
 * RunError that is returned to the caller, built by notALog, endsEarly, tooLarge or the file-open
 * error.
 */
#include "mainwindow/LogFiles.h"

#include "core/FileWriting.h"
#include "core/Report.h"
#include "platform/richtext/Windows1252.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// readHead refuses any file whose first line differs from this one.
const QByteArray kFirstLine = QByteArrayLiteral("Lumora log 1");
// readLogFile requires this line right after the last row; without it the file counts as
// incomplete.
const QByteArray kEndLine = QByteArrayLiteral("end");
constexpr char kEol[] = "\r\n";

// Error numbers of the error box: the file's format, its early end, its opening.
constexpr int kBadFormat = 321;
// An end-of-file error number, used by endsEarly.
constexpr int kPastEnd = 62;
// The texts are the main window's (its translation context), yet the readers need no window:
// a log file can be read on its own.
constexpr int kFileAccess = 75;

// A line can hold every cell at its longest: four bytes a character, escapes and tabs.
constexpr qint64 kMaxLineBytes = kLogColumns * (qint64(kLogMaxCellLength) * 4 + 1) + 2;

// Backslash, tab, CR and LF become two-character escapes, so a written cell never holds a field or
// line separator. Example: a, tab, b is written as a, backslash, t, b. Doubling the backslash lets
// unescaped tell a literal backslash from an escape.
QString escaped(const QString &cell)
{
    QString out;
    out.reserve(cell.size());
    for (QChar ch : cell) {
        switch (ch.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        default: out += ch;
        }
    }
    return out;
}

// Reverses escaped. A backslash at the very end, or followed by any character other than a
// backslash, t, r or n, refuses the whole cell.
std::optional<QString> unescaped(QStringView cell)
{
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        if (cell[i] != QLatin1Char('\\')) {
            out += cell[i];
            continue;
        }
        if (++i == cell.size())
            return std::nullopt;
        switch (cell[i].unicode()) {
        case '\\': out += QLatin1Char('\\'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 'n': out += QLatin1Char('\n'); break;
        default: return std::nullopt;
        }
    }
    return out;
}

RunError notALog()
{
    return RunError{kBadFormat, QCoreApplication::translate(
                                    "MainForm", "The file is not a log file of this program.")};
}

RunError endsEarly()
{
    return RunError{kPastEnd, QCoreApplication::translate(
                                  "MainForm", "The file ends early: it is incomplete.")};
}

RunError tooLarge()
{
    return RunError{kBadFormat,
                    QCoreApplication::translate("MainForm",
                                                "The file has more than %1 rows or a cell longer "
                                                "than %2 characters.")
                        .arg(kLogMaxRows)
                        .arg(kLogMaxCellLength)};
}

// Reads a file line by line without its line ends, refusing a line longer than any log
// line can be; so a file that is no log is never read whole.
class LineReader
{
public:
    explicit LineReader(const QString &path) : m_file(path) {}

    bool open(RunError *error)
    {
        if (m_file.open(QIODevice::ReadOnly))
            return true;
        *error = RunError{kFileAccess, m_file.errorString()};
        return false;
    }
    bool atEnd() const { return m_file.atEnd(); }
    // The next line, or nothing with *error set.
    std::optional<QByteArray> next(RunError *error)
    {
        // Asking for one byte more than any log line can hold lets an overlong line show up by its
        // size alone, without reading the rest of the file.
        QByteArray line = m_file.readLine(kMaxLineBytes + 1);
        if (line.size() > kMaxLineBytes) {
            *error = tooLarge();
            return std::nullopt;
        }
        // LF and CR LF endings are both accepted, and so is a last line with no ending.
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        return line;
    }

private:
    QFile m_file;
};

// Lengths are counted in QString characters, after unescaping.
bool cellsFit(const QStringList &cells)
{
    for (const QString &cell : cells) {
        if (cell.size() > kLogMaxCellLength)
            return false;
    }
    return true;
}

// "name<TAB>value<TAB>…" with the expected name and count of values.
std::optional<QList<QByteArray>> taggedLine(const QByteArray &line, const char *name, int values)
{
    // Example: "rows", tab, "12" with name "rows" and one value gives ["12"]. A wrong name or a
    // wrong count of fields gives nothing.
    QList<QByteArray> parts = line.split('\t');
    if (parts.size() != values + 1 || parts.first() != name)
        return std::nullopt;
    parts.removeFirst();
    return parts;
}

bool readHead(LineReader &in, LogTable &table, qsizetype &rows, RunError *error)
{
    const auto first = in.next(error);
    if (!first)
        return false;
    if (*first != kFirstLine) {
        *error = notALog();
        return false;
    }
    const auto font = in.next(error);
    // Each read happens only if the one before it succeeded, so the first failure stops reading
    // and its error is the one kept.
    const auto widths = font ? in.next(error) : std::nullopt;
    const auto count = widths ? in.next(error) : std::nullopt;
    if (!count)
        return false;
    // All three tagged lines must parse before any of them is used.
    const auto f = taggedLine(*font, "font", 4);
    const auto w = taggedLine(*widths, "widths", kLogColumns);
    const auto n = taggedLine(*count, "rows", 1);
    if (!f || !w || !n) {
        *error = notALog();
        return false;
    }
    bool ok = true;
    // The family was escaped when written, and the point size must be a positive number.
    const std::optional<QString> family = unescaped(QString::fromUtf8(f->at(0)));
    const double size = f->at(1).toDouble(&ok);
    if (!family || !ok || size <= 0) {
        *error = notALog();
        return false;
    }
    table.font.setFamily(*family);
    table.font.setPointSizeF(size);
    // "1" means bold or italic; any other value means not.
    table.font.setBold(f->at(2) == "1");
    table.font.setItalic(f->at(3) == "1");
    for (int c = 0; c < kLogColumns; ++c) {
        // Each width must be a whole number of at least 0 twips.
        table.widthsTwips[c] = w->at(c).toInt(&ok);
        if (!ok || table.widthsTwips[c] < 0) {
            *error = notALog();
            return false;
        }
    }
    // The count includes the header row, as logFileBytes writes it, so it must be at least 1.
    rows = n->at(0).toLongLong(&ok);
    if (!ok || rows < 1) {
        *error = notALog();
        return false;
    }
    // Too many rows are refused before any row is read, which keeps the reserve in readLogFile
    // bounded.
    if (rows > kLogMaxRows) {
        *error = tooLarge();
        return false;
    }
    return true;
}

} // namespace

// The font line holds the escaped family, the point size, and 1 or 0 for bold and italic. The rows
// line counts every row, header included.
QByteArray logFileBytes(const LogTable &table)
{
    QByteArray out = kFirstLine + kEol;
    out += "font\t" + escaped(table.font.family()).toUtf8() + '\t'
           + QByteArray::number(table.font.pointSizeF()) + '\t' + (table.font.bold() ? "1" : "0")
           + '\t' + (table.font.italic() ? "1" : "0") + kEol;
    out += "widths";
    for (int w : table.widthsTwips)
        out += '\t' + QByteArray::number(w);
    out += kEol;
    out += "rows\t" + QByteArray::number(table.rows.size()) + kEol;
    for (const QStringList &row : table.rows) {
        QStringList cells;
        for (const QString &cell : row)
            cells << escaped(cell);
        out += cells.join(QLatin1Char('\t')).toUtf8() + kEol;
    }
    out += kEndLine + kEol;
    return out;
}

// Writes no header lines and no escapes; each cell loses its tabs and line breaks to blanks.
QByteArray logTextBytes(const QList<QStringList> &rows)
{
    QByteArray out;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (QString cell : row) {
            for (QChar &ch : cell) {
                if (ch == QLatin1Char('\t') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
                    ch = QLatin1Char(' ');
            }
            cells << cell;
        }
        out += cells.join(QLatin1Char('\t')).toUtf8() + kEol;
    }
    return out;
}

Result<LogTable> readLogFile(const QString &path)
{
    RunError error;
    LineReader in(path);
    if (!in.open(&error))
        return error;
    LogTable table;
    qsizetype rows = 0;
    if (!readHead(in, table, rows, &error))
        return error;
    table.rows.reserve(rows);
    // Reaching the end of the file before the announced count of rows means the file is
    // incomplete.
    for (qsizetype r = 0; r < rows; ++r) {
        if (in.atEnd())
            return endsEarly();
        const auto line = in.next(&error);
        if (!line)
            return error;
        const QString text = QString::fromUtf8(*line);
        // Splitting at tabs before unescaping works because escaped cells hold no raw tab. Each
        // line must have exactly kLogColumns fields.
        const QList<QStringView> parts = QStringView(text).split(QLatin1Char('\t'));
        if (parts.size() != kLogColumns)
            return notALog();
        QStringList cells;
        for (QStringView part : parts) {
            std::optional<QString> cell = unescaped(part);
            if (!cell)
                return notALog();
            cells << *cell;
        }
        if (!cellsFit(cells))
            return tooLarge();
        table.rows << cells;
    }
    // A missing end line, or one that fails to read (even as too long), reports the file as
    // incomplete. Nothing after the end line is read.
    const auto end = in.atEnd() ? std::nullopt : in.next(&error);
    if (!end || *end != kEndLine)
        return endsEarly();
    return table;
}

Result<QList<QStringList>> readLogText(const QString &path)
{
    RunError error;
    LineReader in(path);
    if (!in.open(&error))
        return error;
    // The whole text decides its code page, so the lines are read first and decoded together.
    QByteArray bytes;
    qsizetype lines = 0;
    while (!in.atEnd()) {
        // The count is checked before each read, so line kLogMaxRows + 1 refuses the file.
        if (++lines > kLogMaxRows)
            return tooLarge();
        const auto line = in.next(&error);
        if (!line)
            return error;
        // Lines are joined with LF, since LineReader already stripped their endings; the LF after
        // the last line is chopped.
        bytes += *line + '\n';
    }
    bytes.chop(1);
    QList<QStringList> rows;
    if (lines > 0) {
        const QString text = decodeUtf8OrWindows1252(bytes);
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            QStringList cells = line.split(QLatin1Char('\t'));
            // More cells than columns refuses the file; fewer cells are padded with empty ones.
            if (cells.size() > kLogColumns)
                return notALog();
            if (!cellsFit(cells))
                return tooLarge();
            while (cells.size() < kLogColumns)
                cells << QString();
            rows << cells;
        }
    }
    // Reached only for a file with no lines, because splitting any text gives at least one line.
    if (rows.isEmpty())
        return notALog();   // not even a header row
    return rows;
}

Result<> writeLogBytes(const QString &path, const QByteArray &bytes)
{
    return replaceFileContents(path, bytes);
}
