#include "core/RemoteFileBrowser.h"

#include <QDir>
#include <QStorageInfo>

QStringList RemoteFileBrowser::drives() const
{
    QStringList roots;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &volume : volumes) {
        if (volume.isValid() && volume.isReady())
            roots << volume.rootPath();
    }
    roots.sort();
    return roots;
}

void RemoteFileBrowser::lbxRemoteDrive_Change(const QString &drive)
{
    m_drive = drive;
    lbxRemoteDir_Change(driveRoot(drive));
}

void RemoteFileBrowser::lbxRemoteDir_Change(const QString &folder)
{
    m_folder = folder;
    const QDir dir(folder);
    m_subfolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    const QStringList patterns = m_pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    m_files = dir.entryList(patterns, QDir::Files, QDir::Name);
    m_fileIndex = -1;
    if (m_drive.isEmpty() || !sameDrive(m_drive, folder))
        m_drive = driveRoot(folder);
    emit changed();
}

void RemoteFileBrowser::showFolder(const QString &folder, const QString &pattern)
{
    if (folder == m_folder && pattern == m_pattern)
        return;
    m_pattern = pattern;
    lbxRemoteDir_Change(folder);
}

void RemoteFileBrowser::setPattern(const QString &pattern)
{
    m_pattern = pattern;
    lbxRemoteDir_Change(m_folder);
}

void RemoteFileBrowser::setFileIndex(int index)
{
    m_fileIndex = index >= 0 && index < m_files.size() ? index : -1;
    emit changed();
}

RemoteFileBrowser &remoteFileBrowser()
{
    static RemoteFileBrowser instance;
    return instance;
}

QString driveRoot(const QString &path)
{
    const QStorageInfo volume(path);
    return volume.isValid() ? volume.rootPath() : QStringLiteral("/");
}

namespace {
QString firstComponent(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.first();
}
} // namespace

bool sameDrive(const QString &a, const QString &b)
{
    return firstComponent(a) == firstComponent(b);
}
