/*
 * Drives the CD page of the Tools window as an operator would, clicking rows and buttons. It works
 * against scripted drives over generated disc images and an offline audio device that the test
 * renders by hand. openWindow gives the page a DriveAccess whose list returns the image and whose
 * open wraps each drive in a ScriptedCdDrive, remembering the page's first one in drive. A first
 * call to tmrCDLoad_Timer lists the disc, and each later call lists it again. Message boxes and
 * file dialogs go to ScriptedUi, which records them and hands out queued answers.
 */
#include "tools/CdExtract.h"
#include "tools/CdPage.h"
#include "tools/Tools.h"

#include "audio/LMAEngine.h"
#include "core/ProgramState.h"
#include "language/LanguageLayer.h"
#include "platform/audiolib/AudioLib.h"
#include "platform/cd/Cd.h"
#include "platform/ui/ScriptedUi.h"

#include "support/CdImage.h"
#include "support/ScriptedCdDrive.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

#include <unistd.h>

namespace {

constexpr int kSector = cd::kSectorBytes;
// A frame holds two 16-bit samples, as sampleOf and expectTrack read them; these tests play one
// sector as 588 frames.
constexpr int kFramesPerSector = 588;

// Finds a widget by object name anywhere under window. A missing widget fails the test but does
// not stop it.
template <typename W>
W *child(QWidget &window, const char *name)
{
    W *w = window.findChild<W *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The 16-bit sample at index, scaled by 1/32768 into the float range the renderer outputs.
float sampleOf(const QByteArray &track, qint64 index)
{
    std::int16_t v = 0;
    std::memcpy(&v, track.constData() + index * 2, 2);
    return float(v) / 32768.0f;
}

// The Tools window with the CD player on an image, the engine on an offline device at the CD's
// rate as channel 1's device.
class CdPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // English number formatting, so that the read speed reads 7,056.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        resetLMAEngine();
        globals().Language = "english";
        setAudioLib(audiolib::createOfflineLib());
        // Device 1 at 44100 Hz becomes channel 1's device, through ChannelAudio[0].
        ASSERT_TRUE(audioLib()->openDevice(1, 44100, 0));
        lmaEngine().ChannelAudio[0].Device = 1;
        // Events raised by the audio library, such as a stream's end, reach the engine's handler
        // when the test delivers them.
        audioLib()->setEventHandler([](const audiolib::Event &e) { LMA__HandleEvent(e); });
        QDir(dir.path()).mkdir(QStringLiteral("out"));
        // Ends in a slash, so file names are appended to it directly.
        target = dir.filePath(QStringLiteral("out/"));
    }
    void TearDown() override
    {
        // The window goes first, while the engine and language it uses are still set up; the
        // defaults changed in SetUp are then restored.
        tools.reset();
        languageLayer().loadTranslation(QStringLiteral("english"));
        resetLMAEngine();
        QLocale::setDefault(QLocale::c());
    }

