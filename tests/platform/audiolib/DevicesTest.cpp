#include "OfflineRig.h"

#include "platform/audiolib/DeviceList.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace audiolib;

namespace {

// A mono ramp on the rig: each frame holds its number plus one, in hundred-thousandths, so a
// sample tells the frame it came from.
std::string writeRamp(OfflineRig &rig, int frames)
{
    return writeWav(rig.dir, "ramp.wav", OfflineRig::kRate, 1, frames,
                    [](int f, int) { return static_cast<float>(f + 1) / 100000.0f; });
}

} // namespace

TEST(AudioLibDevices, FurtherPairsAreListedAfterTheirDeviceAndPlugInsAreMarkedEmulated)
{
    OfflineRig rig({{"Card", 8, false}, {"dmix", 2, true}, {"Stereo", 2, false}});
    EXPECT_EQ(rig.lib().version() >> 16, 0x0203u);
    std::vector<std::string> names;
    for (const DeviceInfo &device : rig.lib().devices())
        names.push_back(device.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Card", "Card 3/4", "Card 5/6", "Card 7/8",
                                               "dmix (emulated)", "Stereo"}));
    EXPECT_EQ(rig.lib().deviceCaps(1).value().speakers, 8);
    EXPECT_EQ(rig.lib().deviceCaps(3).value().speakers, 4);
    EXPECT_TRUE(rig.lib().isDeviceOpen(2)); // the pair shares its device's stream

    EXPECT_TRUE(isAlsaPlugin("lavrate"));
    EXPECT_TRUE(isAlsaPlugin("vdownmix"));
    EXPECT_FALSE(isAlsaPlugin("pulse"));
    EXPECT_FALSE(isAlsaPlugin("HDA Intel PCH: ALC3246 Analog (hw:0,0)"));
}

TEST(AudioLibDevices, PairsAndSpeakerFlagsPickTheOutputs)
{
    OfflineRig rig({{"Card", 8, false}});
    const std::string path =
        writeWav(rig.dir, "one.wav", OfflineRig::kRate, 1, 4800, [](int, int) { return 0.25f; });
    struct Case
    {
        int device;
        std::uint32_t flags;
        int left, right; // outputs that sound
    } const cases[] = {
        {1, 0, 0, 1},
        {2, 0, 2, 3},
        {4, 0, 6, 7},
        {1, Flag::kSpeakerCenLfe, 4, 5},
        {2, Flag::kSpeakerRear, 4, 5},
        {1, Flag::kSpeakerRear | Flag::kSpeakerLeft, 2, -1},
        {1, Flag::kSpeakerRear2 | Flag::kSpeakerRight, -1, 7},
    };
    for (const Case &c : cases) {
        const StreamHandle stream = rig.load(path, c.flags, c.device);
        rig.lib().play(stream, false);
        const auto out = rig.render(256);
        for (int output = 0; output < 8; ++output) {
            const bool sounds = output == c.left || output == c.right;
            EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(output)], sounds ? 0.25f : 0.0f)
                << "device " << c.device << " flags " << std::hex << c.flags << " output "
                << output;
        }
        rig.lib().freeStream(stream);
    }
    EXPECT_EQ(rig.lib().createFileStream(4, path, Flag::kSpeakerRear).error().code,
              ErrorCode::Speaker);
}

TEST(AudioLibDevices, LostDeviceStallsItsStreamsAndTheOthersPlayOn)
{
    OfflineRig rig({{"USB", 2, false}, {"Main", 2, false}});
    const std::string path =
        writeWav(rig.dir, "one.wav", OfflineRig::kRate, 2, 48000, [](int, int) { return 0.25f; });
    const StreamHandle usb = rig.load(path, 0, 1);
    const StreamHandle main = rig.load(path, 0, 2);
    rig.lib().play(usb, false);
    rig.lib().play(main, false);
    rig.render(256, 1);
    rig.render(256, 2);

    ASSERT_TRUE(rig.lib().simulateDeviceLoss(1));
    rig.lib().deliverEvents();
    ASSERT_EQ(rig.events.size(), 1u);
    EXPECT_EQ(rig.events[0].type, EventType::DeviceLost);
    EXPECT_EQ(rig.events[0].device, 1);
    EXPECT_EQ(rig.lib().state(usb), PlayState::Stalled);
    EXPECT_EQ(rig.lib().play(usb, false).code, ErrorCode::DeviceLost);
    EXPECT_EQ(rig.lib().render(1, nullptr, 0).code, ErrorCode::DeviceLost);
    EXPECT_TRUE(rig.lib().freeStream(usb));

    EXPECT_EQ(rig.lib().state(main), PlayState::Playing);
    EXPECT_FLOAT_EQ(rig.render(256, 2)[0], 0.25f);
}

