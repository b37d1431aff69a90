#pragma once

#include <functional>

// The engine's events on the UI thread (1025 end of sound, 1026 fade-in step, 1027 fade-out
// step) reach one receiver. app/ creates EngineEvents, which hands each to the transport;
// a test may listen in its place. UI thread only.
class EngineEvents final
{
public:
    // Becomes the engine's receiver until it ends.
    EngineEvents();
    ~EngineEvents();
    EngineEvents(const EngineEvents &) = delete;
    EngineEvents &operator=(const EngineEvents &) = delete;

    // MsgVal the event, lParam the channel; wParam is not read and lplRetVal left as given.
    void MB1_Message(int MsgVal, long wParam, long lParam, long &lplRetVal);
};

using EngineEventReceiver = std::function<void(int message, int channel)>;
// Where the engine hands its events from now on; an empty receiver drops them.
void setEngineEventReceiver(EngineEventReceiver receiver);
// One event of the engine, handed to the receiver (the engine's own delivery).
void postEngineEvent(int message, int channel);
