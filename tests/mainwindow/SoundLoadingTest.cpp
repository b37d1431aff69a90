/*
 * Checks what happens on a sound channel's panel when the operator picks a row in its sound list.
 * The tests cover loading the sound and showing its position and length, stopping the sound that
 * was there before, ignoring a click on the row already loaded, and refusing missing, non-local or
 * unreadable files. A refused file leaves the channel unloaded, marks its row red, clears the old
 * sound's display and brings at most one message. Each test drives the form through the MainRoad
 * fixture's helpers (setRows, pick, clickRow), then reads the channel model, the engine's channel
 * record and the panel's widgets.
 */
#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"
#include "support/TestEnv.h"
#include "audio/ChannelControls.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {

// The channel index that every test here works on, except the put-back test, which also uses the
// next one.
constexpr int kC = 5;

class SoundLoading : public MainRoad
{
protected:
    // The panel's position and duration labels hold "hh:mm:ss" text, so the tests compare them as
    // strings such as "00:00:03".
    QString pos() const { return form->panel(kC).pnlPos->text(); }
    QString duration() const { return form->panel(kC).pnlDuration->text(); }
    // The file name the engine's channel record holds, which is empty once a load has been
    // refused.
    QString loadedFile() const { return lmaEngine().ChannelAudio[kC].FileName; }
    QColor rowColour(int row) const
    {
        // The colour a row's text is drawn in; a row marked missing is expected to be red.
        return form->panel(kC).lstSoundlist->item(row)->foreground().color();
    }

    // What the list paints at the left end of a row, as the operator sees it.
    QColor selectedRowBackground(int row) const
    {
        QListWidget *list = form->panel(kC).lstSoundlist;
        // The list is given a size so that its rows are laid out and can be seen before the
        // viewport is grabbed. Without that, the rectangle and the image could be empty.
        list->resize(200, 120);
        const QRect rect = list->visualItemRect(list->item(row));
        const QImage shot = list->viewport()->grab().toImage();
        // visualItemRect is in viewport coordinates, the same as the grabbed image, so one pixel
        // in from the row's left edge at its vertical middle is the painted background and not the
        // text.
        return shot.pixelColor(rect.left() + 1, rect.center().y());
    }
};

TEST_F(SoundLoading, PickingARowLoadsItsSoundAndShowsItEverywhere)
{
    const QString path = sound("Thunder.wav", 3 * kRate);
    setRows(kC, {path});
    // A non-zero start offset is set first, so the check below shows that a fresh load resets it
    // to 0.
    channelModel().ChannelStartOffset[kC] = 500;
    pick(kC, 0);
    EXPECT_TRUE(channelModel().ChannelLoaded[kC]);
    EXPECT_EQ(loadedFile(), path);
    EXPECT_EQ(channelModel().ChannelStartOffset[kC], 0);
    EXPECT_EQ(channelModel().ChannelSoundLength[kC], 3 * kRate);
    EXPECT_EQ(pos(), "00:00:00");
    EXPECT_EQ(duration(), "00:00:03");
    EXPECT_EQ(globals().CurrentChannel, kC);
    // The channel spin box counts from 1, so channel index 5 shows as 6.
    EXPECT_EQ(form->strip().updChannelSelect->value(), kC + 1);
    EXPECT_EQ(form->panel(kC).sldPosition->value(), form->panel(kC).sldPosition->minimum());
}

TEST_F(SoundLoading, PickingAnotherRowStopsTheOldSoundAndLoadsTheNew)
{
    const QString a = sound("a.wav"), b = sound("b.wav", kRate);
    setRows(kC, {a, b});
    pick(kC, 0);
    form->cmdPlay_MouseDown(kC, 1);
    ASSERT_TRUE(LMA__Channel_IsPlaying(kC));
    pick(kC, 1);
    EXPECT_FALSE(LMA__Channel_IsPlaying(kC));
    EXPECT_EQ(loadedFile(), b);
    EXPECT_EQ(duration(), "00:00:01");
    // The stop for a change of sound does not jump on to another row.
    EXPECT_EQ(channelModel().lstSoundlist[kC].ListIndex, 1);
}

