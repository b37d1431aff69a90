#pragma once

#include "core/ProgramState.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace audiolib {
class AudioLib;
struct DeviceCaps;
struct Event;
} // namespace audiolib

// The audio engine: every channel's audio state and the LMA__ procedures over the audio
// library. All of it runs on the UI thread only; the library's events arrive there too.

constexpr int kAudioChannels = kChannelCount + 1; // 0 to 31 and the preview channel 32
constexpr int kFXSlots = 5;

// What the library posts when a mark fires; the main window's handler acts on them.
constexpr int kMessageSoundEnd = 1025;
constexpr int kMessageFadeInStep = 1026;
constexpr int kMessageFadeOutStep = 1027;

using StreamHandle = std::uint32_t; // 0 = nothing loaded
using MarkHandle = std::uint32_t;   // 0 = no mark pending

struct ChannelAudioRecord
{
    int Device = 0;
    QString DeviceName;
    QString FileName;
    std::uint32_t SpeakerFlags = 0;
    int Volume = 0;
    int Pan = 0;
    int Frequency = 0;
    int VariSpeed = 0;
    int OrigFrequency = 0;
    int Chans = 0;
    int OrigRes = 0;
    int FadeInTime = 0;
    bool FadeInActive = false;
    int FadeInCurve = 0;
    int FadeOutTime = 0;
    bool FadeOutActive = false;
    int FadeOutCurve = 0;

    bool EQActive = false;
    int EQHandle1 = 0;
    int EQHandle2 = 0;
    int EQHandle3 = 0;
    float EQCenter1 = 0, EQBandwidth1 = 0, EQGain1 = 0;
    float EQCenter2 = 0, EQBandwidth2 = 0, EQGain2 = 0;
    float EQCenter3 = 0, EQBandwidth3 = 0, EQGain3 = 0;

    bool ReverbActive = false;
    int ReverbHandle = 0;
    float ReverbInGain = 0, ReverbTime = 0, ReverbMix = 0, ReverbHighFreqRTRatio = 0;

    bool DelayActive = false;
    int DelayHandle = 0;
    float DelayWetDryMix = 0, DelayFeedback = 0, DelayLeftDelay = 0, DelayRightDelay = 0;
    int DelayPanDelay = 0;

    bool ChorusActive = false;
    int ChorusHandle = 0;
    float ChorusWetDryMix = 0, ChorusDepth = 0, ChorusFeedback = 0, ChorusFrequency = 0;
    int ChorusWaveform = 0;
    float ChorusDelay = 0;
    int ChorusPhase = 0;

    bool FlangerActive = false;
    int FlangerHandle = 0;
    float FlangerWetDryMix = 0, FlangerDepth = 0, FlangerFeedback = 0, FlangerFrequency = 0;
    int FlangerWaveform = 0;
    float FlangerDelay = 0;
    int FlangerPhase = 0;

    // Slots in processing order: "EQ", "REVERB", "DELAY", "CHORUS", "FLANGER" or "---".
    std::array<QString, kFXSlots> FXChain{};
};

// The engine's tables, one instance for the program's life. Other parts read and write
// ChannelAudio directly; everything else belongs to the LMA__ procedures.
struct LMAEngine
{
    std::array<ChannelAudioRecord, kAudioChannels> ChannelAudio{};
    std::array<StreamHandle, kAudioChannels> ChannelStream{};

    // Mirrors of the settings store, following it from the engine's start.
    int SampleRate = 0;      // 0: none chosen, each device runs at its own rate
    int BitResolution = 16;  // 16 = 16-bit streams, anything else 32-bit float
    int BufferSize = 500;    // ms
    int PreBufferSize = 500; // ms

    // The usable output devices in list order, 1 to DeviceCount (element 0 unused).
    std::vector<QString> DeviceNames{QString()};
    std::vector<int> DeviceNumbers{0};
    int DeviceCount = 0;
    // The device opened last; its capabilities stand for the engine's effects support.
    int LastOpenedDevice = 0;

    std::array<int, kAudioChannels> ChannelSpeakers{};
    std::array<int, kAudioChannels> FadeInStep{};
    std::array<int, kAudioChannels> FadeOutStep{};
    std::array<MarkHandle, kAudioChannels> FadeInSync{};
    std::array<MarkHandle, kAudioChannels> FadeOutSync{};
    std::array<bool, kAudioChannels> ChannelWasPlaying{};
    // Sample frames: a reload may change the stream's sample size (bit resolution).
    std::array<std::int64_t, kAudioChannels> ChannelResumePosition{};
    // Bytes of one sample of the channel's stream: 2 for 16-bit, 4 for float streams.
    std::array<int, kAudioChannels> ChannelSampleBytes{};
    int DSPChannel = 0;
    bool PreviewLoadResult = false;
    // The last sound load failed on what the file holds (no sound the engine recognises, or
    // one it cannot decode), not on the device or the file system.
    bool LoadRefusedContent = false;
    // The file the engine could not read at the channel's last load, empty after a load that
    // worked: a sound back on disk is not tried again while it is that file.
    std::array<QString, kAudioChannels> RefusedSound{};
    // Shown stopped because their device went away; shown playing again when it is back.
    std::array<bool, kAudioChannels> ChannelDeviceLost{};
};

LMAEngine &lmaEngine();
// Back to the state of a fresh start, without a library (tests).
void resetLMAEngine();

// The audio library the engine stands on; nullptr until one is installed. The program installs
// the real one before LMA__Start, tests an offline one.
audiolib::AudioLib *audioLib();
void setAudioLib(std::unique_ptr<audiolib::AudioLib> library);

