/*
 * Tests the LR-1 panel's sound setting box, screen 2, which ENTER opens from a channel column on
 * the main screen. It covers the sound list around the selected sound, the option mark moved by UP
 * and DOWN, PLUS and MINUS on modes, groups, volume, pan, varispeed and output, and how the main
 * window's strip and the show's events follow these edits. Each test loads sounds, calls start(),
 * waits for drawn(), then calls open(). The checks read either the simulator's decoded screen
 * (textAt, shown()) or the commands sent after a count taken from sim->lines. Engine, channel
 * model and display state are reached through global accessors, so a case sets its starting state
 * there before it presses a key.
 */
#include "Lr1KeysFixture.h"

#include "core/ChannelModel.h"
#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1SoundBox.h"

#include "audio/ChannelControls.h"
#include "audio/DSPEffects.h"
#include "audio/LMAEngine.h"
#include "core/Helpers.h"
#include "core/ShowEvents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

using namespace lr1;

namespace {

// The sound setting box of a channel, opened with ENTER on its main-screen column.
class Lr1SoundBox : public Lr1Keys
{
protected:
    // Writes the column into the display state and marks a channel as selected, so that ENTER
    // opens the box for that column. It then asserts screen 2 and waits until everything sent has
    // been drawn, so later textAt reads see the box. In these tests open(1) is the box that edits
    // the record at index 0.
    void open(int column)
    {
        EA9710DisplayState &ea = EA9710Display();
        ea.EA9710SelectedChannel = column;
        ea.EA9710ChannelSelected = true;
        press(Enter);
        ASSERT_EQ(lr1::EA9710Display().EA9710Screen, 2);
        ASSERT_TRUE(drawn());
    }
    // The mark on the line: DOWN from line 1.
    void toLine(int line)
    {
        // The line must be 1 to 14. DOWN wraps from 14 back to 1, so any line in that range is
        // reached; a value outside it would keep this loop pressing DOWN.
        while (EA9710Display().EA9710OptionLine != line)
            press(Down);
    }
    // Where an option line's value is written.
    static constexpr int kValueX[] = {155, 143, 131, 119, 107, 95, 83, 71, 59, 47, 35, 23, 11};
    static constexpr int kValueY[] = {55, 55, 55, 55, 55, 55, 55, 55, 55, 37, 37, 45, 89};
    // The value the box shows on an option line.
    QByteArray value(int line) { return textAt(kValueX[line - 2], kValueY[line - 2]); }
    static QByteArray valueLine(int line, const QByteArray &shown)
    {
        return "Z" + QByteArray::number(kValueX[line - 2]) + ','
               + QByteArray::number(kValueY[line - 2]) + ',' + shown;
    }
    // The list rows sit at y 33, and x drops by 12 per row: row 0 is at x 270 and row 7 at x 186.
    QByteArray listRow(int row)
    {
        return textAt(270 - 12 * row, 33);
    }
};

TEST_F(Lr1SoundBox, TheBoxShowsTheChannelsSoundsAroundTheSelectedOne)
{
    // Names of exactly 23 and 24 characters test the row width. 23 characters fit as they are; a
    // longer name is cut to 22 characters followed by '~'.
    const QString names[] = {QStringLiteral("Exactly twenty-three ch"),
                             QStringLiteral("Exactly twenty-four cha"),
                             QStringLiteral("Rain")};
    QStringList paths;
    for (const QString &n : names)
        paths << writeWav(file(n + QStringLiteral(".wav")), 2, kRate, 1000);
    // Swaps the second entry for a file whose name is 24 characters long, so that row has to be
    // cut.
    paths[1] = file(QStringLiteral("Twenty-four characters!!.wav"));   // missing
    writeWav(paths[1], 2, kRate, 1000);
    setRows(0, paths);
    pick(0, 0);
    start();
    ASSERT_TRUE(drawn());
    open(1);
    EXPECT_EQ(textAt(298, 85), "Channel 1 ");
    EXPECT_EQ(textAt(246, 22), ">");
    EXPECT_EQ(textAt(11, 33), "Output:");
    EXPECT_TRUE(shown().has('K', 244, 30, 256, 217));
    const QByteArray blank(23, ' ');
    // The selected sound always sits in row 2. Being the first, it has two blank rows above it.
    // Rows are padded with blanks to 23 characters.
    const QVector<QByteArray> rows = {blank, blank, "Exactly twenty-three ch",
                                      "Twenty-four characters~", "Rain" + QByteArray(19, ' '),
                                      blank, blank, blank};
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(listRow(r), rows[r]) << r;
    // MINUS on the first sound does nothing at all.
    const qsizetype mark = sim->lines.size();
    press(Minus);
    EXPECT_TRUE(since(mark).isEmpty());
    // PLUS selects and loads the next sound; the window moves with it.
    press(Plus);
    // PLUS moves the list index and also loads that sound into the channel's engine record. The
    // list shifts by one, so the new selection takes row 2 and the old one moves to row 1.
    EXPECT_EQ(channelModel().lstSoundlist[0].ListIndex, 1);
    EXPECT_EQ(lmaEngine().ChannelAudio[0].FileName, paths[1]);
    EXPECT_EQ(listRow(1), "Exactly twenty-three ch");
    EXPECT_EQ(listRow(2), "Twenty-four characters~");
}

TEST_F(Lr1SoundBox, UpAndDownMoveTheMarkRoundTheFourteenLines)
{
    loadSound(0, QStringLiteral("one"));
    start();
    ASSERT_TRUE(drawn());
    open(1);
    press(Up);
    EXPECT_EQ(EA9710Display().EA9710OptionLine, 14);
    EXPECT_TRUE(shown().has('K', 9, 30, 21, 217));
    EXPECT_FALSE(shown().has('K', 244, 30, 256, 217));
    press(Down);
    EXPECT_EQ(EA9710Display().EA9710OptionLine, 1);
    press(Down);
    EXPECT_TRUE(shown().has('K', 153, 30, 165, 217));
    EXPECT_FALSE(shown().has('K', 9, 30, 21, 217));
    EXPECT_EQ(EA9710Display().EA9710RepeatInterval, 250);
}

TEST_F(Lr1SoundBox, PlusAndMinusChangeTheChannelWithinItsLimits)
{
    loadSound(0, QStringLiteral("one"));
    start();
    ASSERT_TRUE(drawn());
    channelControls().selectChannel(0);
    // The reference stays bound to channel 0's record, so the before() lambdas can set its
    // starting values between cases.
    ChannelAudioRecord &a = lmaEngine().ChannelAudio[0];
    // Taken before any varispeed press. The varispeed checks expect plus or minus a fifth of it
    // with integer division; for example, 48000 becomes 57600 or 38400.
    const int original = a.OrigFrequency;
    struct Case
    {
        int line, key;
        std::function<void()> before;
        QByteArray shown;
        std::function<bool()> holds;
    };
    // The cases run in order on shared state. The second volume case starts from the 100 left by
    // the first, so MINUS gives 99, shown as " -1dB". Values already at their limit stay there:
    // volume 100, pan ±100, varispeed ±20.
    const Case cases[] = {
        {11, Plus, [&] { a.Volume = 100; }, "  0dB", [&] {
             return a.Volume == 100 && form->strip().sldVolume->value() == 100;
         }},
        {11, Minus, [] {}, " -1dB", [&] { return a.Volume == 99; }},
        {12, Plus, [&] { a.Pan = 100; }, "R100", [&] {
             return a.Pan == 100 && form->strip().knPan->value() == 100;
         }},
        {12, Minus, [&] { a.Pan = -99; }, "L100", [&] { return a.Pan == -100; }},
        {13, Plus, [&] { a.VariSpeed = 20; }, " 20%", [&] {
             return a.VariSpeed == 20 && a.Frequency == original + original / 5
                    && dspEffects().knVariSpeed()->value() == 20;
         }},
        {13, Minus, [&] { a.VariSpeed = -20; }, "-20%", [&] {
             return a.VariSpeed == -20 && a.Frequency == original - original / 5;
         }},
        {9, Plus, [] { setPlayGroup(0, 8); }, "-", [] {
             // Play group 8 plus PLUS wraps to 0, shown "-"; the next case wraps 0 back to 8 with
             // MINUS.
             return channelModel().ChannelPlayGroup[0] == 0;
         }},
        {9, Minus, [] { setStopGroup(0, 3); }, "8", [] {
             // Choosing a play group leaves the stop group at 0, even though the case set it to 3
             // beforehand.
             return channelModel().ChannelPlayGroup[0] == 8
                    && channelModel().ChannelStopGroup[0] == 0;
         }},
        {3, Plus, [] {}, "\x08", [] { return channelModel().modes[0].loop; }},
        {3, Plus, [] {}, "\x08", [] { return channelModel().modes[0].loop; }},   // again
        {2, Plus, [] { setPlayMode(0, PlayMode::Pause, true); }, "\x08", [] {
             return channelModel().modes[0].restart && !channelModel().modes[0].pause;
         }},
        {3, Minus, [] {}, " ", [] { return !channelModel().modes[0].loop; }},
    };
    open(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " key " << c.key);
        c.before();
        toLine(c.line);
        const qsizetype mark = sim->lines.size();
        // Press and check happen inside the same loop step, so each case's expectations see only
        // its own key.
        press(c.key);
        EXPECT_EQ(value(c.line), c.shown);
        EXPECT_TRUE(c.holds());
        EXPECT_EQ(EA9710Display().EA9710RepeatInterval, 250);
        // The value is written again also where it stayed.
        EXPECT_TRUE(since(mark).contains(valueLine(c.line, c.shown)));
    }
    // Every mode line follows a mode switched off by another.
    EXPECT_EQ(value(4), " ");
}

