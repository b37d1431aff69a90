#include "panels/lr2/Lr2Menus.h"

namespace lr2 {

void EA408DrawSoundOptionsScreen() {}
void EA408DrawOptionCursor(int, int) {}
void EA408DrawFunctionMenu() {}
void EA408DrawMenuCursor(int) {}
void EA408SoundOptionChange(int, int, bool) {}
void EA408ExecuteFunctionMenu(int) {}
void fileBrowserEnter() {}

} // namespace lr2
