/*
 * Draws and runs the LR-2 panel's file browser screen (screen 8), a frame with a drive/folder pane
 * on the left and a files pane on the right, both filled from the shared RemoteFileBrowser. Which
 * pane has the focus lives in EA408Display().EA408BrowserPane, so it survives leaving and
 * reopening the screen. The key handlers change that pane or the browser's indices, then redraw
 * only the lists the change touches. Every list goes out as a six-row window through sixRowWindow
 * and putWindowRows, which are told whether that list has the focus. Enter on a file loads a .lum
 * playlist and answers with a warning or a message, depending on the outcome.
 */
#include "panels/lr2/Lr2Menus.h"

#include "panels/lr2/EA408Display.h"
#include "panels/lr2/Lr2MainScreen.h"

#include "core/ProgramState.h"
#include "core/RemoteFileBrowser.h"
#include "presets/PlaylistCommands.h"

#include <QCoreApplication>

#include <algorithm>

namespace lr2 {

using namespace bytes;

namespace {

// The sides stand at columns 1 and 16, and 17 and 40, so the two panes are 14 and 22 columns wide.
constexpr int kPaneWidth = 14;     // columns 2 to 15
constexpr int kFilesWidth = 22;    // columns 18 to 39
// Plus and minus move a list by one window of six rows. For example, going back from index 3 gives
// 0, and going forwards from index 3 with 8 files gives min(9, 7) = 7.
constexpr int kPage = 6;

enum Pane { kDrives = 1, kFolders = 2, kFiles = 3 };

// This is a reference, so assigning through it changes the shared state that EA408Start sets back
// to the folders pane.
int &pane()
{
    return EA408Display().EA408BrowserPane;
}

void selectFirstFileIfNone()
{
    RemoteFileBrowser &browser = remoteFileBrowser();
    // A selection that already exists is kept. Only an empty selection over a non-empty list moves
    // to the first file.
    if (!browser.files().isEmpty() && browser.fileIndex() < 0)
        browser.setFileIndex(0);
}

// The folder list's highlighted folder: the file list shows its files without entering it.
void showFilesOfMarkedFolder()
{
    RemoteFileBrowser &browser = remoteFileBrowser();
    browser.setFileFolder(browser.folderAt(browser.folderIndex()));
    if (!browser.files().isEmpty())
        browser.setFileIndex(0);
}

void drawBrowser()
{
    EA408DrawFileBrowserFrame();
    // The left pane shows drives while the drives have the focus, and folders otherwise.
    if (pane() == kDrives) {
        EA408DrawDriveList();
    } else {
        EA4080DrawFolderList();
    }
    EA4080DrawFileList();
}

// A message for its time, then the browser again, where it was.
void messageThenBrowser(const QString &text, int delay)
{
    EA408ShowMessage(text, delay);
    EA408DrawFileBrowserFrame();
    EA4080DrawFolderList();
    EA4080DrawFileList();
}

// Written over whatever the panel shows, in the program's language: the only panel texts
// that follow it. German letters become the panel's own bytes.
void showLines(const std::initializer_list<const char *> &lines)
{
    // The screen number is left unchanged, so the keys still go to the browser. The lines fill
    // rows from 1 down, so at most kRows of them fit.
    put(QByteArray(1, kClear));
    int row = 0;
    for (const char *line : lines) {
        put(at(1, ++row)
            + EA408ConvertToDisplayCharset(QCoreApplication::translate("Lr2Browser", line)));
    }
}

void newFormatWarning()
{
    showLines({QT_TRANSLATE_NOOP("Lr2Browser", "Warning!"),
               QT_TRANSLATE_NOOP("Lr2Browser", "This LUMORA version uses a new file"),
               QT_TRANSLATE_NOOP("Lr2Browser", "format for the playlist!"),
               QT_TRANSLATE_NOOP("Lr2Browser", "Some of the parameters could not be"),
               QT_TRANSLATE_NOOP("Lr2Browser", "set correctly."),
               QT_TRANSLATE_NOOP("Lr2Browser", "Please check and save this playlist"),
               QT_TRANSLATE_NOOP("Lr2Browser", "again after loading."),
               QT_TRANSLATE_NOOP("Lr2Browser", "      (Hit 'Enter' to continue)")});
}

void oldVersionWarning()
{
    showLines({QT_TRANSLATE_NOOP("Lr2Browser", "Warning!"),
               QT_TRANSLATE_NOOP("Lr2Browser", "This LUMORA version uses a new file"),
               QT_TRANSLATE_NOOP("Lr2Browser", "format for the playlist!"),
               QT_TRANSLATE_NOOP("Lr2Browser", "Previous playlist files can not be"),
               QT_TRANSLATE_NOOP("Lr2Browser", "loaded with this version!"),
               QT_TRANSLATE_NOOP("Lr2Browser", "      (Hit 'Enter' to continue)")});
}

void loadMarkedFile()
{
    const RemoteFileBrowser &browser = remoteFileBrowser();
    const QString name = browser.fileName();
    if (name.isEmpty())
        return;
    // The check is case-sensitive, so a file named "SHOW.LUM" is refused here.
    if (!name.endsWith(QLatin1String(".lum"))) {
        messageThenBrowser(QStringLiteral("           Filetype not .lum !"), 1000);
        return;
    }
    const std::optional<QString> path = browser.chosenFile();
    // A name with no file chosen behind it counts as missing or damaged.
    const PanelLoadResult result =
        path ? loadPlaylistFromPanel(*path) : PanelLoadResult{PanelLoad::MissingOrDamaged};
    switch (result.outcome) {
    case PanelLoad::Loaded:
        if (result.olderFormat())
            newFormatWarning();
        break;
    case PanelLoad::NotAPlaylist:
        // Nothing was read: the keys still act on the browser behind the warning.
        oldVersionWarning();
        break;
    case PanelLoad::MissingOrDamaged:
        messageThenBrowser(QStringLiteral("   Playlist missing or damaged !"), 2000);
        break;
    // A refused load shows nothing and leaves the screen as it is.
    case PanelLoad::Refused:
        break;
    }
}

} // namespace

void openFileBrowser()
{
    selectFirstFileIfNone();
    drawBrowser();
}

void EA408DrawFileBrowserFrame()
{
    put(QByteArray(1, kClear));
    put(normal());
    put(at(1, 1));
    // The top row is 40 columns: 1 + 14 for " Drive/Folder " + 1 + 1 + 7 for " Files " + 15 + 1.
    put(kTopLeft + QByteArray(" Drive/Folder ") + kTopRight + kTopLeft + QByteArray(" Files ")
        + QByteArray(15, kLine) + kTopRight);
    // Rows 2 to 7 only get their side bars; the panes' contents are written by the list functions.
    for (int y = 2; y < kRows; ++y) {
        for (const int x : {1, 16, 17, kColumns}) {
            put(at(x, y));
            put(QByteArray(1, kSide));
        }
    }
    put(at(1, kRows));
    // The bottom row is 1 + 14 + 1 + 1 + 22 + 1 = 40 columns, which matches the top row.
    put(kBottomLeft + QByteArray(kPaneWidth, kLine) + kBottomRight + kBottomLeft
        + QByteArray(kFilesWidth, kLine) + kBottomRight);
    // The screen number is set only after the frame has been queued.
    EA408Display().EA408Screen = kFileBrowser;
}

void EA408DrawDriveList()
{
    const RemoteFileBrowser &browser = remoteFileBrowser();
    const QStringList drives = browser.drives();
    const SixRowWindow window =
        sixRowWindow(browser.driveIndex(), int(drives.size()), kPaneWidth, [&](int index) {
            return drives.value(index).toUpper().toLatin1();
        });
    putWindowRows(window, 2, pane() == kDrives);
}

void EA4080DrawFolderList()
{
    const RemoteFileBrowser &browser = remoteFileBrowser();
    const QStringList drives = browser.drives();
    const SixRowWindow window = sixRowWindow(
        browser.folderIndex(), browser.folderCount(), kPaneWidth,
        [&](int index) {
            const QString folder = browser.folderAt(index);
            // A drive's root stays as it is; any other folder shows its tree's indentation.
            return drives.contains(folder) || folder.size() <= 1
                       ? folder.toLatin1()
                       : EA408ConvertToDisplayCharset(EA408FormatFolderName(folder));
        },
        browser.folderFirstIndex());
    putWindowRows(window, 2, pane() == kFolders);
}

void EA4080DrawFileList()
{
    const RemoteFileBrowser &browser = remoteFileBrowser();
    const QStringList files = browser.files();
    SixRowWindow window =
        sixRowWindow(browser.fileIndex(), int(files.size()), kFilesWidth,
                     [&](int index) { return EA408ConvertToDisplayCharset(files.value(index)); });
    // Rows 2 and 3 of the six are replaced by two 22-column notices that fill the files pane.
    if (files.isEmpty()) {
        window.rows[2] = "     No playlist      ";
        window.rows[3] = "     files found!     ";
    }
    putWindowRows(window, 18, pane() == kFiles);
}

void browserUpDown(bool down)
{
    RemoteFileBrowser &browser = remoteFileBrowser();
    const int step = down ? 1 : -1;
    switch (pane()) {
    case kDrives:
        // A refused index leaves everything undrawn. After a drive change, only the drive list and
        // the file list are redrawn.
        if (!browser.setDriveIndex(browser.driveIndex() + step))
            return;
        selectFirstFileIfNone();
        EA408DrawDriveList();
        EA4080DrawFileList();
        break;
    case kFolders:
        if (!browser.setFolderIndex(browser.folderIndex() + step))
            return;
        EA4080DrawFolderList();
        // The folder list is drawn first, then the file list is pointed at the newly marked folder
        // without entering it.
        showFilesOfMarkedFolder();
        EA4080DrawFileList();
        break;
    case kFiles: {
        const int next = browser.fileIndex() + step;
        // The file list stops at its ends rather than wrapping round.
        if (next < 0 || next >= browser.files().size())
            return;
        browser.setFileIndex(next);
        EA4080DrawFileList();
        break;
    }
    default:
        break;
    }
}

void browserLeft()
{
    const RemoteFileBrowser &browser = remoteFileBrowser();
    // On a volume's own root the focus goes on to the drives.
    if (pane() == kFolders
        && browser.drives().contains(browser.folderAt(browser.folderIndex()))) {
        pane() = kDrives;
        EA408DrawDriveList();
        EA4080DrawFileList();
        return;
    }
    // Both lists are redrawn, so the focus moves visibly from the files pane to the folders pane.
    pane() = kFolders;
    EA4080DrawFileList();
    EA4080DrawFolderList();
}

void browserRight()
{
    // The focus never moves onto an empty file list.
    if (remoteFileBrowser().files().isEmpty())
        return;
    pane() = kFiles;
    EA4080DrawFolderList();
    EA4080DrawFileList();
}

void browserPage(bool forwards)
{
    RemoteFileBrowser &browser = remoteFileBrowser();
    if (pane() == kFiles) {
        const int index = browser.fileIndex();
        // The result is clamped to the list, so paging forwards on an empty list passes -1.
        browser.setFileIndex(forwards ? std::min(index + kPage, int(browser.files().size()) - 1)
                                      : (index < kPage ? 0 : index - kPage));
        EA4080DrawFileList();
    } else if (pane() == kFolders) {
        const int index = browser.folderIndex();
        const int next = forwards ? std::min(index + kPage, browser.folderCount() - 1)
                                  : (index < kPage ? 0 : index - kPage);
        // If the new index is refused, nothing is redrawn and the file list keeps its folder.
        if (!browser.setFolderIndex(next))
            return;
        EA4080DrawFolderList();
        showFilesOfMarkedFolder();
        EA4080DrawFileList();
    }
}

void fileBrowserEnter()
{
    RemoteFileBrowser &browser = remoteFileBrowser();
    switch (pane()) {
    case kDrives:
        // Enter on the drives only moves the focus. The folder list is redrawn for the drive that
        // is already selected.
        pane() = kFolders;
        EA4080DrawFolderList();
        break;
    case kFolders:
        // Enter on a folder makes it the current folder, through the same call that EA408Start
        // uses to set the starting folder.
        browser.lbxRemoteDir_Change(browser.folderAt(browser.folderIndex()));
        EA4080DrawFolderList();
        EA4080DrawFileList();
        break;
    case kFiles:
        loadMarkedFile();
        break;
    default:
        break;
    }
}

} // namespace lr2
