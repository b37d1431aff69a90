/*
 * Draws the panel's file browser of drives, folders and files, taken fresh from the shared
 * RemoteFileBrowser each time. It moves the browser's marks from the panel keys and loads the
 * chosen playlist with the panel's warning screens. Each pane's geometry comes from kPanes,
 * indexed by pane number 1 to 3, and rowsAround builds every list's rows around its marked entry.
 * PLUS and MINUS change the browser's indexes first and then redraw the panes that depend on them.
 * ENTER enters the marked folder or loads the marked file through EA9710LoadPlaylist, which turns
 * the outcome into a warning screen, a message box or nothing.
 */
#include "panels/lr1/Lr1Browser.h"

#include "panels/ComQueue.h"
#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1Commands.h"
#include "panels/lr2/EA408Display.h"

#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/RemoteFileBrowser.h"
#include "presets/PlaylistCommands.h"

#include <QCoreApplication>
#include <QDir>

namespace lr1 {

namespace {

enum Pane { kDrives = 1, kFolders = 2, kFiles = 3 };

constexpr int kDriveWidth = 14;
constexpr int kListWidth = 26;
constexpr int kRowY = 17;
constexpr int kPointerY = 7;
constexpr int kLastRowDelay = 100;

// Layout of one browser pane on the panel, as used by the frame, row and mark drawings.
struct PaneLook
{
    int frameX1, frameX2;    // "N" x1,5,x2,235,2
    int titleX;
    const char *title;
    int firstRowX;           // rows 12 apart towards x 0
    int rows;
    int pointerRow;          // 1-based
    int markX1, markX2;      // "K" x1,15,x2,229
};

// The order must match the Pane enum, because look subtracts 1 from the pane number. The pointer
// row (2 of 3 drives, 3 of the folder and file rows) matches the before counts 1, 2 and 2 given to
// rowsAround.
constexpr PaneLook kPanes[] = {
    {315, 270, 312, " Drives ", 302, 3, 2, 288, 300},
    {260, 170, 257, " Folders ", 247, 7, 3, 221, 233},
    {160, 5, 157, " Files ", 147, 12, 3, 121, 133},
};

// No range check here: only pane numbers 1 to 3 may be passed.
const PaneLook &look(int pane)
{
    return kPanes[pane - 1];
}

RemoteFileBrowser &browser()
{
    return remoteFileBrowser();
}

// Rows top to bottom, the pointer before the marked one; the last row carries delay.
void sendRows(const PaneLook &p, const QList<QByteArray> &rows, int lastDelay)
{
    for (int r = 0; r < rows.size(); ++r) {
        const int x = p.firstRowX - 12 * r;
        if (r + 1 == p.pointerRow)
            send(text(x, kPointerY, ">"));
        // Only the last row carries the delay, so the pause falls after the whole pane is queued,
        // for example after the 12th file row.
        send(text(x, kRowY, rows[r]), r + 1 == rows.size() ? lastDelay : 0);
    }
}

// Drive rows are cut to 14 bytes and padded with blanks here, so an empty entry becomes 14 blanks
// over the old row.
QByteArray driveRow(QByteArray entry)
{
    entry.truncate(kDriveWidth);
    return entry + QByteArray(kDriveWidth - entry.size(), ' ');
}

void markFirstFileIfNone()
{
    // A file list with no mark gets its first file marked, so the pointer row and ENTER have an
    // entry. An empty list stays unmarked.
    if (browser().fileIndex() < 0 && !browser().files().isEmpty())
        browser().setFileIndex(0);
}

void drawWholeBrowser()
{
    EA9710DrawFileBrowserFrame();
    EA9710DrawDriveList();
    EA9710DrawFolderList();
    EA9710DrawFileList();
    // The frame drawing clears the screen, so the pane mark is inverted on again last, once all
    // three lists are drawn.
    EA9710InvertFileMenuSelection(EA9710Display().EA9710BrowserPane);
}

// A full screen of warning lines at x, y 10, left with ENTER or MENU. The lines follow the
// operator's language; German letters go as the panel's own bytes (o and u with umlaut as 148
// and 129).
void showWarning(const std::initializer_list<std::pair<int, const char *>> &lines)
{
    EA9710ClearScreen();
    // Screen 9 is the one the MENU key leaves by returning to the hotkey or main screen.
    EA9710Display().EA9710Screen = 9;
    send(framedBox(315, 5, 5, 235, 3));
    send(font(11));
    for (const auto &[x, line] : lines) {
        // Each line is translated when drawn and then converted to the panel's character set.
        send(text(x, 10,
                  EA9710ConvertToDisplayCharset(QCoreApplication::translate("Lr1Browser", line))));
    }
}

void unreadableWarning()
{
    showWarning({{300, QT_TRANSLATE_NOOP("Lr1Browser", "WARNING!")},
                 {280, QT_TRANSLATE_NOOP("Lr1Browser", "This Lumora version uses")},
                 {260, QT_TRANSLATE_NOOP("Lr1Browser", "a new fileformat for the")},
                 {240, QT_TRANSLATE_NOOP("Lr1Browser", "playlist. Previous")},
                 {220, QT_TRANSLATE_NOOP("Lr1Browser", "playlists can not be")},
                 {200, QT_TRANSLATE_NOOP("Lr1Browser", "loaded with this version.")},
                 {15, QT_TRANSLATE_NOOP("Lr1Browser", "(Hit 'Menu' to continue)")}});
}

void olderWarning()
{
    showWarning({{300, QT_TRANSLATE_NOOP("Lr1Browser", "WARNING!")},
                 {280, QT_TRANSLATE_NOOP("Lr1Browser", "This Lumora version uses")},
                 {260, QT_TRANSLATE_NOOP("Lr1Browser", "a new fileformat for the")},
                 {240, QT_TRANSLATE_NOOP("Lr1Browser", "playlist. Some of the")},
                 {220, QT_TRANSLATE_NOOP("Lr1Browser", "parameters could not be")},
                 {200, QT_TRANSLATE_NOOP("Lr1Browser", "set correctly.")},
                 {180, QT_TRANSLATE_NOOP("Lr1Browser", "Please check and save this")},
                 {160, QT_TRANSLATE_NOOP("Lr1Browser", "playlist again after")},
                 {140, QT_TRANSLATE_NOOP("Lr1Browser", "loading.")},
                 {15, QT_TRANSLATE_NOOP("Lr1Browser", "(Hit 'Enter' to continue)")}});
}

void loadMarkedFile()
{
    const QString name = browser().fileName();
    if (browser().files().isEmpty() || name.isEmpty())
        return;
    // A name not ending in .lum gets a one-second message box and a redrawn browser, and nothing
    // is loaded.
    if (!name.endsWith(QLatin1String(".lum"))) {
        EA9710ShowMessageBox(QStringLiteral("Filetype not .lum !"), QString(), 1000, true);
        drawWholeBrowser();
        return;
    }
    // The name as the folder lists it now, never the name as the panel showed it.
    const std::optional<QString> path = browser().chosenFile();
    // Without a chosen file the load runs with an empty path, which EA9710LoadPlaylist reports as
    // missing or damaged without calling the loader.
    const PanelLoad outcome = path ? EA9710LoadPlaylist(*path) : EA9710LoadPlaylist(QString());
    // Only this outcome redraws the browser; the others leave whatever the load drew.
    if (outcome == PanelLoad::MissingOrDamaged)
        drawWholeBrowser();
}

} // namespace

QList<QByteArray> rowsAround(int marked, int before, int after,
                             const std::function<QByteArray(int)> &entry)
{
    QList<QByteArray> rows;
    // The result always has before + after + 1 rows: rowsAround(5, 2, 4, f) gives f(3) to f(9).
    // With marked -1 the indexes start at -1 - before, so entry must give an empty row for any
    // index without an entry.
    for (int i = marked - before; i <= marked + after; ++i)
        rows << entry(i);
    return rows;
}

void EA9710DrawFileBrowserFrame()
{
    EA9710ClearScreen();
    send(font(11));
    for (const PaneLook &p : kPanes) {
        send(framedBox(p.frameX1, 5, p.frameX2, 235, 2));
        send(text(p.titleX, 30, p.title));
    }
    EA9710Display().EA9710Screen = 4;
}

void EA9710DrawDriveList()
{
    const QStringList drives = browser().drives();
    const QList<QByteArray> rows =
        rowsAround(browser().driveIndex(), 1, 1, [&](int i) {
            // Drive names are upper-cased and sent as Latin-1, without the display charset
            // conversion.
            return driveRow(i >= 0 && i < drives.size() ? drives[i].toUpper().toLatin1()
                                                        : QByteArray());
        });
    sendRows(look(kDrives), rows, 0);
}

QString EA9710FormatFolderName(const QString &path)
{
    return lr2::EA408FormatFolderName(path);
}

void EA9710DrawFolderList()
{
    QStringList roots;
    for (const QString &drive : browser().drives())
        roots << QDir::cleanPath(drive);
    const int count = browser().folderCount();
    const QList<QByteArray> rows = rowsAround(browser().folderIndex(), 2, 4, [&](int i) {
        const QString folder = i < count ? browser().folderAt(i) : QString();
        // A drive's root is shown whole and as it is; the folders below it by their depth.
        const bool root = roots.contains(QDir::cleanPath(folder)) || folder.size() <= 1;
        return fitField(root ? folder.toLatin1()
                             : EA9710ConvertToDisplayCharset(EA9710FormatFolderName(folder)),
                        kListWidth);
    });
    sendRows(look(kFolders), rows, kLastRowDelay);
}

void EA9710DrawFileList()
{
    const QStringList files = browser().files();
    QList<QByteArray> rows = rowsAround(browser().fileIndex(), 2, 9, [&](int i) {
        const QString name = i >= 0 && i < files.size() ? files[i] : QString();
        // File names go through the LR-2 encoder, not EA9710ConvertToDisplayCharset.
        return fitField(lr2::EA408ConvertToDisplayCharset(name), kListWidth);
    });
    // Row 2 is the third row, the pointer row, so with no files the notice stands beside the
    // pointer.
    if (files.isEmpty())
        rows[2] = "[No playlist files found!]";
    sendRows(look(kFiles), rows, kLastRowDelay);
}

void EA9710InvertFileMenuSelection(int pane)
{
    if (pane < kDrives || pane > kFiles)
        return;
    const PaneLook &p = look(pane);
    send(drawMode(3));
    send(rect('K', p.markX1, 15, p.markX2, 229));
    send(drawMode(1));
}

void EA9710OpenFileBrowser()
{
    drawWholeBrowser();
}

void browserUpDown(int direction)
{
    EA9710DisplayState &ea = EA9710Display();
    // Panes cycle 1, 2, 3, 1 on DOWN (2) and 1, 3, 2, 1 on UP. Pane 1 with UP gives (1+1)%3+1 = 3,
    // and pane 3 with DOWN gives 3%3+1 = 1.
    ea.EA9710BrowserPane = direction == 2 ? ea.EA9710BrowserPane % 3 + 1
                                          : (ea.EA9710BrowserPane + 1) % 3 + 1;
    EA9710InvertFileMenuSelection(ea.EA9710BrowserMarkedPane);
    EA9710InvertFileMenuSelection(ea.EA9710BrowserPane);
    ea.EA9710BrowserMarkedPane = ea.EA9710BrowserPane;
}

void browserPlusMinus(int direction)
{
    EA9710DisplayState &ea = EA9710Display();
    // EA9710_Messages drops every key code while this lock is above zero.
    comQueue().EA9710KeyLockTime = 250;
    const bool plus = direction == 2;
    RemoteFileBrowser &b = browser();
    switch (ea.EA9710BrowserPane) {
    case kDrives: {
        ea.EA9710RepeatInterval = 500;
        const int i = b.driveIndex();
        const int count = int(b.drives().size());
        // At the first or last drive the key does nothing: with 3 drives and index 2, PLUS is
        // ignored.
        if (plus ? i >= count - 1 : i < 1)
            return;
        // If the browser refuses the drive change, no pane is redrawn.
        if (!b.setDriveIndex(i + (plus ? 1 : -1)))
            return;
        markFirstFileIfNone();
        EA9710DrawDriveList();
        EA9710DrawFolderList();
        EA9710DrawFileList();
        break;
    }
    case kFolders: {
        ea.EA9710RepeatInterval = 500;
        const int i = b.folderIndex();
        // Above the drive's root, or past the last subfolder, the mark stays.
        if (plus && i >= b.folderCount() - 1)
            return;
        // MINUS has no bound of its own here: setFolderIndex decides, and a refusal leaves the
        // panes as drawn.
        if (!b.setFolderIndex(i + (plus ? 1 : -1)))
            return;
        EA9710DrawFolderList();
        // The files pane shows the marked folder's files without entering it.
        b.setFileFolder(b.folderAt(b.folderIndex()));
        markFirstFileIfNone();
        EA9710DrawFileList();
        break;
    }
    case kFiles: {
        ea.EA9710RepeatInterval = 250;
        const int i = b.fileIndex();
        // The file mark moves only within the list, but the file pane is redrawn either way.
        if (plus ? i < int(b.files().size()) - 1 : i >= 1)
            b.setFileIndex(i + (plus ? 1 : -1));
        EA9710DrawFileList();
        break;
    }
    default:
        break;
    }
}

void browserEnter()
{
    switch (EA9710Display().EA9710BrowserPane) {
    case kFolders:
        // ENTER on a folder makes it the current folder and redraws both dependent panes. ENTER on
        // the drives pane does nothing.
        browser().lbxRemoteDir_Change(browser().folderAt(browser().folderIndex()));
        EA9710DrawFolderList();
        EA9710DrawFileList();
        break;
    case kFiles:
        loadMarkedFile();
        break;
    default:
        break;
    }
}

PanelLoad EA9710LoadPlaylist(const QString &path)
{
    EA9710DisplayState &ea = EA9710Display();
    // The result starts as MissingOrDamaged, so an empty path reports that without calling the
    // loader.
    PanelLoadResult result{PanelLoad::MissingOrDamaged};
    if (!path.isEmpty()) {
        // Keys that arrive while the show is replaced wait outside.
        const FlagGuard busy(ea.EA9710Busy);
        result = loadPlaylistFromPanel(path);
    }
    switch (result.outcome) {
    case PanelLoad::Loaded:
        if (result.olderFormat())
            olderWarning();
        break;
    case PanelLoad::NotAPlaylist:
        unreadableWarning();
        break;
    case PanelLoad::MissingOrDamaged:
        EA9710ShowMessageBox(QStringLiteral("Playlist not loaded!"),
                             QStringLiteral("File missing or damaged"), 2000, true);
        break;
    // A refused load shows nothing on the panel here.
    case PanelLoad::Refused:
        break;
    }
    return result.outcome;
}

} // namespace lr1
