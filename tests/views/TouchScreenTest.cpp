/*
 * Tests the touch panel in two ways. TouchPanel builds it on a fresh program state with no engine
 * and drives it through settings and showEvents() signals, checking captions, lamps, tile text,
 * geometry, fonts and the keys it passes to the main window. TouchRoad adds the main window and
 * the engine on the offline device, so touches on play buttons and on grid rows really start and
 * stop channels. Grid rows are hit at the centre of their first column through rowCentre, and
 * colours are compared in their &H00BBGGRR form through windows(). Setting changes reach the panel
 * without any refresh call between the change and the check.
 */
#include "ViewsFixture.h"

#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"
#include "presets/SceneMemory.h"
#include "views/TouchScreen1.h"

#include "support/PlayButtonShot.h"
#include "core/ShowEvents.h"

#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

namespace {

// A colour written &H00BBGGRR.
QColor windows(std::uint32_t bgr)
{
    // The lowest byte is red and the third is blue: 0x808080 gives grey 128,128,128 and 0xFFFF00
    // gives red 0, green 255, blue 255.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

template <typename W>
W *touchControl(TouchScreen1 &touch, const QString &name)
{
    // A missing control is reported with its name, and the null return lets the calling test fail
    // on it.
    W *w = touch.findChild<W *>(name);
    EXPECT_NE(w, nullptr) << qPrintable(name);
    return w;
}

QString named(const char *name, int c)
{
    // Builds per-channel object names such as "btnPlay_5" from a base and a zero-based channel.
    return QLatin1String(name) + QLatin1Char('_') + QString::number(c);
}

// The centre of a row of one of the panel's button columns.
QPoint rowCentre(QTableWidget *grid, int row)
{
    // x is half the width of column 0, so a click always lands in the first column whatever the
    // row.
    return QPoint(grid->columnWidth(0) / 2,
                  grid->rowViewportPosition(row) + grid->rowHeight(row) / 2);
}

// Every key the main window's map is given.
class KeyRecorder final : public MainWindowSeam
{
public:
    void Form_KeyDown(int keyCode, int shift) override { downs.emplace_back(keyCode, shift); }
    void Form_KeyUp(int keyCode, int shift) override { ups.emplace_back(keyCode, shift); }
    std::vector<std::pair<int, int>> downs;
    std::vector<std::pair<int, int>> ups;
};

} // namespace

// The panel on a fresh program state, no engine.
class TouchPanel : public ViewsTest
{
protected:
    // The panel belongs to the fixture's Views, so it lives as long as the test.
    TouchScreen1 &touch() { return views->touchScreen(); }
    QString caption(int c)
    {
        return touchControl<QPushButton>(touch(), named("btnPlay", c))->text();
    }
    void giveSound(int c, const QString &name)
    {
        // Appends a row under a made-up /show/ path and selects the list's first row; no file is
        // loaded.
        SoundList &list = channelModel().lstSoundlist[c];
        list.rows.push_back(
            {QStringLiteral("/show/") + name + QStringLiteral(".wav"), name, false});
        list.ListIndex = 0;
    }
};

TEST_F(TouchPanel, CaptionFollowsTheOptionWithAndWithoutASound)
{
    struct Case
    {
        int option;
        const char *name; // nullptr: an empty list
        const char *caption;
    };
    const Case cases[] = {
        {0, "Thunder", "6\nThunder"},
        {0, nullptr, "6"},
        {1, "Thunder", "Thunder"},
        {1, nullptr, "---"},
    };
    // Each case starts from a reset channel model, so an empty case really has an empty list.
    for (const Case &k : cases) {
        resetChannelModel();
        if (k.name)
            giveSound(5, QLatin1String(k.name));
        settingsStore().setNumber(SettingKey::TouchPlayButtonsText, k.option);
        SoundChange change;
        // The soundChanged signal is what makes the panel rewrite channel 5's caption; the caption
        // shows the channel one-based, as 6.
        change.result = k.name ? SoundChange::Loaded : SoundChange::Emptied;
        change.row = k.name ? 0 : -1;
        emit showEvents().soundChanged(5, change);
        EXPECT_EQ(caption(5), QLatin1String(k.caption)) << k.option << " " << k.name;
    }
}

TEST_F(TouchPanel, ChangingTheOptionRewritesAllThirtyTwoCaptions)
{
    // Before any sound is given, the default option shows only the one-based number, 1 to 32.
    EXPECT_EQ(caption(0), "1");
    EXPECT_EQ(caption(31), "32");
    for (int c = 0; c < kChannelCount; ++c)
        giveSound(c, QStringLiteral("Cue %1").arg(c + 1));
    // Changing the option alone rewrites every caption; no soundChanged signal is sent here.
    settingsStore().setNumber(SettingKey::TouchPlayButtonsText, 1);
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(caption(c), QStringLiteral("Cue %1").arg(c + 1));
    settingsStore().setNumber(SettingKey::TouchPlayButtonsText, 0);
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(caption(c), QStringLiteral("%1\nCue %1").arg(c + 1));
}

TEST_F(TouchPanel, LampsFollowThePlayModes)
{
    // A lit lamp is the grey background with text in the colour windows(0xFFFF00) gives, red 0,
    // green 255, blue 255.
    const auto lit = [this](const char *lamp, int c) {
        const QPalette p = touchControl<QLabel>(touch(), named(lamp, c))->palette();
        return p.color(QPalette::Window) == windows(0x808080) &&
               p.color(QPalette::WindowText) == windows(0xFFFF00);
    };
    EXPECT_FALSE(lit("lblRestart", 4));
    setPlayMode(4, PlayMode::Restart, true);
    EXPECT_TRUE(lit("lblRestart", 4));
    // Pause and restart exclude each other, so setting pause unlights the restart lamp.
    setPlayMode(4, PlayMode::Pause, true); // pause excludes restart
    EXPECT_TRUE(lit("lblPause", 4));
    EXPECT_FALSE(lit("lblRestart", 4));
    // Setting a mode for all channels lights the loop lamp everywhere; three channels from the
    // start, middle and end are sampled.
    setPlayModeAllChannels(PlayMode::Loop, true);
    for (int c : {0, 17, 31})
        EXPECT_TRUE(lit("lblLoop", c)) << c;
    setPlayMode(9, PlayMode::Hold, true);
    setPlayMode(9, PlayMode::Jump, true);
    EXPECT_TRUE(lit("lblPlayWhileHold", 9));
    EXPECT_TRUE(lit("lblJumpToNext", 9));
    // The hold lamp set on channel 9 must not reach its neighbour 8.
    EXPECT_FALSE(lit("lblPlayWhileHold", 8));

    // Only true (-1) lights a lamp; unlit is white on the button face.
    touch().DisplayOptionLoop(2, 1);
    // The value 1 is not -1, so the loop lamp stays unlit.
    EXPECT_FALSE(lit("lblLoop", 2));
    const QPalette unlit = touchControl<QLabel>(touch(), named("lblLoop", 2))->palette();
    EXPECT_EQ(unlit.color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(unlit.color(QPalette::Window), QApplication::palette().color(QPalette::Button));
}

TEST_F(TouchPanel, TileShowsTimeAndBar)
{
    // Stopped at a start offset half way into a minute of sound.
    ChannelPosition at;
    at.cause = ChannelPosition::Stopped;
    at.rate = 44100;
    // offset and frames both equal 30 seconds of a 60 second sound, which the tile shows as
    // 00:00:30 of 00:01:00 and a half-full bar.
    at.offset = at.frames = 30 * 44100;
    at.lengthFrames = 60 * 44100;
    at.length = 60;
    at.percent = 50;
    emit showEvents().positionChanged(7, at);
    EXPECT_EQ(touchControl<QLabel>(touch(), QStringLiteral("lblPosition_7"))->text(),
              "00:00:30 / 00:01:00");
    EXPECT_EQ(touchControl<QProgressBar>(touch(), QStringLiteral("pnlPosition_7"))->value(), 50);
    // A channel from outside 0 to 31 changes nothing.
    emit showEvents().positionChanged(32, at);
    seams().views().SetTouchscreenFields(-1);
}

TEST_F(TouchPanel, ResizeScalesEverythingButThePlayButtonFont)
{
    TouchScreen1 &panel = touch();
    panel.show();
    QWidget *tile = touchControl<QWidget>(panel, QStringLiteral("pboxTouchContainer_9"));
    QPushButton *play = touchControl<QPushButton>(panel, QStringLiteral("btnPlay_9"));
    QLabel *lamp = touchControl<QLabel>(panel, QStringLiteral("lblLoop_9"));
    QTableWidget *stops = touchControl<QTableWidget>(panel, QStringLiteral("TouchGridRight"));
    // At 800 by 600 the layout is in twips over 15: 3330 twips is 222 pixels across, 90 + 1110 is
    // 80 down, and the tile is 177 by 71.
    panel.resize(800, 600);
    const QRect tileBefore = tile->geometry();
    const double playFont = play->font().pointSizeF();
    const double lampFont = lamp->font().pointSizeF();
    const QRect stopsBefore = stops->geometry();
    EXPECT_EQ(tileBefore, QRect(3330 / 15, (90 + 1110) / 15, 2655 / 15, 1065 / 15));

    // Doubling both sides doubles positions, sizes and lamp fonts within a pixel, while the play
    // button's font keeps its point size.
    panel.resize(1600, 1200);
    EXPECT_NEAR(tile->x(), 2 * tileBefore.x(), 1);
    EXPECT_NEAR(tile->y(), 2 * tileBefore.y(), 1);
    EXPECT_NEAR(tile->width(), 2 * tileBefore.width(), 1);
    // The play button is 2055 twips wide, 137 pixels at the first size and about 274 after the
    // doubling.
    EXPECT_NEAR(play->width(), 2 * 2055 / 15, 1);
    EXPECT_NEAR(stops->x(), 2 * stopsBefore.x(), 1);
    EXPECT_NEAR(lamp->font().pointSizeF(), 2 * lampFont, 0.01);
    EXPECT_DOUBLE_EQ(play->font().pointSizeF(), playFont);
}

TEST_F(TouchPanel, SettingsPlaceSizeAndLetterThePanel)
{
    SettingsStore &s = settingsStore();
    TouchScreen1 &panel = touch();
    // The resolution flag chooses between a 1024 by 768 panel with Tahoma lamps and an 802 by 602
    // panel with Small Fonts lamps.
    s.setFlag(SettingKey::TouchScreenResolution, true);
    EXPECT_EQ(panel.size(), QSize(1024, 768));
    EXPECT_EQ(touchControl<QLabel>(panel, QStringLiteral("lblPause_3"))->font().family(), "Tahoma");
    s.setFlag(SettingKey::TouchScreenResolution, false);
    EXPECT_EQ(panel.size(), QSize(802, 602));
    EXPECT_EQ(touchControl<QLabel>(panel, QStringLiteral("lblPause_3"))->font().family(),
              "Small Fonts");

    struct Place
    {
        int item;
        const char *twips;
        int left;
    };
    // On this one-screen machine "Auto" stays on the main screen.
    const Place places[] = {{2, "16000", 1066}, {2, "16000 cm", 1066}, {2, "abc", 0},
                            {1, "19200", 0},    {2, "1500", 100},      {0, "1500", 0}};
    for (const Place &p : places) {
        s.setNumber(SettingKey::TouchScreenPosition, p.item);
        s.setText(SettingKey::TouchScreenPositionTwips, QLatin1String(p.twips));
        EXPECT_EQ(panel.x(), p.left) << p.item << " " << p.twips;
    }

    s.setText(SettingKey::TouchScreenFontName, QStringLiteral("DejaVu Serif"));
    s.setSize(SettingKey::TouchScreenFontSize, 14);
    s.setFlag(SettingKey::TouchScreenFontItalic, true);
    // The font settings reach the first and last play buttons alike, always bold whatever the
    // settings say.
    for (int c : {0, 31}) {
        const QFont f = touchControl<QPushButton>(panel, named("btnPlay", c))->font();
        EXPECT_EQ(f.family(), "DejaVu Serif");
        EXPECT_DOUBLE_EQ(f.pointSizeF(), 14);
        EXPECT_TRUE(f.bold());
        EXPECT_TRUE(f.italic());
    }
}

TEST_F(TouchPanel, ALongSoundNameWrapsInsideItsButton)
{
    // A red font lets the scan below tell caption pixels from the button's white to grey face.
    settingsStore().setColour(SettingKey::TouchScreenFontColor, QColor(255, 0, 0));
    for (const char *name :
         {"Thunder and heavy rain on the roof", "Thunderandheavyrainontheroof"}) {
        SCOPED_TRACE(name);
        // Each name is tried with and without spaces, so long words must also break inside the
        // button.
        giveSound(5, QLatin1String(name));
        touch().SetPlayButtonName(5);
        auto *button = touchControl<QPushButton>(touch(), named("btnPlay", 5));
        const QImage shot = button->grab().toImage();
        // The caption's pixels: red over the button's white to grey.
        int top = shot.height();
        int bottom = -1;
        bool atSide = false;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor p = shot.pixelColor(x, y);
                // The face's white to grey pixels have red equal to green, so only pixels where
                // red exceeds green by at least 80 count as caption.
                if (p.red() - p.green() < 80)
                    continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                // A caption pixel within three pixels of either side counts as touching the side.
                atSide = atSide || x < 3 || x >= shot.width() - 3;
            }
        }
        // Nothing runs into the sides, and the name takes lines below the channel number.
        EXPECT_FALSE(atSide);
        // Spanning more than two line heights means the caption takes at least three lines: the
        // number and a wrapped name.
        EXPECT_GT(bottom - top, 2 * button->fontMetrics().height());
        // giveSound appends and selects row 0, so the list is emptied before the next name or row
        // 0 would still hold this one.
        channelModel().lstSoundlist[5].rows.clear();
    }
}

