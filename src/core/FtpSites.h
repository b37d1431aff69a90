#pragma once

#include <QString>
#include <QVector>

// The FTP site list: the arrays FTPName ... FTPDirectory of the program state (entries 0 to 49)
// and their file "lumora.ftp" in the per-user config folder, five lines an entry. Passwords
// never go into the file: they live in the desktop keyring, and the file's password line only
// says that the keyring holds one. UI thread only.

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
