/*
 * Keeps the LR-1 panel's single state record and queues the panel's command strings for clearing,
 * the boot screen, contrast, start and restart. EA9710CheckOnline sets Online from the port's
 * clear-to-send line. While Online is false, the clear and boot screen send nothing and a start
 * stops early. Contrast is tracked as 0 to 10 and mirrored to an optional callback. Start and
 * restart hold Busy while a whole screen is queued.
 */
#include "panels/lr1/EA9710Display.h"

#include "panels/lr1/Lr1Commands.h"
#include "panels/lr1/Lr1HotkeyScreen.h"
#include "panels/lr1/Lr1Menu.h"
#include "panels/lr1/Lr1MainScreen.h"
#include "panels/lr1/Lr1TextReader.h"

#include "core/Helpers.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/RemoteFileBrowser.h"
#include "core/SettingsStore.h"
#include "core/seams/PleaseWaitSeam.h"
#include "panels/ComQueue.h"
#include "platform/serial/SerialPort.h"
#include "platform/ui/UiService.h"
#include "presets/SceneMemory.h"

#include <QCoreApplication>

namespace lr1 {

namespace {

std::function<void(int)> &contrastShown()
{
    // Empty until setContrastShown installs one; being function-local, it exists before any caller
    // needs it.
    static std::function<void(int)> show;
    return show;
}

void showContrast()
{
    // With no callback installed, a contrast change simply goes unshown.
    if (contrastShown())
        contrastShown()(EA9710Display().EA9710Contrast);
}

} // namespace

EA9710DisplayState &EA9710Display()
{
    static EA9710DisplayState state;
    return state;
}

void resetEA9710Display()
{
    // Assigning a fresh record puts every field back to its default: the text lines empty and the
    // contrast at 5.
    EA9710Display() = EA9710DisplayState();
}

void EA9710ClearScreen()
{
    if (EA9710Display().EA9710Online)
        send(clearScreen());
}

void EA9710InitDisplay()
{
    if (!EA9710Display().EA9710Online)
        return;
    send(clearScreen());
    send("F65535");
    send(framedBox(310, 10, 10, 230, 3));
    send(font(4));
    send(text(210, 30, "L U M O R A"));
    send(controller("Y14"));
    send(font(1));
    send(text(160, 30, "Initializing Remote..."));
    send(text(30, 65, "Theatre sound playback"));
    send(text(15, 45, "Remote panel starting"));
    send(controller("Y11"));
    send(font(2));
    send(controller("Y12"));
    EA9710SetContrast(EA9710Display().EA9710Contrast);
}

int validContrast(int value)
{
    // For example, -1 and 11 both give 5, and 7 stays 7.
    return value >= 0 && value <= 10 ? value : 5;
}

void EA9710SetContrast(int value)
{
    EA9710DisplayState &ea = EA9710Display();
    // The contrast moves out from the middle setting. Value 8 sends "Z" and then three "P" steps,
    // so the tracked contrast goes 5, 6, 7, 8. Value 2 sends three "M" steps. The record is set to
    // 5 right after "Z", so the loop counts from there and ends on the value.
    if (value >= 0 && value <= 10 && value != 5) {
        send(controller("Z"));
        ea.EA9710Contrast = 5;
        const QByteArray step = controller(value > 5 ? "P" : "M");
        while (ea.EA9710Contrast != value) {
            send(step);
            ea.EA9710Contrast += value > 5 ? 1 : -1;
        }
    }
    // This runs on every path, so the shown value follows the record even when nothing was sent.
    showContrast();
}

void stepContrast(bool up)
{
    EA9710DisplayState &ea = EA9710Display();
    // At the ends nothing is sent and nothing is shown: up at 10 or down at 0 leaves both the
    // panel and the record as they are.
    if (up ? ea.EA9710Contrast >= 10 : ea.EA9710Contrast <= 0)
        return;
    send(controller(up ? "P" : "M"));
    ea.EA9710Contrast += up ? 1 : -1;
    showContrast();
}

void setContrastShown(std::function<void(int)> show)
{
    contrastShown() = std::move(show);
    showContrast();
}

void EA9710RestartConsole()
{
    EA9710DisplayState &ea = EA9710Display();
    // Held on every way out: a restart that ends early must not leave the keys ignored.
    const FlagGuard busy(ea.EA9710Busy);
    send(controller("E"));
    send(controller("G"));
    send(textMode(4));
    EA9710ClearScreen();
    EA9710InitDisplay();
    clearPanelSelection();
    goHome();
}

void EA9710CheckOnline(const serial::Port &port)
{
    EA9710Display().EA9710Online = port.clearToSend();
}

void EA9710Start(const serial::Port &port)
{
    // Entries of an earlier session would go out inside the new screen.
    ClearComQueue();
    EA9710CheckOnline(port);
    EA9710DisplayState &ea = EA9710Display();
    if (!ea.EA9710Online) {
        // Only where the operator chose the remote: a start with the panel switched off is
        // silent, and the online watch starts it when it answers.
        if (const Options *options = loadedOptions(); options && options->isVisible()) {
            ui::message(QCoreApplication::translate("EA9710Display", "No Remote connected !?"),
                        QStringLiteral("Remote Control"), ui::Icon::Exclamation);
        }
        return;
    }
    {
        // Busy is held only while the screen is queued. It drops at the block's end, before the
        // cursors below are reset.
        const FlagGuard busy(ea.EA9710Busy);
        send(controller("G"));
        send(textMode(4));
        EA9710ClearScreen();
        EA9710InitDisplay();
        // With hotkey mode off, the main screen's frames and numbers are drawn and the screen
        // becomes 1; with it on, the hotkey screen is drawn.
        if (!settingsStore().flag(SettingKey::HotkeyMode)) {
            EA9710DrawSoundFrames();
            EA9710DrawSceneFrame();
            EA9710DrawPlaylistFrame();
            EA9710DrawSoundNumbers();
            EA9710Display().EA9710Screen = 1;
        } else {
            EA9710RedrawHotkeyScreen();
        }
        send(controller("E"));
        ea.EA9710SelectedChannel = 0;
        ea.EA9710HotkeyCell = 0;
    }
    ea.EA9710MenuLine = ea.EA9710MenuMarkedLine = 1;
    ea.EA9710BrowserPane = ea.EA9710BrowserMarkedPane = 1;
    ea.EA9710BigListPane = ea.EA9710BigListMarkedPane = 1;
    // The reader's lines are cut back to the first; its next opening splits the text again.
    ea.EA9710TextLines = ea.EA9710TextLines.mid(0, 1);
    RemoteFileBrowser &browser = remoteFileBrowser();
    browser.setPattern(QStringLiteral("*.lum"));
    if (!browser.files().isEmpty())
        browser.setFileIndex(0);
}

void EA9710ShowInitProgress()
{
    if (!EA9710Display().EA9710Online)
        return;
    ProgramState &g = globals();
    g.UserMessageText = QCoreApplication::translate("EA9710Display", "Initializing Remote...");
    PleaseWaitSeam &wait = seams().pleaseWait();
    wait.show(true);
    wait.setProgress(0);
    // Lets the wait box paint before the first one-second wait.
    QCoreApplication::processEvents();
    const int steps = settingsStore().flag(SettingKey::HotkeyMode) ? 6 : 4;
    for (int i = 1; i <= steps; ++i) {
        WaitWithEvents(1000);
        // Progress rises evenly. With a maximum of 100 and 4 steps it reads 25, 50, 75 and 100,
        // one value per second; hotkey mode takes 6 seconds.
        wait.setProgress(int(double(wait.progressMaximum()) / steps * i));
    }
    wait.hide();
}

void EA9710OpenTextReader()
{
    EA9710TextReaderReopen();
}

void EA9710KeepTextPosition(int preset)
{
    std::vector<SceneRecord> &records = sceneMemory().SceneMemory;
    // A preset outside the records stores nothing, but the page is still drawn at the current top
    // line.
    if (preset >= 0 && std::size_t(preset) < records.size())
        records[std::size_t(preset)].PanelTextLine = std::int32_t(EA9710Display().EA9710TextTopLine);
    EA9710TextReaderDrawPage(EA9710Display().EA9710TextTopLine);
}

} // namespace lr1
