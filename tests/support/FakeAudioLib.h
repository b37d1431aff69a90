/*
 * Stands in for the audio library with maps of devices, streams and marks. createFileStream opens
 * only paths listed in files, and only on an open device. The stream then holds a position, loop
 * start, state, attributes and slide bits, which the setters change directly. Byte counts come
 * from frames, channels and the float flag rather than from sound. Marks wait until the test calls
 * endSlide or reachEnd, which queue their events, and deliverEvents hands the queue to the
 * engine's handler. Changing calls set lastError through ok and fail, while const queries return
 * error codes without touching it.
 */
#pragma once

#include "platform/audiolib/AudioLib.h"
#include "platform/audiolib/StreamInsert.h"

#include <deque>
#include <map>
#include <set>

// An audio library in memory for the engine's bookkeeping: devices of any name and number,
// devices that refuse to open, streams with a length, a position, a state and attributes but
// no sound. The test moves time on by hand (a slide ends, a stream reaches its end) and the fake
// queues the events a library would, keeping those of freed streams. Sound itself is checked on
// the library's offline device.
class FakeAudioLib final : public audiolib::AudioLib
{
public:
    // A file that createFileStream can open. The defaults make one second of 16-bit stereo at
    // 44100 Hz.
    struct File
    {
        int channels = 2;
        int rate = 44100;
        std::int64_t frames = 44100;
        int bits = 16;
    };
    // One open stream, changed in place by the setters and by the test's time helpers.
    struct Stream
    {
        int device = 0;
        std::string path;
        std::uint32_t flags = 0;
        File file;
        std::int64_t position = 0;
        std::int64_t loopStart = 0; // bytes
        audiolib::PlayState state = audiolib::PlayState::Stopped;
        audiolib::Attributes attributes;
        // Slide bits, set by slideVolume and cleared only by endSlide.
        std::uint32_t sliding = 0;
        std::vector<int> slideTargets; // volumes slid to, in order
        // Owned by the stream, while insert() hands out only the raw pointer.
        std::shared_ptr<audiolib::StreamInsert> insert;
    };
    // A mark set on a stream. fire queues one event per matching mark, carrying its message and
    // channel, and drops a one-shot mark after that event.
    struct Mark
    {
        audiolib::StreamHandle stream = 0;
        audiolib::MarkType type = audiolib::MarkType::End;
        int message = 0;
        int channel = 0;
        bool oneShot = false;
    };

    std::vector<audiolib::DeviceInfo> deviceList;
    std::map<int, int> speakers;       // by device number; 2 when not given
    std::set<int> failingDevices;      // openDevice refuses these
    std::map<std::string, File> files; // what createFileStream can open, path exact
    // Streams by handle. Freeing a stream erases its entry and its marks.
    std::map<audiolib::StreamHandle, Stream> streams;
    // Marks by handle, drawn from the same counter as stream handles.
    std::map<audiolib::MarkHandle, Mark> marks;
    // Devices opened and not yet freed.
    std::set<int> openDevices;
    std::vector<int> opened; // openDevice calls that succeeded, in order
    int bufferLength_ = 0;
    bool logCurves = false;

    // Appends without checking, so a number or name given twice is listed twice.
    void addDevice(int number, const std::string &name)
    {
        audiolib::DeviceInfo d;
        d.number = number;
        d.name = name;
        deviceList.push_back(d);
    }

    // The stream's running slide ends: its slide marks fire.
    void endSlide(audiolib::StreamHandle stream)
    {
        // at throws on an unknown handle, so the test must name a live stream. Every slide bit is
        // cleared at once.
        streams.at(stream).sliding = 0;
        fire(stream, audiolib::MarkType::SlideDone);
    }
    // The stream plays to its end: end marks fire; without the loop flag it stops.
    void reachEnd(audiolib::StreamHandle stream)
    {
        Stream &s = streams.at(stream);
        // Marks fire before the position moves. A looping stream goes back to its loop start and
        // keeps its state, while any other returns to 0 and stops.
        fire(stream, audiolib::MarkType::End);
        s.position = (s.flags & audiolib::Flag::kLoop) ? s.loopStart : 0;
        if (!(s.flags & audiolib::Flag::kLoop))
            s.state = audiolib::PlayState::Stopped;
    }

