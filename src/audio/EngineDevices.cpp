#include "audio/EngineEvents.h"
#include "audio/EngineInternal.h"
#include "audio/EngineMath.h"
#include "audio/EngineSettings.h"
#include "audio/Playback.h"
#include "audio/SoundPreparation.h"
#include "audio/WindowHooks.h"

#include "core/Report.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/PleaseWaitSeam.h"
#include "platform/audiolib/AudioLib.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

const QString kRule = QString(74, QLatin1Char('-'));

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

// One listing pass over the library's devices into the engine's tables and the device combo.
void fillDeviceTables(LMAEngine &e, audiolib::AudioLib *lib)
{
    std::map<int, QString> descriptions;
    if (lib) {
        for (const audiolib::DeviceInfo &d : lib->devices())
            descriptions[d.number] = fromStd(d.name);
    }
    const auto describe = [&](int number) -> std::optional<QString> {
        const auto it = descriptions.find(number);
        if (it == descriptions.end())
            return std::nullopt;
        return it->second;
    };
    const std::vector<ListedDevice> listed =
        listSoundDevices(describe, dontListEmulatedDevices(), firstPairOnly());

    e.DeviceNames.assign(1, QString());
    e.DeviceNumbers.assign(1, 0);
    QStringList combo;
    for (const ListedDevice &d : listed) {
        e.DeviceNames.push_back(d.description);
        e.DeviceNumbers.push_back(d.number);
        combo << d.description;
    }
    e.DeviceCount = int(listed.size());
    seams().mainWindow().setOutputDevices(combo);
    if (const auto listed = audioWindowHooks().devicesListed)
        listed();
}

void criticalBox(const QString &text, const QString &title)
{
    ui::message(text, title, ui::Icon::Critical);
}

} // namespace

bool LMA__Start()
{
    LMAEngine &e = lmaEngine();
    followEngineSettings();

    LMA__InitAllDevices(e.SampleRate);
    if (programEndRequested())
        return true;
    LMA__InitChannelRecords();
    LMA__SetVolumeCurves(true);
    e.DSPChannel = 0;
    LMA__InitFXParameters();
    if (audioLib())
        audioLib()->setEventHandler([](const audiolib::Event &event) { LMA__HandleEvent(event); });
    seams().mainWindow().setCpuTimerEnabled(true);
    return true;
}

bool LMA__InitAllDevices(int SampleRate)
{
    audiolib::AudioLib *lib = audioLib();
    if (!lib || (lib->version() >> 16) != 0x0203) {
        criticalBox(
            QStringLiteral("Couldn't load BASS version 2.3!\r\nNo audio playback possible!"),
            QStringLiteral("Audio Device Error"));
        endProgram();
        return false;
    }
    LMA__GetAllSoundDeviceNames();
    if (programEndRequested())
        return false;

    LMAEngine &e = lmaEngine();
    PleaseWaitSeam &pleaseWait = seams().pleaseWait();
    for (int i = 1; i <= e.DeviceCount; ++i) {
        const QString position = QString::number(i);
        globals().UserMessageText = QCoreApplication::translate("EngineDevices", "Initializing: ") +
                                    e.DeviceNames[i] + QStringLiteral("...");
        pleaseWait.show(true);
        pleaseWait.setProgress(int(double(pleaseWait.progressMaximum()) / e.DeviceCount * i));
        AddDebugMessage(QStringLiteral("LMA: Initializing Audio Device ") + position +
                        QStringLiteral(" - ") + e.DeviceNames[i] + QStringLiteral("..."));
        const int device = e.DeviceNumbers[i];
        // The device itself runs at the lowest latency it allows, so a start sounds at its next
        // period; the buffer length is how far ahead the streams are decoded.
        if (!lib->openDevice(device, SampleRate, 0).ok()) {
            AddDebugMessage(QStringLiteral("LMA: Can't initialize Audio Device ") + position +
                            QStringLiteral("..."));
            return false;
        }
        e.LastOpenedDevice = device;
        AddDebugMessage(QStringLiteral("LMA: Initializing successful!"));
        const audiolib::DeviceCaps caps = LMA__GetDeviceInfo(device);
        const QString prefix = QStringLiteral("LMA: Sound device ") + position;
        AddDebugMessage(prefix + QStringLiteral(" minimum buffer size: ") +
                        QString::number(caps.minBufferMs) + QStringLiteral("ms"));
        AddDebugMessage(prefix + QStringLiteral(" latency/delay: ") +
                        QString::number(caps.latencyMs) + QStringLiteral("ms"));
        AddDebugMessage(prefix + QStringLiteral(" minimum samplerate: ") +
                        QString::number(caps.minRate) + QStringLiteral("Hz"));
        AddDebugMessage(prefix + QStringLiteral(" maximum samplerate: ") +
                        QString::number(caps.maxRate) + QStringLiteral("Hz"));
        AddDebugMessage(prefix + QStringLiteral(" max. no. of channels: ") +
                        QString::number(caps.speakers));
        LMA__SetBufferSize(e.BufferSize);
        AddDebugMessage(kRule);
    }
    LMA__CheckDirectSoundVersion();
    AddDebugMessage(kRule);
    return true;
}