// A PLUS on the last output entry changes nothing: the device name, the shown value and playback
// all stay as they were.
TEST_F(Lr1SoundBox, AnOutputEntryAtTheEndLeavesAPlayingChannelAlone)
{
    loadSound(0, QStringLiteral("long"), 30);
    form->setOutputDevices({QStringLiteral("Stage"), QStringLiteral("Foyer")});
    start();
    ASSERT_TRUE(drawn());
    channelControls().selectChannel(0);
    ASSERT_EQ(lmaEngine().ChannelAudio[0].DeviceName, QStringLiteral("Stage"));
    open(1);
    toLine(14);
    EXPECT_EQ(value(14), "Stage          ~");
    press(Plus);   // onto the last entry
    ASSERT_EQ(lmaEngine().ChannelAudio[0].DeviceName, QStringLiteral("Foyer"));
    EXPECT_EQ(value(14), "Foyer          ~");
    EXPECT_EQ(form->strip().cmbOutputChannels->currentIndex(), 1);
    PlayButtonDown(0);
    ASSERT_TRUE(LMA__Channel_IsPlaying(0));
    // Rendering advances the engine, so the position is above 0 before the key that is expected to
    // leave the sound alone.
    render(2, 4096);
    const auto before = LMA__Channel_GetPosition(0);
    ASSERT_GT(before, 0);
    press(Plus);   // already the last entry: the sound plays on, unbroken
    const std::vector<float> frames = render(2, 4096);
    EXPECT_GT(LMA__Channel_GetPosition(0), before);
    // Every sample being nonzero shows that no silence or restart was inserted by the repeated
    // PLUS.
    EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](float f) { return f != 0.0f; }));
    EXPECT_EQ(lmaEngine().ChannelAudio[0].DeviceName, QStringLiteral("Foyer"));
    EXPECT_EQ(value(14), "Foyer          ~");
    press(Minus);   // another entry moves it
    EXPECT_EQ(lmaEngine().ChannelAudio[0].DeviceName, QStringLiteral("Stage"));
    EXPECT_EQ(value(14), "Stage          ~");
}