    // A new window whose one drive is the image (none without tracks), listed by a first tick.
    void open(const std::vector<CdImageTrack> &tracks, qint64 keepBytes = -1,
              cd::Capabilities caps = {true, true, true, 0})
    {
        // Each image gets a fresh name from discs, which keeps the images of earlier cases apart.
        // keepBytes -1 keeps the whole image.
        if (!tracks.empty())
            image = writeCdImage(dir.path(), QStringLiteral("disc%1").arg(++discs), tracks,
                                 keepBytes);
        openWindow(tracks.empty(), caps);
    }
    // A new window whose one drive is `image` (none at all when `none`).
    void openWindow(bool none, cd::Capabilities caps = {true, true, true, 0})
    {
        tools.reset();
        drive = nullptr;
        CdPage::DriveAccess access;
        access.list = [this, none] {
            return none ? std::vector<cd::DriveEntry>{}
                        : std::vector<cd::DriveEntry>{{image.cue, image.cue + ": image"}};
        };
        access.open = [this, caps](const QString &path) -> std::unique_ptr<cd::Drive> {
            auto scripted = std::make_unique<ScriptedCdDrive>(cd::openDrive(path));
            scripted->caps = caps;
            if (!drive)
                drive = scripted.get(); // the page's own; later ones are the player's
            return scripted;
        };
        tools = std::make_unique<Tools>();
        page = new CdPage(*tools, access);
        tools->setCdPage(page);
        // Extractions go to the folder shown in this label.
        tools->lblCDExtractPath->setText(target);
        tools->resize(900, 700);
        tools->show();
        tools->HighlightTool(Tools::kCdPage);
        // One tick of the disc watch fills the drive list and the track table.
        page->tmrCDLoad_Timer();
    }

    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 0; c < 3; ++c)
            cells << page->CDTracks->item(r, c)->text();
        return cells;
    }
    void clickRow(int r)
    {
        QTableWidget *grid = page->CDTracks;
        const QRect cell = grid->visualRect(grid->model()->index(r, 0));
        // Clicks the middle of the row's first cell in the viewport, as a mouse would; in these
        // tests that starts the track.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void click(const char *name) { QTest::mouseClick(child<QWidget>(*tools, name), Qt::LeftButton); }
    QString status() const { return page->lblCDStatusText->text(); }

    // Renders period by period, delivering the events after each, as the device would.
    std::vector<float> render(int frames)
    {
        std::vector<float> out(std::size_t(frames) * 2);
        // Renders 256-frame periods of interleaved stereo, the last one shorter when frames is not
        // a multiple of 256. Events are delivered after each period, so end-of-stream handling
        // runs between periods.
        for (int at = 0; at < frames; at += 256) {
            EXPECT_TRUE(audioLib()->render(1, out.data() + 2 * at, std::min(256, frames - at)));
            audioLib()->deliverEvents();
        }
        return out;
    }
    void expectTrack(const std::vector<float> &out, int track, qint64 firstFrame, qint64 frames)
    {
        // Every sample must equal the disc's exactly, so playback may apply nothing but the
        // 1/32768 scale.
        for (qint64 i = 0; i < frames * 2; ++i)
            ASSERT_EQ(out[std::size_t(i)], sampleOf(image.tracks[track], firstFrame * 2 + i))
                << "track " << track << " sample " << firstFrame * 2 + i;
    }
    bool waitForExtraction()
    {
        // Runs the event loop for up to 20 seconds until the page reports that the extraction is
        // over.
        return QTest::qWaitFor([this] { return !page->CDExtracting; }, 20000);
    }

    QTemporaryDir dir;
    TempConfig config;
    ui::ScriptedUi ui;
    QString target;
    CdImage image;
    int discs = 0;
    std::unique_ptr<Tools> tools;
    CdPage *page = nullptr;
    ScriptedCdDrive *drive = nullptr;
};

TEST_F(CdPageTest, TheTrackListShowsTheAudioTracksUpToTheFirstOtherAndTheDriveAbilities)
{
    const struct
    {
        std::vector<CdImageTrack> tracks;
        QList<QStringList> rows;
        QString status;
    } cases[] = {
        {{{true, 4 * 75 + 37}, {true, 2 * 75 + 38}},
         {{"01", "Track 01", "00:00:04"}, {"02", "Track 02", "00:00:03"}},
         "CD is ready."},
        {{{true, 225}, {true, 150}, {false, 40}},
         {{"01", "Track 01", "00:00:03"}, {"02", "Track 02", "00:00:02"}},
         "Track 3 is no audio track!"},
        {{{false, 40}, {true, 75}}, {}, "Track 1 is no audio track!"},
    };
    // At 75 sectors a second, lengths round to the nearest second: 337 sectors are 4.49 s and show
    // 00:00:04, while 188 are 2.51 s and show 00:00:03.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        // Every case opens with the same drive abilities; the checks below show how the page
        // presents them.
        open(c.tracks, -1, {true, false, false, 7056});
        ASSERT_EQ(page->cmbCDDrives->count(), 1);
        EXPECT_EQ(page->cmbCDDrives->itemText(0), image.cue + QStringLiteral(": image"));
        ASSERT_EQ(page->CDTracks->rowCount(), c.rows.size());
        for (int r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(row(r), c.rows[r]);
        EXPECT_EQ(status(), c.status);
        EXPECT_TRUE(page->chkRWFlags[0]->isChecked());
        EXPECT_FALSE(page->chkRWFlags[1]->isChecked());
        EXPECT_FALSE(page->CDControl[CdPage::Eject]->isEnabled());
        EXPECT_EQ(page->lblMaxReadSpeed->text(), QStringLiteral("7,056 Kbps"));
    }
    // None of these discs raises a message box.
    EXPECT_TRUE(ui.messages.empty());
}

