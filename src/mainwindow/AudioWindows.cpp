#include "mainwindow/MainForm.h"

#include "audio/DSPEffects.h"
#include "audio/LMAEngine.h"
#include "audio/Offsets.h"
#include "core/Helpers.h"

#include <QCheckBox>
#include <QSpinBox>

// The effects and start-offset windows belong to the engine; the main window opens them for
// its selected channel and tells them when the records under them changed.

void MainForm::connectAudioWindows()
{
    connectCommands(this, {{"cmdDSPEffects", &MainForm::cmdDSPEffects_Click},
                           {"cmdOffset", &MainForm::cmdOffset_Click},
                           {"mnuSetStartOffset", &MainForm::mnuSetStartOffset_Click}});
}

void MainForm::cmdDSPEffects_Click()
{
    const int c = globals().CurrentChannel;
    if (c < 0 || c >= kChannelCount)
        return;
    DSPEffects &window = dspEffects();
    if (window.chkOnTop()->isChecked())
        SetWindowTopMost(&window);
    window.updChannelSelect()->setValue(c + 1);
    window.move(pos() + QPoint(80, 100));
    window.show();
    fitOnScreen(&window);
    window.raise();
    window.activateWindow();
}

void MainForm::cmdOffset_Click()
{
    const int c = globals().CurrentChannel;
    if (c < 0 || c >= kChannelCount)
        return;
    // Its activation takes the selected channel.
    Offsets &window = offsetsForm();
    window.show();
    fitOnScreen(&window);
    window.raise();
    window.activateWindow();
}

void MainForm::effectsSettingsChanged()
{
    DSPEffectsRefresh();
}
