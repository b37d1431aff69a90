/*
 * Tests how the FTP site list is saved and loaded, and how the Options dialog's FTP page edits it.
 * Each test runs against a temporary config, an in-memory keyring and a scripted UI. SetUp starts
 * every test from reset globals and an empty site list, and installs a SiteListWatcher to count
 * change notifications. Helpers read and write the sites file's raw bytes, the debug list and the
 * dialog's site list box, so a test can compare file content, diagnostics and shown names. The
 * checks cover passwords moving to the keyring (the file keeps only a marker), older or short
 * files, and the page's New, Delete and Save buttons.
 */
#include "core/FtpSites.h"
#include "core/Diagnostics.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/seams/MediaToolsSeam.h"
#include "platform/keyring/MemoryKeyring.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// Counts ftpSitesChanged calls, so a test can check how many times the list announced a change.
class SiteListWatcher final : public MediaToolsSeam
{
public:
    int changes = 0;
    void ftpSitesChanged() override { ++changes; }
};

class FtpSitesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Language is set to english because the checked message texts, such as "List Error",
        // depend on it.
        resetGlobals();
        globals().Language = QStringLiteral("english");
        // The list is cleared before the watcher is installed, so this clearing never counts in
        // watcher.changes.
        Clear_FTP_Data();
        seams().install(&watcher);
        // The debug list is cleared only when a system window is loaded, so the diagnostics counts
        // of each test start at zero.
        if (SystemWindow *window = loadedSystemWindow())
            window->lstDebug->clear();
    }
    void TearDown() override
    {
        // The cast picks the MediaToolsSeam overload of install, so nothing calls the watcher once
        // the fixture that owns it is destroyed.
        seams().install(static_cast<MediaToolsSeam *>(nullptr));
        // Drops the Options dialog, so the next test builds it again from its own list.
        unloadOptions();
    }

    // Replaces the sites file with raw bytes, which lets a test feed older or short content. A
    // failed ASSERT here returns only from this helper, not from the test.
    void writeFile(const QByteArray &content)
    {
        QFile file(ftpSitesFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray fileContent() const
    {
        QFile file(ftpSitesFilePath());
        // Gives empty bytes when the file cannot be opened, so a missing file compares equal to an
        // empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Returns the debug list's lines in order, or an empty list when no system window is loaded.
    QStringList diagnostics() const
    {
        QStringList lines;
        if (SystemWindow *window = loadedSystemWindow()) {
            for (int i = 0; i < window->lstDebug->count(); ++i)
                lines << window->lstDebug->item(i)->text();
        }
        return lines;
    }
    // Returns the names the dialog's FTP list box shows, in row order, which can differ from the
    // entry indices.
    QStringList listed(const Options *options) const
    {
        QStringList items;
        for (int i = 0; i < options->lbxFTPList->count(); ++i)
            items << options->lbxFTPList->item(i)->text();
        return items;
    }

    TempConfig config;
    ui::ScriptedUi ui;
    // The in-memory keyring: tests switch its reachable flag and read or seed its secrets map
    // directly.
    keyring::MemoryKeyring keys;
    SiteListWatcher watcher;
};

TEST_F(FtpSitesTest, RoundTripKeepsPasswordsOutOfTheFile)
{
    FtpSiteList &g = ftpSites();
    // Fills every entry with distinct values, so a shifted or dropped field shows up in the
    // comparisons after the reload.
    for (int i = 0; i < kFtpSites; ++i) {
        const QString n = QString::number(i);
        g.FTPName[i] = "Site " + n;
        g.FTPAddress[i] = "ftp" + n + ".sound-archive.example.org";
        g.FTPUser[i] = "user" + n;
        g.FTPPassword[i] = "S3cret-" + n + "!";
        g.FTPDirectory[i] = "/sounds/" + n;
    }
    // A copy taken before saving, used to compare the values after the list is cleared and loaded
    // again.
    const FtpSiteList before = g;
    ASSERT_TRUE(Save_FTP_Data());

    const QByteArray content = fileContent();
    const QList<QByteArray> lines = content.split('\n');
    // Each site writes 5 lines: 50 sites × 5 = 250. Splitting on LF gives one more, empty part
    // after the final line end.
    ASSERT_EQ(lines.size(), 251);           // 250 lines, each ended by CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    for (int i = 0; i < 250; ++i)
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_EQ(lines[0], "Site 0\r");
    // Line index 3 is the first site's password field, which holds the keyring marker instead of
    // the password.
    EXPECT_EQ(lines[3], ftpKeyringMarker().toUtf8() + "\r");
    // The password must not appear in plain text, as hex or as Base64 anywhere in the file.
    for (int i = 0; i < kFtpSites; ++i) {
        const QByteArray secret = before.FTPPassword[i].toUtf8();
        EXPECT_FALSE(content.contains(secret)) << i;
        EXPECT_FALSE(content.contains(secret.toHex())) << i;
        EXPECT_FALSE(content.contains(secret.toBase64())) << i;
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // The sites file must have no read or write bits for the group or for others.
    EXPECT_EQ(QFile::permissions(ftpSitesFilePath()) & others, QFileDevice::Permissions());

    Clear_FTP_Data();
    Load_FTP_Data();
    EXPECT_EQ(g.FTPName, before.FTPName);
    EXPECT_EQ(g.FTPAddress, before.FTPAddress);
    EXPECT_EQ(g.FTPUser, before.FTPUser);
    EXPECT_EQ(g.FTPPassword, before.FTPPassword);
    EXPECT_EQ(g.FTPDirectory, before.FTPDirectory);
    // Two notifications are counted over the save, clear and load cycle.
    EXPECT_EQ(watcher.changes, 2);
}

TEST_F(FtpSitesTest, PlainPasswordOfAnOlderFileMovesToTheKeyring)
{
    // One site with its password in plain text, then the "-" stop line.
    const QByteArray older = "Old\r\nold.example\r\nbob\r\nplain-pw\r\n/in\r\n-\r\n";
    // Without a keyring the file keeps the password: moved nowhere, it would be lost.
    keys.reachable = false;
    writeFile(older);
    Load_FTP_Data();
    EXPECT_EQ(ftpSites().FTPPassword[0], "plain-pw");
    EXPECT_EQ(fileContent(), older);
    // The unreachable keyring is reported once in the debug list.
    EXPECT_EQ(diagnostics().filter("keyring").size(), 1);

    // Reading the file moves it and rewrites the file at once, before any save.
    keys.reachable = true;
    Clear_FTP_Data();
    Load_FTP_Data();
    EXPECT_EQ(ftpSites().FTPPassword[0], "plain-pw");
    EXPECT_FALSE(fileContent().contains("plain-pw"));
    EXPECT_EQ(fileContent().split('\n').value(3), ftpKeyringMarker().toUtf8() + "\r");
    // Keyring keys take the form ftp:site<N>:<user>@<address>, with N counted from 1 for the first
    // entry.
    EXPECT_EQ(keys.secrets.value("ftp:site1:bob@old.example"), "plain-pw");
    Clear_FTP_Data();
    Load_FTP_Data();
    EXPECT_EQ(ftpSites().FTPName[0], "Old");
    EXPECT_EQ(ftpSites().FTPDirectory[0], "/in");
    EXPECT_EQ(ftpSites().FTPPassword[0], "plain-pw");

    ASSERT_TRUE(Save_FTP_Data());
    EXPECT_FALSE(fileContent().contains("plain-pw"));

    // An account that leaves the list takes its password out of the keyring.
    ftpSites().FTPUser[0] = QStringLiteral("alice");
    ASSERT_TRUE(Save_FTP_Data());
    EXPECT_FALSE(keys.secrets.contains("ftp:site1:bob@old.example"));
    EXPECT_EQ(keys.secrets.value("ftp:site1:alice@old.example"), "plain-pw");
}

// Two sites of one account keep a password each; a password an earlier run kept for the
// account is found again and moves to each of its sites at the next save.
TEST_F(FtpSitesTest, TwoSitesWithOneAccountKeepTwoPasswords)
{
    FtpSiteList &g = ftpSites();
    for (int i : {0, 1}) {
        g.FTPName[i] = QStringLiteral("Site %1").arg(i);
        g.FTPAddress[i] = QStringLiteral("ftp.example");
        g.FTPUser[i] = QStringLiteral("stage");
        g.FTPDirectory[i] = i == 0 ? QStringLiteral("/act1") : QStringLiteral("/act2");
    }
    g.FTPPassword[0] = QStringLiteral("first");
    g.FTPPassword[1] = QStringLiteral("second");
    ASSERT_TRUE(Save_FTP_Data());
    Clear_FTP_Data();
    Load_FTP_Data();
    EXPECT_EQ(g.FTPPassword[0], "first");
    EXPECT_EQ(g.FTPPassword[1], "second");

    const QByteArray marker = ftpKeyringMarker().toUtf8();
    // Two sites share one account and both point at the keyring, but the keyring holds only an
    // account-wide key without a site number.
    writeFile("Old\r\nold.example\r\nbob\r\n" + marker + "\r\n/in\r\n"
              "Older\r\nold.example\r\nbob\r\n" + marker + "\r\n/out\r\n-\r\n");
    keys.secrets.clear();
    keys.secrets.insert("ftp:bob@old.example", "shared");
    Clear_FTP_Data();
    Load_FTP_Data();
    // Both sites load the account-wide password.
    EXPECT_EQ(g.FTPPassword[0], "shared");
    EXPECT_EQ(g.FTPPassword[1], "shared");
    g.FTPPassword[1] = QStringLiteral("changed");
    ASSERT_TRUE(Save_FTP_Data());
    EXPECT_EQ(keys.secrets.value("ftp:site1:bob@old.example"), "shared");
    EXPECT_EQ(keys.secrets.value("ftp:site2:bob@old.example"), "changed");
    // After the save each site has its own key, and the account-wide key is gone.
    EXPECT_FALSE(keys.secrets.contains("ftp:bob@old.example"));
}

TEST_F(FtpSitesTest, WithoutKeyringPasswordsAreNotStored)
{
    keys.reachable = false;
    FtpSiteList &g = ftpSites();
    g.FTPName[0] = QStringLiteral("Theatre");
    g.FTPUser[0] = QStringLiteral("stage");
    g.FTPPassword[0] = QStringLiteral("never-in-a-file");
    g.FTPName[1] = QStringLiteral("Second");
    g.FTPPassword[1] = QStringLiteral("also-secret");
    // With no keyring the password field stays empty: line indices 3 and 8 are the password fields
    // of sites 0 and 1. The save reports this once for both passwords.
    ASSERT_TRUE(Save_FTP_Data());

    const QList<QByteArray> lines = fileContent().split('\n');
    EXPECT_EQ(lines[3], "\r");
    EXPECT_EQ(lines[8], "\r");
    EXPECT_FALSE(fileContent().contains("secret"));
    EXPECT_FALSE(fileContent().contains("never-in-a-file"));
    EXPECT_EQ(diagnostics().filter("keyring").size(), 1);

    // A password the keyring holds stays pointed at while the keyring is away.
    writeFile("Theatre\r\nfoh.example\r\nstage\r\n" + ftpKeyringMarker().toUtf8() + "\r\n\r\n");
    Clear_FTP_Data();
    Load_FTP_Data();
    // The password loads empty, but the save writes the marker back, so a later run with a keyring
    // can still find the password.
    EXPECT_EQ(g.FTPPassword[0], "");
    EXPECT_EQ(diagnostics().filter("keyring").size(), 2);
    ASSERT_TRUE(Save_FTP_Data());
    EXPECT_EQ(fileContent().split('\n')[3], ftpKeyringMarker().toUtf8() + "\r");
}

TEST_F(FtpSitesTest, ShortFilesAndTheStopLine)
{
    struct Case
    {
        const char *name;
        QByteArray content;
        QStringList listedNames;
    };
    // An entry cut off after its address is still listed. A "-" in a name position ends reading,
    // even as the very first line. Files with LF-only line ends load too.
    const Case cases[] = {
        {"ends early", "A\r\na.example\r\nu\r\n\r\n/d\r\nB\r\nb.example\r\n", {"A", "B"}},
        {"stop line first", "-\r\nA\r\na.example\r\nu\r\n\r\n/d\r\n", {}},
        {"stop line later", "A\r\n\r\n\r\n\r\n\r\n-\r\nB\r\n\r\n\r\n\r\n\r\n", {"A"}},
        {"unix line ends", "A\na.example\nu\n\n/d\n", {"A"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.content);
        Clear_FTP_Data();
        Load_FTP_Data();
        // None of these files brings up a message box.
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(listed(optionsDialog()), c.listedNames);
        // Unloads the dialog so that the next case's list box is built from its own file.
        unloadOptions();
    }
    // The last case loaded the site A with the address a.example.
    EXPECT_EQ(ftpSites().FTPAddress[0], "a.example");
}

TEST_F(FtpSitesTest, EntryWithoutNameShiftsNoListPosition)
{
    // The middle entry has an address but no name, so it is not listed, yet it keeps its place in
    // the list.
    writeFile("Alpha\r\na.example\r\n\r\n\r\n\r\n"
              "\r\ngap.example\r\n\r\n\r\n\r\n"
              "Gamma\r\ng.example\r\n\r\n\r\n\r\n");
    Load_FTP_Data();
    Options *options = optionsDialog();
    ASSERT_EQ(listed(options), QStringList({"Alpha", "Gamma"}));

    // Row 1 shows Gamma, which is entry index 2, because the unnamed entry takes no row.
    options->lbxFTPList->setCurrentRow(1);
    EXPECT_EQ(options->txtFTPName->text(), "Gamma");
    EXPECT_EQ(options->txtFTPAdress->text(), "g.example");
    options->txtFTPAdress->setText(QStringLiteral("gamma.sound-server.example.org"));
    options->btnSave_Click();
    // The save goes to entry 2. Entry 1 stays untouched.
    EXPECT_EQ(ftpSites().FTPAddress[2], "gamma.sound-server.example.org");
    EXPECT_EQ(ftpSites().FTPAddress[1], "gap.example");

    ASSERT_TRUE(Save_FTP_Data());
    const QList<QByteArray> lines = fileContent().split('\n');
    // Line index 6 is entry 1's address, and line index 11 is entry 2's address.
    EXPECT_EQ(lines[6], "gap.example\r");
    EXPECT_EQ(lines[11], "gamma.sound-server.example.org\r");
}

TEST_F(FtpSitesTest, PageButtonsEditTheEntries)
{
    writeFile("A\r\na\r\n\r\n\r\n\r\nB\r\nb\r\n\r\n\r\n\r\nC\r\nc\r\n\r\n\r\n\r\n");
    Load_FTP_Data();
    Options *options = optionsDialog();
    FtpSiteList &g = ftpSites();
    EXPECT_EQ(options->txtFTPAdress->text(), "a");   // the first entry is shown

    // Deleting the last item selects the one before it; the entries close up.
    options->lbxFTPList->setCurrentRow(2);
    options->btnDelete_Click();
    EXPECT_EQ(listed(options), QStringList({"A", "B"}));
    EXPECT_EQ(options->lbxFTPList->currentRow(), 1);
    EXPECT_EQ(options->txtFTPAdress->text(), "b");
    options->lbxFTPList->setCurrentRow(0);
    options->btnDelete_Click();
    // Deleting the first entry moves B into slot 0 and empties slot 1.
    EXPECT_EQ(g.FTPName[0], "B");
    EXPECT_EQ(g.FTPName[1], "");
    EXPECT_EQ(options->txtFTPName->text(), "B");

    options->btnNew_Click();
    // New adds a row named New Entry, with empty fields, at the first free slot.
    EXPECT_EQ(options->lbxFTPList->currentItem()->text(), "New Entry");
    EXPECT_EQ(options->txtFTPAdress->text(), "");
    options->txtFTPName->setText(QStringLiteral("Zed"));
    options->txtFTPAdress->setText(QStringLiteral("zed.example"));
    options->btnSave_Click();
    EXPECT_EQ(g.FTPName[1], "Zed");
    EXPECT_EQ(g.FTPAddress[1], "zed.example");

    // Fills the list up to kFtpSites rows with no message; one more New gives one List Error
    // message and adds no row.
    while (options->lbxFTPList->count() < kFtpSites)
        options->btnNew_Click();
    EXPECT_TRUE(ui.messages.empty());
    options->btnNew_Click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "List Error");
    EXPECT_EQ(ui.messages[0].text, "FTP List full. 50 entries used!");
    EXPECT_EQ(options->lbxFTPList->count(), kFtpSites);

    // Deleting every row empties the fields and leaves no listed entry.
    while (options->lbxFTPList->count() > 0)
        options->btnDelete_Click();
    EXPECT_EQ(options->txtFTPName->text(), "");
    EXPECT_EQ(options->txtFTPAdress->text(), "");
    EXPECT_EQ(listedFtpEntries().size(), 0);

    // The address field must take at least 253 characters, and the password field must mask what
    // is typed.
    EXPECT_GE(options->txtFTPAdress->maxLength(), 253);
    EXPECT_EQ(options->txtFTPPassword->echoMode(), QLineEdit::Password);
}

} // namespace