// A disc whose track table cannot be read is said so, once per disc, in either language; the
// page does not stay waiting for a CD.
TEST_F(CdPageTest, ADiscWithoutAReadableTrackTableIsReportedOnce)
{
    const struct
    {
        const char *language;
        const char16_t *box;
        const char16_t *status;
    } cases[] = {
        {"english", u"Error retreiving number of tracks.", u"Can't get tracks!"},
        {"deutsch", u"Fehler beim ermitteln der Trackanzahl.", u"Trackanzahl nicht lesbar!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // Both the translation and the global language are switched, and the box and status are
        // checked in that language.
        languageLayer().loadTranslation(QString::fromLatin1(c.language));
        globals().Language = QString::fromLatin1(c.language);
        ui.messages.clear();
        image = writeCdImageWithoutTable(dir.path(), QStringLiteral("broken%1").arg(++discs));
        openWindow(false);
        EXPECT_EQ(page->CDTracks->rowCount(), 0);
        EXPECT_EQ(status(), QString::fromUtf16(c.status));
        // One box for the disc: the program's title, Ok only, no icon.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, QString::fromUtf16(c.box));
        EXPECT_EQ(ui.messages[0].title, QStringLiteral("Lumora"));
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::None);
        EXPECT_EQ(ui.messages[0].buttons, ui::Buttons::Ok);
        // The watch reads the disc again: the status stays, the box is not repeated.
        page->tmrCDLoad_Timer();
        EXPECT_EQ(status(), QString::fromUtf16(c.status));
        EXPECT_EQ(ui.messages.size(), 1u);
    }
    // English is restored for the tests that follow.
    languageLayer().loadTranslation(QStringLiteral("english"));
    globals().Language = QStringLiteral("english");
}

TEST_F(CdPageTest, WithoutADriveThePageWaitsForACdAndRefusesToExtract)
{
    open({});
    EXPECT_EQ(page->cmbCDDrives->count(), 0);
    EXPECT_EQ(page->CDTracks->rowCount(), 0);
    EXPECT_EQ(status(), QStringLiteral("Waiting for CD..."));
    // Extract without a disc gives a critical Error box instead of starting.
    click("cmdCDExtract");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Can't extract, no CD loaded!"));
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
    // Play, next and the others do nothing on an empty list.
    click("CDControl_2");
    click("CDControl_1");
    // CDStream stays 0, meaning no stream was ever created.
    EXPECT_EQ(page->CDStream, 0u);
}

TEST_F(CdPageTest, AClickedTrackPlaysAsTheDiscHoldsItAndTheDiscPlaysOnToItsLastTrack)
{
    open({{true, 30}, {true, 20}});
    clickRow(0);
    ASSERT_NE(page->CDStream, 0u);
    // The first track's 30 sectors play back exactly as stored.
    auto out = render(30 * kFramesPerSector);
    expectTrack(out, 0, 0, 30 * kFramesPerSector);
    // Its end starts the next track with its row current.
    render(256);
    // One more period lets the end event be delivered; after it the second row is current and
    // track 2 plays from its first frame.
    EXPECT_EQ(page->CDTracks->currentRow(), 1);
    out = render(20 * kFramesPerSector);
    expectTrack(out, 1, 0, 20 * kFramesPerSector);
    // The end of the last track selects the first row and plays nothing more.
    out = render(1024);
    EXPECT_EQ(page->CDTracks->currentRow(), 0);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; }));
    EXPECT_EQ(audioLib()->state(page->CDStream), audiolib::PlayState::Stopped);
    // Next on the last row and previous on the first do nothing.
    const std::uint32_t ended = page->CDStream;
    click("CDControl_0");
    // The stream number is unchanged, so no new track was started.
    EXPECT_EQ(page->CDStream, ended);
}

