/*
 * Opens, plays, positions and frees the engine stream of each audio channel through the audio
 * library, and keeps the channel's record (file name, channel count, sample size, frequency,
 * effect handles) in step with that stream. LMA__Channel_Load_Sound is the way in: it frees the
 * old stream, settles the speaker flags, takes a stream already prepared for this load or opens
 * one, then reads its info and sets its frequency and end mark. Device and surround changes note
 * whether the channel played, reload the same file on the new device and resume it. Every query
 * works in bytes and converts to frames or seconds, and most answer -1 or 0 when the library is
 * missing or fails.
 */
#include "audio/EngineInternal.h"
#include "audio/EngineMath.h"
#include "audio/SoundPreparation.h"

#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/Report.h"
#include "platform/audiolib/AudioLib.h"

namespace {

using audiolib::AudioLib;

ChannelAudioRecord &record(int c)
{
    return lmaEngine().ChannelAudio[c];
}

// Frames of the channel's stream from bytes: its channel count and sample size.
std::int64_t framesOf(int c, std::int64_t bytes)
{
    // ChannelSampleBytes is set by LMA__Channel_GetInfo to 4 for a float stream and 2 otherwise,
    // so the count is only right once that has run for the current stream.
    return bytesToFrames(bytes, record(c).Chans, lmaEngine().ChannelSampleBytes[c]);
}

// A stream of the file on the channel's device; 0 when it cannot be opened.
StreamHandle createStream(int c, const QString &fileName, std::uint32_t flags)
{
    AudioLib *lib = audioLib();
    if (!lib)
        return 0;
    // The path goes to the library exactly as given: file names differ by letter case here.
    return lib->createFileStream(record(c).Device, fileName.toStdString(), flags).valueOr(0);
}

// The channel's stream of the file: the one prepared for this load when there is one, its
// first block decoded (the decoder thread decodes ahead from there, away from the UI thread),
// else opened and decoded ahead here; 0 when it cannot be opened.
StreamHandle openChannelStream(int c, const QString &fileName, std::uint32_t flags)
{
    // A stream prepared for this load is taken only when it matches the file, the device and the
    // flags; it is handed to the library, and if adopting it fails the file is opened anew below.
    auto prepared = takeChannelSound(c, fileName, record(c).Device, flags);
    if (prepared && audioLib()) {
        if (const auto adopted = audioLib()->adoptStream(std::move(prepared)))
            return adopted.value();
    }
    // Only a stream opened here is pre-buffered; an adopted one already has its first block
    // decoded.
    const StreamHandle handle = createStream(c, fileName, flags);
    if (handle != 0)
        audioLib()->preBuffer(handle, lmaEngine().PreBufferSize);
    return handle;
}

// The byte position of the stream, -1 when the library cannot tell.
std::int64_t bytePosition(int c)
{
    return audioLib() ? audioLib()->position(streamOf(c)).valueOr(-1) : -1;
}

std::int64_t byteLength(int c)
{
    return audioLib() ? audioLib()->length(streamOf(c)).valueOr(-1) : -1;
}

double bytesToSeconds(int c, std::int64_t bytes)
{
    return audioLib() ? audioLib()->bytesToSeconds(streamOf(c), bytes).valueOr(-1) : -1;
}

bool setBytePosition(int c, std::int64_t bytes)
{
    return audioLib() && audioLib()->setPosition(streamOf(c), bytes).ok();
}

audiolib::PlayState playState(int c)
{
    return audioLib() ? audioLib()->state(streamOf(c)) : audiolib::PlayState::Stopped;
}

// Reloads the channel's sound after its device or speakers changed and brings it back to
// where it was: the settings always (a stopped channel would otherwise lose its pan and
// effects while the views still show them), playing on at the same place when it played.
bool reloadChannel(int c, bool loopIt, const char *playError)
{
    LMAEngine &e = lmaEngine();
    // Loads the file the record already names, onto the device adoptDevice has just set; a failed
    // load leaves the channel without a stream and plays nothing.
    const bool ok = LMA__Channel_Load_Sound(c, record(c).FileName);
    if (!ok)
        return false;
    // The fresh stream starts at its beginning, so the noted sample position is set before the
    // settings are applied and before play.
    if (e.ChannelWasPlaying[c])
        LMA__Channel_SetPositionInSamples(c, e.ChannelResumePosition[c]);
    LMA__Channel_ApplySettings(c);
    // The new stream goes round from the start offset like the old one.
    if (e.ChannelWasPlaying[c] && loopIt && c < kChannelCount)
        LMA__Channel_SetLoop(c, true, channelModel().ChannelStartOffset[c]);
    // Play is asked without a restart, so it goes on from the position set above.
    if (e.ChannelWasPlaying[c] && !LMA__Channel_Play(c, false, loopIt))
        AddAudioDebugMessage(QLatin1String(playError) + QString::number(c));
    return true;
}

// The channel takes the named device; its number is looked up in the device list (an unknown
// name keeps the number it had).
void adoptDevice(int c, const QString &deviceName, bool readSpeakers)
{
    // The device list is read from index 1 up to DeviceCount. With an unknown name the record
    // takes the new name but keeps its old device number and speaker count.
    LMAEngine &e = lmaEngine();
    ChannelAudioRecord &r = record(c);
    r.DeviceName = deviceName;
    for (int i = 1; i <= e.DeviceCount; ++i) {
        if (e.DeviceNames[i] == deviceName) {
            r.Device = e.DeviceNumbers[i];
            if (readSpeakers)
                e.ChannelSpeakers[c] = LMA__GetDeviceInfo(r.Device).speakers;
            return;
        }
    }
}

void noteWhetherPlaying(int c)
{
    // Called before any reload, while the old stream still exists; a channel that is not playing
    // gets resume position 0.
    LMAEngine &e = lmaEngine();
    e.ChannelWasPlaying[c] = LMA__Channel_IsPlaying(c);
    e.ChannelResumePosition[c] = e.ChannelWasPlaying[c] ? LMA__Channel_GetPositionInSamples(c) : 0;
}

} // namespace