TEST_F(SoundLoading, TheLoadedRowAgainChangesNothingUnlessARecallAsks)
{
    setRows(kC, {sound("a.wav")});
    pick(kC, 0);
    form->cmdPlay_MouseDown(kC, 1);
    form->lstSoundList_Click(kC);
    EXPECT_TRUE(LMA__Channel_IsPlaying(kC));

    // The guard keeps RecallSelectingSound raised for the rest of the test. Clicking the loaded
    // row then reloads it: playback stops, but the channel stays loaded.
    FlagGuard recall(globals().RecallSelectingSound);
    form->lstSoundList_Click(kC);
    EXPECT_FALSE(LMA__Channel_IsPlaying(kC));
    EXPECT_TRUE(channelModel().ChannelLoaded[kC]);
}

TEST_F(SoundLoading, NoRowOrAnEmptyPathDoesNothing)
{
    setRows(kC, {sound("a.wav")});
    pick(kC, 0);
    // ListIndex -1 means no row is selected, and the next row added has a null path. Neither click
    // may unload or replace a.wav.
    channelModel().lstSoundlist[kC].ListIndex = -1;
    form->lstSoundList_Click(kC);
    channelModel().lstSoundlist[kC].rows.push_back({QString(), "blank", false});
    channelModel().lstSoundlist[kC].ListIndex = 1;
    form->lstSoundList_Click(kC);
    EXPECT_TRUE(channelModel().ChannelLoaded[kC]);
    EXPECT_EQ(loadedFile(), file("a.wav"));
}

TEST_F(SoundLoading, AMissingFileIsMarkedAndLeavesTheChannelNotLoaded)
{
    struct Case
    {
        int displayLoadFailed;
        bool playlistLoading;
        bool message;
    } const cases[] = {{1, false, true}, {1, true, false}, {0, false, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.displayLoadFailed << " " << k.playlistLoading);
        // The model and the message list are reset on each pass so that one case's state does not
        // carry into the next.
        resetChannelModel();
        ui.messages.clear();
        const QString good = sound("good.wav");
        const QString gone = file("gone.wav");
        setRows(kC, {good, gone});
        pick(kC, 0);
        form->cmdPlay_MouseDown(kC, 1);
        // The good sound must be showing a duration first. Otherwise the zeroed display checked
        // below would prove nothing.
        ASSERT_NE(duration(), "00:00:00");
        globals().DisplayLoadFailed = k.displayLoadFailed;
        globals().PlaylistLoading = k.playlistLoading;
        pick(kC, 1);
        // The flag is lowered straight after the pick so that it cannot affect the later PLAY
        // press or the next case.
        globals().PlaylistLoading = false;

        EXPECT_FALSE(channelModel().ChannelLoaded[kC]);
        EXPECT_FALSE(LMA__Channel_IsPlaying(kC));
        EXPECT_EQ(lmaEngine().ChannelStream[kC], 0u);
        EXPECT_EQ(loadedFile(), "");
        EXPECT_TRUE(channelModel().lstSoundlist[kC].rows[1].missing);
        EXPECT_EQ(rowColour(1), QColor(Qt::red));
        // The selected row's background is expected to be the light grey 0xC0C0C0 even though the
        // row's text is red.
        EXPECT_EQ(selectedRowBackground(1), QColor(0xC0, 0xC0, 0xC0));
        EXPECT_EQ(channelModel().lstSoundlist[kC].ListIndex, 1);
        // Nothing of the sound before stays on show.
        EXPECT_EQ(duration(), "00:00:00");
        EXPECT_EQ(pos(), "00:00:00");
        EXPECT_EQ(form->panel(kC).sldPosition->value(), form->panel(kC).sldPosition->minimum());
        ASSERT_EQ(ui.messages.size(), k.message ? 1u : 0u);
        if (k.message) {
            EXPECT_EQ(ui.messages[0].title, "Error while loading soundfile");
            EXPECT_EQ(ui.messages[0].text,
                      "The specified file: \r\n" + gone + "\r\ndoes not exist!");
            EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
        }
        form->cmdPlay_MouseDown(kC, 1);   // a press on a channel not loaded does nothing
        EXPECT_FALSE(LMA__Channel_IsPlaying(kC));
    }
}

