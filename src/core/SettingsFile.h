#pragma once

#include "core/Report.h"

#include <QHash>
#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <optional>

// The INI file of the settings, with key names matched without letter case: an older file may
// spell a key differently ("Tooltips" for "ToolTips"), and both must be one key. Keep one
// instance for a batch of reads or writes; writes reach the disk when it is flushed, all of
// them or none: the file is replaced whole, so a full disk leaves the settings it held.
class SettingsFile
{
public:
    // The program's settings file.
    SettingsFile();
    // Another file in the same form.
    explicit SettingsFile(const QString &path);

    std::optional<QString> read(const QString &section, const QString &key) const;
    // Replaces every spelling of the key by this one.
    void write(const QString &section, const QString &key, const QString &text);
    // Writes what is pending; false when the file could not be written, which error() tells.
    bool flush();
    // Why the last flush failed: the file and the system's reason.
    const RunError &error() const { return m_error; }

private:
    // A section's keys by their case-folded name: every spelling the file holds, in the file's
    // order. Listed on the section's first use; a flush may bring in keys written by others, so
    // the lists go.
    using Spellings = QHash<QString, QStringList>;
    Spellings &spellings(const QString &section) const;
    // The written value of a key not yet flushed.
    const QString *pending(const QString &section, const QString &key) const;

    struct Pending
    {
        QString section;
        QString key;
        QString text;
    };

    QString m_path;
    // Only read: QSettings replaces the file without noticing a write that failed.
    mutable QSettings m_settings;
    mutable QHash<QString, Spellings> m_sections;
    QList<Pending> m_pending;
    RunError m_error;
};