bool LMA__Channel_Load_Sound(int c, const QString &FileName)
{
    CHECK_OR(isAudioChannel(c), return false);
    if (FileName.isEmpty())
        return false;
    LMAEngine &e = lmaEngine();
    ChannelAudioRecord &r = record(c);
    // The old stream goes first, and with it its effect handles and fade syncs.
    LMA__Stream_Free(c);
    engineMarker("LMA__Channel_Load_Sound");
    // Runs after the free: LMA__GetFileInfo puts its own probe stream into ChannelStream[c] and
    // frees it again. The flags must be settled before the open, since they choose the stream's
    // flags.
    LMA__Channel_CheckSpeakerFlags(c, FileName);

    const StreamHandle handle = openChannelStream(c, FileName, channelStreamFlags(r.SpeakerFlags));
    e.ChannelStream[c] = handle;
    // With a stream, or with no library at all, there is no failure code, so LoadRefusedContent is
    // false; it is set anew on every load and only an illegal type or a decode error sets it.
    const audiolib::ErrorCode failure =
        handle == 0 && audioLib() ? audioLib()->lastError().code : audiolib::ErrorCode::Ok;
    e.LoadRefusedContent =
        failure == audiolib::ErrorCode::IllegalType || failure == audiolib::ErrorCode::Decode;
    AddAudioDebugMessage(QStringLiteral("Attaching: ") + FileName + QStringLiteral(" to device: ") +
                         r.DeviceName + QStringLiteral(" with Handle: ") + QString::number(handle));
    if (handle == 0) {
        AddAudioDebugMessage(QStringLiteral("Attaching has failed, Handle is zero!"));
        // A failed load also clears the file name, so the record never names a file without a
        // stream.
        r.FileName.clear();
        return false;
    }
    AddAudioDebugMessage(QStringLiteral("Attaching successful!"));
    LMA__Channel_GetInfo(c);
    r.OrigFrequency = LMA__Channel_GetFrequency(c);
    // The played frequency is derived from the file's own rate and the channel's varispeed, so a
    // new file keeps the varispeed setting.
    r.Frequency = variSpeedFrequency(r.OrigFrequency, r.VariSpeed);
    LMA__Channel_SetFrequency(c);
    r.FileName = FileName;
    LMA__Channel_SetSyncEnd(c);
    return true;
}