TEST(AudioLibDevices, ThirtyThreeStreamsMixWithoutUnderrun)
{
    OfflineRig rig;
    const std::string path = fixturePath("audio/tone.mp3").toStdString();
    const StreamHandle alone = rig.load(path, Flag::kLoop);
    rig.lib().play(alone, false);
    const auto single = rig.render(OfflineRig::kRate / 2);
    const double singleLevel = rms(std::vector<float>(single.begin() + 2 * 4800, single.end()), 2);
    rig.lib().freeStream(alone);

    std::vector<StreamHandle> streams;
    for (int i = 0; i < 33; ++i) {
        streams.push_back(rig.load(path, Flag::kLoop));
        rig.lib().setVolume(streams.back(), 70);
    }
    for (const StreamHandle stream : streams)
        rig.lib().play(stream, false);
    const auto out = rig.render(2 * OfflineRig::kRate);
    for (const Event &event : rig.events)
        EXPECT_NE(event.type, EventType::Underrun);
    for (const StreamHandle stream : streams)
        EXPECT_EQ(rig.lib().state(stream), PlayState::Playing);
    EXPECT_GT(rig.lib().cpuLoad(), 0.0f);
    // 33 copies of the same tone at -30 dB each add up in phase, loop points included.
    const std::vector<float> steady(out.begin() + 2 * 4800, out.end());
    EXPECT_NEAR(rms(steady, 2) / singleLevel, 33 * std::pow(10.0, -30 / 20.0), 0.02);
}

// A device that went away comes back with its streams as the UI thread has them: a playing one
// goes on at the frame where it stalled, a paused one stays paused, one stopped meanwhile stays
// stopped, and a level set meanwhile applies. The other device plays on throughout.
TEST(AudioLibDevices, ALostDeviceComesBackWithItsStreamsWhereTheyWere)
{
    OfflineRig rig({{"Stage", 2, false}, {"Foyer", 2, false}});
    AudioLib &lib = rig.lib();
    const std::string path = writeRamp(rig, 20000);
    const StreamHandle playing = rig.load(path, Flag::kFloat, 1);
    const StreamHandle paused = rig.load(path, Flag::kFloat, 1);
    const StreamHandle stopped = rig.load(path, Flag::kFloat, 1);
    const StreamHandle foyer = rig.load(path, Flag::kFloat, 2);
    ASSERT_TRUE(lib.setMark(playing, MarkType::End, 1025, 7, false));
    for (const StreamHandle stream : {playing, paused, stopped, foyer})
        lib.play(stream, false);
    rig.render(1024, 1);
    rig.render(1024, 2);
    lib.pause(paused);

    ASSERT_TRUE(lib.simulateDeviceLoss(1));
    rig.render(1024, 2);
    EXPECT_EQ(lib.state(playing), PlayState::Stalled);
    EXPECT_TRUE(lib.stop(stopped));
    EXPECT_TRUE(lib.setVolume(playing, 94));
    EXPECT_EQ(lib.position(foyer).value(), 2048 * 4); // the other device never stopped

    ASSERT_TRUE(lib.simulateDeviceReturn(1));
    const auto out = rig.render(256, 1);
    EXPECT_EQ(lib.state(playing), PlayState::Playing);
    EXPECT_EQ(lib.state(paused), PlayState::Paused);
    EXPECT_EQ(lib.state(stopped), PlayState::Stopped);
    EXPECT_NEAR(out[0], 1025 / 100000.0 * std::pow(10.0, -6 / 20.0), 1e-7); // frame 1024 on
    EXPECT_EQ(lib.position(playing).value(), (1024 + 256) * 4);

    rig.render(20000, 1);
    std::vector<EventType> seen;
    for (const Event &event : rig.events)
        seen.push_back(event.type);
    EXPECT_EQ(seen, (std::vector<EventType>{EventType::DeviceLost, EventType::DeviceBack,
                                            EventType::End}));
    EXPECT_EQ(lib.state(playing), PlayState::Stopped);
}

