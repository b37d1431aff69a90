#include "core/SettingsFile.h"

#include "core/ConfigPaths.h"

#include <QStringList>

SettingsFile::SettingsFile()
    : m_settings(settingsFilePath(), QSettings::IniFormat)
{
}

QString SettingsFile::storedName(const QString &key) const
{
    const QStringList keys = m_settings.childKeys();
    for (const QString &stored : keys) {
        if (stored.compare(key, Qt::CaseInsensitive) == 0)
            return stored;
    }
    return {};
}

std::optional<QString> SettingsFile::read(const QString &section, const QString &key) const
{
    m_settings.beginGroup(section);
    const QString name = storedName(key);
    std::optional<QString> text;
    if (!name.isEmpty()) {
        const QVariant value = m_settings.value(name);
        // A hand-edited value with an unquoted comma comes back as a list: keep it one text.
        text = value.typeId() == QMetaType::QStringList
                   ? value.toStringList().join(QLatin1Char(','))
                   : value.toString();
    }
    m_settings.endGroup();
    return text;
}

void SettingsFile::write(const QString &section, const QString &key, const QString &text)
{
    m_settings.beginGroup(section);
    const QStringList keys = m_settings.childKeys();
    for (const QString &stored : keys) {
        if (stored != key && stored.compare(key, Qt::CaseInsensitive) == 0)
            m_settings.remove(stored);
    }
    m_settings.setValue(key, text);
    m_settings.endGroup();
}

bool SettingsFile::flush()
{
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}
