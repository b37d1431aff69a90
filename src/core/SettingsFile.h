#pragma once

#include <QHash>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <optional>

// The INI file of the settings, with key names matched without letter case: an older file may
// spell a key differently ("Tooltips" for "ToolTips"), and both must be one key. Keep one
// instance for a batch of reads or writes; writes reach the disk when it is destroyed or
// flushed.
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
    // Writes what is pending; false when the file could not be written.
    bool flush();

private:
    // A section's keys by their case-folded name: every spelling the file holds, in the file's
    // order. Listed on the section's first use and kept in step with the writes, so a batch
    // lists each section once; a flush may bring in keys written by others, so the lists go.
    using Spellings = QHash<QString, QStringList>;
    Spellings &spellings(const QString &section) const;

    mutable QSettings m_settings;
    mutable QHash<QString, Spellings> m_sections;
};
