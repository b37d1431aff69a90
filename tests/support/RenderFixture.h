#pragma once

#include "audio/EngineEvents.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/Diagnostics.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/seams/MainWindowSeam.h"
#include "platform/audiolib/AudioLib.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

inline constexpr int kRate = 44100;

// A 16-bit PCM WAV file; sample(frame) gives every channel's value at that frame.
inline QString writeWav(const QString &path, int channels, int frames,
                        const std::function<qint16(int)> &sample, int rate = kRate)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataBytes = quint32(frames * channels * 2);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(channels) << quint32(rate)
        << quint32(rate * channels * 2) << quint16(channels * 2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (int i = 0; i < frames; ++i) {
        const qint16 value = sample(i);
        for (int c = 0; c < channels; ++c)
            out << value;
    }
    return path;
}

// A 16-bit PCM WAV file holding a constant level on every channel.
inline QString writeWav(const QString &path, int channels, int frames, qint16 value)
{
    return writeWav(path, channels, frames, [value](int) { return value; });
}

// The main window's side: records each message and, when set, answers it as its handler would.
class Recorder final : public MainWindowSeam
{
public:
    std::vector<std::pair<int, int>> messages;
    std::function<void(int message, int channel)> handler;
    void engineMessage(int message, int channel)
    {
        messages.emplace_back(message, channel);
        if (handler)
            handler(message, channel);
    }
};

// The engine started on the library's offline devices.
class EngineRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        resetTransportState();
        resetLMAEngine();
        resetChannelModel();
        settingsStore().resetToDefaults();
        globals().Language = "english";
        setAudioLib(audiolib::createOfflineLib({{"Stage", 2, false}, {"Foyer", 2, false}}));
        systemWindow()->chkShowAudioDebug->setChecked(true);
        seams().install(&recorder);
        setEngineEventReceiver(
            [this](int message, int channel) { recorder.engineMessage(message, channel); });
        LMA__Start();
        ASSERT_EQ(lmaEngine().DeviceCount, 2);
    }
    void TearDown() override
    {
        seams().install(static_cast<MainWindowSeam *>(nullptr));
        setEngineEventReceiver({});
        resetLMAEngine();
    }

    // Renders `frames` frames of a listed device and delivers what happened meanwhile, unless
    // the events are to wait in the queue.
    std::vector<float> render(int position, int frames, bool deliver = true)
    {
        std::vector<float> out(std::size_t(frames) * 2);
        EXPECT_TRUE(
            audioLib()->render(lmaEngine().DeviceNumbers[position], out.data(), frames).ok());
        if (deliver)
            audioLib()->deliverEvents();
        return out;
    }
    QString file(const QString &name) const { return dir.filePath(name); }

    TempConfig config;
    QTemporaryDir dir;
    ui::ScriptedUi ui;
    Recorder recorder;
};
