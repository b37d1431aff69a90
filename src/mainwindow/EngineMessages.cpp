#include "mainwindow/MainForm.h"

#include "audio/Playback.h"

// The engine posts its events to the window's queue; the transport knows what each one means
// for the channel's fade, loop and stop. Events that speak of a stream or a fade mark that is
// gone never get here: the engine drops them before they are posted.

void MainForm::MB1_Message(int MsgVal, long, long lParam, long &)
{
    if (lParam < 0 || lParam >= kChannelCount)
        return;   // the preview channel's fades and loops are not continued
    ChannelEngineMessage(MsgVal, int(lParam));
}

void MainForm::engineMessage(int message, int channel)
{
    long result = 0;
    MB1_Message(message, 0, channel, result);
}
