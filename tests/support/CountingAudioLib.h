/*
 * Wraps another audiolib::AudioLib and forwards each call to it after telling onCall the method's
 * name, so a test can count or order the calls the engine makes. lastError is forwarded without a
 * report. Two calls do more than forward: cpuLoad answers with the test's load, and length can
 * report NotAvailable on request. restartEngineCounting resets the engine and installs this
 * wrapper over an offline library with one device named Stage, then starts the engine. It returns
 * the wrapper so the test can set onCall, load and lengthUnknown.
 */
#pragma once

#include "audio/LMAEngine.h"
#include "platform/audiolib/AudioLib.h"
#include "platform/audiolib/StreamInsert.h"

#include <functional>
#include <memory>
#include <string>

// A library in front of another that tells the test of every call it passes on, by name, and
// reports the processor load the test sets.
class CountingAudioLib final : public audiolib::AudioLib
{
public:
    // Takes ownership of the library that every call is forwarded to.
    explicit CountingAudioLib(std::unique_ptr<audiolib::AudioLib> inner) : m_in(std::move(inner))
    {
    }

    // Called with the method name before the call reaches the inner library. Left empty, calls
    // pass without notice.
    std::function<void(const std::string &)> onCall;
    // Returned by cpuLoad in place of the inner library's figure.
    float load = 0;
    bool lengthUnknown = false;   // a stream whose length the library cannot tell

    using Status = audiolib::Status;
    using Handle = audiolib::StreamHandle;
    template<typename T>
    using Result = audiolib::Result<T>;

