#include "core/SettingsFile.h"

#include "core/ConfigPaths.h"

SettingsFile::SettingsFile()
    : SettingsFile(settingsFilePath())
{
}

SettingsFile::SettingsFile(const QString &path)
    : m_settings(path, QSettings::IniFormat)
{
}

SettingsFile::Spellings &SettingsFile::spellings(const QString &section) const
{
    const auto known = m_sections.find(section);
    if (known != m_sections.end())
        return *known;
    Spellings &keys = m_sections[section];
    m_settings.beginGroup(section);
    for (const QString &stored : m_settings.childKeys())
        keys[stored.toCaseFolded()].append(stored);
    m_settings.endGroup();
    return keys;
}

std::optional<QString> SettingsFile::read(const QString &section, const QString &key) const
{
    const Spellings &keys = spellings(section);
    const auto names = keys.constFind(key.toCaseFolded());
    if (names == keys.cend() || names->isEmpty())
        return std::nullopt;
    m_settings.beginGroup(section);
    // The first spelling the file holds.
    const QVariant value = m_settings.value(names->first());
    m_settings.endGroup();
    // A hand-edited value with an unquoted comma comes back as a list: keep it one text.
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                     : value.toString();
}

void SettingsFile::write(const QString &section, const QString &key, const QString &text)
{
    QStringList &names = spellings(section)[key.toCaseFolded()];
    m_settings.beginGroup(section);
    for (const QString &stored : std::as_const(names)) {
        if (stored != key)
            m_settings.remove(stored);
    }
    m_settings.setValue(key, text);
    m_settings.endGroup();
    names = QStringList{key};
}

bool SettingsFile::flush()
{
    m_settings.sync();
    m_sections.clear();
    return m_settings.status() == QSettings::NoError;
}