TEST_F(CdPageTest, PauseTwiceGoesOnWhereItWasAndAReleasedSliderSeeks)
{
    open({{true, 60}});
    click("CDControl_2"); // no row yet: row 1 is chosen, nothing plays
    EXPECT_EQ(page->CDTracks->currentRow(), 0);
    EXPECT_EQ(page->CDStream, 0u);
    click("CDControl_2");
    const std::uint32_t stream = page->CDStream;
    ASSERT_NE(stream, 0u);
    render(4096);
    click("CDControl_3");
    EXPECT_EQ(audioLib()->state(stream), audiolib::PlayState::Paused);
    auto out = render(1024); // the pause's click-free ramp, then silence
    // Frame kDezipFrames, the first one after the ramp, is silent in its left sample.
    EXPECT_EQ(out[2 * audiolib::kDezipFrames], 0.0f);
    click("CDControl_3");
    out = render(256);
    // Playback resumes at frame 4096 + kDezipFrames - 1, so the pause ramp used kDezipFrames - 1
    // frames of the track.
    expectTrack(out, 0, 4096 + audiolib::kDezipFrames - 1, 256);

    // The slider's thumb dragged to three quarters: the stream moves on release.
    QSlider *slider = page->sldCDPosition;
    // A style option copied from the slider lets the style report where the thumb is drawn, so the
    // press lands on the thumb itself.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const QPoint to(slider->width() * 3 / 4, handle.center().y());
    QTest::mousePress(slider, Qt::LeftButton, {}, handle.center());
    EXPECT_TRUE(page->CDPositionDragging);
    QTest::mouseMove(slider, to);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, to);
    EXPECT_FALSE(page->CDPositionDragging);
    const qint64 length = 60 * kSector;
    // The slider value is a percentage of the track's bytes, rounded, then cut to whole four-byte
    // frames. At 75, for example, the seek lands on frame llround(0.75 × 60 sectors' bytes) / 4.
    const qint64 frame = std::llround(double(slider->value()) / 100 * length) / 4;
    EXPECT_GT(slider->value(), 50);
    // The stream's byte position is exactly that frame times four.
    EXPECT_EQ(audioLib()->position(stream).value(), frame * 4);
    out = render(256);
    expectTrack(out, 0, frame, 256);

    // A click or key on the volume slider changes its label only.
    page->sldCDVolume->setFocus();
    for (int k = 0; k < 6; ++k)
        QTest::keyClick(page->sldCDVolume, Qt::Key_Left);
    // Six Left steps make the label read -6db, while the stream keeps volume 100.
    EXPECT_EQ(page->lblCDVolume->text(), QStringLiteral("-6db"));
    EXPECT_EQ(audioLib()->attributes(stream).value().volume, 100.0f);

    // Stop frees the stream; the tick then shows silent meters.
    click("CDControl_4");
    // Stop also puts the position label and slider back to zero.
    EXPECT_EQ(page->lblTrackPosition->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(page->sldCDPosition->value(), 0);
    // A playback tick after the stop shows the left meter at 0.
    page->tmrPlaybackPosition_Timer();
    EXPECT_EQ(page->MeterL->value(), 0);
    EXPECT_FALSE(audioLib()->channelInfo(stream));
}

