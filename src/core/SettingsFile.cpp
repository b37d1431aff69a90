#include "core/SettingsFile.h"

#include "core/ConfigPaths.h"
#include "core/FileWriting.h"
#include "core/IniText.h"
#include "platform/files/ReplacingFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// The section and the key of a name QSettings lists ("User/Key", or "Key" outside a section).
std::pair<QString, QString> splitKey(const QString &name)
{
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {QString(), name};
    return {name.left(slash), name.mid(slash + 1)};
}

QString joinKey(const QString &section, const QString &key)
{
    return section.isEmpty() ? key : section + QLatin1Char('/') + key;
}

// QSettings reads a file again only when its size or its time in milliseconds changed, so a
// file replaced within the same millisecond at the same size must still carry a later time.
timespec laterThan(const QFileInfo &old)
{
    qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (old.exists())
        ms = std::max(ms, old.lastModified().toMSecsSinceEpoch() + 1);
    return timespec{static_cast<std::time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
}

} // namespace

SettingsFile::SettingsFile()
    : SettingsFile(settingsFilePath())
{
}

SettingsFile::SettingsFile(const QString &path)
    : m_path(path)
    , m_settings(path, QSettings::IniFormat)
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

const QString *SettingsFile::pending(const QString &section, const QString &key) const
{
    const QString folded = key.toCaseFolded();
    for (auto p = m_pending.crbegin(); p != m_pending.crend(); ++p) {
        if (p->section == section && p->key.toCaseFolded() == folded)
            return &p->text;
    }
    return nullptr;
}

std::optional<QString> SettingsFile::read(const QString &section, const QString &key) const
{
    if (const QString *text = pending(section, key))
        return *text;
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
    m_pending.append({section, key, text});
}

bool SettingsFile::flush()
{
    // The file as it is now, with what others wrote since it was read.
    m_settings.sync();
    m_sections.clear();
    m_error = {};
    if (m_pending.isEmpty())
        return true;

    QHash<QString, QVariant> values;
    for (const QString &name : m_settings.allKeys())
        values.insert(name, m_settings.value(name));
    QStringList order;
    QSet<QString> placed;
    QFile current(m_path);
    if (current.open(QIODevice::ReadOnly)) {
        for (const QString &name : iniKeyOrder(current.readAll())) {
            if (values.contains(name) && !placed.contains(name)) {
                order << name;
                placed.insert(name);
            }
        }
        current.close();
    }
    QStringList rest;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!placed.contains(it.key()))
            rest << it.key();
    }
    rest.sort();
    order << rest;

    // Each written key takes the place of its first spelling; the other spellings go.
    for (const Pending &p : std::as_const(m_pending)) {
        const QString folded = p.key.toCaseFolded();
        const QString name = joinKey(p.section, p.key);
        bool replaced = false;
        for (qsizetype i = 0; i < order.size();) {
            const auto [section, key] = splitKey(order.at(i));
            if (section != p.section || key.toCaseFolded() != folded) {
                ++i;
                continue;
            }
            values.remove(order.at(i));
            if (replaced) {
                order.removeAt(i);
                continue;
            }
            order[i++] = name;
            replaced = true;
        }
        if (!replaced)
            order << name;
        values.insert(name, p.text);
    }

    QList<IniSection> sections;
    for (const QString &name : std::as_const(order)) {
        const auto [section, key] = splitKey(name);
        const QString &wanted = section; // clang 14 captures no structured binding
        auto found = std::find_if(sections.begin(), sections.end(),
                                  [&](const IniSection &s) { return s.name == wanted; });
        if (found == sections.end()) {
            sections.append({section, {}});
            found = sections.end() - 1;
        }
        found->entries.append({key, values.value(name)});
    }

    const QFileInfo info(m_path);
    QDir().mkpath(info.absolutePath());
    files::ReplacingFile file(m_path, files::ReplacingFile::Links::Follow);
    file.setModificationTime(laterThan(info));
    if (!file.replaceWith(iniFileBytes(sections))) {
        m_error = replaceError(file);
        return false;
    }
    m_pending.clear();
    m_settings.sync();
    return true;
}
