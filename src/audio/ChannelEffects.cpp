#include "audio/EngineInternal.h"
#include "audio/EngineMath.h"

#include "platform/audiolib/AudioLib.h"

namespace {

ChannelAudioRecord &record(int c)
{
    return lmaEngine().ChannelAudio[c];
}

// The parameter records as the library takes them, members in its order.
struct EQParams
{
    float center, bandwidth, gain;
};
struct ReverbParams
{
    float inGain, reverbMix, reverbTime, highFreqRTRatio;
};
struct DelayParams
{
    float wetDryMix, feedback, leftDelay, rightDelay;
    int panDelay;
};
struct ModulationParams
{
    float wetDryMix, depth, feedback, frequency;
    int waveform;
    float delay;
    int phase;
};

// ---- the library's effect calls, one place each --------------------------------------------

// Attaches an effect of the kind behind the stream's other effects; 0 when it cannot.
int attachEffect(StreamHandle /*stream*/, int /*fxType*/)
{
    return 0;
}

bool detachEffect(StreamHandle /*stream*/, int /*handle*/)
{
    return false;
}

bool setEffectParameters(int /*handle*/, const EQParams & /*params*/)
{
    return false;
}

bool setEffectParameters(int /*handle*/, const ReverbParams & /*params*/)
{
    return false;
}

bool setEffectParameters(int /*handle*/, const DelayParams & /*params*/)
{
    return false;
}

bool setEffectParameters(int /*handle*/, const ModulationParams & /*params*/)
{
    return false;
}

// ---------------------------------------------------------------------------------------------

constexpr int kFxChorus = 0;
constexpr int kFxEcho = 3;
constexpr int kFxFlanger = 4;
constexpr int kFxParamEq = 7;
constexpr int kFxReverb = 8;

// Attaches one effect unless the channel already has it; the effect counts as switched on even
// when the library gave no handle, so the next apply tries again.
void addEffect(int c, int &handle, bool &active, int fxType)
{
    CHECK_OR(isAudioChannel(c), return);
    if (handle != 0)
        return;
    handle = LMA__Channel_SetFX(c, fxType);
    active = true;
}

void removeEffect(int c, int &handle, bool &active)
{
    CHECK_OR(isAudioChannel(c), return);
    if (handle != 0)
        LMA__Channel_RemoveFX(c, handle);
    handle = 0;
    active = false;
}

// Sends a parameter record when the effect is on, attached and the channel has a stream.
template<typename Params>
bool sendParameters(int c, bool active, int handle, const Params &params, const char *errText)
{
    if (!active || handle == 0 || streamOf(c) == 0)
        return false;
    if (setEffectParameters(handle, params))
        return true;
    LMA__ReportError(c, QLatin1String(errText));
    return false;
}

} // namespace

int LMA__Channel_SetFX(int c, int FXType)
{
    const StreamHandle stream = streamOf(c);
    if (stream == 0)
        return 0;
    const int handle = attachEffect(stream, FXType);
    if (handle == 0)
        engineFailure("LMA__Channel_SetFX", c, QStringLiteral("Error while setting FX ") + QString::number(FXType));
    return handle;
}

bool LMA__Channel_RemoveFX(int c, int Handle)
{
    const StreamHandle stream = streamOf(c);
    if (Handle == 0 || stream == 0)
        return false;
    if (detachEffect(stream, Handle))
        return true;
    engineFailure("LMA__Channel_RemoveFX", c, QStringLiteral("Error while removing FX"));
    return false;
}

void LMA__Channel_AddEQ(int c)
{
    CHECK_OR(isAudioChannel(c), return);
    ChannelAudioRecord &r = record(c);
    if (r.EQHandle1 != 0 || r.EQHandle2 != 0 || r.EQHandle3 != 0)
        return;
    r.EQHandle1 = LMA__Channel_SetFX(c, kFxParamEq);
    r.EQHandle2 = LMA__Channel_SetFX(c, kFxParamEq);
    r.EQHandle3 = LMA__Channel_SetFX(c, kFxParamEq);
    r.EQActive = true;
}