// Receives the events of streams that no channel plays (the CD player's own stream), on the UI
// thread in the order they happened; an empty function stops them.
void setOtherStreamEventHandler(std::function<void(const audiolib::Event &)> handler);

// What "end the program at once" does when the engine cannot run (wrong library version, no
// output device). The program installs one that terminates; without one the engine only stops
// its start, so tests can watch it.
void setEngineExitHook(std::function<void()> hook);

// ---- records, device capabilities, error report
void LMA__InitChannelRecords();
void LMA__InitFXParameters();
void LMA__ReportError(int Channel, const QString &ErrText);
// Zeroed when the library cannot tell.
audiolib::DeviceCaps LMA__GetDeviceInfo(int Device);

// ---- engine start, devices, shut-down
// The library's events reach the main window's handler from here on.
bool LMA__Start();
bool LMA__InitAllDevices(int SampleRate);
void LMA__GetAllSoundDeviceNames();
int LMA__SetBufferSize(int Milliseconds);
bool LMA__CheckDirectSoundVersion();
void LMA__SetVolumeCurves(bool On);
void LMA__FreeAllDevices();
bool LMA__Shutdown();
// What the engine does with one library event: forwards it unless it is stale.
void LMA__HandleEvent(const audiolib::Event &event);

// ---- streams, lengths and positions. Positions and lengths are bytes of the decoded stream,
// sample frames, or whole seconds.
struct FileChannelInfo
{
    int rate = 0;
    int channels = 0;
    std::uint32_t flags = 0;
    int type = 0;
    int bits = 0;
};
bool LMA__Channel_Load_Sound(int c, const QString &FileName);
FileChannelInfo LMA__GetFileInfo(int c, const QString &FileName);
void LMA__Channel_CheckSpeakerFlags(int c, const QString &FileName);
void LMA__Stream_Free(int c);
void LMA__Channel_GetInfo(int c);
bool LMA__Channel_ChangeDevice(int c, const QString &DeviceName, bool LoopIt);
bool LMA__Channel_ChangeSurround(int c, const QString &DeviceName);
bool LMA__Channel_IsPlaying(int c);
bool LMA__Channel_IsStopped(int c);
bool LMA__Channel_IsPaused(int c);
std::int64_t LMA__Channel_GetPosition(int c);
std::int64_t LMA__Channel_GetPositionInSamples(int c);
int LMA__Channel_GetPositionInSec(int c);
bool LMA__Channel_SetPosition(int c, std::int64_t Position);
void LMA__Channel_SetPositionInSamples(int c, std::int64_t Samples);
bool LMA__Channel_SetPositionInSec(int c, int Seconds);
std::int64_t LMA__Channel_GetLength(int c);
// Whether the channel holds a stream; asks the library nothing and reports nothing, for a
// channel without a sound is no fault.
bool LMA__Channel_HasStream(int c);
std::int64_t LMA__Channel_GetLengthInSamples(int c);
int LMA__Channel_GetLengthInSec(int c);
QString LMA__Channel_GetLengthStringHMS(int c);
bool LMA__Channel_Play(int c, bool Restart, bool LoopIt);
// The stream loops (or not) and goes round to `FromSamples` after each end by itself,
// sample-exact; the end message still comes on every pass.
bool LMA__Channel_SetLoop(int c, bool LoopIt, std::int64_t FromSamples);
bool LMA__Channel_Stop(int c);
bool LMA__Channel_Pause(int c);
// Left level in the low 16 bits, right in the high 16 bits, each 0 to 32768.
std::int32_t LMA__Channel_GetLevel(int c);
int LMA__LevelToDecibel(std::int32_t Level);
void LMA__Channel_SetSyncEnd(int c);

// ---- volume, pan, frequency, slides and stepped fades
bool LMA__Channel_SetVolume(int c);
bool LMA__Channel_SlideVolume(int c, int Volume, int Time);
bool LMA__Channel_SetPan(int c);
bool LMA__Channel_SetFrequency(int c);
int LMA__Channel_GetFrequency(int c);
bool LMA__Channel_IsSliding(int c);
void LMA__Channel_StopFade(int c);
void LMA__Channel_SetSyncFadeIn(int c);
void LMA__Channel_SetSyncFadeOut(int c);
int LMA__FadeInStepVolume(int c);
int LMA__FadeOutStepVolume(int c);
void LMA__Channel_ApplySettings(int c);

// ---- effects and the effect chain
int LMA__Channel_SetFX(int c, int FXType);
bool LMA__Channel_RemoveFX(int c, int Handle);
void LMA__Channel_AddEQ(int c);
void LMA__Channel_AddReverb(int c);
void LMA__Channel_AddDelay(int c);
void LMA__Channel_AddChorus(int c);
void LMA__Channel_AddFlanger(int c);
void LMA__Channel_RemoveEQ(int c);
void LMA__Channel_RemoveReverb(int c);
void LMA__Channel_RemoveDelay(int c);
void LMA__Channel_RemoveChorus(int c);
void LMA__Channel_RemoveFlanger(int c);
bool LMA__Channel_SetEQBand(int c, int &Handle, float &Gain, float &Bandwidth, float &Center);
bool LMA__Channel_SetReverbParams(int c);
bool LMA__Channel_SetDelayParams(int c);
bool LMA__Channel_SetChorusParams(int c);
bool LMA__Channel_SetFlangerParams(int c);
void LMA__Channel_UpdateFXChain(int c, const QString &FXName, bool Add);