TEST_F(TouchPanel, EveryKeyReachesTheMainMapUnchanged)
{
    KeyRecorder map;
    // The recorder replaces the main window's seam for this test and is removed at the end, before
    // the local map goes out of scope.
    seams().install(&map);
    TouchScreen1 &panel = touch();
    panel.show();
    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int code;
        int shift;
    };
    // Each key must reach the map with the same code and shift value the main window gets; Shift
    // alone gives 1 and Control with Alt together give 6.
    const Key keys[] = {
        {Qt::Key_F1, Qt::NoModifier, 112, 0},
        {Qt::Key_F3, Qt::ShiftModifier, 114, 1},
        {Qt::Key_P, Qt::ControlModifier | Qt::AltModifier, 80, 6},
        {Qt::Key_Escape, Qt::NoModifier, 27, 0},
        {Qt::Key_Space, Qt::NoModifier, 32, 0},
        {Qt::Key_Return, Qt::NoModifier, 13, 0},
        {Qt::Key_0, Qt::KeypadModifier, 96, 0},
        {Qt::Key_7, Qt::NoModifier, 55, 0},
        {Qt::Key_Right, Qt::NoModifier, 39, 0},
    };
    for (const Key &k : keys) {
        map.downs.clear();
        map.ups.clear();
        QTest::keyClick(&panel, k.key, k.modifiers);
        // The modifier keys themselves pass on too, around the key.
        ASSERT_FALSE(map.downs.empty());
        ASSERT_FALSE(map.ups.empty());
        const std::pair<int, int> expected{k.code, k.shift};
        // Modifier keys are passed on too, so the key itself is the last press and the first
        // release.
        EXPECT_EQ(map.downs.back(), expected) << k.code;
        EXPECT_EQ(map.ups.front(), expected) << k.code;
    }
    // The extra key beside the left Shift, known by its scan code whatever the layout puts on it.
    map.downs.clear();
    QKeyEvent extra(QEvent::KeyPress, Qt::Key_Backslash, Qt::NoModifier, 94, 0, 0);
    QApplication::sendEvent(&panel, &extra);
    EXPECT_EQ(map.downs, (std::vector<std::pair<int, int>>{{226, 0}}));
    // A held F3 is one press and one release.
    map.downs.clear();
    map.ups.clear();
    QTest::keyPress(&panel, Qt::Key_F3);
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the events as auto-repeat; the panel must not pass these release
        // and press pairs on, so a held key counts once each way.
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&panel, &up);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&panel, &down);
    }
    QTest::keyRelease(&panel, Qt::Key_F3);
    EXPECT_EQ(map.downs.size(), 1u);
    EXPECT_EQ(map.ups.size(), 1u);
    // Removes the recorder so later tests do not reach the destroyed local object.
    seams().install(static_cast<MainWindowSeam *>(nullptr));
}

