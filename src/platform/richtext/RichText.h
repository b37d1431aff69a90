#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Rich Text Format for the script reader: the part of it a script needs, in our own hands
// (Qt reads and writes HTML and Markdown, not RTF).
//
// Read: plain text, the font table and fonts, sizes, bold, italic, underline, the colour table
// and text colours, paragraphs aligned left, centred or right, line breaks, tabs, escapes,
// "\'hh" in Windows-1252 and "\uN" with its skip count. Everything else is passed over:
// unknown words, "{\*...}" and destinations we do not show (pictures, objects, headers, style
// sheets, ...), "\bin" data, and of a field everything but its result text. A file from
// outside is bounded in nesting, word and table sizes: a cut or hostile file gives what was
// read, in time and memory in proportion to its size.
//
// Positions: a paragraph break is one character of the document, as it was for the program
// that stored text positions in the playlists, so a stored position finds the same character.

namespace richtext {

// Replaces the document's content (and empties its undo history). False, with the document
// emptied and *error set, when the bytes do not begin as rich text.
bool read(const QByteArray &bytes, QTextDocument &document, QString *error = nullptr);

// "{\rtf1\ansi\ansicpg1252..." with font and colour tables; characters of Windows-1252 as
// "\'hh", others as "\uN?".
QByteArray write(const QTextDocument &document);

} // namespace richtext