// The callback mixes a fixed number of streams a device: one more is refused at its creation,
// never accepted to stay silent. Pairs of one device share its count; a freed one makes room.
TEST(AudioLibDevices, TheStreamBeyondADevicesMixerIsRefusedWithAClearError)
{
    OfflineRig rig({{"Eight", 4, false}, {"Other", 2, false}});
    const std::string path =
        writeWav(rig.dir, "tick.wav", OfflineRig::kRate, 1, 64, [](int, int) { return 0.25f; });
    std::vector<StreamHandle> streams;
    for (int i = 0; i < 256; ++i)
        streams.push_back(rig.load(path, 0, 1 + i % 2)); // outputs 1/2 and 3/4
    ASSERT_EQ(std::count(streams.begin(), streams.end(), 0u), 0);
    for (const int entry : {1, 2}) {
        const Result<StreamHandle> refused = rig.lib().createFileStream(entry, path, 0);
        EXPECT_EQ(refused.error().code, ErrorCode::Memory);
        EXPECT_NE(refused.error().text().find("too many streams on Eight"), std::string::npos)
            << refused.error().text();
    }
    EXPECT_NE(rig.load(path, 0, 3), 0u); // another device has its own

    ASSERT_TRUE(rig.lib().freeStream(streams.back()));
    rig.render(OfflineRig::kPeriod);
    const StreamHandle last = rig.load(path);
    ASSERT_TRUE(rig.lib().setMark(last, MarkType::End, 1025, 0, true));
    ASSERT_TRUE(rig.lib().play(last, false));
    rig.render(OfflineRig::kPeriod);
    ASSERT_EQ(rig.events.size(), 1u);
    EXPECT_EQ(rig.events[0].stream, last);
    EXPECT_EQ(rig.events[0].type, EventType::End);
}

// The loss watch counts silence from the device's first callback: a sound server may start a
// stream well over a second after the open. A device that never calls back is lost after 5 s.
TEST(AudioLibDevices, TheLossWatchWaitsForTheFirstCallback)
{
    struct Case
    {
        int ticksBeforeFirst; // watch ticks of 200 ms before the first period, -1 = never
        int silentTicks;      // ticks without a period after it (or the open) until it is lost
    } const cases[] = {{9, 10}, {15, 10}, {-1, 25}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ticksBeforeFirst);
        OfflineDevice device;
        device.watched = true;
        OfflineRig rig({device});
        const auto lost = [&] {
            rig.lib().deliverEvents();
            return std::any_of(rig.events.begin(), rig.events.end(), [](const Event &event) {
                return event.type == EventType::DeviceLost;
            });
        };
        for (int tick = 0; tick < c.ticksBeforeFirst; ++tick)
            ASSERT_TRUE(rig.lib().watchTick());
        ASSERT_FALSE(lost());
        if (c.ticksBeforeFirst >= 0) {
            rig.render(OfflineRig::kPeriod);
            ASSERT_TRUE(rig.lib().watchTick()); // sees the callback
        }
        for (int tick = 1; tick < c.silentTicks; ++tick)
            ASSERT_TRUE(rig.lib().watchTick());
        EXPECT_FALSE(lost());
        ASSERT_TRUE(rig.lib().watchTick());
        EXPECT_TRUE(lost());
    }
}

// The watch that finds a device silent and loses it opens it again on its next tick (every
// 200 ms on real devices), with no call from outside: the device is back and its stream plays on
// from the frame where it stalled.
TEST(AudioLibDevices, TheWatchBringsALostDeviceBackOnItsNextTick)
{
    OfflineDevice device;
    device.watched = true;
    OfflineRig rig({device});
    AudioLib &lib = rig.lib();
    const std::string path = writeRamp(rig, 20000);
    const StreamHandle stream = rig.load(path, Flag::kFloat, 1);
    ASSERT_TRUE(lib.play(stream, false));
    rig.render(1024, 1);
    const auto told = [&](EventType type) {
        lib.deliverEvents();
        return std::count_if(rig.events.begin(), rig.events.end(),
                             [type](const Event &event) { return event.type == type; });
    };
    for (int tick = 0; told(EventType::DeviceLost) == 0; ++tick) {
        ASSERT_LT(tick, 30) << "the watch never lost the silent device";
        ASSERT_TRUE(lib.watchTick());
    }
    EXPECT_EQ(lib.state(stream), PlayState::Stalled);
    EXPECT_EQ(told(EventType::DeviceBack), 0);

    ASSERT_TRUE(lib.watchTick());
    EXPECT_EQ(told(EventType::DeviceBack), 1);
    rig.render(256, 1);
    EXPECT_EQ(lib.state(stream), PlayState::Playing);
    EXPECT_EQ(lib.position(stream).value(), (1024 + 256) * 4);
    EXPECT_EQ(told(EventType::DeviceLost), 1);
}

