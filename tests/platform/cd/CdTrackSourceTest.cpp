/*
 * Plays CD image tracks through the offline audio engine. trackSource turns a drive and a track
 * into a stream source. The rig renders in steps of 256 frames and only then delivers queued
 * events, so events are checked after each render. Expected samples come straight from the image
 * bytes, read as signed 16-bit values divided by 32768.
 */
#include "platform/audiolib/AudioLib.h"
#include "platform/cd/Cd.h"

#include "support/CdImage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int kSector = cd::kSectorBytes;

// The offline engine at the CD's own rate, events collected as delivered.
struct CdPlayRig
{
    CdPlayRig()
    {
        // The handler is set before the device opens, so no event is delivered before it is in
        // place.
        lib->setEventHandler([this](const audiolib::Event &e) { events.push_back(e); });
        EXPECT_TRUE(lib->openDevice(1, 44100, 0));
    }
    audiolib::StreamHandle play(const QString &cue, int trackIndex)
    {
        auto drive = cd::openDrive(cue);
        EXPECT_TRUE(drive);
        const cd::Track track = drive->tracks().at(std::size_t(trackIndex));
        // The drive is moved into the source, so it lives as long as the stream.
        auto stream = lib->createSourceStream(1, cd::trackSource(std::move(drive), track), 0);
        EXPECT_TRUE(stream) << stream.error().text();
        // valueOr(0) still returns a handle when creation failed; the EXPECT above has already
        // reported it.
        lib->play(stream.valueOr(0), false);
        return stream.valueOr(0);
    }
    std::vector<float> render(int frames)
    {
        // Each frame holds two interleaved float samples.
        std::vector<float> out(std::size_t(frames) * 2);
        // The last step renders only the frames that remain, via min.
        for (int at = 0; at < frames; at += 256)
            EXPECT_TRUE(lib->render(1, out.data() + 2 * at, std::min(256, frames - at)));
        lib->deliverEvents();
        return out;
    }

    std::unique_ptr<audiolib::AudioLib> lib = audiolib::createOfflineLib();
    std::vector<audiolib::Event> events;
};

// The image's 16-bit samples as the engine sounds them.
float sampleOf(const QByteArray &track, qint64 index)
{
    std::int16_t v = 0;
    // memcpy copies the two bytes without a 16-bit load from a possibly unaligned address.
    std::memcpy(&v, track.constData() + index * 2, 2);
    return float(v) / 32768.0f;
}

} // namespace

TEST(CdTrackSource, ATrackPlaysThroughTheEngineAsTheImageHoldsItAndEnds)
{
    QTemporaryDir dir;
    const CdImage image =
        writeCdImage(dir.path(), QStringLiteral("disc"), {{true, 40}, {true, 30}, {false, 10}});
    CdPlayRig rig;
    const audiolib::StreamHandle stream = rig.play(image.cue, 1);
    rig.lib->setMark(stream, audiolib::MarkType::End, 1, 0, true);
    // There are 588 stereo frames per sector, so 30 sectors give 17640 frames.
    const int frames = 30 * 588;
    EXPECT_EQ(rig.lib->length(stream).value(), 30 * kSector);
    // The 512 extra frames render past the track's end, so the silence after it and the end event
    // can be checked.
    const auto out = rig.render(frames + 512);
    for (qint64 i = 0; i < qint64(frames) * 2; ++i)
        ASSERT_EQ(out[std::size_t(i)], sampleOf(image.tracks[1], i)) << "sample " << i;
    EXPECT_EQ(out[std::size_t(frames) * 2], 0.0f);
    ASSERT_EQ(rig.events.size(), 1u);
    EXPECT_EQ(rig.events[0].type, audiolib::EventType::End);
}

TEST(CdTrackSource, ACutImageEndsPlaybackWithAReadErrorWhereTheSectorsStop)
{
    QTemporaryDir dir;
    const CdImage image =
        writeCdImage(dir.path(), QStringLiteral("cut"), {{true, 90}, {true, 60}}, 20 * kSector);
    CdPlayRig rig;
    const audiolib::StreamHandle stream = rig.play(image.cue, 0);
    rig.lib->setMark(stream, audiolib::MarkType::End, 1, 0, true);
    // The render covers all 90 sectors of the track, though the cut image holds only 20.
    const auto out = rig.render(90 * 588);
    // Blocks of eight sectors: the two whole blocks before the cut sound, then nothing.
    for (qint64 i = 0; i < 16 * 588 * 2; ++i)
        ASSERT_EQ(out[std::size_t(i)], sampleOf(image.tracks[0], i)) << "sample " << i;
    EXPECT_EQ(out[16 * 588 * 2], 0.0f);
    ASSERT_EQ(rig.events.size(), 1u);
    EXPECT_EQ(rig.events[0].type, audiolib::EventType::ReadError);
    // The error position is byte 16 * kSector, the start of the block that holds the cut at sector
    // 20, not the cut itself.
    EXPECT_EQ(rig.events[0].position, 16 * kSector);
}
