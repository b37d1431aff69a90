#pragma once

#include <QString>
#include <QVector>

#include <array>

// The FTP site list: the arrays FTPName ... FTPDirectory (entries 0 to 49) and their file
// "lumora.ftp" in the per-user config folder, five lines an entry. Passwords never go into the
// file: they live in the desktop keyring, and the file's password line only says that the
// keyring holds one. The Options page edits the list and the FTP window connects to its sites.
// UI thread only.

constexpr int kFtpSites = 50; // entries 0 to 49; slot 50 exists, unused

struct FtpSiteList
{
    std::array<QString, kFtpSites + 1> FTPName{};
    std::array<QString, kFtpSites + 1> FTPAddress{};
    std::array<QString, kFtpSites + 1> FTPUser{};
    std::array<QString, kFtpSites + 1> FTPPassword{};
    std::array<QString, kFtpSites + 1> FTPDirectory{};
};

// The one list, for the program's life (resetGlobals() empties it for tests).
FtpSiteList &ftpSites();

QString ftpSitesFilePath();

// Empties entries 0 to 49.
void Clear_FTP_Data();
// Reads the file into the entries (a missing file leaves them empty) and refreshes the lists
// that show the sites.
void Load_FTP_Data();
// Writes all 50 entries, readable by the owner only, and refreshes the FTP window's list.
// False when the file could not be written (reported to the operator).
bool Save_FTP_Data();

// The entries that are listed, in order: those with a name. A list position maps to an entry
// through this, since an entry without a name is kept but not listed.
QVector<int> listedFtpEntries();

// The password line that stands for "the keyring holds this password".
inline QString ftpKeyringMarker()
{
    return QStringLiteral("*keyring*");
}