    audiolib::Error lastError() const override { return m_error; }
    std::vector<audiolib::DeviceInfo> devices() const override { return deviceList; }
    // Rate and buffer length are ignored. A device in failingDevices fails with Driver and is not
    // recorded.
    audiolib::Status openDevice(int device, int, int) override
    {
        if (failingDevices.count(device))
            return fail(audiolib::ErrorCode::Driver);
        // Opening a device twice keeps one entry in openDevices but adds two to opened.
        openDevices.insert(device);
        opened.push_back(device);
        return ok();
    }
    bool isDeviceOpen(int device) const override { return openDevices.count(device) > 0; }
    audiolib::Result<audiolib::DeviceCaps> deviceCaps(int device) const override
    {
        audiolib::DeviceCaps caps;
        // Values grow with the device number, so device 1 gets an 11 ms minimum buffer and 21 ms
        // latency.
        caps.minBufferMs = 10 + device;
        caps.latencyMs = 20 + device;
        caps.minRate = 8000;
        caps.maxRate = 192000;
        caps.speakers = speakers.count(device) ? speakers.at(device) : 2;
        return caps;
    }
    audiolib::Status freeDevice(int device) override
    {
        // Streams created on the device stay in streams.
        openDevices.erase(device);
        return ok();
    }
    int setBufferLength(int ms) override { return bufferLength_ = ms; }
    int bufferLength() const override { return bufferLength_; }
    // Only the volume curve is kept.
    void setCurves(bool logVolume, bool) override { logCurves = logVolume; }
    float cpuLoad() const override { return 0; }