TEST_F(Lr1SoundBox, AModeTickedInTheMainWindowShowsOnlyInTheBoxOfItsChannel)
{
    loadSound(0, QStringLiteral("one"));
    loadSound(1, QStringLiteral("two"));
    start();
    ASSERT_TRUE(drawn());
    form->show();
    open(1);
    struct Case
    {
        int channel;
        bool redrawn;
    };
    for (const Case c : {Case{1, false}, Case{0, true}}) {
        const qsizetype mark = sim->lines.size();
        QCheckBox *box = form->panel(c.channel).modeBox[int(PlayMode::Restart)];
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(channelModel().modes[c.channel].restart);
        const QVector<QByteArray> lines = since(mark);
        EXPECT_EQ(lines.contains("Z155,55,\x08"), c.redrawn) << c.channel;
        EXPECT_EQ(lines.contains("Z83,55, "), c.redrawn) << c.channel;
    }
    // Not while another screen shows.
    press(Enter);
    // ENTER in the box returns to screen 1; after that, ticks in the main window must not redraw
    // box values.
    ASSERT_EQ(lr1::EA9710Display().EA9710Screen, 1);
    const qsizetype mark = sim->lines.size();
    QTest::mouseClick(form->panel(0).modeBox[int(PlayMode::Loop)], Qt::LeftButton);
    EXPECT_FALSE(since(mark).contains("Z143,55,\x08"));
}

} // namespace