FileChannelInfo LMA__GetFileInfo(int c, const QString &FileName)
{
    CHECK_OR(isAudioChannel(c), return {});
    if (FileName.isEmpty())
        return {};
    engineMarker("LMA__GetFileInfo");
    LMAEngine &e = lmaEngine();
    // A probe stream with no flags, stored in the channel's slot only for the time of the query
    // and freed before returning; an empty info comes back when it cannot be opened.
    e.ChannelStream[c] = createStream(c, FileName, 0);
    if (e.ChannelStream[c] == 0) {
        AddAudioDebugMessage(QStringLiteral("Error while opening file, Handle is zero!"));
        return {};
    }
    AddAudioDebugMessage(QStringLiteral("File opened successful, getting info...!"));
    FileChannelInfo info;
    if (const auto read = audioLib()->channelInfo(e.ChannelStream[c]); read.ok()) {
        const audiolib::ChannelInfo &i = read.value();
        info = {i.rate, i.channels, i.flags, i.type, i.bits};
    }
    LMA__Stream_Free(c);
    return info;
}

void LMA__Channel_CheckSpeakerFlags(int c, const QString &FileName)
{
    CHECK_OR(isAudioChannel(c), return );
    ChannelAudioRecord &r = record(c);
    // A device with fewer than 3 speakers takes no speaker flags. With 3 or more, a file of more
    // than 2 channels clears them, and a stereo file clears any flag above kSpeakerRear2; a mono
    // file keeps them.
    if (lmaEngine().ChannelSpeakers[c] < 3) {
        r.SpeakerFlags = 0;
        return;
    }
    if (r.SpeakerFlags == 0)
        return;
    const int channels = LMA__GetFileInfo(c, FileName).channels;
    if (channels > 2)
        r.SpeakerFlags = 0;
    else if (channels == 2 && r.SpeakerFlags > audiolib::Flag::kSpeakerRear2)
        r.SpeakerFlags = 0;
}

void LMA__Stream_Free(int c)
{
    CHECK_OR(isAudioChannel(c), return );
    LMAEngine &e = lmaEngine();
    const StreamHandle handle = e.ChannelStream[c];
    // Without a stream nothing is reset, so the effect handles and fade syncs stay as they are.
    if (handle == 0)
        return;
    engineMarker("LMA__Stream_Free");
    AddAudioDebugMessage(QStringLiteral("Freeing Handle: ") + QString::number(handle) +
                         QStringLiteral(" for Channel: ") + QString::number(c + 1));
    if (audioLib())
        audioLib()->freeStream(handle);
    e.ChannelStream[c] = 0;
    ChannelAudioRecord &r = record(c);
    // The effect handles and fade syncs belonged to the freed stream and are cleared with it.
    r.EQHandle1 = r.EQHandle2 = r.EQHandle3 = 0;
    r.ReverbHandle = r.ChorusHandle = r.DelayHandle = r.FlangerHandle = 0;
    e.FadeInSync[c] = 0;
    e.FadeOutSync[c] = 0;
}

void LMA__Channel_GetInfo(int c)
{
    CHECK_OR(isAudioChannel(c), return );
    const StreamHandle stream = streamOf(c);
    if (stream == 0)
        return;
    ChannelAudioRecord &r = record(c);
    const auto info = audioLib()->channelInfo(stream);
    // On failure Chans becomes 0 while the sample size keeps its old value; the report numbers the
    // channel from 1.
    if (!info.ok()) {
        r.Chans = 0;
        LMA__ReportError(c + 1, QStringLiteral("Error while retrieving Channel Info"));
        return;
    }
    r.Chans = info.value().channels;
    r.OrigRes = info.value().bits;
    // The sample size follows only the float flag: a float stream counts 4 bytes a sample, any
    // other 2.
    lmaEngine().ChannelSampleBytes[c] = (info.value().flags & audiolib::Flag::kFloat) ? 4 : 2;
}

bool LMA__Channel_ChangeDevice(int c, const QString &DeviceName, bool LoopIt)
{
    CHECK_OR(isAudioChannel(c), return false);
    engineMarker("LMA__Channel_ChangeDevice");
    // Noted even when the device stays the same and nothing reloads.
    noteWhetherPlaying(c);
    AddAudioDebugMessage(QStringLiteral("Channel: ") + QString::number(c + 1) +
                         QStringLiteral(" wants new Output/Device: ") + DeviceName);
    // The same device name is no change: false, and no reload.
    if (DeviceName == record(c).DeviceName)
        return false;
    adoptDevice(c, DeviceName, true);
    return reloadChannel(c, LoopIt, "Error starting sound in channel: ");
}