TEST_F(CdPageTest, AReadErrorWhilePlayingEmptiesTheListAndAnUnreadableDiscIsReportedOnce)
{
    // Cut inside track 1; the table of contents of track 2 makes no sense.
    open({{true, 90}, {true, 60}}, 20 * kSector);
    // Only track 1 is listed. The cut at 20 sectors leaves track 2 unusable, which the page
    // reports as an unknown error in the status and in one box.
    ASSERT_EQ(page->CDTracks->rowCount(), 1);
    EXPECT_EQ(status(), QStringLiteral("Unknown error!"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("There was an unknown error!"));
    clickRow(0);
    ASSERT_NE(page->CDStream, 0u);
    ASSERT_EQ(audioLib()->state(page->CDStream), audiolib::PlayState::Playing);
    const auto out = render(30 * kFramesPerSector);
    // Only the first 16 of the 20 sectors left in the image are compared. After the read failure
    // the page reports a playback error, empties the list and frees the stream.
    expectTrack(out, 0, 0, 16 * kFramesPerSector);
    EXPECT_EQ(status(), QStringLiteral("CD playback error!"));
    EXPECT_EQ(page->CDTracks->rowCount(), 0);
    EXPECT_FALSE(audioLib()->channelInfo(page->CDStream));
    // The next tick lists the disc again: the status repeats, the box does not.
    page->tmrCDLoad_Timer();
    EXPECT_EQ(page->CDTracks->rowCount(), 1);
    EXPECT_EQ(status(), QStringLiteral("Unknown error!"));
    // The error box is not shown again for the same disc.
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(CdPageTest, ExtractWritesTheTrackAsWavAndReplacesItsOwnNameSilently)
{
    // With these abilities Eject stays disabled until an extraction has run.
    open({{true, 40}, {true, 20}}, -1, {true, true, false, 0});
    EXPECT_FALSE(page->CDControl[CdPage::Eject]->isEnabled());
    clickRow(0);
    // Both passes extract the same track to the same name. The second replaces the first without
    // asking, so each pass adds only the finish box.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        click("cmdCDExtract");
        // Starting an extraction stops the playing track.
        EXPECT_EQ(audioLib()->state(page->CDStream), audiolib::PlayState::Stopped);
        ASSERT_TRUE(waitForExtraction());
        const QString file = target + QStringLiteral("TRACK 1.WAV");
        const QByteArray bytes = fileBytes(file);
        // The header matches tools::wavHeader for 16-bit stereo at 44100 Hz over the track's 40
        // sectors.
        EXPECT_EQ(bytes.left(44), tools::wavHeader(2, 44100, 16, 40 * kSector));
        EXPECT_TRUE(bytes.mid(44) == image.tracks[0]);
        ASSERT_EQ(ui.messages.size(), std::size_t(pass + 1));
        EXPECT_EQ(ui.messages.back().text,
                  QStringLiteral("CD-Track written to disk as:\r\n") + file);
        EXPECT_EQ(ui.messages.back().title, QStringLiteral("CD Ripping finished"));
        EXPECT_EQ(status(), QStringLiteral("CD is ready."));
        EXPECT_EQ(page->cmdCDExtract->text(), QStringLiteral("Extract Track"));
        EXPECT_EQ(page->lblCDRipProgress->text(), QStringLiteral("Progress:"));
        EXPECT_FALSE(drive->locked);
        // Every control on again, eject included on a drive that cannot open its door.
        EXPECT_TRUE(page->CDTracks->isEnabled());
        EXPECT_TRUE(page->CDControl[CdPage::Eject]->isEnabled());
        EXPECT_TRUE(tools->btnCDPathSelect->isEnabled());
    }
}

// A read error, or a link at the track's name (never written through, to wherever it points):
// reported, and what is at the name stays as it was, with nothing half written beside it.
TEST_F(CdPageTest, AFailedExtractionReportsAndLeavesWhatIsAtTheNameAlone)
{
    // A file outside the target folder that the link case points at; it must never change.
    const QString library = dir.filePath(QStringLiteral("library.wav"));
    writeFileBytes(library, "the library's take");
    const struct
    {
        const char *name;
        std::vector<CdImageTrack> tracks;
        qint64 keepBytes; // -1: the whole image
        bool link;        // a link to the library's file at the name, else an older take
        const char *reason;
    } cases[] = {
        {"a read error", {{true, 90}, {true, 60}}, 20 * kSector, false, "ExtractAudioTrackToWav"},
        {"a link at the name", {{true, 20}}, -1, true, "not a plain file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.tracks, c.keepBytes);
        const QString file = target + QStringLiteral("TRACK 1.WAV");
        // Clears what an earlier case left at the name before a link or an older take is put
        // there.
        QFile::remove(file);
        if (c.link) {
            ASSERT_EQ(::symlink(QFile::encodeName(library).constData(),
                                QFile::encodeName(file).constData()),
                      0);
        } else {
            writeFileBytes(file, "older take");
        }
        ui.messages.clear();
        clickRow(0);
        // The playback started by the click is stopped before extracting.
        audioLib()->stop(page->CDStream);
        click("cmdCDExtract");
        ASSERT_TRUE(waitForExtraction());
        ASSERT_FALSE(ui.messages.empty());
        // Every failure box names ExtractAudioTrackToWav and the case's reason.
        EXPECT_TRUE(ui.messages.back().text.contains(QStringLiteral("ExtractAudioTrackToWav")));
        EXPECT_TRUE(ui.messages.back().text.contains(QLatin1String(c.reason)))
            << ui.messages.back().text.toStdString();
        EXPECT_EQ(status(), QStringLiteral("Error reading CD!"));
        EXPECT_EQ(fileBytes(file), c.link ? QByteArray("the library's take") : "older take");
        EXPECT_EQ(QFileInfo(file).isSymLink(), c.link);
        EXPECT_EQ(fileBytes(library), QByteArray("the library's take"));
        // Only the name itself is in the folder, so no temporary file is left beside it.
        EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("TRACK 1.WAV")});
        EXPECT_FALSE(drive->locked);
        EXPECT_TRUE(page->CDTracks->isEnabled());
        EXPECT_EQ(page->cmdCDExtract->text(), QStringLiteral("Extract Track"));
    }
}

