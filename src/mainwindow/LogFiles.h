#pragma once

#include "core/Result.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The log list's files. ".llg" is our own text format: it keeps the whole grid (header row and
// number column included), its font and its column widths, and loads back into the same grid.
// ".txt" is tab text for other programs: one line per grid row, header row first.

inline constexpr int kLogColumns = 7;
// Loading refuses more rows (header row included) or longer cells than these: a file that is
// no log stays out of the grid the show is using.
inline constexpr int kLogMaxRows = 100000;
inline constexpr int kLogMaxCellLength = 4096;

// The grid as a table: rows[0] is the header row, every row has kLogColumns cells.
struct LogTable
{
    QList<QStringList> rows;
    QFont font;
    std::array<int, kLogColumns> widthsTwips{};
};

// The bytes of a ".llg" file: UTF-8, lines ended by CR LF.
QByteArray logFileBytes(const LogTable &table);
// The bytes of a tab text: UTF-8, lines ended by CR LF. A tab or line break inside a cell would
// split it: it becomes a blank.
QByteArray logTextBytes(const QList<QStringList> &rows);

// Readers. A refused file gives the error why (not reported); the caller's grid stays as it
// was. The tab text's bytes are UTF-8, or Windows-1252 when they are not valid UTF-8; a line
// may have fewer cells than the grid (the rest stay empty), never more.
Result<LogTable> readLogFile(const QString &path);
Result<QList<QStringList>> readLogText(const QString &path);

// Writes through a temporary file, so a failed write leaves an older file whole (not reported).
Result<> writeLogBytes(const QString &path, const QByteArray &bytes);
