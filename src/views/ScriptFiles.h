#pragma once

#include "core/Result.h"

#include <QString>

class QTextDocument;

// The script text files of the script reader. The type follows from the name's ending,
// in any letter case: ".rtf" rich text, ".txt" plain text; other names are not scripts.

enum class ScriptType { None, RichText, PlainText };

ScriptType scriptType(const QString &fileName);
// The ending a save dialog's filter gives a name typed without one: filter 1 ".rtf",
// 2 ".txt" (0 is "All files", which gives none).
QString filterExtension(int filterIndex);

// Reads the file into the document. Plain text is UTF-8 when it is valid UTF-8, else
// Windows-1252. False with *error set when the file cannot be read or is not rich text.
bool readScript(const QString &path, ScriptType type, QTextDocument &document, QString *error);
// Writes the document to the file through a temporary, so a failed write leaves the old file
// whole. Plain text is written as UTF-8.
// The error names the file and the system's reason.
Result<> writeScript(const QString &path, ScriptType type, const QTextDocument &document);