void LMA__GetAllSoundDeviceNames()
{
    LMAEngine &e = lmaEngine();
    fillDeviceTables(e, audioLib());
    if (e.DeviceCount > 0)
        return;

    // Nothing usable: admit the emulated devices and list once more.
    criticalBox(
        QCoreApplication::translate("EngineDevices", "There are no DirectSound/WDM compatible") +
            QStringLiteral("\r\n") +
            QCoreApplication::translate("EngineDevices", "sound devices installed on this PC!") +
            QStringLiteral("\r\n") +
            QCoreApplication::translate("EngineDevices",
                                        "Lumora will now try to detect 'emulated' devices!"),
        QStringLiteral("Error"));
    setDontListEmulatedDevices(false);
    fillDeviceTables(e, audioLib());
    if (e.DeviceCount > 0)
        return;

    criticalBox(QCoreApplication::translate("EngineDevices", "No sound device found on this PC,") +
                    QStringLiteral("\r\n") +
                    QCoreApplication::translate("EngineDevices", "Lumora can not run!"),
                QStringLiteral("Error"));
    endProgram();
}

int LMA__SetBufferSize(int Milliseconds)
{
    AddDebugMessage(QStringLiteral("LMA: Setting buffer size to ") + QString::number(Milliseconds) +
                    QStringLiteral("ms..."));
    const int accepted = audioLib() ? audioLib()->setBufferLength(Milliseconds) : 0;
    AddDebugMessage(QStringLiteral("LMA: Device accepts buffer size ") + QString::number(accepted) +
                    QStringLiteral("ms!"));
    return accepted;
}

bool LMA__CheckDirectSoundVersion()
{
    AddDebugMessage(QStringLiteral("LMA: Checking DirectSound version..."));
    const int version = LMA__GetDeviceInfo(lmaEngine().LastOpenedDevice).effectsVersion;
    const bool ok = version >= 8;
    if (!ok) {
        criticalBox(QStringLiteral("The DirectX version on this system is: ") +
                        QString::number(version) +
                        QStringLiteral("\r\nIt should be 8 or higher!\r\n"
                                       "You can not use DSP FX (EQ etc.)!"),
                    QStringLiteral("DX Version Error"));
    }
    AddDebugMessage(QStringLiteral("LMA: DirectSound version is: ") + QString::number(version) +
                    QStringLiteral(" (should be: 8 or higher)"));
    return ok;
}

void LMA__SetVolumeCurves(bool On)
{
    if (audioLib())
        audioLib()->setCurves(On, On);
}

void LMA__FreeAllDevices()
{
    audiolib::AudioLib *lib = audioLib();
    if (!lib)
        return;
    const LMAEngine &e = lmaEngine();
    for (int i = 1; i <= e.DeviceCount; ++i) {
        // Every listed entry was opened on its own (pairs of one card too), up to a failure.
        if (lib->isDeviceOpen(e.DeviceNumbers[i]))
            lib->freeDevice(e.DeviceNumbers[i]);
    }
}

bool LMA__Shutdown()
{
    seams().mainWindow().setCpuTimerEnabled(false);
    dropPreparedSounds();
    // No events after this point: the streams go with their devices.
    if (audioLib())
        audioLib()->setEventHandler({});
    LMA__FreeAllDevices();
    // The streams went with their devices; nothing may reach them any more.
    lmaEngine().ChannelStream.fill(0);
    markEngineShutDown();
    return true;
}