TEST_F(TouchPanel, ShowToggleAndCloseRow)
{
    TouchScreen1 &panel = touch();
    EXPECT_FALSE(panel.isVisible());
    seams().views().toggleTouchScreen();
    EXPECT_TRUE(panel.isVisible());
    QTableWidget *stops = touchControl<QTableWidget>(panel, QStringLiteral("TouchGridRight"));
    // Row 7 of the right grid hides the panel.
    QTest::mouseClick(stops->viewport(), Qt::LeftButton, {}, rowCentre(stops, 7));
    EXPECT_FALSE(panel.isVisible());
    seams().views().showTouchScreen();
    EXPECT_TRUE(panel.isVisible());
    // Toggling a shown panel hides it.
    seams().views().toggleTouchScreen();
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(TouchPanel, ItOpensInsideTheScreenWhateverItsSettingsSay)
{
    // The large panel placed by hand beyond this screen's right edge.
    SettingsStore &s = settingsStore();
    s.setFlag(SettingKey::TouchScreenResolution, true);
    // Item 2 with 16000 twips would put the large panel's left edge at 1066 pixels.
    s.setNumber(SettingKey::TouchScreenPosition, 2);
    s.setText(SettingKey::TouchScreenPositionTwips, QStringLiteral("16000"));
    TouchScreen1 &panel = touch();
    seams().views().showTouchScreen();
    const QRect free = panel.screen()->availableGeometry();
    // Showing pulls the whole panel inside the screen's free area, whatever its placement settings
    // give.
    EXPECT_TRUE(free.contains(panel.geometry()))
        << panel.x() << "," << panel.y() << " " << panel.width() << "x" << panel.height();
    // Its controls follow the size it got.
    const QWidget *close = touchControl<QWidget>(panel, QStringLiteral("TouchGridRight"));
    // The right grid must fit inside the panel, so the controls are laid out for the size the
    // panel ended with.
    EXPECT_TRUE(panel.rect().contains(QRect(close->mapTo(&panel, QPoint()), close->size())));
}

// The panel over the main window and the engine on the offline device.
class TouchRoad : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        resetSceneMemory();
        views = std::make_unique<Views>();
        // The panel is shown once for every test; TheTouchScreenButtonOpensThePanel hides it
        // first.
        touch().show();
        wav = sound(QStringLiteral("Rain.wav"));
    }
    void TearDown() override
    {
        views.reset();
        MainRoad::TearDown();
    }
    TouchScreen1 &touch() { return views->touchScreen(); }
    QTableWidget *grid(const char *name)
    {
        return touchControl<QTableWidget>(touch(), QLatin1String(name));
    }
    void load(int c, int rows = 1)
    {
        // Fills the channel's list with the same wav repeated rows times and picks the first row,
        // which loads it.
        setRows(c, QStringList(rows, wav));
        pick(c, 0);
        ASSERT_TRUE(channelModel().ChannelLoaded[c]) << c;
    }
    // A touch on the channel's play button.
    void touchPlay(int c, Qt::MouseButton button = Qt::LeftButton)
    {
        QPushButton *play = touchControl<QPushButton>(touch(), named("btnPlay", c));
        // A separate press and release, so the button sees both edges with the chosen mouse
        // button.
        QTest::mousePress(play, button);
        QTest::mouseRelease(play, button);
    }
    void touchRow(const char *gridName, int row)
    {
        QTableWidget *g = grid(gridName);
        // A full click at the centre of the row's first cell.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rowCentre(g, row));
    }

    std::unique_ptr<Views> views;
    QString wav;
};