TEST_F(CdPageTest, AnAskedNameGoesToTheTargetFolderAndAnExistingFileIsAskedAbout)
{
    open({{true, 20}});
    clickRow(0);
    // With asking on, extract opens a file dialog first.
    click("chkCDAskForFilename");
    const QString file = target + QStringLiteral("Live.WAV");
    writeFileBytes(file, "keep");
    // The dialog returns a name in another folder. The file goes to the target folder under that
    // name, where Live.WAV already exists.
    ui.files.push_back(ui::FileChoice{{dir.filePath(QStringLiteral("elsewhere/Live.WAV"))}, 1});
    // The overwrite question defaults to No and is answered No, so nothing starts and the file
    // keeps its bytes.
    ui.answers.push_back(ui::Answer::No);
    click("cmdCDExtract");
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].title, QStringLiteral("Select a name for the audiofile..."));
    EXPECT_EQ(ui.fileDialogs[0].filterIndex, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("File exists! Overwrite?"));
    EXPECT_EQ(ui.messages[0].defaultAnswer, ui::Answer::No);
    EXPECT_FALSE(page->CDExtracting);
    EXPECT_EQ(fileBytes(file), QByteArray("keep"));

    // A name typed as .mp3 is written as song.wav in the target folder.
    ui.files.push_back(ui::FileChoice{{dir.filePath(QStringLiteral("song.mp3"))}, 1});
    click("cmdCDExtract");
    ASSERT_TRUE(waitForExtraction());
    EXPECT_TRUE(fileBytes(target + QStringLiteral("song.wav")).mid(44) == image.tracks[0]);
}

