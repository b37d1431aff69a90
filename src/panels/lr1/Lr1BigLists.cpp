/*
 * Draws the panel's big-lists screen, with the recent playlists and the preset memory list side by
 * side, and handles its keys. EA9710OpenBigLists draws the frame, copies each list's current index
 * into the display state and draws each list around that copy. PLUS and MINUS move only those
 * copies, and ENTER acts on them. EA9710BigListPane holds the active pane and
 * EA9710BigListMarkedPane the pane whose mark is drawn, so a pane switch inverts one mark away and
 * the other on.
 */
#include "panels/lr1/Lr1BigLists.h"

#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1Browser.h"
#include "panels/lr1/Lr1Commands.h"
#include "panels/lr1/Lr1MainScreen.h"

#include "core/ProgramState.h"
#include "presets/PlaylistCommands.h"
#include "presets/PresetListCommands.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneMemory.h"

namespace lr1 {

namespace {

enum Pane { kPlaylists = 1, kPresets = 2 };

// Row width in characters handed to fitField for each list row.
constexpr int kRowWidth = 27;

bool online()
{
    return EA9710Display().EA9710Online;
}

// Rows from firstX down in steps of 12, the third marked by the pointer.
void drawRows(const QStringList &items, long index, int rows, int firstX, int rowY)
{
    send(font(11));
    // Two rows above the index and rows-3 below make rows rows in all, with the marked entry
    // third. For index 0 the first two rows ask for i = -2 and -1, which fall outside items and
    // come out as empty strings.
    const QList<QByteArray> fitted = rowsAround(int(index), 2, rows - 3, [&](int i) {
        const QString item = i >= 0 && i < items.size() ? items[i] : QString();
        return fitField(EA9710ConvertToDisplayCharset(item), kRowWidth);
    });
    for (int r = 0; r < fitted.size(); ++r) {
        // Rows run down the panel by decreasing x: with firstX 292 they land at 292, 280, 268 and
        // so on.
        const int x = firstX - 12 * r;
        // The marked row gets the pointer at y 7 and its text at y 16, whatever rowY the other
        // rows use.
        if (r == 2) {
            send(text(x, 7, ">"));
            send(text(x, 16, fitted[r]));
        } else {
            send(text(x, rowY, fitted[r]));
        }
    }
}

// An index of -1, or one at or past count, means nothing is marked.
bool marked(long index, int count)
{
    return index >= 0 && index < count;
}

} // namespace

void EA9710DrawPlayListBigFrame()
{
    if (!online())
        return;
    // Only reached while online, so an offline panel keeps its former screen number.
    EA9710Display().EA9710Screen = 6;
    EA9710ClearScreen();
    send(font(11));
    send(framedBox(310, 5, 201, 235, 2));
    send(text(307, 15, " Playlists "));
    send(framedBox(187, 5, 6, 235, 2));
    send(text(184, 15, " Preset Memory "));
}

void EA9710DrawPlayListBig(long index)
{
    if (online())
        drawRows(recentPlaylists().items, index, 8, 292, 15);
}

void EA9710DrawSceneListBig(long index)
{
    if (online())
        drawRows(sceneMemory().lbx_SceneMemory.items, index, 14, 169, 16);
}

void EA9710InvertBigListPane(int pane)
{
    if (pane != kPlaylists && pane != kPresets)
        return;
    send(drawMode(3));
    // Each pane has a fixed mark rectangle, so inverting the same pane twice takes its mark off
    // again.
    send(pane == kPlaylists ? rect('K', 266, 15, 278, 232) : rect('K', 143, 15, 155, 232));
    send(drawMode(1));
}

void EA9710OpenBigLists()
{
    EA9710DisplayState &ea = EA9710Display();
    EA9710DrawPlayListBigFrame();
    // The big lists start from the main lists' current marks. From here on only these copies move,
    // so the main window stays as it is until ENTER.
    ea.EA9710BigPlaylistIndex = recentPlaylists().ListIndex;
    ea.EA9710BigPresetIndex = sceneMemory().lbx_SceneMemory.ListIndex;
    EA9710DrawPlayListBig(ea.EA9710BigPlaylistIndex);
    EA9710DrawSceneListBig(ea.EA9710BigPresetIndex);
    EA9710InvertBigListPane(ea.EA9710BigListPane);
}

void bigListsUpDown()
{
    EA9710DisplayState &ea = EA9710Display();
    // With two panes, UP and DOWN both flip between them. Any other stored value becomes the
    // playlists pane.
    ea.EA9710BigListPane = ea.EA9710BigListPane == kPlaylists ? kPresets : kPlaylists;
    // The old mark is inverted away before the new one is inverted on. The marked pane is recorded
    // last, so the next switch erases the right one.
    EA9710InvertBigListPane(ea.EA9710BigListMarkedPane);
    EA9710InvertBigListPane(ea.EA9710BigListPane);
    ea.EA9710BigListMarkedPane = ea.EA9710BigListPane;
}

void bigListsPlusMinus(int direction)
{
    EA9710DisplayState &ea = EA9710Display();
    const bool playlists = ea.EA9710BigListPane == kPlaylists;
    // Held-key repeat runs at 250 ms in the playlists and 400 ms in the presets.
    ea.EA9710RepeatInterval = playlists ? 250 : 400;
    long &index = playlists ? ea.EA9710BigPlaylistIndex : ea.EA9710BigPresetIndex;
    const int count = playlists ? recentPlaylists().ListCount()
                                : sceneMemory().lbx_SceneMemory.ListCount();
    // Direction 2 (PLUS) stops at the last entry and any other direction stops at 0. At a limit,
    // index and drawing stay as they are: with count 5 and index 4, PLUS is ignored.
    if (direction == 2 ? index + 1 >= count : index <= 0)
        return;
    index += direction == 2 ? 1 : -1;
    if (playlists)
        EA9710DrawPlayListBig(index);
    else
        EA9710DrawSceneListBig(index);
}

void bigListsEnter()
{
    EA9710DisplayState &ea = EA9710Display();
    if (ea.EA9710BigListPane == kPlaylists) {
        const long index = ea.EA9710BigPlaylistIndex;
        // Nothing happens unless the index names an entry of the list and also lies below
        // kRecentPlaylists, the bound used for PlaylistPaths.
        if (!marked(index, recentPlaylists().ListCount()) || index >= kRecentPlaylists)
            return;
        const QString path = recentPlaylists().PlaylistPaths[std::size_t(index)];
        // Selected as the program's own choice: the main window's list does not load it too.
        selectPlaylistEntry(path);
        const PanelLoad outcome = EA9710LoadPlaylist(path);
        // On any outcome but Loaded, the main window's selection goes back to the playlist still
        // loaded.
        if (outcome != PanelLoad::Loaded)
            selectPlaylistEntry(globals().PlaylistPath);   // the show that stayed
        // Only a missing or damaged file redraws the big lists after its message box. The other
        // outcomes leave whatever the load drew.
        if (outcome == PanelLoad::MissingOrDamaged)
            EA9710OpenBigLists();
        return;
    }
    PresetList &list = sceneMemory().lbx_SceneMemory;
    if (!marked(ea.EA9710BigPresetIndex, list.ListCount()))
        return;
    pickPreset(int(ea.EA9710BigPresetIndex), kPickWithoutStore);
}

} // namespace lr1