    audiolib::Result<audiolib::StreamHandle> createFileStream(int device, const std::string &path,
                                                              std::uint32_t flags) override
    {
        // The device must be open (else NotInitialised), then the path must match a files key
        // exactly (else FileOpen).
        if (!openDevices.count(device))
            return fail(audiolib::ErrorCode::NotInitialised);
        const auto f = files.find(path);
        if (f == files.end())
            return fail(audiolib::ErrorCode::FileOpen);
        Stream s;
        s.device = device;
        s.path = path;
        s.flags = flags;
        s.file = f->second;
        s.attributes = {float(f->second.rate), 100, 0};
        // Stream and mark handles share one counter starting at 100, so no stream handle ever
        // equals a mark handle.
        const audiolib::StreamHandle h = m_next++;
        streams[h] = s;
        m_error = {};
        return h;
    }
    audiolib::Status freeStream(audiolib::StreamHandle stream) override
    {
        if (!streams.erase(stream))
            return fail(audiolib::ErrorCode::Handle);
        // The stream's marks go, but events already queued for them stay and are still delivered.
        for (auto it = marks.begin(); it != marks.end();)
            it = it->second.stream == stream ? marks.erase(it) : std::next(it);
        return ok();
    }
    audiolib::Status preBuffer(audiolib::StreamHandle stream, int) override
    {
        // Only checks the handle.
        return check(stream);
    }
    audiolib::Result<audiolib::ChannelInfo>
    channelInfo(audiolib::StreamHandle stream) const override
    {
        const auto s = streams.find(stream);
        if (s == streams.end())
            return audiolib::ErrorCode::Handle;
        // bits is reported here, but frameBytes does not use it.
        return audiolib::ChannelInfo{s->second.file.rate, s->second.file.channels, s->second.flags,
                                     0, s->second.file.bits};
    }
    audiolib::Status setFlags(audiolib::StreamHandle stream, std::uint32_t flags) override
    {
        if (!streams.count(stream))
            return fail(audiolib::ErrorCode::Handle);
        Stream &s = streams.at(stream);
        // Only the loop bit is replaced, and every other flag keeps its value from creation. A
        // stream made with kFloat and then given setFlags(0) keeps kFloat and loses only kLoop.
        s.flags = (s.flags & ~audiolib::Flag::kLoop) | (flags & audiolib::Flag::kLoop);
        return ok();
    }
    audiolib::Status setLoopStart(audiolib::StreamHandle stream, std::int64_t bytes) override
    {
        if (!streams.count(stream))
            return fail(audiolib::ErrorCode::Handle);
        streams.at(stream).loopStart = bytes;
        return ok();
    }
    audiolib::Status play(audiolib::StreamHandle stream, bool restart) override
    {
        return change(stream, [&](Stream &s) {
            // A restart rewinds to 0, and otherwise play resumes from the current position.
            if (restart)
                s.position = 0;
            s.state = audiolib::PlayState::Playing;
        });
    }
    audiolib::Status pause(audiolib::StreamHandle stream) override
    {
        return change(stream, [](Stream &s) { s.state = audiolib::PlayState::Paused; });
    }
    audiolib::Status stop(audiolib::StreamHandle stream) override
    {
        return change(stream, [](Stream &s) { s.state = audiolib::PlayState::Stopped; });
    }
    audiolib::PlayState state(audiolib::StreamHandle stream) const override
    {
        const auto s = streams.find(stream);
        // An unknown handle reads as stopped rather than as an error.
        return s == streams.end() ? audiolib::PlayState::Stopped : s->second.state;
    }
    audiolib::Result<std::int64_t> length(audiolib::StreamHandle stream) const override
    {
        const auto s = streams.find(stream);
        if (s == streams.end())
            return audiolib::ErrorCode::Handle;
        // Length is in bytes, using the same frame size as the conversions below.
        return s->second.file.frames * frameBytes(s->second);
    }
    audiolib::Result<std::int64_t> position(audiolib::StreamHandle stream) const override
    {
        const auto s = streams.find(stream);
        if (s == streams.end())
            return audiolib::ErrorCode::Handle;
        return s->second.position;
    }
    audiolib::Status setPosition(audiolib::StreamHandle stream, std::int64_t bytes) override
    {
        return change(stream, [&](Stream &s) { s.position = bytes; });
    }
    audiolib::Result<double> bytesToSeconds(audiolib::StreamHandle stream,
                                            std::int64_t bytes) const override
    {
        const auto s = streams.find(stream);
        if (s == streams.end())
            return audiolib::ErrorCode::Handle;
        // Bytes are turned into frames, then seconds. 176400 bytes of 16-bit stereo at 44100 Hz is
        // 1.0 s.
        return double(bytes) / frameBytes(s->second) / s->second.file.rate;
    }
    audiolib::Result<std::int64_t> secondsToBytes(audiolib::StreamHandle stream,
                                                  double seconds) const override
    {
        const auto s = streams.find(stream);
        if (s == streams.end())
            return audiolib::ErrorCode::Handle;
        // Seconds are cut to whole frames before scaling. 0.5 s at 44100 Hz is 22050 frames, or
        // 88200 bytes of 16-bit stereo.
        return std::int64_t(seconds * s->second.file.rate) * frameBytes(s->second);
    }
    audiolib::Status setVolume(audiolib::StreamHandle stream, float volume) override
    {
        return change(stream, [&](Stream &s) { s.attributes.volume = volume; });
    }
    audiolib::Status setPan(audiolib::StreamHandle stream, float pan) override
    {
        return change(stream, [&](Stream &s) { s.attributes.pan = pan; });
    }
    audiolib::Status setFrequency(audiolib::StreamHandle stream, float hz) override
    {
        return change(stream, [&](Stream &s) { s.attributes.frequency = hz; });
    }
    audiolib::Result<audiolib::Attributes> attributes(audiolib::StreamHandle stream) const override
    {
        const auto s = streams.find(stream);
        if (s == streams.end())
            return audiolib::ErrorCode::Handle;
        return s->second.attributes;
    }
    audiolib::Status slideVolume(audiolib::StreamHandle stream, float volume, int) override
    {
        return change(stream, [&](Stream &s) {
            // The volume takes the target at once, and the slide is only marked running until the
            // test calls endSlide. The target is also logged as an int.
            s.attributes.volume = volume;
            s.sliding |= audiolib::Slide::kVolume;
            s.slideTargets.push_back(int(volume));
        });
    }
    audiolib::Status slidePan(audiolib::StreamHandle stream, float, int) override
    {
        // Pan and frequency slides check the handle and change nothing.
        return check(stream);
    }
    audiolib::Status slideFrequency(audiolib::StreamHandle stream, float, int) override
    {
        return check(stream);
    }
    std::uint32_t isSliding(audiolib::StreamHandle stream) const override
    {
        const auto s = streams.find(stream);
        return s == streams.end() ? 0 : s->second.sliding;
    }
    audiolib::Result<audiolib::MarkHandle> setMark(audiolib::StreamHandle stream,
                                                   audiolib::MarkType type, int message,
                                                   int channel, bool oneShot) override
    {
        if (!streams.count(stream))
            return fail(audiolib::ErrorCode::Handle);
        const audiolib::MarkHandle h = m_next++;
        marks[h] = Mark{stream, type, message, channel, oneShot};
        m_error = {};
        return h;
    }
    // The stream argument is ignored. The mark goes together with its events still in the queue,
    // so a removed mark is never delivered.
    audiolib::Status removeMark(audiolib::StreamHandle, audiolib::MarkHandle mark) override
    {
        if (!marks.erase(mark))
            return fail(audiolib::ErrorCode::Handle);
        for (auto it = m_queue.begin(); it != m_queue.end();)
            it = it->mark == mark ? m_queue.erase(it) : std::next(it);
        return ok();
    }
    void setEventHandler(std::function<void(const audiolib::Event &)> handler) override
    {
        m_handler = std::move(handler);
    }
    int deliverEvents() override
    {
        int n = 0;
        // Runs until the queue is empty, so events the handler itself causes to be queued are
        // delivered in the same call. Events are counted even without a handler.
        while (!m_queue.empty()) {
            const audiolib::Event e = m_queue.front();
            m_queue.pop_front();
            if (m_handler)
                m_handler(e);
            ++n;
        }
        return n;
    }
    audiolib::Result<audiolib::Level> level(audiolib::StreamHandle stream) override
    {
        if (!streams.count(stream))
            return fail(audiolib::ErrorCode::Handle);
        // Fixed levels for every live stream.
        return audiolib::Level{16384, 32768};
    }
    audiolib::Status setInsert(audiolib::StreamHandle stream,
                               std::unique_ptr<audiolib::StreamInsert> insert) override
    {
        // On an unknown handle the lambda never runs, and the insert is destroyed with the
        // argument.
        return change(stream, [&](Stream &s) { s.insert = std::move(insert); });
    }
    audiolib::StreamInsert *insert(audiolib::StreamHandle stream) const override
    {
        const auto s = streams.find(stream);
        return s == streams.end() ? nullptr : s->second.insert.get();
    }
    audiolib::Status render(int, float *, int) override
    {
        // Always fails, since this fake makes no sound.
        return fail(audiolib::ErrorCode::NotAvailable);
    }
    audiolib::Status simulateDeviceLoss(int device) override
    {
        // Only queues a DeviceLost event for the device, while the device stays in openDevices and
        // its streams stay too.
        m_queue.push_back({audiolib::EventType::DeviceLost, 0, 0, 0, 0, device});
        return ok();
    }

private:
    static int frameBytes(const Stream &s)
    {
        // Bytes per frame: 2 per channel, or 4 with kFloat, so float stereo is 8.
        return s.file.channels * ((s.flags & audiolib::Flag::kFloat) ? 4 : 2);
    }
    void fire(audiolib::StreamHandle stream, audiolib::MarkType type)
    {
        // Marks are visited in handle order, so events queue in the order the marks were set.
        for (auto it = marks.begin(); it != marks.end();) {
            const Mark &m = it->second;
            if (m.stream == stream && m.type == type) {
                m_queue.push_back({type == audiolib::MarkType::End ? audiolib::EventType::End
                                                                   : audiolib::EventType::SlideDone,
                                   stream, it->first, m.message, m.channel, 0});
                // A one-shot mark is erased right after its event is queued.
                if (m.oneShot) {
                    it = marks.erase(it);
                    continue;
                }
            }
            ++it;
        }
    }
    // ok and fail leave lastError describing the most recent changing call.
    audiolib::Status ok()
    {
        m_error = {};
        return {};
    }
    audiolib::Error fail(audiolib::ErrorCode code)
    {
        m_error = audiolib::Error{code};
        return m_error;
    }
    audiolib::Status check(audiolib::StreamHandle stream)
    {
        return streams.count(stream) ? ok() : fail(audiolib::ErrorCode::Handle);
    }
    // Runs f on the stream only when the handle is live, and otherwise records a Handle error.
    template <typename F>
    audiolib::Status change(audiolib::StreamHandle stream, F &&f)
    {
        if (!streams.count(stream))
            return fail(audiolib::ErrorCode::Handle);
        f(streams.at(stream));
        return ok();
    }

    audiolib::Error m_error;
    std::uint32_t m_next = 100;
    std::deque<audiolib::Event> m_queue;
    std::function<void(const audiolib::Event &)> m_handler;
};
