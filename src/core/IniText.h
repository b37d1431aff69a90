#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

// The settings file's text, written in the form QSettings reads (its INI format), so a file
// written here loads with every value as it was and older files stay readable. The program
// writes the file itself because a save must know that every byte reached the disk.

struct IniSection
{
    QString name; // empty for keys outside any section
    QList<std::pair<QString, QVariant>> entries;
};

// The whole file.
QByteArray iniFileBytes(const QList<IniSection> &sections);
// Key names ("Section/Key", or "Key" outside a section) in the order the file's text has them,
// so a save keeps the order an operator who edits the file by hand sees.
QStringList iniKeyOrder(const QByteArray &text);

// One key or section name as the file spells it, and back.
QByteArray iniEscapedKey(const QString &key);
QString iniUnescapedKey(const QByteArray &key);
