/*
 * Attaches, removes and parameterises a channel stream's effects: one reverb, delay, chorus and
 * flanger, and three parametric EQ bands. The wrappers at the top are the only places that call
 * the library's effect functions; they turn its status into a boolean and record any failure. The
 * Add and Remove functions keep each effect's handle and on-flag in the channel's
 * ChannelAudioRecord, where handle 0 means nothing is attached. The Set…Params functions send the
 * record's values only to an effect that is on and attached, and LMA__Channel_UpdateFXChain edits
 * the ordered slot list that the settings apply walks.
 */
#include "audio/EngineInternal.h"
#include "audio/EngineMath.h"

#include "platform/audiolib/AudioLib.h"

namespace {

ChannelAudioRecord &record(int c)
{
    return lmaEngine().ChannelAudio[c];
}

using audiolib::EchoParams;
using audiolib::ModulationParams;
using audiolib::ParamEqParams;
using audiolib::ReverbParams;

// ---- the library's effect calls, one place each --------------------------------------------

// The effect calls answer with their own status rather than the library's last error; a
// failure is kept for the error report that follows.
bool succeeded(const audiolib::Status &status)
{
    // Every failing status is recorded through noteLibraryError before the result is returned, so
    // callers need only the boolean.
    if (!status.ok())
        noteLibraryError(int(status.code));
    return status.ok();
}

// Attaches an effect of the kind behind the stream's other effects; 0 when it cannot.
int attachEffect(StreamHandle stream, int fxType)
{
    if (!audioLib())
        return 0;
    const auto handle = audioLib()->setFx(stream, audiolib::FxType(fxType));
    // A failed attach yields handle 0, the same value the records use for no effect attached.
    return succeeded(handle.error()) ? int(handle.value()) : 0;
}

bool detachEffect(StreamHandle stream, int handle)
{
    return audioLib() && succeeded(audioLib()->removeFx(stream, audiolib::FxHandle(handle)));
}

template <typename Params>
bool setEffectParameters(int handle, const Params &params)
{
    // Without a library the call returns false and nothing is reported.
    return audioLib() && succeeded(audioLib()->setFxParameters(audiolib::FxHandle(handle), params));
}

// ---------------------------------------------------------------------------------------------

constexpr int kFxChorus = int(audiolib::FxType::Chorus);
constexpr int kFxEcho = int(audiolib::FxType::Echo);
constexpr int kFxFlanger = int(audiolib::FxType::Flanger);
constexpr int kFxParamEq = int(audiolib::FxType::ParamEq);
constexpr int kFxReverb = int(audiolib::FxType::Reverb);

// Attaches one effect unless the channel already has it; the effect counts as switched on even
// when the library gave no handle, so the next apply tries again.
void addEffect(int c, int &handle, bool &active, int fxType)
{
    CHECK_OR(isAudioChannel(c), return );
    // A nonzero handle means the effect is attached, so applying twice does not stack a second
    // copy.
    if (handle != 0)
        return;
    handle = LMA__Channel_SetFX(c, fxType);
    active = true;
}

void removeEffect(int c, int &handle, bool &active)
{
    CHECK_OR(isAudioChannel(c), return );
    if (handle != 0)
        LMA__Channel_RemoveFX(c, handle);
    // The handle and flag are cleared even when the removal fails, so the record then shows the
    // effect off.
    handle = 0;
    active = false;
}

// Sends a parameter record when the effect is on, attached and the channel has a stream.
template <typename Params>
bool sendParameters(int c, bool active, int handle, const Params &params, const char *errText)
{
    // A switched-on effect whose attach gave no handle is skipped here without a report.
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
    // A missing stream returns 0 silently; only a refusal by the library is reported.
    if (handle == 0)
        engineFailure("LMA__Channel_SetFX", c,
                      QStringLiteral("Error while setting FX ") + QString::number(FXType));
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
    CHECK_OR(isAudioChannel(c), return );
    ChannelAudioRecord &r = record(c);
    // Any one band attached counts as the EQ being present, so none of the three is added again.
    if (r.EQHandle1 != 0 || r.EQHandle2 != 0 || r.EQHandle3 != 0)
        return;
    // Three parametric EQ effects are attached, one per band, each behind the one before.
    r.EQHandle1 = LMA__Channel_SetFX(c, kFxParamEq);
    r.EQHandle2 = LMA__Channel_SetFX(c, kFxParamEq);
    r.EQHandle3 = LMA__Channel_SetFX(c, kFxParamEq);
    r.EQActive = true;
}

void LMA__Channel_AddReverb(int c)
{
    // record(c) is looked up twice but yields the same element, so addEffect writes the channel's
    // own handle and flag.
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
    CHECK_OR(isAudioChannel(c), return );
    ChannelAudioRecord &r = record(c);
    for (int *handle : {&r.EQHandle1, &r.EQHandle2, &r.EQHandle3}) {
        // Each slot is zeroed whether or not it held an effect, and EQActive drops for all three
        // bands at once.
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
    // ParamEqParams is filled center, bandwidth, gain, the reverse of this function's parameter
    // order; the reference parameters are only read.
    return sendParameters(c, record(c).EQActive, Handle, ParamEqParams{Center, Bandwidth, Gain},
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
    const EchoParams params{r.DelayWetDryMix, r.DelayFeedback, r.DelayLeftDelay, r.DelayRightDelay,
                            r.DelayPanDelay};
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
    CHECK_OR(isAudioChannel(c), return );
    // Only the record's FXChain list changes here; the effects themselves follow it at the next
    // LMA__Channel_ApplySettings.
    updateFXChain(record(c).FXChain, FXName, Add);
}
