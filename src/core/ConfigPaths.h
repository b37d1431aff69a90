#pragma once

#include <QString>

// The per-user folder of the program's own files: $XDG_CONFIG_HOME/Lumora (default
// ~/.config/Lumora), created on first use. Read each time, so tests can point it elsewhere.
QString configFolder();
// The per-user folder of the files the program makes for the operator (the log backups):
// $XDG_DATA_HOME/Lumora (default ~/.local/share/Lumora). Not created here.
QString dataFolder();
// Where a fresh user's files go while no setting names a folder: the home folder. The
// program's own folder belongs to its installation (or its build) and is never written to.
QString homeFolder();
// The settings file, INI format, sections "User", "Midi" and "GPIO".
QString settingsFilePath();
// One stored value, the key matched without letter case as the settings store does;
// defaultValue when the key is not stored.
QString readStoredSetting(const QString &section, const QString &key, const QString &defaultValue);