TEST_F(SoundLoading, OnlyLocalRegularFilesLoad)
{
    QDir(dir.path()).mkdir("folder.wav");
    // A folder named like a sound, a device file, a URL, a share-style path and a path in a
    // directory that does not exist. None of these is a local regular file, so each must be
    // refused and its row marked missing.
    const QString paths[] = {file("folder.wav"), "/dev/zero", "http://example.org/a.wav",
                             "//server/share/a.wav", "/no/such/drive/a.wav"};
    for (const QString &p : paths) {
        SCOPED_TRACE(p.toStdString());
        resetChannelModel();
        setRows(kC, {p});
        pick(kC, 0);
        EXPECT_FALSE(channelModel().ChannelLoaded[kC]);
        EXPECT_EQ(lmaEngine().ChannelStream[kC], 0u);
        EXPECT_TRUE(channelModel().lstSoundlist[kC].rows[0].missing);
    }
}

// Text renamed to .wav, an empty file, noise named .mp3, a FLAC file: reported, and marked in
// the list as a failed load, with nothing of the sound before left on show. A file named as a
// format the program reads is called damaged; any other is told which formats are read.
TEST_F(SoundLoading, AFileTheEngineCannotReadIsReportedEvenWhileAPlaylistLoads)
{
    const QByteArray flac = fileBytes(fixturePath(QStringLiteral("audio/tone.flac")));
    const QByteArray mp3 = fileBytes(fixturePath(QStringLiteral("audio/tone.mp3")));
    ASSERT_FALSE(flac.isEmpty());
    // The MP3 fixture must be longer than 4000 bytes, so that keeping only its first 200 bytes
    // below really cuts it short.
    ASSERT_GT(mp3.size(), 4000);
    QByteArray noise(20000, '\0');
    // A linear congruential generator with a fixed seed fills the buffer, so the noise is the same
    // on every run. Each byte takes the top 8 bits of the 32-bit state.
    std::uint32_t seed = 12345;
    for (char &byte : noise) {
        seed = seed * 1664525u + 1013904223u;
        byte = char(seed >> 24);
    }
    const QString notRead = QStringLiteral(
        "The file is not in one of the formats Lumora reads: WAVE, AIFF, MP1, MP2, MP3, OGG "
        "VORBIS and Windows Media Audio.");
    const auto damaged = [](const char *format) {
        return QStringLiteral("The file is damaged: its name says %1, a format Lumora reads, but "
                              "what it holds cannot be decoded. Replace it with an intact copy "
                              "of the sound.")
            .arg(QLatin1String(format));
    };
    const struct
    {
        QString name;
        QByteArray content;
        QString why;
    } cases[] = {{"junk.wav", "not a sound at all", damaged("WAVE")},
                 {"empty.wav", {}, damaged("WAVE")},
                 {"tone.flac", flac, notRead},
                 {"noise.mp3", noise, damaged("MP3")},
                 {"empty.mp3", {}, damaged("MP3")},
                 {"CUT.MP3", mp3.left(200), damaged("MP3")},
                 {"flac.ogg", flac, damaged("OGG VORBIS")}};
    for (const auto &[name, content, why] : cases) {
        SCOPED_TRACE(name.toStdString());
        resetChannelModel();
        ui.messages.clear();
        QFile junk(file(name));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(content);
        junk.close();
        // The good sound's name includes the case's name, so every pass writes a file of its own.
        setRows(kC, {sound("good-" + name + ".wav"), junk.fileName()});
        pick(kC, 0);
        ASSERT_NE(duration(), "00:00:00");
        // Unlike a missing file, an unreadable one is expected to be reported even while
        // PlaylistLoading is set.
        globals().PlaylistLoading = true;
        pick(kC, 1);
        globals().PlaylistLoading = false;
        EXPECT_FALSE(channelModel().ChannelLoaded[kC]);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, "Lumora Audio Engine");
        // The file and why.
        EXPECT_EQ(ui.messages[0].text,
                  "Audio engine error while loading:\r\n" + junk.fileName() + "\r\n\r\n" + why);
        EXPECT_EQ(pos(), "00:00:00");
        EXPECT_EQ(duration(), "00:00:00");
        EXPECT_TRUE(channelModel().lstSoundlist[kC].rows[1].missing);
        // Only the failed row is marked; the good row above it stays unmarked.
        EXPECT_FALSE(channelModel().lstSoundlist[kC].rows[0].missing);
        EXPECT_EQ(rowColour(1), QColor(Qt::red));
        // The file is there but cannot be read: its row or PLAY pressed again during the show
        // brings no second box.
        clickRow(kC, 1);
        QTest::mouseClick(form->panel(kC).cmdPlay, Qt::LeftButton);
        EXPECT_EQ(ui.messages.size(), 1u);
        EXPECT_FALSE(channelModel().ChannelLoaded[kC]);
    }
}

