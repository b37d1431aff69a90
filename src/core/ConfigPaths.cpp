/*
 * Works out the per-user folders from the XDG variables, with the usual places under the home
 * folder as fallbacks, and reads single stored values through SettingsFile.
 */
#include "core/ConfigPaths.h"

#include "core/SettingsFile.h"

#include <QDir>
#include <QStandardPaths>

QString configFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    const QString folder = base + QStringLiteral("/Lumora");
    // Made on each call; mkpath leaves an existing folder as it is.
    QDir().mkpath(folder);
    return folder;
}

QString dataFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Lumora");
}

QString homeFolder()
{
    return QDir::homePath();
}

QString settingsFilePath()
{
    // Goes through configFolder, so asking for this path also creates the folder.
    return configFolder() + QStringLiteral("/Lumora.ini");
}

QString readStoredSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    return SettingsFile().read(section, key).value_or(defaultValue);
}
