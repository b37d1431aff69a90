#include "core/FtpSites.h"

#include "core/ConfigPaths.h"
#include "core/FileWriting.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/WindowHooks.h"
#include "core/seams/MediaToolsSeam.h"
#include "platform/files/ReplacingFile.h"
#include "platform/keyring/Keyring.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QTextStream>

namespace {

// Accounts whose password the keyring holds, as far as this run knows, so that an account
// that left the list loses its password in the keyring too.
QSet<QString> g_keyringAccounts;
// Accounts the file says the keyring holds, whose password could not be read this run: their
// password line is kept so the password is found again once the keyring is back.
QSet<QString> g_unreadAccounts;

// Each site entry has a password of its own, even where two entries name one account.
QString keyringAccount(int entry)
{
    const FtpSiteList &g = ftpSites();
    return QStringLiteral("ftp:site") + QString::number(entry + 1) + QLatin1Char(':')
           + g.FTPUser[entry] + QLatin1Char('@') + g.FTPAddress[entry];
}

// Where earlier runs kept the password, shared by every entry of the account: read when the
// entry's own is not there, and moved to it by the next save.
QString sharedAccount(int entry)
{
    const FtpSiteList &g = ftpSites();
    return QStringLiteral("ftp:") + g.FTPUser[entry] + QLatin1Char('@') + g.FTPAddress[entry];
}

void reportNoKeyring(const QString &error)
{
    AddDebugMessage(QStringLiteral("FTP site list: no desktop keyring reachable (") + error
                    + QStringLiteral("); passwords are not stored and are asked for when "
                                     "connecting"));
}

// An older file's plain passwords go to the keyring at once, so that the file can be rewritten
// without them straight away rather than at the operator's next save. True when the keyring
// took every one; else nothing is rewritten and the file keeps them, so none is lost.
bool movePlainPasswords(const QVector<int> &entries, QString &keyringError)
{
    if (entries.isEmpty())
        return false;
    for (int i : entries) {
        const QString account = keyringAccount(i);
        const keyring::Result r = keyring::service().write(account, ftpSites().FTPPassword[i]);
        if (r.status != keyring::Status::Ok) {
            keyringError = r.error.isEmpty() ? QStringLiteral("unknown") : r.error;
            return false;
        }
        g_keyringAccounts.insert(account);
    }
    return true;
}

} // namespace

FtpSiteList &ftpSites()
{
    static FtpSiteList sites;
    return sites;
}

QString ftpSitesFilePath()
{
    return configFolder() + QStringLiteral("/lumora.ftp");
}

void Clear_FTP_Data()
{
    FtpSiteList &g = ftpSites();
    for (int i = 0; i < kFtpSites; ++i) {
        g.FTPName[i].clear();
        g.FTPAddress[i].clear();
        g.FTPUser[i].clear();
        g.FTPPassword[i].clear();
        g.FTPDirectory[i].clear();
    }
    g_keyringAccounts.clear();
    g_unreadAccounts.clear();
}

QVector<int> listedFtpEntries()
{
    QVector<int> entries;
    for (int i = 0; i < kFtpSites; ++i) {
        if (!ftpSites().FTPName[i].isEmpty())
            entries << i;
    }
    return entries;
}

void Load_FTP_Data()
{
    FtpSiteList &g = ftpSites();
    QFile file(ftpSitesFilePath());
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ShowErrorMessage(QStringLiteral("Load_FTP_Data"), RunError{75, file.errorString()});
            return;
        }
        QTextStream in(&file);
        QString keyringError;
        QVector<int> plain;
        // A file that ends early simply has fewer entries.
        for (int i = 0; i < kFtpSites && !in.atEnd(); ++i) {
            const QString name = in.readLine();
            if (name == QLatin1String("-"))
                break;
            g.FTPName[i] = name;
            g.FTPAddress[i] = in.readLine();
            g.FTPUser[i] = in.readLine();
            const QString password = in.readLine();
            g.FTPDirectory[i] = in.readLine();
            if (password != ftpKeyringMarker()) {
                // Empty, or the plain password of an older file, which moves to the keyring
                // below.
                g.FTPPassword[i] = password;
                if (!password.isEmpty())
                    plain << i;
                continue;
            }
            g.FTPPassword[i].clear();
            const QString account = keyringAccount(i);
            if (!keyringError.isEmpty()) {
                g_unreadAccounts.insert(account);
                continue;
            }
            keyring::Result secret = keyring::service().read(account);
            QString found = account;
            if (secret.status == keyring::Status::NotFound) {
                found = sharedAccount(i);
                secret = keyring::service().read(found);
            }
            if (secret.status == keyring::Status::Ok) {
                g.FTPPassword[i] = secret.secret;
                g_keyringAccounts.insert(found);
            } else if (secret.status == keyring::Status::Unavailable) {
                keyringError = secret.error.isEmpty() ? QStringLiteral("unknown") : secret.error;
                g_unreadAccounts.insert(account);
            }
        }
        file.close();
        if (keyringError.isEmpty() && movePlainPasswords(plain, keyringError))
            Save_FTP_Data();
        if (!keyringError.isEmpty())
            reportNoKeyring(keyringError);
    }
    if (const auto loaded = coreWindowHooks().ftpSitesLoaded)
        loaded();
    seams().mediaTools().ftpSitesChanged();
}

bool Save_FTP_Data()
{
    FtpSiteList &g = ftpSites();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString keyringError;
    QSet<QString> stored;
    files::ReplacingFile file(ftpSitesFilePath(), files::ReplacingFile::Links::Follow);
    // From the first byte: the file names servers and accounts.
    file.setPermissions(0600);
    QString text;
    {
        QTextStream out(&text);
        const QString crlf = QStringLiteral("\r\n");
        for (int i = 0; i < kFtpSites; ++i) {
            const QString account = keyringAccount(i);
            bool inKeyring = false;
            if (g.FTPPassword[i].isEmpty()) {
                // The file said the keyring holds it, but it could not be read this run.
                inKeyring = g_unreadAccounts.contains(account);
            } else {
                if (keyringError.isEmpty()) {
                    const keyring::Result r = keyring::service().write(account, g.FTPPassword[i]);
                    inKeyring = r.status == keyring::Status::Ok;
                    if (!inKeyring)
                        keyringError = r.error.isEmpty() ? QStringLiteral("unknown") : r.error;
                }
                // Without a keyring the password is not kept, but one the keyring already
                // holds stays pointed at.
                inKeyring = inKeyring || g_keyringAccounts.contains(account)
                            || g_unreadAccounts.contains(account);
            }
            if (inKeyring)
                stored.insert(account);
            const QString passwordLine = inKeyring ? ftpKeyringMarker() : QString();
            out << g.FTPName[i] << crlf << g.FTPAddress[i] << crlf << g.FTPUser[i] << crlf
                << passwordLine << crlf << g.FTPDirectory[i] << crlf;
        }
    }
    const bool ok = file.replaceWith(text.toUtf8());
    if (!ok) {
        ShowErrorMessage(QStringLiteral("Save_FTP_Data"), replaceError(file));
    } else if (keyringError.isEmpty()) {
        for (const QString &account : std::as_const(g_keyringAccounts)) {
            if (!stored.contains(account))
                keyring::service().remove(account);
        }
        g_keyringAccounts = stored;
    }
    if (!keyringError.isEmpty())
        reportNoKeyring(keyringError);
    seams().mediaTools().ftpSitesChanged();
    QGuiApplication::restoreOverrideCursor();
    return ok;
}
