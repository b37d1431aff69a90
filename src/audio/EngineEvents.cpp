#include "audio/EngineEvents.h"

#include "audio/Playback.h"
#include "core/ProgramState.h"

// The engine posts its events to the program's queue; the transport knows what each one means
// for the channel's fade, loop and stop. Events that speak of a stream or a fade mark that is
// gone never get here: the engine drops them before they are posted.

namespace {

EngineEventReceiver &receiver()
{
    static EngineEventReceiver r;
    return r;
}

} // namespace

EngineEvents::EngineEvents()
{
    setEngineEventReceiver([this](int message, int channel) {
        long result = 0;
        MB1_Message(message, 0, channel, result);
    });
}

EngineEvents::~EngineEvents()
{
    setEngineEventReceiver({});
}

void EngineEvents::MB1_Message(int MsgVal, long, long lParam, long &)
{
    if (lParam < 0 || lParam >= kChannelCount)
        return;   // the preview channel's fades and loops are not continued
    ChannelEngineMessage(MsgVal, int(lParam));
}

void setEngineEventReceiver(EngineEventReceiver r)
{
    receiver() = std::move(r);
}

void postEngineEvent(int message, int channel)
{
    // A copy: the receiver may replace itself while it runs (a recall that ends the program).
    if (const EngineEventReceiver r = receiver())
        r(message, channel);
}
