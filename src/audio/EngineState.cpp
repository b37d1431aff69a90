/*
 * Holds the engine's program-wide state behind function-local statics: the LMAEngine tables, the
 * installed audio library, the exit hook, and flags for program end, shut-down and a noted error
 * code. Other engine code reaches the library only through audioLib(), which answers nullptr once
 * markEngineShutDown has run, until setAudioLib installs a library again. The init procedures fill
 * the channel records with their start values, and LMA__ReportError writes a three-line error
 * report that prefers a code noted by noteLibraryError over the library's own last error.
 */
#include "audio/EngineInternal.h"

#include "core/Report.h"
#include "platform/audiolib/AudioLib.h"

#include <optional>

namespace {

LMAEngine &state()
{
    static LMAEngine engine;
    return engine;
}

std::unique_ptr<audiolib::AudioLib> &library()
{
    static std::unique_ptr<audiolib::AudioLib> lib;
    return lib;
}

std::function<void()> &exitHook()
{
    static std::function<void()> hook;
    return hook;
}

bool g_endRequested = false;
bool g_shutDown = false;
std::optional<int> g_notedError;

} // namespace

LMAEngine &lmaEngine()
{
    return state();
}

void resetLMAEngine()
{
    if (library())
        library()->setEventHandler({});
    library().reset();
    state() = LMAEngine{};
    g_endRequested = false;
    g_shutDown = false;
    g_notedError.reset();
}

audiolib::AudioLib *audioLib()
{
    // After the shut-down every engine call finds no library and does nothing.
    return g_shutDown ? nullptr : library().get();
}

void setAudioLib(std::unique_ptr<audiolib::AudioLib> lib)
{
    library() = std::move(lib);
    g_shutDown = false;
}

void markEngineShutDown()
{
    g_shutDown = true;
}

void setEngineExitHook(std::function<void()> hook)
{
    exitHook() = std::move(hook);
}

void endProgram()
{
    // The flag is set before the hook runs, so programEndRequested answers true even when no hook
    // is installed or the hook returns.
    g_endRequested = true;
    if (exitHook())
        exitHook()();
}

bool programEndRequested()
{
    return g_endRequested;
}

bool isAudioChannel(int c)
{
    return c >= 0 && c < kAudioChannels;
}

StreamHandle streamOf(int c)
{
    // Numbers outside 0 to kChannelCount give stream 0; the preview channel is inside this range.
    CHECK_OR(isAudioChannel(c), return 0);
    return state().ChannelStream[c];
}

void engineMarker(const char *procedure)
{
    AddAudioDebugMessage(QStringLiteral("LMA Module: ") + QLatin1String(procedure));
}

void engineFailure(const char *procedure, int c, const QString &errText)
{
    if (procedure)
        engineMarker(procedure);
    LMA__ReportError(c, errText);
}

void LMA__InitChannelRecords()
{
    LMAEngine &e = state();
    // Index 1 is the first listed device, because element 0 of the device lists is unused; with no
    // devices, every channel gets an empty name and device 0.
    const QString firstName = e.DeviceCount > 0 ? e.DeviceNames[1] : QString();
    const int firstNumber = e.DeviceCount > 0 ? e.DeviceNumbers[1] : 0;
    // Only the playing channels are set here; the preview channel's record keeps whatever it held.
    for (int c = 0; c < kChannelCount; ++c) {
        e.ChannelStream[c] = 0;
        e.FadeInSync[c] = 0;
        e.FadeOutSync[c] = 0;
        // LMA__GetDeviceInfo answers zeroed capabilities when there is no library, so the speaker
        // value is then 0.
        e.ChannelSpeakers[c] = LMA__GetDeviceInfo(firstNumber).speakers;
        ChannelAudioRecord &r = e.ChannelAudio[c];
        r.Device = firstNumber;
        r.DeviceName = firstName;
        r.FileName.clear();
        r.SpeakerFlags = 0;
        r.Volume = 94;
        r.Pan = 0;
        r.Frequency = 0;
        r.VariSpeed = 0;
        r.Chans = 0;
        r.OrigRes = 0;
        r.FadeInTime = 1000;
        r.FadeInActive = false;
        r.FadeInCurve = 2;
        r.FadeOutTime = 1000;
        r.FadeOutActive = false;
        r.FadeOutCurve = 2;
    }
}

void LMA__InitFXParameters()
{
    AddDebugMessage(QStringLiteral("LMA: Initializing FX Parameters ..."));
    // Unlike the channel records, this covers every audio channel, the preview channel included.
    for (ChannelAudioRecord &r : state().ChannelAudio) {
        r.EQActive = false;
        r.EQHandle1 = r.EQHandle2 = r.EQHandle3 = 0;
        r.EQCenter1 = 80, r.EQBandwidth1 = 24, r.EQGain1 = 0;
        r.EQCenter2 = 3500, r.EQBandwidth2 = 24, r.EQGain2 = 0;
        r.EQCenter3 = 7000, r.EQBandwidth3 = 24, r.EQGain3 = 0;
        r.ReverbActive = false;
        r.ReverbHandle = 0;
        r.ReverbInGain = 0, r.ReverbTime = 1000, r.ReverbMix = -10;
        r.ReverbHighFreqRTRatio = 0.001f;
        r.DelayActive = false;
        r.DelayHandle = 0;
        r.DelayWetDryMix = 30, r.DelayFeedback = 0, r.DelayLeftDelay = 300;
        r.DelayRightDelay = 500, r.DelayPanDelay = 0;
        r.ChorusActive = false;
        r.ChorusHandle = 0;
        r.ChorusWetDryMix = 40, r.ChorusDepth = 50, r.ChorusFeedback = 0;
        r.ChorusFrequency = 1, r.ChorusWaveform = 1, r.ChorusDelay = 5, r.ChorusPhase = 3;
        r.FlangerActive = false;
        r.FlangerHandle = 0;
        r.FlangerWetDryMix = 40, r.FlangerDepth = 50, r.FlangerFeedback = -30;
        r.FlangerFrequency = 1, r.FlangerWaveform = 1, r.FlangerDelay = 1, r.FlangerPhase = 3;
        r.FXChain.fill(QStringLiteral("---"));
    }
}

void noteLibraryError(int code)
{
    g_notedError = code;
}

void LMA__ReportError(int Channel, const QString &ErrText)
{
    if (g_shutDown)
        return;   // a late call after the end is no fault worth a line
    // The library's code belongs to its last call: read it before anything else runs.
    int code = audioLib() ? static_cast<int>(audioLib()->lastError().code) : 0;
    // A noted code wins over the library's code and is used for one report only, because it is
    // cleared whatever was noted.
    if (g_notedError)
        code = *g_notedError;
    g_notedError.reset();
    AddAudioDebugMessage(QStringLiteral("LMA: Error in audio channel ") + QString::number(Channel));
    AddAudioDebugMessage(QStringLiteral("LMA: Error Message: ") + ErrText);
    AddAudioDebugMessage(QStringLiteral("LMA: Error No.: ") + QString::number(code));
}

audiolib::DeviceCaps LMA__GetDeviceInfo(int Device)
{
    const audiolib::DeviceCaps zeroed{0, 0, 0, 0, 0, 0, 0, 0};
    if (!audioLib())
        return zeroed;
    // A failed query gives the same zeroed capabilities as a missing library.
    return audioLib()->deviceCaps(Device).valueOr(zeroed);
}
