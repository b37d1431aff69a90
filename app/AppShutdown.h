#pragma once

#include <QObject>

class MainForm;

// The agreed close of the whole program. Every way of closing the main window (close box,
// Exit, the window manager, a desktop logout) asks Form_QueryUnload; on consent the final
// steps run and the engine ends (endEngine), then Form_Unload says goodbye on the panels and
// ends every device and window, so the program ends with the main window. The devices'
// services are reached as app/ runs them; a service that does not run is passed over.
// UI thread only.
class AppShutdown final : public QObject
{
    Q_OBJECT
public:
    // Watches the window's close from now on.
    explicit AppShutdown(MainForm &window);

    void Form_QueryUnload(bool &Cancel, int UnloadMode);
    // The agreed close up to the engine's end: the final steps, the inputs cut, the CD drive
    // released, the engine shut down and the GPO lines idle.
    void endEngine();
    void Form_Unload();
    // A desktop logout: false cancels it. canAsk: the desktop lets the program ask.
    bool sessionEnding(bool canAsk);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Before the engine stops: every input and display timer stops and the device inputs are
    // cut, so nothing calls the engine after it; only ComTimer goes on for the goodbye.
    void stopInputs();
    void unloadOtherWindows();

    MainForm &m_window;
    bool m_unloading = false;   // the close is being asked or was agreed
    bool m_unloaded = false;    // Form_Unload is done: the window may go
    bool m_keypadOpen = false;  // the keypad's reader ran when the inputs were cut
};