TEST_F(SoundLoading, AFadeStepOfTheOldSoundDoesNothingToTheNewOne)
{
    // Fade-out is on with a time of 40 and the restart mode is set, so the second PLAY press acts
    // on the sound that is already playing.
    lmaEngine().ChannelAudio[kC].FadeOutActive = true;
    lmaEngine().ChannelAudio[kC].FadeOutTime = 40;
    channelModel().modes[kC].restart = true;
    setRows(kC, {sound("a.wav"), sound("b.wav")});
    pick(kC, 0);
    form->cmdPlay_MouseDown(kC, 1);
    loudness(1024);
    form->cmdPlay_MouseDown(kC, 1);
    loudness(512, false);   // the first slide's end waits in the queue
    pick(kC, 1);
    // The queued event from the old sound is delivered only after row 1 has been picked. The new
    // sound must still be stopped and render silence.
    audioLib()->deliverEvents();
    EXPECT_FALSE(LMA__Channel_IsPlaying(kC));
    EXPECT_EQ(loudness(1024), 0.0f);
}

// A sound that went missing and is put back: a click on its red row (already the selected
// one) or a press of PLAY loads it, and the row is no longer shown as missing. While the file
// is still away, neither does anything, and no second message comes.
TEST_F(SoundLoading, ASoundPutBackOnDiskLoadsByAClickOnItsRowOrByPlay)
{
    globals().DisplayLoadFailed = 1;
    for (const bool byPlay : {false, true}) {
        SCOPED_TRACE(byPlay ? "play" : "click");
        // Using a separate channel for each case means the first case's load state and messages
        // cannot affect the second.
        const int c = byPlay ? kC + 1 : kC; // each case on a fresh channel
        ui.messages.clear();
        // file() gives a path without creating the file; sound() on the same name writes it later
        // to put the sound back.
        const QString back = file(QStringLiteral("back%1.wav").arg(c));
        setRows(c, {sound(QStringLiteral("other%1.wav").arg(c)), back});
        clickRow(c, 1);
        ASSERT_FALSE(channelModel().ChannelLoaded[c]);
        ASSERT_TRUE(channelModel().lstSoundlist[c].rows[1].missing);
        ASSERT_EQ(ui.messages.size(), 1u);

        const auto retry = [&] {
            if (byPlay)
                QTest::mouseClick(form->panel(c).cmdPlay, Qt::LeftButton);
            else
                clickRow(c, 1);
        };
        retry();
        EXPECT_FALSE(channelModel().ChannelLoaded[c]);
        EXPECT_EQ(ui.messages.size(), 1u);

        // The sound is written to disk now, between the failed retry and the one that should
        // succeed.
        sound(QStringLiteral("back%1.wav").arg(c));
        retry();
        EXPECT_TRUE(channelModel().ChannelLoaded[c]);
        EXPECT_EQ(lmaEngine().ChannelAudio[c].FileName, back);
        EXPECT_EQ(form->panel(c).pnlDuration->text(), "00:00:02");
        EXPECT_FALSE(channelModel().lstSoundlist[c].rows[1].missing);
        EXPECT_NE(form->panel(c).lstSoundlist->item(1)->foreground().color(), QColor(Qt::red));
        // Pressing PLAY both loads and starts the sound, while a click on the row only loads it.
        EXPECT_EQ(LMA__Channel_IsPlaying(c), byPlay);
        EXPECT_EQ(ui.messages.size(), 1u);
    }
}

TEST_F(SoundLoading, ADoubleClickPlaysTheRow)
{
    setRows(kC, {sound("a.wav")});
    pick(kC, 0);
    // Channel 0 is selected first, so the check below shows that the double click itself moves the
    // selection back to kC.
    channelControls().selectChannel(0);
    form->lstSoundList_DblClick(kC);
    EXPECT_TRUE(LMA__Channel_IsPlaying(kC));
    EXPECT_EQ(globals().CurrentChannel, kC);
}

} // namespace
