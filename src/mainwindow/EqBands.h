#pragma once

#include "audio/LMAEngine.h"

#include <array>

// One equaliser band of a channel record, by reference: what the strip shows and edits of it
// and what goes to the engine.
struct EqBand
{
    int &handle;
    float &gain;
    float &bandwidth;
    float &center;
};

// Bands 0 low, 1 mid, 2 high.
inline std::array<EqBand, 3> eqBands(ChannelAudioRecord &r)
{
    return {EqBand{r.EQHandle1, r.EQGain1, r.EQBandwidth1, r.EQCenter1},
            EqBand{r.EQHandle2, r.EQGain2, r.EQBandwidth2, r.EQCenter2},
            EqBand{r.EQHandle3, r.EQGain3, r.EQBandwidth3, r.EQCenter3}};
}

// Sends the band to the engine, which applies it only while the channel's equaliser is on.
inline bool sendEqBand(int channel, const EqBand &band)
{
    return LMA__Channel_SetEQBand(channel, band.handle, band.gain, band.bandwidth, band.center);
}
