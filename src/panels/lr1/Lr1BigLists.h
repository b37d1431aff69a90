#pragma once

// The LR-1 big lists (screen 6): the recent playlists (8 rows) and the presets (14 rows), each
// around its marked entry. Moving a mark changes nothing in the main window until ENTER. The
// drawings send nothing while the panel is offline. UI thread only.
namespace lr1 {

void EA9710DrawPlayListBigFrame();
void EA9710DrawPlayListBig(long index);
void EA9710DrawSceneListBig(long index);
// Toggles the mark of list 1 (playlists) or 2 (presets).
void EA9710InvertBigListPane(int pane);

// The keys on screen 6: UP and DOWN both go to the other list; MINUS (1) and PLUS (2) move the
// mark. ENTER with no entry marked does nothing.
void bigListsUpDown();
void bigListsPlusMinus(int direction);
void bigListsEnter();

} // namespace lr1