    // Not passed to onCall, so reading the error after a failed call adds no entry.
    audiolib::Error lastError() const override { return m_in->lastError(); }
    std::vector<audiolib::DeviceInfo> devices() const override
    {
        // seen returns an int only so it can stand left of the comma operator. The name is
        // reported first, then the inner result is returned.
        return seen("devices"), m_in->devices();
    }
    Status openDevice(int d, int rate, int ms) override
    {
        return seen("openDevice"), m_in->openDevice(d, rate, ms);
    }
    bool isDeviceOpen(int d) const override { return seen("isDeviceOpen"), m_in->isDeviceOpen(d); }
    Result<audiolib::DeviceCaps> deviceCaps(int d) const override
    {
        return seen("deviceCaps"), m_in->deviceCaps(d);
    }
    Status freeDevice(int d) override { return seen("freeDevice"), m_in->freeDevice(d); }
    int setBufferLength(int ms) override { return seen("setBufferLength"), m_in->setBufferLength(ms); }
    int bufferLength() const override { return seen("bufferLength"), m_in->bufferLength(); }
    // Returns nothing, so the report and the forward are two plain statements.
    void setCurves(bool v, bool p) override
    {
        seen("setCurves");
        m_in->setCurves(v, p);
    }
    // Reports the call, then answers with load, and the inner library's figure is never read.
    float cpuLoad() const override { return seen("cpuLoad"), load; }
    Result<Handle> createFileStream(int d, const std::string &path, std::uint32_t f) override
    {
        return seen("createFileStream"), m_in->createFileStream(d, path, f);
    }
    Status freeStream(Handle s) override { return seen("freeStream"), m_in->freeStream(s); }
    Status preBuffer(Handle s, int ms) override { return seen("preBuffer"), m_in->preBuffer(s, ms); }
    Result<audiolib::ChannelInfo> channelInfo(Handle s) const override
    {
        return seen("channelInfo"), m_in->channelInfo(s);
    }
    Status setFlags(Handle s, std::uint32_t f) override
    {
        return seen("setFlags"), m_in->setFlags(s, f);
    }
    Status setLoopStart(Handle s, std::int64_t b) override
    {
        return seen("setLoopStart"), m_in->setLoopStart(s, b);
    }
    Status play(Handle s, bool r) override { return seen("play"), m_in->play(s, r); }
    Status pause(Handle s) override { return seen("pause"), m_in->pause(s); }
    Status stop(Handle s) override { return seen("stop"), m_in->stop(s); }
    audiolib::PlayState state(Handle s) const override { return seen("state"), m_in->state(s); }
    Result<std::int64_t> length(Handle s) const override
    {
        seen("length");
        // With the flag set, the inner library is not asked at all, but the call is still reported
        // as length.
        if (lengthUnknown)
            return {audiolib::ErrorCode::NotAvailable, "length unknown"};
        return m_in->length(s);
    }
    Result<std::int64_t> position(Handle s) const override
    {
        return seen("position"), m_in->position(s);
    }
    Status setPosition(Handle s, std::int64_t b) override
    {
        return seen("setPosition"), m_in->setPosition(s, b);
    }
    Result<double> bytesToSeconds(Handle s, std::int64_t b) const override
    {
        return seen("bytesToSeconds"), m_in->bytesToSeconds(s, b);
    }
    Result<std::int64_t> secondsToBytes(Handle s, double t) const override
    {
        return seen("secondsToBytes"), m_in->secondsToBytes(s, t);
    }
    Status setVolume(Handle s, float v) override { return seen("setVolume"), m_in->setVolume(s, v); }
    Status setPan(Handle s, float p) override { return seen("setPan"), m_in->setPan(s, p); }
    Status setFrequency(Handle s, float hz) override
    {
        return seen("setFrequency"), m_in->setFrequency(s, hz);
    }
    Result<audiolib::Attributes> attributes(Handle s) const override
    {
        return seen("attributes"), m_in->attributes(s);
    }
    Status slideVolume(Handle s, float v, int ms) override
    {
        return seen("slideVolume"), m_in->slideVolume(s, v, ms);
    }
    Status slidePan(Handle s, float p, int ms) override
    {
        return seen("slidePan"), m_in->slidePan(s, p, ms);
    }
    Status slideFrequency(Handle s, float hz, int ms) override
    {
        return seen("slideFrequency"), m_in->slideFrequency(s, hz, ms);
    }
    std::uint32_t isSliding(Handle s) const override { return seen("isSliding"), m_in->isSliding(s); }
    Result<audiolib::MarkHandle> setMark(Handle s, audiolib::MarkType t, int message, int channel,
                                         bool oneShot) override
    {
        return seen("setMark"), m_in->setMark(s, t, message, channel, oneShot);
    }
    Status removeMark(Handle s, audiolib::MarkHandle m) override
    {
        return seen("removeMark"), m_in->removeMark(s, m);
    }
    void setEventHandler(std::function<void(const audiolib::Event &)> handler) override
    {
        seen("setEventHandler");
        m_in->setEventHandler(std::move(handler));
    }
    int deliverEvents() override { return seen("deliverEvents"), m_in->deliverEvents(); }
    Result<audiolib::Level> level(Handle s) override { return seen("level"), m_in->level(s); }
    Status setInsert(Handle s, std::unique_ptr<audiolib::StreamInsert> insert) override
    {
        return seen("setInsert"), m_in->setInsert(s, std::move(insert));
    }
    audiolib::StreamInsert *insert(Handle s) const override
    {
        return seen("insert"), m_in->insert(s);
    }
    Status render(int d, float *out, int frames) override
    {
        return seen("render"), m_in->render(d, out, frames);
    }

private:
    // Const so that the const overrides can report too. Its 0 is never used.
    int seen(const char *name) const
    {
        if (onCall)
            onCall(name);
        return 0;
    }

    std::unique_ptr<audiolib::AudioLib> m_in;
};

// The engine started afresh over a counting library in front of one offline device.
inline CountingAudioLib *restartEngineCounting()
{
    resetLMAEngine();
    auto counting = std::make_unique<CountingAudioLib>(
        audiolib::createOfflineLib({{"Stage", 2, false}}));
    // Taken before the move, since the unique_ptr is empty once setAudioLib has it.
    CountingAudioLib *lib = counting.get();
    setAudioLib(std::move(counting));
    LMA__Start();
    return lib;
}
