#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The one drive, folder and file choice that the file browsers of the remote panels and the
// keypads share. A "drive" is a mounted volume; its root is where its folder list starts.
class RemoteFileBrowser final : public QObject
{
    Q_OBJECT
public:
    // Mount points of the mounted volumes, or the roots a test put in their place.
    QStringList drives() const;
    void setDriveRoots(const QStringList &roots);   // empty: the mounted volumes again
    // The drive list's mark: the index of the current drive, -1 when it is not listed.
    int driveIndex() const;
    // Marks another drive; its root becomes the folder. False, and nothing changes, for an
    // index outside the list.
    bool setDriveIndex(int index);
    QString drive() const { return m_drive; }
    QString folder() const { return m_folder; }
    QStringList subfolders() const { return m_subfolders; }
    QStringList files() const { return m_files; }
    // The name pattern of the file list ("*.lum", or several joined by ";"), matched without
    // letter case; empty lists every file.
    QString pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);
    // The file marked in the list, -1 when none; an index outside the list marks none.
    int fileIndex() const { return m_fileIndex; }
    void setFileIndex(int index);

    // lbxRemoteDrive_Change: the folder list goes to the root of that drive.
    void lbxRemoteDrive_Change(const QString &drive);
    // lbxRemoteDir_Change: the file list shows the folder now chosen; a relative folder is
    // taken from the working folder of this moment.
    void lbxRemoteDir_Change(const QString &folder);
    // A folder and pattern together; the lists are read again only when either differs, so a
    // browser putting back what the list already holds keeps its entries and selection.
    void showFolder(const QString &folder, const QString &pattern);

    // The folder list as the panels walk it, all full paths: the current folder at -1, its
    // parents up to the drive's root at -2, -3 ..., its subfolders at 0 and up. The mark starts
    // at -1 with every change of folder.
    int folderFirstIndex() const { return -int(m_parents.size()); }
    int folderCount() const { return int(m_subfolders.size()); }
    QString folderAt(int index) const;   // "" where there is none
    int folderIndex() const { return m_folderIndex; }
    // False, and nothing changes, above the root or at the count.
    bool setFolderIndex(int index);
    // The file list shows this folder's files without entering it.
    QString fileFolder() const { return m_fileFolder; }
    void setFileFolder(const QString &folder);
    QString fileName() const;            // the marked file's name, "" when none
    // The marked file as a path, only when the file list's folder lists that name at this
    // moment as a regular file (a link only when it leads to one): a name from a list is never
    // a path by itself.
    std::optional<QString> chosenFile() const;

signals:
    void changed();

private:
    void readFiles(const QString &folder);

    QStringList m_driveRoots;
    QString m_drive;
    QString m_folder;
    QStringList m_parents;               // the current folder, then up to the drive's root
    int m_folderIndex = -1;
    QString m_fileFolder;
    QStringList m_subfolders;
    QStringList m_files;
    QString m_pattern;
    int m_fileIndex = -1;
};

RemoteFileBrowser &remoteFileBrowser();

// The root of the mounted volume that holds path ("/" when it cannot be told).
QString driveRoot(const QString &path);
// Two paths on the same "drive": the same first path component ("/media/a" and "/media/b").
bool sameDrive(const QString &a, const QString &b);