// With no rate asked for, a device runs at its own, so a sound at that rate plays as it is
// stored, sample for sample; a rate asked for still holds.
TEST(AudioLibDevices, ADeviceOpenedWithoutARateRunsAtItsOwn)
{
    QTemporaryDir dir;
    const std::string ramp = writeWav(dir, "ramp.wav", 48000, 1, 4096, [](int f, int) {
        return static_cast<float>(f + 1) / 100000.0f;
    });
    struct Case
    {
        int own, asked, runs;
    };
    for (const Case c : {Case{48000, 0, 48000}, Case{44100, 0, 44100}, Case{48000, 44100, 44100},
                         Case{44100, 96000, 96000}}) {
        SCOPED_TRACE(std::to_string(c.own) + " asked " + std::to_string(c.asked));
        OfflineDevice device;
        device.rate = c.own;
        auto lib = createOfflineLib({device});
        ASSERT_TRUE(lib->openDevice(1, c.asked, 0));
        EXPECT_EQ(lib->deviceCaps(1).value().sampleRate, c.runs);
        const auto stream = lib->createFileStream(1, ramp, Flag::kFloat);
        ASSERT_TRUE(stream);
        ASSERT_TRUE(lib->play(stream.value(), false));
        std::vector<float> out(2 * 256);
        ASSERT_TRUE(lib->render(1, out.data(), 256));
        int exact = 0;
        for (int i = 0; i < 256; ++i)
            exact += out[2 * i] == static_cast<float>(i + 1) / 100000.0f ? 1 : 0;
        EXPECT_EQ(exact == 256, c.runs == 48000) << exact << " frames as stored";
    }
}

// A device opens two periods short; each watch tick after it ran dry doubles its latency once,
// with one event, however often it ran dry meanwhile, up to 200 ms; the sound plays on.
TEST(AudioLibDevices, ADeviceThatRunsDryStepsUpItsLatencyAndPlaysOn)
{
    OfflineDevice watched;
    watched.watched = true;
    OfflineRig rig({watched});
    AudioLib &lib = rig.lib();
    const std::string path = writeRamp(rig, 48000);
    const StreamHandle stream = rig.load(path, Flag::kFloat);
    EXPECT_EQ(lib.deviceCaps(1).value().latencyMs, 11); // 512 frames at 48 kHz
    // Nothing plays yet: a dry run loses no sound, and the next cue must not come later for it.
    rig.render(OfflineRig::kPeriod);
    ASSERT_TRUE(lib.simulateUnderrun(1));
    ASSERT_TRUE(lib.watchTick());
    EXPECT_EQ(lib.deviceCaps(1).value().latencyMs, 11);
    ASSERT_TRUE(lib.play(stream, false));

    const auto raised = [&] {
        std::vector<std::uint64_t> steps;
        for (const Event &event : rig.events) {
            if (event.type == EventType::LatencyRaised) {
                EXPECT_EQ(event.device, 1);
                steps.push_back(event.count);
            }
        }
        return steps;
    };
    int played = 0;
    const auto tick = [&](int underruns) {
        for (int i = 0; i < underruns; ++i)
            ASSERT_TRUE(lib.simulateUnderrun(1));
        ASSERT_TRUE(lib.watchTick());
        const auto out = rig.render(OfflineRig::kPeriod);
        EXPECT_FLOAT_EQ(out[0], static_cast<float>(played + 1) / 1e5f) << "plays on";
        played += OfflineRig::kPeriod;
    };
    tick(0);
    EXPECT_TRUE(raised().empty());
    tick(3);
    EXPECT_EQ(raised(), (std::vector<std::uint64_t>{22}));
    EXPECT_EQ(lib.deviceCaps(1).value().latencyMs, 22);
    tick(0);
    for (int i = 0; i < 5; ++i)
        tick(1);
    EXPECT_EQ(raised(), (std::vector<std::uint64_t>{22, 43, 86, 171, 200}));
    EXPECT_EQ(lib.deviceCaps(1).value().latencyMs, 200);
    EXPECT_EQ(lib.simulateUnderrun(9).code, ErrorCode::NotInitialised);
}