TEST_F(CdPageTest, StopEndsTheExtractionWithAValidShorterFile)
{
    open({{true, 120}});
    clickRow(0);
    QSemaphore reached, go;
    bool held = false; // worker side only
    // On the worker, the first read at sector 40 or later signals the test and blocks until go is
    // released.
    drive->onRead = [&](std::int64_t sector) {
        if (sector >= 40 && !held) {
            held = true;
            reached.release();
            go.acquire();
        }
    };
    click("cmdCDExtract");
    ASSERT_TRUE(reached.tryAcquire(1, 20000));
    // While extracting, the button reads STOP! and the list, play and drive controls are disabled.
    EXPECT_EQ(page->cmdCDExtract->text(), QStringLiteral("STOP!"));
    EXPECT_FALSE(page->CDTracks->isEnabled());
    EXPECT_FALSE(page->CDControl[CdPage::Play]->isEnabled());
    EXPECT_FALSE(page->cmbCDDrives->isEnabled());
    EXPECT_TRUE(drive->locked);
    // The frame neither switches pages nor closes meanwhile.
    EXPECT_TRUE(page->extracting());
    // A second click on the button only sets CDExtractCancel; once released, the worker stops
    // after the block it is in.
    click("cmdCDExtract");
    EXPECT_TRUE(page->CDExtractCancel);
    go.release();
    ASSERT_TRUE(waitForExtraction());
    const QByteArray bytes = fileBytes(target + QStringLiteral("TRACK 1.WAV"));
    const qint64 data = bytes.size() - 44;
    EXPECT_GT(data, 0);
    EXPECT_LT(data, 120 * kSector);
    // The header counts exactly the data bytes written before the stop.
    EXPECT_EQ(bytes.left(44), tools::wavHeader(2, 44100, 16, std::uint32_t(data)));
    EXPECT_TRUE(bytes.mid(44) == image.tracks[0].left(data));
    EXPECT_FALSE(drive->locked);
}

TEST_F(CdPageTest, TheDoorIsWatchedAndEjectOpensAndClosesIt)
{
    open({{true, 30}});
    ASSERT_EQ(page->CDTracks->rowCount(), 1);
    clickRow(0);
    // CDControl_5 opens the door, empties the list and frees the playing stream.
    click("CDControl_5");
    EXPECT_TRUE(drive->doorOpen);
    EXPECT_EQ(page->CDTracks->rowCount(), 0);
    EXPECT_FALSE(audioLib()->channelInfo(page->CDStream));
    // The next tick reports the open door and lists nothing.
    page->tmrCDLoad_Timer();
    EXPECT_EQ(status(), QStringLiteral("CD Door is open!"));
    EXPECT_EQ(page->CDTracks->rowCount(), 0);
    click("CDControl_5");
    EXPECT_FALSE(drive->doorOpen);
    // With the door closed again, the tick lists the disc as ready.
    page->tmrCDLoad_Timer();
    EXPECT_EQ(page->CDTracks->rowCount(), 1);
    EXPECT_EQ(status(), QStringLiteral("CD is ready."));
}

TEST_F(CdPageTest, AtTheProgramsEndAnExtractionIsFinishedAndTheStreamFreed)
{
    open({{true, 120}});
    clickRow(0);
    const std::uint32_t playing = page->CDStream;
    // releaseCdDrive frees the stream that was playing.
    tools->releaseCdDrive();
    EXPECT_FALSE(audioLib()->channelInfo(playing));

    open({{true, 120}});
    clickRow(0);
    QSemaphore reached;
    bool held = false;
    // This hold signals but does not block, so the worker keeps reading while releaseCdDrive runs.
    drive->onRead = [&](std::int64_t sector) {
        if (sector >= 40 && !held) {
            held = true;
            reached.release();
        }
    };
    click("cmdCDExtract");
    ASSERT_TRUE(reached.tryAcquire(1, 20000));
    // When releaseCdDrive returns, the extraction is over and the file is a WAV whose header
    // counts exactly the data bytes present.
    tools->releaseCdDrive();
    EXPECT_FALSE(page->CDExtracting);
    const QByteArray bytes = fileBytes(target + QStringLiteral("TRACK 1.WAV"));
    ASSERT_GE(bytes.size(), 44);
    EXPECT_EQ(bytes.left(44), tools::wavHeader(2, 44100, 16, std::uint32_t(bytes.size() - 44)));
}

} // namespace