// The strip shows the channel the panel changes, whichever surface made the change: the LR-1's
// volume, pan and output keys move the main window's slider, knob, volume text and output list.
TEST_F(Lr1SoundBox, TheStripFollowsAChangeMadeOnThePanel)
{
    loadSound(0, QStringLiteral("one"));
    form->setOutputDevices({QStringLiteral("Stage"), QStringLiteral("Foyer")});
    start();
    ASSERT_TRUE(drawn());
    // Found by object name, so the test checks the widgets that the main window actually shows.
    auto *volume = form->findChild<QSlider *>(QStringLiteral("sldVolume"));
    auto *volumeText = form->findChild<QLabel *>(QStringLiteral("lblVolume"));
    auto *pan = form->findChild<QDial *>(QStringLiteral("knPan"));
    auto *output = form->findChild<QComboBox *>(QStringLiteral("cmbOutputChannels"));
    auto *selector = form->findChild<QSpinBox *>(QStringLiteral("updChannelSelect"));
    ASSERT_TRUE(volume && volumeText && pan && output && selector);
    // The strip shows channel 2; the panel's box is channel 1's, and selects it.
    channelControls().selectChannel(1);
    ChannelAudioRecord &a = lmaEngine().ChannelAudio[0];
    a.Volume = 50;
    a.Pan = 0;
    open(1);
    toLine(11);
    // Volume goes from 50 to 49. The slider and the label text follow, with the text formatted by
    // ConvertVolToString.
    press(Minus);
    EXPECT_EQ(selector->value(), 1);
    EXPECT_EQ(volume->value(), 49);
    EXPECT_EQ(volumeText->text(), ConvertVolToString(49));
    toLine(12);
    press(Plus);
    EXPECT_EQ(pan->value(), 1);
    toLine(14);
    press(Plus);
    EXPECT_EQ(output->currentText(), QStringLiteral("Foyer"));
    // The strip's own handlers did not act again on what it was shown.
    EXPECT_EQ(a.Volume, 49);
    EXPECT_EQ(a.Pan, 1);
}

// With no main window at all the LR-1's volume and pan keys still set the channel: the value
// within its range reaches the engine's stream, and each change is told once.
using HeadlessControls = Lr1SoundBox;
// The window is destroyed first, so only the engine, the stream and the show events can carry each
// change.
TEST_F(HeadlessControls, TheLr1VolumeAndPanKeysSetTheEngineClampedWithNoWindow)
{
    loadSound(0, QStringLiteral("one"));
    start();
    ASSERT_TRUE(drawn());
    form.reset();
    QList<SoundSetting> told;
    // Used as the connection's context object, so the lambda capturing told is disconnected when
    // this object goes out of scope at the end of the test.
    QObject following;
    QObject::connect(&showEvents(), &ShowEvents::soundSettingChanged, &following,
                     [&told](int c, SoundSetting what) {
                         if (c == 0)
                             told << what;
                     });
    ChannelAudioRecord &a = lmaEngine().ChannelAudio[0];
    struct Case
    {
        int line, key, from, to;
        SoundSetting what;
    };
    // Limit cases: volume stays at 100 on PLUS and at 0 on MINUS, pan stays at -100 and 100. Inner
    // values move by one, for example volume 40 to 41 and pan 7 to 6. Every press, clamped or not,
    // is told exactly once.
    const Case cases[] = {{11, Plus, 100, 100, SoundSetting::Volume},
                          {11, Minus, 0, 0, SoundSetting::Volume},
                          {11, Plus, 40, 41, SoundSetting::Volume},
                          {12, Minus, -100, -100, SoundSetting::Pan},
                          {12, Plus, 100, 100, SoundSetting::Pan},
                          {12, Minus, 7, 6, SoundSetting::Pan}};
    open(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " from " << c.from);
        // Picks the field that the case edits, so one loop covers both volume and pan.
        int &field = c.what == SoundSetting::Volume ? a.Volume : a.Pan;
        field = c.from;
        toLine(c.line);
        // Cleared after toLine, so that any events from the DOWN presses that move the mark are
        // not counted.
        told.clear();
        press(c.key);
        EXPECT_EQ(field, c.to);
        const audiolib::Attributes heard =
            audioLib()->attributes(lmaEngine().ChannelStream[0]).value();
        // The stream's attribute is rounded and compared with the integer setting, for example
        // volume 41 is heard as 41.
        EXPECT_EQ(std::lround(c.what == SoundSetting::Volume ? heard.volume : heard.pan), c.to);
        EXPECT_EQ(told, QList<SoundSetting>{c.what});
    }
}