TEST_F(TouchRoad, APlayButtonPlaysItsChannelAndTheRightButtonStopsIt)
{
    load(3);
    touchPlay(3);
    EXPECT_TRUE(LMA__Channel_IsPlaying(3));
    // A touch also makes its channel the current channel.
    EXPECT_EQ(globals().CurrentChannel, 3);
    // The button wears the main window's play colour.
    EXPECT_TRUE(wears(touchControl<QPushButton>(touch(), QStringLiteral("btnPlay_3")),
                      settingsStore().colour(SettingKey::ButtonColorPlayNew)));
    // Just over a second of sound plays, and a clock tick then makes the tile show the position.
    loudness(kRate + kRate / 10);
    clock->tick();
    EXPECT_EQ(touchControl<QLabel>(touch(), QStringLiteral("lblPosition_3"))->text(),
              "00:00:01 / 00:00:01");
    EXPECT_EQ(touchControl<QProgressBar>(touch(), QStringLiteral("pnlPosition_3"))->value(), 50);
    // The right mouse button stops the channel rather than pausing it.
    touchPlay(3, Qt::RightButton);
    EXPECT_FALSE(LMA__Channel_IsPlaying(3));
    EXPECT_FALSE(LMA__Channel_IsPaused(3));
}

TEST_F(TouchRoad, StopRowsStopExactlyTheirChannelsAtOnce)
{
    // Probes sit on both edges of each group of eight, so a stop row that spills one channel over
    // its edge is caught.
    const int probes[] = {0, 7, 8, 15, 16, 23, 24, 31};
    for (int c : probes)
        load(c);
    struct Row
    {
        int row;
        int first;
        int last;
    };
    // Rows 0 to 3 stop channels 0 to 7, 8 to 15, 16 to 23 and 24 to 31; row 4 stops all 32.
    const Row rows[] = {{0, 0, 7}, {1, 8, 15}, {2, 16, 23}, {3, 24, 31}, {4, 0, 31}};
    for (const Row &r : rows) {
        for (int c : probes) {
            // Channels the previous row stopped are started again, so every row is tested against
            // all probes playing.
            if (!LMA__Channel_IsPlaying(c))
                touchPlay(c);
            ASSERT_TRUE(LMA__Channel_IsPlaying(c)) << c;
        }
        touchRow("TouchGridRight", r.row);
        for (int c : probes)
            EXPECT_EQ(LMA__Channel_IsPlaying(c), c < r.first || c > r.last)
                << "row " << r.row << " channel " << c;
    }
}

