#include "core/ConfigPaths.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

QString configFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    const QString folder = base + QStringLiteral("/Lumora");
    QDir().mkpath(folder);
    return folder;
}

QString settingsFilePath()
{
    return configFolder() + QStringLiteral("/Lumora.ini");
}

QString readStoredSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    settings.beginGroup(section);
    const QStringList keys = settings.childKeys();
    for (const QString &stored : keys) {
        if (stored.compare(key, Qt::CaseInsensitive) == 0)
            return settings.value(stored).toString();
    }
    return defaultValue;
}
