#pragma once

#include <QSettings>
#include <QString>

#include <optional>

// The INI file of the settings, with key names matched without letter case: an older file may
// spell a key differently ("Tooltips" for "ToolTips"), and both must be one key. Keep one
// instance for a batch of reads or writes; writes reach the disk when it is destroyed or
// flushed.
class SettingsFile
{
public:
    SettingsFile();

    std::optional<QString> read(const QString &section, const QString &key) const;
    // Replaces every spelling of the key by this one.
    void write(const QString &section, const QString &key, const QString &text);
    // Writes what is pending; false when the file could not be written.
    bool flush();

private:
    // The spelling the open group holds the key under; "" when it does not.
    QString storedName(const QString &key) const;
    mutable QSettings m_settings;
};