namespace {

// The listed name of a library device number; the number itself when it is not listed.
QString listedDeviceName(int device)
{
    const LMAEngine &e = lmaEngine();
    const auto it = std::find(e.DeviceNumbers.begin() + 1, e.DeviceNumbers.end(), device);
    return it == e.DeviceNumbers.end() ? QString::number(device)
                                       : e.DeviceNames[std::size_t(it - e.DeviceNumbers.begin())];
}

// The channel playing the stream, or -1.
int channelOfStream(StreamHandle stream)
{
    const auto &streams = lmaEngine().ChannelStream;
    const auto it = std::find(streams.begin(), streams.end(), stream);
    return stream == 0 || it == streams.end() ? -1 : int(it - streams.begin());
}

std::function<void(const audiolib::Event &)> &otherStreamEvents()
{
    static std::function<void(const audiolib::Event &)> handler;
    return handler;
}

// A channel as the operator counts them (1 to 32), for the lines written in this system's own
// words; the preview channel by its name.
QString channelAsCounted(int c)
{
    return c == kPreviewChannel ? QStringLiteral("the preview channel")
                                : QStringLiteral("audio channel %1").arg(c + 1);
}

// "m:ss.mmm" of a position in seconds.
QString minutesText(double seconds)
{
    const auto ms = std::llround(std::max(seconds, 0.0) * 1000);
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000)
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

void setOtherStreamEventHandler(std::function<void(const audiolib::Event &)> handler)
{
    otherStreamEvents() = std::move(handler);
}

void LMA__HandleEvent(const audiolib::Event &event)
{
    using audiolib::EventType;
    // A stream no channel plays: a freed channel's (whose events its owner drops) or another
    // player's, which decides for itself.
    if (event.stream != 0 && channelOfStream(event.stream) < 0) {
        if (const auto &other = otherStreamEvents())
            other(event);
        return;
    }
    if (event.type == EventType::DeviceLost) {
        // Its channels stall until it is back; the show runs on with the others.
        AddDebugMessage(QStringLiteral("LMA: Audio device lost: ") + listedDeviceName(event.device),
                        true);
        LMAEngine &e = lmaEngine();
        for (int c = 0; c < kChannelCount; ++c) {
            const StreamHandle stream = e.ChannelStream[c];
            if (stream != 0 && !e.ChannelDeviceLost[c] && audioLib() &&
                audioLib()->state(stream) == audiolib::PlayState::Stalled) {
                e.ChannelDeviceLost[c] = true;
                SoundDeviceLost(c);
            }
        }
        return;
    }
    if (event.type == EventType::DeviceBack) {
        AddDebugMessage(QStringLiteral("LMA: Audio device back: ") +
                        listedDeviceName(event.device));
        LMAEngine &e = lmaEngine();
        for (int c = 0; c < kChannelCount; ++c) {
            const StreamHandle stream = e.ChannelStream[c];
            if (!e.ChannelDeviceLost[c] || !audioLib() ||
                audioLib()->state(stream) == audiolib::PlayState::Stalled)
                continue; // on a device still away
            e.ChannelDeviceLost[c] = false;
            SoundDeviceBack(c);
        }
        return;
    }
    if (event.type == EventType::CommandsWaited || event.type == EventType::EventsWaited) {
        // Nothing was lost, but a device that keeps its queues full is worth knowing of.
        AddAudioDebugMessage(QStringLiteral("LMA: %1 %2 of audio device %3 waited for a full queue")
                                 .arg(event.count)
                                 .arg(event.type == EventType::CommandsWaited
                                          ? QStringLiteral("commands")
                                          : QStringLiteral("events"))
                                 .arg(listedDeviceName(event.device)));
        return;
    }
    if (event.type == EventType::LatencyRaised) {
        AddAudioDebugMessage(QStringLiteral("LMA: Audio device %1 ran dry: its latency goes up to %2ms")
                                 .arg(listedDeviceName(event.device))
                                 .arg(event.count));
        return;
    }
    if (event.type == EventType::Underrun) {
        if (const int c = channelOfStream(event.stream); c >= 0)
            AddAudioDebugMessage(QStringLiteral("LMA: Decoding fell behind in ") +
                                 channelAsCounted(c));
        return;
    }
    if (event.type == EventType::Damaged) {
        // The sound plays on past the damage, early by what was lost: the operator should know
        // why, and which file to replace.
        const int c = channelOfStream(event.stream);
        if (c < 0 || !audioLib())
            return;
        const double at = audioLib()->bytesToSeconds(event.stream, event.position).valueOr(0);
        AddAudioDebugMessage(QStringLiteral("LMA: Damaged sound file in %1 at %2, skipped: %3")
                                 .arg(channelAsCounted(c), minutesText(at))
                                 .arg(lmaEngine().ChannelAudio[c].FileName));
        noteLibraryError(int(audiolib::ErrorCode::Decode));
        LMA__ReportError(c, QStringLiteral("The sound file is damaged"));
        return;
    }
    const int c = event.channel;
    if (!isAudioChannel(c))
        return;
    const LMAEngine &e = lmaEngine();
    // Queued before the channel's stream was freed or replaced: it speaks of a sound that is
    // no longer there.
    if (event.stream == 0 || event.stream != e.ChannelStream[c])
        return;
    if (event.type == EventType::SlideDone) {
        // A fade step whose mark was taken back (fade stopped, or the other direction began).
        const MarkHandle pending = event.message == kMessageFadeInStep    ? e.FadeInSync[c]
                                   : event.message == kMessageFadeOutStep ? e.FadeOutSync[c]
                                                                          : 0;
        if (event.mark == 0 || event.mark != pending)
            return;
    }
    postEngineEvent(event.message, c);
}
