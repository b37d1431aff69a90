/*
 * Drives the panel's main menu and message box and the return to the home screen.
 * EA9710DrawMainMenuBox draws seven framed lines, and moveMark moves the inverted mark among them,
 * keeping EA9710MenuLine and the marked line in EA9710Display. EA9710ExecuteMainMenuOption acts on
 * EA9710MenuLine, and most of its branches end in returnHome, which restores font 12 and clears
 * the selection before goHome redraws. EA9710ShowMessageBox sets screen 9 and does nothing while
 * the panel is offline.
 */
#include "panels/lr1/Lr1Menu.h"

#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1Commands.h"
#include "panels/lr1/Lr1HotkeyScreen.h"
#include "panels/lr1/Lr1MainScreen.h"

#include "core/PanelBytes.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/seams/ViewsSeam.h"
#include "presets/PlaylistCommands.h"
#include "presets/PresetListCommands.h"
#include "presets/SceneMemory.h"

namespace lr1 {

namespace {

// Line n's band lies 30 × (n - 1) further towards x 0 than line 1's.
int lineShift(int line)
{
    return 30 * (line - 1);
}

QByteArray menuText(int line)
{
    switch (line) {
    case 1: return "Load Playlist";
    case 2: return "Save Playlist";
    case 3: return "Save Playlist as...";
    case 4: return "Recall Preset";
    case 5: {
        const QString name = EA9710Display().EA9710TextName;
        // The reader's short name goes as it is, like the panel's own texts, but it is a file's
        // name: no control byte of it reaches the panel.
        return "Text Reader ("
               + (name.isEmpty() ? QByteArray("empty") : panelTextBytes(name.toLatin1())) + ')';
    }
    case 6: return "Keep text position";
    default:
        // The line names the action, so it shows the opposite of the current hotkey flag.
        return settingsStore().flag(SettingKey::HotkeyMode) ? "HOTKEY Mode OFF" : "HOTKEY Mode ON";
    }
}

void returnHome()
{
    send(font(12));
    clearPanelSelection();
    goHome();
}

void savePlaylist()
{
    // Without a playlist name there is nothing to save: home without a message.
    if (globals().PlaylistName.isEmpty()) {
        returnHome();
        return;
    }
    EA9710ShowMessageBox(QStringLiteral("Saving Playlist..."), QString(), 500, true);
    // The current preset is stored before the playlist is written.
    Store_Scene(sceneMemory().lbx_SceneMemory.ListIndex, false);
    // The writer reports a failure on the computer; the operator at the panel hears it here.
    if (!Save_Playlist(true))
        EA9710ShowMessageBox(QStringLiteral("Playlist not saved!"), QString(), 2000, true);
    returnHome();
}

void openTextReaderOrSayEmpty()
{
    if (seams().views().textReaderPlainText().isEmpty()) {
        EA9710ShowMessageBox(QStringLiteral("No text found in"),
                             QStringLiteral("Lumora's Text Reader!"), 2000, true);
        clearPanelSelection();
        // The main screen is redrawn here even in hotkey mode, not goHome.
        EA9710RedrawScreen();
        return;
    }
    EA9710OpenTextReader();
}

void keepTextPosition()
{
    EA9710DisplayState &ea = EA9710Display();
    const int preset = sceneMemory().lbx_SceneMemory.ListIndex;
    // It needs a selected preset and a text of at least two lines; otherwise the panel just goes
    // home.
    if (preset < 0 || ea.EA9710TextLines.size() < 2) {
        returnHome();
        return;
    }
    EA9710ShowMessageBox(QStringLiteral("Text Position"), QStringLiteral("stored in Preset!"),
                         1000, true);
    // On success the panel stays on the message box (screen 9) until a key leaves it.
    EA9710KeepTextPosition(preset);
}

} // namespace

void clearPanelSelection()
{
    EA9710DisplayState &ea = EA9710Display();
    ea.EA9710SelectedChannel = 0;
    ea.EA9710HotkeyCell = 0;
    ea.EA9710ChannelSelected = false;
}

void goHome()
{
    if (settingsStore().flag(SettingKey::HotkeyMode)) {
        // Delay 0 for the message, then the hotkey screen draws over it.
        EA9710ShowMessageBox(QStringLiteral("Loading Hotkeys..."), QString(), 0, true);
        EA9710RedrawHotkeyScreen();
    } else {
        EA9710RedrawScreen();
    }
}

void EA9710DrawMainMenuBox()
{
    EA9710ClearScreen();
    send(font(12));
    send(text(297, 85, "Main Menu"));
    send(font(11));
    for (int line = 1; line <= kMenuLines; ++line) {
        const int x = 285 - lineShift(line);
        send(framedBox(x, 10, x - 22, 230, 2));
        send(text(x - 15, 15, menuText(line)));
    }
}

void EA9710InvertMainMenuOption(int line)
{
    // A line outside 1 to 7, such as a marked line of 0, is ignored.
    if (line < 1 || line > kMenuLines)
        return;
    // The inverted area lies one pixel inside the line's frame. Inverting twice restores the line,
    // which is how moveMark unmarks it.
    const int x = 284 - lineShift(line);
    send(drawMode(5));
    send(rect('I', x - 20, 11, x, 229));
    send(drawMode(1));
}

void moveMark(int &line, int &marked, int count, int direction, void (*invert)(int))
{
    // With count 7, DOWN from 7 gives 7 % 7 + 1 = 1 and UP from 1 gives (1 + 5) % 7 + 1 = 7.
    line = direction == 2 ? line % count + 1 : (line + count - 2) % count + 1;
    invert(marked);
    invert(line);
    marked = line;
}

void EA9710ExecuteMainMenuOption()
{
    switch (EA9710Display().EA9710MenuLine) {
    case 1:
        EA9710OpenFileBrowser();
        break;
    case 2:
        savePlaylist();
        break;
    case 3:
        // The message only appears when there is a playlist to save under a new name; home follows
        // either way.
        if (!globals().PlaylistName.isEmpty())
            EA9710ShowMessageBox(QStringLiteral("( Under Construction... )"), QString(), 1000,
                                 true);
        returnHome();
        break;
    case 4:
        recallSelectedPreset(0);
        break;
    case 5:
        openTextReaderOrSayEmpty();
        break;
    case 6:
        keepTextPosition();
        break;
    case 7:
        settingsStore().setFlag(SettingKey::HotkeyMode,
                                !settingsStore().flag(SettingKey::HotkeyMode));
        returnHome();
        break;
    default:
        break;
    }
}

void EA9710ShowMessageBox(const QString &line1, const QString &line2, int delay, bool newFrame)
{
    if (!EA9710Display().EA9710Online)
        return;
    // Screen 9 is set before drawing, so a key pressed during the box goes to the Message case.
    EA9710Display().EA9710Screen = 9;
    if (newFrame) {
        // Without a new frame the lines are written into the box already on the panel.
        EA9710ClearScreen();
        send(framedBox(200, 10, 140, 230, 2));
    }
    send(font(11));
    // The program's own English lines, sent as they are.
    if (!line2.isEmpty()) {
        send(text(175, 20, line1.toLatin1()));
        // The delay goes with the last line sent.
        send(text(160, 20, line2.toLatin1()), delay);
    } else {
        send(text(168, 20, line1.toLatin1()), delay);
    }
}

} // namespace lr1
