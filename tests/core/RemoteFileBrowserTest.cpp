#include "core/RemoteFileBrowser.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The parents a folder list climbs, from the folder itself up to "/".
QStringList climb(const QString &absolute)
{
    QStringList parents{QDir::cleanPath(absolute)};
    while (parents.last() != QLatin1String("/"))
        parents << QFileInfo(parents.last()).path();
    return parents;
}

// The working folder holds "shows" with one playlist and is the only thing in its parent; the
// test works from there.
class RemoteFileBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        base = QDir(work.path()).canonicalPath() + "/here";
        ASSERT_TRUE(QDir().mkpath(base + "/shows"));
        writeFileBytes(base + "/shows/first.lum", "x");
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(base));
        remoteFileBrowser().setDriveRoots({QStringLiteral("/")});
    }
    void TearDown() override
    {
        remoteFileBrowser().setDriveRoots({});
        QDir::setCurrent(previous);
    }

    QTemporaryDir work;
    QString base;
    QString previous;
};

TEST_F(RemoteFileBrowserTest, EveryFolderIsHeldAbsoluteAndClimbsToTheRoot)
{
    struct Case
    {
        const char *name;
        QString given;
        QString expected;   // the folder the browser holds
        QStringList files;  // what its file list shows
    };
    const QString parent = QFileInfo(base).path();
    const Case cases[] = {
        {"relative", "shows", base + "/shows", {"first.lum"}},
        {"relative with dots", "./shows/../shows", base + "/shows", {"first.lum"}},
        {"absolute", base + "/shows", base + "/shows", {"first.lum"}},
        {"dot", ".", base, {}},
        {"dot dot", "..", parent, {}},
        {"missing", "nowhere", base + "/nowhere", {}},
        {"root", "/", "/", {}},
    };
    RemoteFileBrowser &browser = remoteFileBrowser();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        browser.showFolder(c.given, QStringLiteral("*.lum"));
        EXPECT_EQ(browser.folder(), c.expected);
        EXPECT_EQ(browser.fileFolder(), c.expected);
        EXPECT_EQ(browser.files(), c.files);
        QStringList parents;
        for (int i = -1; i >= browser.folderFirstIndex(); --i)
            parents << browser.folderAt(i);
        EXPECT_EQ(parents, climb(c.expected));
        if (!c.files.isEmpty()) {
            browser.setFileIndex(0);
            EXPECT_EQ(browser.chosenFile().value_or(""), c.expected + "/" + c.files.first());
        }
        // Another working folder changes nothing the browser holds.
        ASSERT_TRUE(QDir::setCurrent(QStringLiteral("/")));
        EXPECT_EQ(browser.folderAt(-1), QDir::cleanPath(c.expected));
        browser.setPattern(QStringLiteral("*.lum"));
        EXPECT_EQ(browser.files(), c.files);
        ASSERT_TRUE(QDir::setCurrent(base));
    }
}

TEST_F(RemoteFileBrowserTest, FolderWithoutDriveRootClimbsToTheFilesystemRoot)
{
    // A drive list that holds none of the folders: the climb stops at "/" all the same.
    RemoteFileBrowser &browser = remoteFileBrowser();
    browser.setDriveRoots({base + "/elsewhere"});
    for (const QString &given : {QStringLiteral("shows"), QStringLiteral("."),
                                 QStringLiteral(".."), QStringLiteral("nowhere")}) {
        SCOPED_TRACE(given.toStdString());
        browser.lbxRemoteDir_Change(given);
        ASSERT_LT(browser.folderFirstIndex(), 0);
        EXPECT_EQ(browser.folderAt(browser.folderFirstIndex()), "/");
        EXPECT_EQ(browser.folderAt(-1), QDir(given).absolutePath());
    }
}

} // namespace