bool LMA__Channel_ChangeSurround(int c, const QString &DeviceName)
{
    CHECK_OR(isAudioChannel(c), return false);
    engineMarker("LMA__Channel_ChangeSurround");
    noteWhetherPlaying(c);
    adoptDevice(c, DeviceName, false);
    // Unlike a device change, a surround change reloads even on the same device; the loop comes
    // from the channel's mode, and channels at or above kChannelCount never loop.
    const bool loop = c < kChannelCount && channelModel().modes[c].loop;
    return reloadChannel(c, loop, "Error changing Surround Channel for channel: ");
}

bool LMA__Channel_IsPlaying(int c)
{
    return playState(c) == audiolib::PlayState::Playing;
}

bool LMA__Channel_IsStopped(int c)
{
    return playState(c) == audiolib::PlayState::Stopped;
}

bool LMA__Channel_IsPaused(int c)
{
    return playState(c) == audiolib::PlayState::Paused;
}

std::int64_t LMA__Channel_GetPosition(int c)
{
    const std::int64_t bytes = bytePosition(c);
    if (bytes == -1)
        engineFailure("LMA__Channel_GetPosition", c,
                      QStringLiteral("Error while retrieving Position"));
    return bytes;
}

std::int64_t LMA__Channel_GetPositionInSamples(int c)
{
    const std::int64_t bytes = bytePosition(c);
    if (bytes == -1) {
        engineFailure("LMA__Channel_GetPositionInSamples", c,
                      QStringLiteral("Error while retrieving Position in Samples"));
        return -1;
    }
    return framesOf(c, bytes);
}

int LMA__Channel_GetPositionInSec(int c)
{
    const std::int64_t bytes = bytePosition(c);
    const double seconds = bytes == -1 ? -1 : bytesToSeconds(c, bytes);
    // Half-even rounding: 2.5 s shows as 2, 3.5 s as 4. A failure returns 0, the same as the
    // start.
    if (bytes >= 0 && seconds >= 0)
        return int(roundHalfEven(float(seconds)));
    engineFailure("LMA__Channel_GetPositionInSec", c,
                  QStringLiteral("Error while retrieving Time in Seconds"));
    return 0;
}

bool LMA__Channel_SetPosition(int c, std::int64_t Position)
{
    if (setBytePosition(c, Position))
        return true;
    engineFailure("LMA__Channel_SetPosition", c, QStringLiteral("Error while setting Position"));
    return false;
}

void LMA__Channel_SetPositionInSamples(int c, std::int64_t Samples)
{
    CHECK_OR(isAudioChannel(c), return );
    // When the frame count gives no byte count, the failure is reported just as when the library
    // refuses the position.
    const std::optional<std::int64_t> bytes =
        framesToBytes(Samples, record(c).Chans, lmaEngine().ChannelSampleBytes[c]);
    if (bytes && setBytePosition(c, *bytes))
        return;
    engineFailure("LMA__Channel_SetPositionInSamples", c,
                  QStringLiteral("Error while setting Position in Samples"));
}

bool LMA__Channel_SetPositionInSec(int c, int Seconds)
{
    if (!audioLib())
        return false;
    const std::int64_t bytes = audioLib()->secondsToBytes(streamOf(c), float(Seconds)).valueOr(-1);
    // A time the library cannot convert returns false without a failure report.
    if (bytes == -1)
        return false;
    if (setBytePosition(c, bytes))
        return true;
    engineFailure("LMA__Channel_SetPositionInSec", c,
                  QStringLiteral("Error while setting Position in Sec"));
    return false;
}

std::int64_t LMA__Channel_GetLength(int c)
{
    const std::int64_t bytes = byteLength(c);
    // Unlike most queries here, this report takes the channel number as given.
    if (bytes == -1)
        LMA__ReportError(c, QStringLiteral("Error while retrieving stream length"));
    return bytes;
}

bool LMA__Channel_HasStream(int c)
{
    return isAudioChannel(c) && streamOf(c) != 0;
}

