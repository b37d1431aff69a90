/*
 * Keeps one browsing state shared by the panels: the drive, the current folder with its chain of
 * parents, its subfolders, and the file list filtered by the pattern, plus a mark in each list.
 * lbxRemoteDir_Change does the central work. It makes the folder absolute, lists the subfolders,
 * picks the drive and builds the parents chain up to that drive. It then resets the folder mark
 * and hands over to readFiles, which lists the files, resets the file mark and emits changed.
 * Drive, index, pattern and showFolder changes all go through it, so every change of folder starts
 * with both marks cleared.
 */
#include "core/RemoteFileBrowser.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

QStringList RemoteFileBrowser::drives() const
{
    // Roots set by a test take the place of the mounted volumes, and come back as they were set;
    // only the volume list is sorted.
    if (!m_driveRoots.isEmpty())
        return m_driveRoots;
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
    // A listed drive is a root itself.
    lbxRemoteDir_Change(drives().contains(drive) ? drive : driveRoot(drive));
}

void RemoteFileBrowser::setDriveRoots(const QStringList &roots)
{
    m_driveRoots = roots;
}

int RemoteFileBrowser::driveIndex() const
{
    // This is -1 when the drive came from driveRoot or from a kept m_drive that the list does not
    // hold.
    return int(drives().indexOf(m_drive));
}

bool RemoteFileBrowser::setDriveIndex(int index)
{
    const QStringList list = drives();
    if (index < 0 || index >= list.size())
        return false;
    lbxRemoteDrive_Change(list[index]);
    return true;
}

namespace {
// A relative folder would be read against whatever the working folder is at that moment, and
// its parents could not be climbed: every folder the browser holds is absolute.
QString absoluteFolder(const QString &folder)
{
    return folder.isEmpty() || QDir::isAbsolutePath(folder) ? folder
                                                            : QDir(folder).absolutePath();
}
} // namespace

void RemoteFileBrowser::lbxRemoteDir_Change(const QString &given)
{
    const QString folder = absoluteFolder(given);
    m_folder = folder;
    const QDir dir(folder);
    // An unreadable or vanished folder lists nothing.
    m_subfolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The drive is the listed root that holds the folder, the nearest one.
    QString root;
    for (const QString &r : drives()) {
        // The slash stops "/media/a" from claiming "/media/ab". With the roots "/" and
        // "/media/usb", the folder "/media/usb/x" takes the longer one, "/media/usb".
        const QString withSlash = r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
        if ((folder == r || folder.startsWith(withSlash)) && r.size() > root.size())
            root = r;
    }
    // When no listed root holds the folder, the drive is kept if its first path component matches
    // the folder's; otherwise the drive is the volume root of the folder.
    if (!root.isEmpty())
        m_drive = root;
    else if (m_drive.isEmpty() || !sameDrive(m_drive, folder))
        m_drive = driveRoot(folder);
    m_parents.clear();
    QString up = QDir::cleanPath(folder);
    const QString top = root.isEmpty() ? QString() : QDir::cleanPath(root);
    // For "/media/usb/a/b" under root "/media/usb", m_parents becomes the current folder,
    // "/media/usb/a" and "/media/usb", so folderFirstIndex() is -3. With no root, the walk stops
    // at a filesystem root.
    while (!up.isEmpty()) {
        m_parents << up;
        if (up == top || QDir(up).isRoot())
            break;
        const QString parent = QFileInfo(up).path();
        // Nothing further up ("." or a name that is its own parent).
        if (parent == up)
            break;
        up = parent;
    }
    m_folderIndex = -1;
    readFiles(folder);
}

void RemoteFileBrowser::readFiles(const QString &folder)
{
    m_fileFolder = absoluteFolder(folder);
    // With no pattern the list is empty, and entryList then lists every file.
    const QStringList patterns = m_pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    m_files = QDir(m_fileFolder).entryList(patterns, QDir::Files, QDir::Name);
    // This runs once, after both lists are read, so a listener sees the new folder and files
    // together.
    m_fileIndex = -1;
    emit changed();
}

QString RemoteFileBrowser::folderAt(int index) const
{
    // -1 maps to m_parents[0], the current folder; anything past the chain's top gives "".
    if (index < 0)
        return -index <= m_parents.size() ? m_parents[-index - 1] : QString();
    if (index >= m_subfolders.size())
        return {};
    return QDir(m_folder).filePath(m_subfolders[index]);
}

bool RemoteFileBrowser::setFolderIndex(int index)
{
    if (index < folderFirstIndex() || index >= folderCount())
        return false;
    m_folderIndex = index;
    emit changed();
    return true;
}

void RemoteFileBrowser::setFileFolder(const QString &folder)
{
    readFiles(folder);
}

QString RemoteFileBrowser::fileName() const
{
    return m_fileIndex >= 0 && m_fileIndex < m_files.size() ? m_files[m_fileIndex] : QString();
}

std::optional<QString> RemoteFileBrowser::chosenFile() const
{
    const QString name = fileName();
    // A name that could leave the folder is refused before any path is formed.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return std::nullopt;
    const QDir dir(m_fileFolder);
    // The folder is listed again now, so a file deleted since readFiles gives no path.
    if (!dir.entryList(QDir::Files, QDir::Name).contains(name))
        return std::nullopt;
    const QFileInfo file(dir.filePath(name));
    // isFile follows a link: one to a folder or to nothing is refused.
    if (!file.isFile())
        return std::nullopt;
    return file.filePath();
}

void RemoteFileBrowser::showFolder(const QString &folder, const QString &pattern)
{
    // The comparison uses the absolute form, so a relative spelling of the current folder does not
    // re-read the lists.
    if (absoluteFolder(folder) == m_folder && pattern == m_pattern)
        return;
    m_pattern = pattern;
    lbxRemoteDir_Change(folder);
}

void RemoteFileBrowser::setPattern(const QString &pattern)
{
    m_pattern = pattern;
    // Even an unchanged folder is re-read, which resets both marks.
    lbxRemoteDir_Change(m_folder);
}

void RemoteFileBrowser::setFileIndex(int index)
{
    // An index outside the list still emits changed, with no file marked.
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
    // Empty parts are skipped, so the leading "/" of "/media/a" gives "media" as the first
    // component, and "C:\x" gives "C:".
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.first();
}
} // namespace

bool sameDrive(const QString &a, const QString &b)
{
    return firstComponent(a) == firstComponent(b);
}
