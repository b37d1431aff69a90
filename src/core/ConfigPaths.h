#pragma once

#include <QString>

// The per-user folder of the program's own files: $XDG_CONFIG_HOME/Lumora (default
// ~/.config/Lumora), created on first use. Read each time, so tests can point it elsewhere.
QString configFolder();
// The settings file, INI format, sections "User", "Midi" and "GPIO".
QString settingsFilePath();
// One stored value, the key matched without letter case as the settings store does;
// defaultValue when the key is not stored.
QString readStoredSetting(const QString &section, const QString &key, const QString &defaultValue);