std::int64_t LMA__Channel_GetLengthInSamples(int c)
{
    const std::int64_t bytes = byteLength(c);
    if (bytes == -1) {
        LMA__ReportError(c, QStringLiteral("Error while retrieving stream length"));
        return -1;
    }
    return framesOf(c, bytes);
}

namespace {

// Whole seconds of the stream's length; nothing when the library cannot tell.
std::optional<std::int64_t> lengthSeconds(int c)
{
    const std::int64_t bytes = byteLength(c);
    const double seconds = bytes == -1 ? -1 : bytesToSeconds(c, bytes);
    if (bytes < 0 || seconds < 0)
        return std::nullopt;
    // Rounded half to even like the position: 90.5 s gives 90.
    return roundHalfEven(float(seconds));
}

} // namespace

int LMA__Channel_GetLengthInSec(int c)
{
    if (const auto seconds = lengthSeconds(c))
        return int(*seconds);
    engineFailure("LMA__Channel_GetLengthInSec", c,
                  QStringLiteral("Error while retrieving Length in Seconds"));
    return 0;
}

QString LMA__Channel_GetLengthStringHMS(int c)
{
    if (const auto seconds = lengthSeconds(c))
        return SecondsToTimeString(*seconds);
    engineFailure("LMA__Channel_GetLengthStringHMS", c,
                  QStringLiteral("Error while retrieving Length String"));
    return QStringLiteral("--:--:--");
}

bool LMA__Channel_Play(int c, bool Restart, bool LoopIt)
{
    AudioLib *lib = audioLib();
    const StreamHandle stream = streamOf(c);
    if (lib) {
        // Sets the stream's flags to the loop flag alone, or to none, before each play.
        lib->setFlags(stream, LoopIt ? audiolib::Flag::kLoop : 0);
        if (lib->play(stream, Restart).ok())
            return true;
    }
    LMA__ReportError(c, QStringLiteral("Error while playing stream"));
    return false;
}

bool LMA__Channel_SetLoop(int c, bool LoopIt, std::int64_t FromSamples)
{
    CHECK_OR(isAudioChannel(c), return false);
    AudioLib *lib = audioLib();
    const StreamHandle stream = streamOf(c);
    const std::optional<std::int64_t> bytes =
        framesToBytes(FromSamples, record(c).Chans, lmaEngine().ChannelSampleBytes[c]);
    // Fails when there is no library, no byte count for the frame offset, or either library call
    // fails; the flags are set first, so a failed loop start can leave the loop flag changed.
    if (lib && bytes && lib->setFlags(stream, LoopIt ? audiolib::Flag::kLoop : 0).ok() &&
        lib->setLoopStart(stream, *bytes).ok())
        return true;
    engineFailure("LMA__Channel_SetLoop", c, QStringLiteral("Error while setting the loop"));
    return false;
}

bool LMA__Channel_Stop(int c)
{
    if (audioLib() && audioLib()->stop(streamOf(c)).ok())
        return true;
    LMA__ReportError(c, QStringLiteral("Error while stopping stream"));
    return false;
}

bool LMA__Channel_Pause(int c)
{
    if (audioLib() && audioLib()->pause(streamOf(c)).ok())
        return true;
    LMA__ReportError(c, QStringLiteral("Error while pausing stream"));
    return false;
}

std::int32_t LMA__Channel_GetLevel(int c)
{
    if (!audioLib())
        return 0;
    const auto level = audioLib()->level(streamOf(c));
    if (!level.ok())
        return 0;
    // Packs left into the low 16 bits and right into the high 16: left 0x1234 and right 0x0567
    // give 0x05671234.
    return std::int32_t(std::uint32_t(level.value().left & 0xFFFF) |
                        (std::uint32_t(level.value().right & 0xFFFF) << 16));
}

int LMA__LevelToDecibel(std::int32_t Level)
{
    return levelToDecibel(Level);
}

void LMA__Channel_SetSyncEnd(int c)
{
    const bool ok =
        audioLib() &&
        audioLib()->setMark(streamOf(c), audiolib::MarkType::End, kMessageSoundEnd, c, false).ok();
    if (!ok)
        engineFailure("LMA__Channel_SetSyncEnd", c,
                      QStringLiteral("Error while setting End Sync Mark"));
}