void LMA__Channel_AddReverb(int c)
{
    addEffect(c, record(c).ReverbHandle, record(c).ReverbActive, kFxReverb);
}

void LMA__Channel_AddDelay(int c)
{
    addEffect(c, record(c).DelayHandle, record(c).DelayActive, kFxEcho);
}

void LMA__Channel_AddChorus(int c)
{
    addEffect(c, record(c).ChorusHandle, record(c).ChorusActive, kFxChorus);
}

void LMA__Channel_AddFlanger(int c)
{
    addEffect(c, record(c).FlangerHandle, record(c).FlangerActive, kFxFlanger);
}

void LMA__Channel_RemoveEQ(int c)
{
    CHECK_OR(isAudioChannel(c), return);
    ChannelAudioRecord &r = record(c);
    for (int *handle : {&r.EQHandle1, &r.EQHandle2, &r.EQHandle3}) {
        if (*handle != 0)
            LMA__Channel_RemoveFX(c, *handle);
        *handle = 0;
    }
    r.EQActive = false;
}

void LMA__Channel_RemoveReverb(int c)
{
    removeEffect(c, record(c).ReverbHandle, record(c).ReverbActive);
}

void LMA__Channel_RemoveDelay(int c)
{
    removeEffect(c, record(c).DelayHandle, record(c).DelayActive);
}

void LMA__Channel_RemoveChorus(int c)
{
    removeEffect(c, record(c).ChorusHandle, record(c).ChorusActive);
}

void LMA__Channel_RemoveFlanger(int c)
{
    removeEffect(c, record(c).FlangerHandle, record(c).FlangerActive);
}

bool LMA__Channel_SetEQBand(int c, int &Handle, float &Gain, float &Bandwidth, float &Center)
{
    CHECK_OR(isAudioChannel(c), return false);
    return sendParameters(c, record(c).EQActive, Handle, EQParams{Center, Bandwidth, Gain},
                          "Error while changing EQ parameters");
}

bool LMA__Channel_SetReverbParams(int c)
{
    CHECK_OR(isAudioChannel(c), return false);
    const ChannelAudioRecord &r = record(c);
    // The library takes the mix before the time; the record keeps them the other way round.
    const ReverbParams params{r.ReverbInGain, r.ReverbMix, r.ReverbTime, r.ReverbHighFreqRTRatio};
    return sendParameters(c, r.ReverbActive, r.ReverbHandle, params,
                          "Error while changing Reverb parameters");
}

bool LMA__Channel_SetDelayParams(int c)
{
    CHECK_OR(isAudioChannel(c), return false);
    const ChannelAudioRecord &r = record(c);
    const DelayParams params{r.DelayWetDryMix, r.DelayFeedback, r.DelayLeftDelay,
                             r.DelayRightDelay, r.DelayPanDelay};
    return sendParameters(c, r.DelayActive, r.DelayHandle, params,
                          "Error while changing Delay parameters");
}

bool LMA__Channel_SetChorusParams(int c)
{
    CHECK_OR(isAudioChannel(c), return false);
    const ChannelAudioRecord &r = record(c);
    const ModulationParams params{r.ChorusWetDryMix, r.ChorusDepth,    r.ChorusFeedback,
                                  r.ChorusFrequency, r.ChorusWaveform, r.ChorusDelay,
                                  r.ChorusPhase};
    return sendParameters(c, r.ChorusActive, r.ChorusHandle, params,
                          "Error while changing Chorus parameters");
}

bool LMA__Channel_SetFlangerParams(int c)
{
    CHECK_OR(isAudioChannel(c), return false);
    const ChannelAudioRecord &r = record(c);
    const ModulationParams params{r.FlangerWetDryMix, r.FlangerDepth,    r.FlangerFeedback,
                                  r.FlangerFrequency, r.FlangerWaveform, r.FlangerDelay,
                                  r.FlangerPhase};
    return sendParameters(c, r.FlangerActive, r.FlangerHandle, params,
                          "Error while changing Flanger parameters");
}

void LMA__Channel_UpdateFXChain(int c, const QString &FXName, bool Add)
{
    CHECK_OR(isAudioChannel(c), return);
    updateFXChain(record(c).FXChain, FXName, Add);
}