TEST_F(TouchRoad, StopAllStopsPausingAndRestartingChannelsWithoutJumpOrAutostart)
{
    // Channels 1 and 2 get two rows each, so a jump or autostart after the stop would be seen in
    // the list index or a later play.
    load(1, 2);
    load(2, 2);
    load(5);
    setPlayMode(1, PlayMode::Pause, true);
    setPlayMode(1, PlayMode::Jump, true);
    setPlayMode(1, PlayMode::Autostart, true);
    setPlayMode(2, PlayMode::Restart, true);
    setPlayMode(2, PlayMode::Autostart, true);
    for (int c : {1, 2, 5})
        touchPlay(c);
    loudness(kRate / 4);
    // Row 4 is stop-all; the channels are playing a quarter second in when it is touched.
    touchRow("TouchGridRight", 4);
    for (int c : {1, 2, 5}) {
        EXPECT_FALSE(LMA__Channel_IsPlaying(c)) << c;
        EXPECT_FALSE(LMA__Channel_IsPaused(c)) << c;
    }
    // Channel 1 has jump set, yet its list stays on row 0, so the stop makes no jump.
    EXPECT_EQ(channelModel().lstSoundlist[1].ListIndex, 0);
    // Nothing starts later either.
    loudness(kRate / 4);
    for (int c : {1, 2, 5})
        EXPECT_FALSE(LMA__Channel_IsPlaying(c)) << c;
    EXPECT_EQ(channelModel().lstSoundlist[1].ListIndex, 0);
}

