#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The one drive, folder and file choice that the file browsers of the remote panels and the
// keypads share. A "drive" is a mounted volume; its root is where its folder list starts.
class RemoteFileBrowser final : public QObject
{
    Q_OBJECT
public:
    QStringList drives() const;          // mount points of the mounted volumes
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
    // lbxRemoteDir_Change: the file list shows the folder now chosen.
    void lbxRemoteDir_Change(const QString &folder);
    // A folder and pattern together; the lists are read again only when either differs, so a
    // browser putting back what the list already holds keeps its entries and selection.
    void showFolder(const QString &folder, const QString &pattern);

signals:
    void changed();

private:
    QString m_drive;
    QString m_folder;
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
