#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The LR-1 text reader (screen 5): the script reader's text as panel lines of at most 30
// characters, 40 lines a page, cue lines ("F1:" to "F8:", "CMD") in a text mode of their own.
// The lines are panel bytes. None of these tests the online flag or the screen; a page drawing
// makes screen 5 current. UI thread only.
namespace lr1 {

constexpr int kTextLineWidth = 30;
constexpr int kTextPageLines = 40;

// The script text cut into panel lines, the end line last; an empty text gives an empty line
// and the end line.
QList<QByteArray> splitPanelText(const QString &text);

// Splits the script reader's text into EA9710TextLines and keeps its length.
bool EA9710TextReaderLoad();
// The reader takes the script's panel name (core/Helpers.h panelTextName) and splits the text.
void EA9710TextReaderLink(const QString &textName);
// No linked text any more: no name, no lines.
void EA9710TextReaderClear();
// "Loading Text", then the text split anew and shown from its first line; nothing for an
// empty text.
void EA9710TextReaderOpen();
// The reader where it was left when the text is the one split last, else opened anew.
void EA9710TextReaderReopen();
// A line at x; a cue line is padded to 30 characters in place and written in mode 5.
void EA9710TextReaderDrawLine(QByteArray &line, long x);
// The page from firstLine, or from 0 when that lies beyond the last line.
void EA9710TextReaderDrawPage(long firstLine);
void EA9710TextReaderScrollDown();
void EA9710TextReaderScrollUp();
// The index of the last line, -1 before any split.
long lastTextLine();

} // namespace lr1
