/*
 * Checks through an OfflineRig that each audio fixture loads with its expected rate, channel count
 * and length and plays its tone at the expected pitch and level. It also checks that
 * createFileStream refuses paths that are not local regular files, with a code per case and an
 * error text naming the path. Last, it checks that a damaged MP3 plays to its end and reports one
 * Damaged event placed inside the damage. Each test builds its own rig, and events reach
 * rig.events only when render delivers them.
 */
#include "OfflineRig.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

using namespace audiolib;

TEST(AudioLibFormats, EachFormatDecodesToItsTone)
{
    struct Case
    {
        const char *file;
        int rate, channels;
        double hz;
    } const cases[] = {
        {"tone.wav", 44100, 1, 1000}, {"tone.aiff", 44100, 1, 1000}, {"tone.mp1", 48000, 1, 1500},
        {"tone.mp2", 44100, 2, 1000}, {"tone.mp3", 44100, 2, 1000},  {"tone.ogg", 44100, 2, 1000},
        {"tone.wma", 44100, 2, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        OfflineRig rig;
        const StreamHandle stream =
            rig.load(fixturePath(QStringLiteral("audio/") + c.file).toStdString());
        ASSERT_NE(stream, 0u);
        const ChannelInfo info = rig.lib().channelInfo(stream).value();
        EXPECT_EQ(info.rate, c.rate);
        EXPECT_EQ(info.channels, c.channels);
        const double seconds =
            rig.lib().bytesToSeconds(stream, rig.lib().length(stream).value()).value();
        EXPECT_NEAR(seconds, 0.5, 0.06);
        rig.lib().play(stream, false);
        // A quarter second at the rig's 48 kHz is 12000 frames, stored interleaved with two
        // samples per frame.
        const auto out = rig.render(OfflineRig::kRate / 4);
        // Past the codecs' start-up, the tone at its level (the 48 kHz device converts).
        const std::vector<float> steady(out.begin() + 2 * 2400, out.end());
        // The 2% tolerance allows 20 Hz either way on a 1000 Hz tone, enough for the rate
        // conversion and the zero-crossing count.
        EXPECT_NEAR(toneFrequency(steady, 2, OfflineRig::kRate), c.hz, c.hz * 0.02);
        EXPECT_GT(rms(steady, 2), 0.05); // the tone was made at 1/8 of full scale
    }
}

TEST(AudioLibFormats, OnlyLocalRegularSoundFilesAreOpened)
{
    OfflineRig rig;
    const std::string folder = rig.dir.path().toStdString();
    const std::string fifo = folder + "/pipe.wav";
    // A named pipe exists under a sound file's name but is not a regular file, so it must fail as
    // NotFile and not be opened as a sound.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = folder + "/notes.wav";
    // A file with a .wav name but text inside gets past the path checks and is refused for its
    // content, as IllegalType.
    std::ofstream(text) << "not a sound\n";
    struct Case
    {
        std::string path;
        ErrorCode code;
    } const cases[] = {
        {"http://example.com/sound.mp3", ErrorCode::NotFile},
        {"file:///etc/passwd", ErrorCode::NotFile},
        {folder, ErrorCode::NotFile},
        {"/dev/zero", ErrorCode::NotFile},
        {fifo, ErrorCode::NotFile},
        {folder + "/missing.wav", ErrorCode::FileOpen},
        {text, ErrorCode::IllegalType},
        {"", ErrorCode::FileOpen},
    };
    for (const Case &c : cases) {
        const auto stream = rig.lib().createFileStream(1, c.path, 0);
        EXPECT_EQ(stream.error().code, c.code) << c.path << ": " << stream.error().text();
        // The error text has to name the path it refused, or say "no file" when the path is empty.
        EXPECT_NE(stream.error().text().find(c.path.empty() ? "no file" : c.path.c_str()),
                  std::string::npos)
            << stream.error().text();
    }
}

// Garbage in the middle of an MP3: the sound plays on past it to its end, and the damage is
// told once, with where it begins. The intact file tells nothing.
TEST(AudioLibFormats, ADamagedFilePlaysToItsEndAndTellsWhereTheDamageBegins)
{
    OfflineRig rig;
    const std::string path =
        writeDamagedCopy("audio/tone.mp3", rig.dir.filePath("damaged.mp3")).toStdString();
    for (const bool damage : {false, true}) {
        SCOPED_TRACE(damage);
        rig.events.clear();
        const StreamHandle stream =
            rig.load(damage ? path : fixturePath("audio/tone.mp3").toStdString());
        // End mark with message 1025 on channel 3; counting End events shows the sound reaches its
        // end exactly once.
        ASSERT_TRUE(rig.lib().setMark(stream, MarkType::End, 1025, 3, false));
        ASSERT_TRUE(rig.lib().play(stream, false));
        // One second of output, longer than the roughly half-second tone, so the stream stops
        // within the render.
        const auto out = rig.render(OfflineRig::kRate);
        std::vector<Event> told;
        for (const Event &event : rig.events) {
            if (event.type == EventType::Damaged)
                told.push_back(event);
        }
        EXPECT_EQ(std::count_if(rig.events.begin(), rig.events.end(),
                                [](const Event &e) { return e.type == EventType::End; }),
                  1);
        EXPECT_EQ(rig.lib().state(stream), PlayState::Stopped);
        // The tone sounds after the damage too.
        const std::vector<float> late(out.begin() + 2 * 14400, out.begin() + 2 * 19200);
        EXPECT_GT(rms(late, 2), 0.05);
        const double at =
            told.empty() ? -1 : rig.lib().bytesToSeconds(stream, told[0].position).value();
        rig.lib().freeStream(stream);
        if (!damage) {
            EXPECT_TRUE(told.empty());
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].stream, stream);
        EXPECT_EQ(told[0].device, 1);
        EXPECT_GT(at, 0.15);
        EXPECT_LT(at, 0.3);
    }
}