TEST_F(TouchRoad, BlankRowsOnlyChangeColourWhileHeld)
{
    load(6);
    touchPlay(6);
    QTableWidget *stops = grid("TouchGridRight");
    // Rows 5 and 6 are blank: held they turn a light grey, released they go back to white, and
    // they neither stop channel 6 nor close the panel.
    for (int row : {5, 6}) {
        QTest::mousePress(stops->viewport(), Qt::LeftButton, {}, rowCentre(stops, row));
        EXPECT_EQ(stops->item(row, 0)->background().color(), windows(0xE0E0E0));
        QTest::mouseRelease(stops->viewport(), Qt::LeftButton, {}, rowCentre(stops, row));
        EXPECT_EQ(stops->item(row, 0)->background().color(), windows(0xFFFFFF));
    }
    EXPECT_TRUE(LMA__Channel_IsPlaying(6));
    EXPECT_TRUE(touch().isVisible());
}

TEST_F(TouchRoad, PresetRowsStepThroughThePresetsExceptDuringARecall)
{
    for (int i = 0; i < 3; ++i)
        Add_Scene();
    PresetList &list = sceneMemory().lbx_SceneMemory;
    ASSERT_EQ(list.ListCount(), 3);
    list.ListIndex = 0;
    globals().CurrentScene = 0;
    // In the left grid row 0 steps to the next preset and row 1 to the previous one, moving both
    // the list and the current scene.
    touchRow("TouchGridLeft", 0);
    EXPECT_EQ(list.ListIndex, 1);
    EXPECT_EQ(globals().CurrentScene, 1);
    touchRow("TouchGridLeft", 1);
    EXPECT_EQ(list.ListIndex, 0);
    // While a recall is running, a touch on the step row is ignored.
    globals().SceneRecalling = true;
    touchRow("TouchGridLeft", 0);
    EXPECT_EQ(list.ListIndex, 0);
    globals().SceneRecalling = false;
    // Rows below the two do nothing.
    touchRow("TouchGridLeft", 3);
    EXPECT_EQ(list.ListIndex, 0);
}

TEST_F(TouchRoad, TheTouchScreenButtonOpensThePanel)
{
    // Hidden first, since SetUp shows the panel and the button must be what opens it.
    touch().hide();
    form->show();
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("btnTouchScreen")),
                      Qt::LeftButton);
    EXPECT_TRUE(touch().isVisible());
}
