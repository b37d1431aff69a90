/*
 * Checks that the channel strip's controls (output device, volume, pan, equaliser, fades and
 * surround routing) act on the selected channel only. Each test checks one or more of the
 * channel's record in the engine, the stream's attributes in the audio library, the overview cells
 * and the hardware panels' redraws. The tests drive the controls as the operator would: combo
 * boxes through their popup, knobs and sliders by keys and clicks. StripEditing installs a
 * RecordingViews seam that captures overview cell writes, and SurroundEditing rebuilds the engine
 * over an offline library with an 8-output and a 6-output device to test speaker routing.
 */
#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"

#include "MainWindowFixture.h"
#include "PanelWrites.h"

#include "audio/DSPEffects.h"
#include "language/LanguageLayer.h"
#include "panels/lr1/EA9710Display.h"
#include "platform/audiolib/dsp/EffectChain.h"
#include "platform/audiolib/dsp/ParamEq.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <numbers>

// The channel strip edits the selected channel through its controls: only the operator's own
// change acts, and showing a channel writes the controls without touching any record.
namespace {

// The panels' redraws of a sound setting, as their own drawing calls: the LR-1's sound setting
// line (item, channel), the LD-1's option page 2 line (channel, line) and whole page.
QStringList panelCalls(const std::vector<std::pair<int, int>> &items,
                       const std::vector<std::pair<int, int>> &lines, const std::vector<int> &pages)
{
    // Builds the calls in a fixed order: LR-1 items first, then LD-1 lines, then LD-1 pages. For
    // example, items {{11,2}} and lines {{3,2}} give "LR1 option [11] 2" and "LD1 line [2] 3",
    // because a line's pair is (channel, line) but the text puts the line first.
    QStringList calls;
    for (const auto &[item, channel] : items)
        calls << QStringLiteral("LR1 option [%1] %2").arg(item).arg(channel);
    for (const auto &[channel, line] : lines)
        calls << QStringLiteral("LD1 line [%1] %2").arg(line).arg(channel);
    for (const int channel : pages)
        calls << QStringLiteral("LD1 page2 %1").arg(channel);
    return calls;
}

class StripEditing : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        // The LR-1 display state is reset before start(), so panel flags set by an earlier test do
        // not change which redraws happen.
        lr1::resetEA9710Display();
        start();
    }
    void TearDown() override
    {
        // The seam points at the member views, so it is removed before anything else is torn down.
        seams().install(static_cast<ViewsSeam *>(nullptr));
        unloadDSPEffects();
        MainRoad::TearDown();
    }
    // The window over the engine as it runs now: its output list holds the engine's devices.
    void start()
    {
        controlsOwnKeys(*form);
        seams().install(&views);
        QStringList devices;
        // The engine's device names are read from index 1 up to DeviceCount; index 0 is not put in
        // the output list.
        for (int i = 1; i <= lmaEngine().DeviceCount; ++i)
            devices << lmaEngine().DeviceNames[std::size_t(i)];
        form->setOutputDevices(devices);
        // The strip starts out showing channel 0.
        form->DisplaySoundSettings(0);
    }
    // The operator opens the list, moves to the entry and takes it with Return.
    static void choose(QComboBox *list, int index)
    {
        // The entry is taken through the open popup with Return, so the combo box sees an
        // activation by the operator. A plain setCurrentIndex would be a change made by code,
        // which these tests expect the strip to ignore.
        list->showPopup();
        QAbstractItemView *view = list->view();
        view->setCurrentIndex(view->model()->index(index, 0));
        QTest::keyClick(view, Qt::Key_Return);
    }
    static void choose(QComboBox *list, const QString &text)
    {
        const int index = list->findText(text);
        // A text missing from the list fails the test here instead of picking entry -1.
        ASSERT_GE(index, 0) << text.toStdString();
        choose(list, index);
    }
    // Opened and closed again without a pick.
    static void openAndClose(QComboBox *list)
    {
        list->showPopup();
        QTest::keyClick(list->view(), Qt::Key_Escape);
    }
    // A click on a channel panel's groups label is the way these tests select a channel.
    void select(int channel) { QTest::mouseClick(form->panel(channel).lblGroups, Qt::LeftButton); }
    const ChannelStrip &strip() const { return form->strip(); }
    ChannelAudioRecord &record(int c) { return lmaEngine().ChannelAudio[c]; }
    // A loaded sound: its row picked.
    void load(int c, const QString &path)
    {
        setRows(c, {path});
        pick(c, 0);
        ASSERT_TRUE(channelModel().ChannelLoaded[c]);
    }
    float engineVolume(int c)
    {
        // The volume as the audio library holds it for the channel's stream, which tells whether a
        // control's change reached the engine.
        return audioLib()->attributes(lmaEngine().ChannelStream[c]).value().volume;
    }
    QString lastMessage() const { return ui.messages.empty() ? QString() : ui.messages.back().text; }
    QString lastTitle() const { return ui.messages.empty() ? QString() : ui.messages.back().title; }

    RecordingViews views;
};

TEST_F(StripEditing, SelectingAChannelWritesTheListsAndChangesNoRecordEvenAfterAnUnpickedList)
{
    // Channel 1 gets fade times that differ from channel 0's, so showing channel 1 must visibly
    // change the fade lists.
    record(1).FadeOutTime = 2000;
    record(1).FadeInTime = 500;
    load(0, sound("a.wav"));
    load(1, sound("b.wav"));
    ASSERT_FALSE(LMA__Channel_IsPlaying(1));
    LMA__Channel_ChangeDevice(1, "Foyer", false);
    // The stream handles are kept so that later checks can show no sound was reloaded: a reload
    // would give a new handle.
    const StreamHandle streams[] = {lmaEngine().ChannelStream[0], lmaEngine().ChannelStream[1]};
    select(0);

    // Lists opened and closed without a pick leave nothing behind that a code write could take
    // for a pick.
    openAndClose(strip().cmbOutputChannels);
    openAndClose(strip().cmbFadeOutTime);
    openAndClose(strip().cmbSurroundDestination);
    select(1);

    EXPECT_EQ(strip().cmbOutputChannels->currentText(), "Foyer");
    EXPECT_EQ(strip().cmbFadeOutTime->currentText(), "2 sec.");
    EXPECT_EQ(strip().cmbFadeInTime->currentText(), "500 ms.");
    EXPECT_EQ(record(0).DeviceName, "Stage");
    EXPECT_EQ(record(1).DeviceName, "Foyer");
    // Channel 0 keeps a FadeOutTime of 1000 even though channel 1's 2000 was written into the list
    // while its popup had been opened earlier.
    EXPECT_EQ(record(0).FadeOutTime, 1000);
    EXPECT_EQ(record(1).FadeOutTime, 2000);
    EXPECT_EQ(lmaEngine().ChannelStream[0], streams[0]);
    EXPECT_EQ(lmaEngine().ChannelStream[1], streams[1]);

    // Back on channel 0: its own values, and still nothing reloaded.
    select(0);
    EXPECT_EQ(strip().cmbOutputChannels->currentText(), "Stage");
    EXPECT_EQ(record(1).DeviceName, "Foyer");
    EXPECT_EQ(lmaEngine().ChannelStream[1], streams[1]);
}

TEST_F(StripEditing, OutputPickMovesAPlayingLoopingChannelOnFromTheSamePlace)
{
    // Every frame of the sound is different, so the place it plays from can be read off.
    const auto value = [](int frame) { return qint16(100 + 30 * frame); };
    load(0, writeWav(file("ramp.wav"), 2, 1000, value));
    form->panel(0).modeBox[int(PlayMode::Loop)]->click();
    form->cmdPlay_MouseDown(0, 1);
    ASSERT_TRUE(LMA__Channel_IsPlaying(0));
    // In loop mode the 1000-frame sound wraps after 1000 frames, so rendering 1500 frames leaves
    // the position at frame 500.
    const std::vector<float> stage = render(1, 1500);   // once round and half again
    // Stereo output is interleaved, so index 20 is frame 10's left sample. Dividing by the frame's
    // written value gives the channel's gain.
    const float gain = stage[2 * 10] / value(10);

    choose(strip().cmbOutputChannels, "Foyer");
    EXPECT_EQ(record(0).DeviceName, "Foyer");
    EXPECT_EQ(LMA__Channel_GetPositionInSamples(0), 500);
    const std::vector<float> foyer = render(2, 64);
    for (int k = 0; k < 64; k += 9)
        EXPECT_NEAR(foyer[std::size_t(2 * k)], gain * value(500 + k), 1e-4f) << k;
    // After the move the old device renders silence.
    EXPECT_LT(std::fabs(render(1, 64)[40]), 1e-6f);
    EXPECT_EQ(views.cell(0, OverviewColOutput), "Foyer");

    // Still looping on the new device.
    render(2, 1200);
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(StripEditing, VolumeAndPanStoreApplyAndShowTheirValues)
{
    load(2, sound("a.wav"));
    select(2);
    QSlider *volume = strip().sldVolume;
    // The strip's volume slider starts at 94, and 24 steps down bring it to 70, which is labelled
    // "-30dB".
    ASSERT_EQ(volume->value(), 94);
    for (int i = 0; i < 24; ++i)
        QTest::keyClick(volume, Qt::Key_Down);
    EXPECT_EQ(volume->value(), 70);
    EXPECT_EQ(record(2).Volume, 70);
    EXPECT_FLOAT_EQ(engineVolume(2), 70);
    EXPECT_EQ(strip().lblVolume->text(), "-30dB");
    EXPECT_EQ(views.cell(2, OverviewColVolume), "-30dB");

    // A click on the track moves it as a drag does.
    QTest::mouseClick(volume, Qt::LeftButton, {}, QPoint(volume->width() / 2, 2));
    EXPECT_NE(volume->value(), 70);
    EXPECT_EQ(record(2).Volume, volume->value());
    EXPECT_FLOAT_EQ(engineVolume(2), float(volume->value()));
    EXPECT_EQ(strip().lblVolume->text(), ConvertVolToString(volume->value()));

    QDial *pan = strip().knPan;
    QTest::keyClick(pan, Qt::Key_Home);
    EXPECT_EQ(record(2).Pan, -100);
    // The library's pan attribute uses the same -100 to 100 scale as the knob.
    EXPECT_FLOAT_EQ(audioLib()->attributes(lmaEngine().ChannelStream[2]).value().pan, -100);
    EXPECT_EQ(views.cell(2, OverviewColPan), "L100");
    // A right-click on the pan knob centres it at 0, shown in the overview as "C".
    QTest::mouseClick(pan, Qt::RightButton);
    EXPECT_EQ(pan->value(), 0);
    EXPECT_EQ(record(2).Pan, 0);
    EXPECT_FLOAT_EQ(audioLib()->attributes(lmaEngine().ChannelStream[2]).value().pan, 0);
    EXPECT_EQ(views.cell(2, OverviewColPan), "C");

    // A channel without a sound keeps its values but the overview is not written.
    views.cells.clear();
    // Channel 5 has no sound loaded. Its record still changes, volume 94 to 93 and pan 0 to 1, but
    // no overview cell is written.
    select(5);
    QTest::keyClick(volume, Qt::Key_Down);
    QTest::keyClick(pan, Qt::Key_Up);
    EXPECT_EQ(record(5).Volume, 93);
    EXPECT_EQ(record(5).Pan, 1);
    EXPECT_EQ(strip().lblVolume->text(), "-7dB");
    EXPECT_TRUE(views.cells.isEmpty());
}

TEST_F(StripEditing, ReleasingVolumeOrPanRedrawsThePanelsShowingThatChannel)
{
    PanelWrites panels;
    globals().ComMode = "LR-1";
    lr1::EA9710Display().EA9710Online = true;
    lr1::EA9710Display().EA9710Screen = 2;
    // The LR-1 display is online on screen 2 and the DM500 setting is enabled, so both panels are
    // set to redraw the channel's sound settings.
    globals().DM500Screen = 22;
    settingsStore().setFlag(SettingKey::DM500Enabled, true);
    lr1::EA9710Display().EA9710SelectedChannel = 3; // channel index 2
    // The LD-1 options page shows channel 3, the same channel the LR-1 display has selected.
    panels.ld1OptionsChannel = 3;

    const struct
    {
        int channel;
        bool pan;
        std::vector<std::pair<int, int>> items;
        std::vector<std::pair<int, int>> lines;
        std::vector<int> pages;
    } cases[] = {
        {2, false, {{11, 2}}, {{3, 2}}, {}},
        {2, true, {{12, 2}}, {{3, 3}}, {}},
        {5, false, {}, {}, {6}},
        {5, true, {}, {}, {6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << (c.pan ? " pan" : " volume"));
        select(c.channel);
        QWidget *control = c.pan ? static_cast<QWidget *>(strip().knPan) : strip().sldVolume;
        // The knob takes the value of the place let go of after the panels drew it: it stands
        // there already, so the calls below read the value the panels drew.
        QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(5, 5));
        panels.expect([&] { QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(5, 5)); },
                      panelCalls(c.items, c.lines, c.pages));
    }

    // The output change redraws the output line the same way.
    select(2);
    panels.expect([&] { choose(strip().cmbOutputChannels, "Foyer"); },
                  panelCalls({{14, 2}}, {{3, 1}}, {}));

    settingsStore().setFlag(SettingKey::DM500Enabled, false);
    globals().ComMode = "LR-2";
    // With the DM500 setting off and the mode moved away from LR-1, releasing the slider redraws
    // nothing.
    panels.expect([&] { QTest::mouseRelease(strip().sldVolume, Qt::LeftButton, {}, QPoint(5, 5)); },
                  panelCalls({}, {}, {}));
    // The display is taken offline again here, not only by the next SetUp.
    lr1::EA9710Display().EA9710Online = false;
}

TEST_F(StripEditing, EqualiserValuesSetWhileOffAreSentWhenItIsSwitchedOn)
{
    // A low tone at the low band's centre.
    const auto tone = [](int frame) {
        // An 80 Hz sine at amplitude 4000.
        return qint16(4000 * std::sin(2 * std::numbers::pi * 80 * frame / kRate));
    };
    load(3, writeWav(file("low.wav"), 2, 4 * kRate, tone));
    select(3);
    form->cmdPlay_MouseDown(3, 1);
    const float before = loudness(kRate / 2);

    QTest::keyClick(strip().knEQGain[0], Qt::Key_End);          // low gain +15
    QTest::keyClick(strip().updEQWidth[1], Qt::Key_Down);        // mid width 23
    EXPECT_EQ(record(3).EQGain1, 15.0f);
    // While the equaliser is off, no effect is inserted on the stream, and the edited gain leaves
    // the loudness within 1%.
    EXPECT_EQ(audioLib()->insert(lmaEngine().ChannelStream[3]), nullptr);
    EXPECT_NEAR(loudness(kRate / 2), before, before * 0.01f);

    QTest::keyClick(strip().chkEQActive, Qt::Key_Space);
    EXPECT_TRUE(record(3).EQActive);
    auto *chain = dynamic_cast<audiolib::dsp::EffectChain *>(
        audioLib()->insert(lmaEngine().ChannelStream[3]));
    ASSERT_TRUE(chain);
    // Switching the equaliser on builds a chain with three handles. Each band's ParamEq must carry
    // the record's values, including the two edited while it was off: low gain 15 and mid width
    // 23.
    ASSERT_EQ(chain->handles().size(), 3u);
    const ChannelAudioRecord &r = record(3);
    const struct
    {
        int handle;
        float gain, bandwidth, center;
    } bands[] = {{r.EQHandle1, 15, r.EQBandwidth1, r.EQCenter1},
                 {r.EQHandle2, r.EQGain2, 23, r.EQCenter2},
                 {r.EQHandle3, r.EQGain3, r.EQBandwidth3, r.EQCenter3}};
    for (const auto &b : bands) {
        const auto *eq = dynamic_cast<audiolib::dsp::ParamEq *>(chain->find(b.handle));
        ASSERT_TRUE(eq);
        EXPECT_EQ(eq->params().gain, b.gain);
        EXPECT_EQ(eq->params().bandwidth, b.bandwidth);
        EXPECT_EQ(eq->params().center, b.center);
    }
    loudness(kRate / 2);   // the gain glides in
    // The first loudness reading after switching on is thrown away while the gain glides in. The
    // next one must be more than three times the level before.
    EXPECT_GT(loudness(kRate / 2), 3 * before);

    EXPECT_EQ(r.FXChain[0], "EQ");
    ASSERT_TRUE(dspEffectsLoaded());
    // The equaliser also fills the first slot of the channel's effect chain, and the DSP effects
    // window's label for that slot shows it.
    EXPECT_EQ(dspEffects().findChild<QLabel *>("lblFXChain_0")->text(), "EQ");

    QTest::keyClick(strip().chkEQActive, Qt::Key_Space);
    EXPECT_FALSE(r.EQActive);
    EXPECT_EQ(r.FXChain[0], "---");
    // Switching off empties the chain and puts "---" back in both the record and the label.
    EXPECT_TRUE(chain->handles().empty());
    EXPECT_EQ(dspEffects().findChild<QLabel *>("lblFXChain_0")->text(), "---");
}

TEST_F(StripEditing, EqualiserValueLabelsShowEveryDigitInTheShownStrip)
{
    // The strip is shown for real on tab 1 and the test waits until it is exposed, so the labels
    // have their real geometry and font metrics.
    form->findChild<QTabWidget *>("SceneTabs")->setCurrentIndex(1);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (int b = 0; b < 3; ++b) {
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(strip().updEQFreq[b], Qt::Key_PageUp);
        QLabel *label = strip().lblEQFreq[b];
        // Room for all its digits before its spin button begins.
        QSpinBox *spin = strip().updEQFreq[b];
        // The label's left edge plus the width of its text must not pass the left edge of its spin
        // box.
        EXPECT_LE(label->geometry().left() + label->fontMetrics().horizontalAdvance(label->text()),
                  spin->geometry().left())
            << label->text().toStdString();
    }
    EXPECT_EQ(strip().lblEQFreq[2]->text(), "16000");
    // Channel 0 takes the edit because start() shows channel 0.
    EXPECT_EQ(record(0).EQCenter3, 16000.0f);
}

TEST_F(StripEditing, FadeListsAndCurvesEditOnlyTheSelectedChannel)
{
    record(7).FadeInTime = 500;
    record(7).FadeOutTime = 750;
    select(4);
    choose(strip().cmbFadeOutTime, "30 sec.");
    EXPECT_EQ(record(4).FadeOutTime, 30000);
    choose(strip().cmbFadeInTime, "2 sec.");
    EXPECT_EQ(record(4).FadeInTime, 2000);
    QTest::keyClick(strip().chkFadeOutActive, Qt::Key_Space);
    EXPECT_TRUE(record(4).FadeOutActive);

    QTest::keyClick(strip().updFadeOutCurves, Qt::Key_Up);
    // One step up sets curve 3 and picture 6, and one step down on the fade-in sets curve 1 and
    // picture 1. Each curve control shows its picture through the "picture" property.
    EXPECT_EQ(record(4).FadeOutCurve, 3);
    EXPECT_EQ(strip().picFadeOutCurves->property("picture").toInt(), 6);
    QTest::keyClick(strip().updFadeInCurves, Qt::Key_Down);
    EXPECT_EQ(record(4).FadeInCurve, 1);
    EXPECT_EQ(strip().picFadeInCurves->property("picture").toInt(), 1);

    select(7);
    EXPECT_EQ(strip().cmbFadeInTime->currentText(), "500 ms.");
    EXPECT_EQ(strip().cmbFadeOutTime->currentText(), "750 ms.");
    // Channel 7's own fade times and fade-out picture come back when it is selected, and channel
    // 4's edits stay in channel 4.
    EXPECT_EQ(strip().picFadeOutCurves->property("picture").toInt(), 5);
    EXPECT_EQ(record(7).FadeInTime, 500);
    EXPECT_EQ(record(7).FadeOutTime, 750);
    EXPECT_EQ(record(4).FadeOutTime, 30000);
    EXPECT_EQ(record(4).FadeInTime, 2000);
}

TEST_F(StripEditing, NoControlActsWhileNoChannelIsSelected)
{
    load(0, sound("a.wav"));
    const ChannelAudioRecord before = record(0);
    const StreamHandle stream = lmaEngine().ChannelStream[0];
    // With CurrentChannel at -1, every kind of control is operated below: slider, knob, dial, spin
    // boxes, check boxes and combo boxes.
    globals().CurrentChannel = -1;

    QTest::keyClick(strip().sldVolume, Qt::Key_Down);
    QTest::mouseClick(strip().knPan, Qt::RightButton);
    QTest::keyClick(strip().knPan, Qt::Key_End);
    QTest::keyClick(strip().knEQGain[1], Qt::Key_End);
    QTest::keyClick(strip().updEQFreq[0], Qt::Key_Up);
    QTest::keyClick(strip().chkEQActive, Qt::Key_Space);
    QTest::keyClick(strip().chkFadeInActive, Qt::Key_Space);
    QTest::keyClick(strip().updFadeInCurves, Qt::Key_Up);
    choose(strip().cmbFadeOutTime, "9 sec.");
    choose(strip().cmbOutputChannels, "Foyer");
    choose(strip().cmbSurroundDestination, 1);

    const ChannelAudioRecord &after = record(0);
    EXPECT_EQ(after.Volume, before.Volume);
    EXPECT_EQ(after.Pan, before.Pan);
    EXPECT_EQ(after.EQGain2, before.EQGain2);
    EXPECT_EQ(after.EQCenter1, before.EQCenter1);
    EXPECT_EQ(after.EQActive, before.EQActive);
    EXPECT_EQ(after.FadeInActive, before.FadeInActive);
    EXPECT_EQ(after.FadeInCurve, before.FadeInCurve);
    EXPECT_EQ(after.FadeOutTime, before.FadeOutTime);
    EXPECT_EQ(after.DeviceName, before.DeviceName);
    EXPECT_EQ(after.SpeakerFlags, before.SpeakerFlags);
    // The stream handle is also unchanged, so no control reloaded the sound.
    EXPECT_EQ(lmaEngine().ChannelStream[0], stream);
    EXPECT_EQ(globals().CurrentChannel, -1);
}

// Speaker routing on multi-speaker devices: an 8-output and a 6-output device.
class SurroundEditing : public StripEditing
{
protected:
    void SetUp() override
    {
        // MainRoad::SetUp is called directly instead of StripEditing::SetUp. The default form and
        // engine are then thrown away and the engine is started again over an offline library with
        // "Hall" (8 outputs) and "Club" (6 outputs), before the new form is built.
        MainRoad::SetUp();
        form.reset();
        resetLMAEngine();
        setAudioLib(audiolib::createOfflineLib({{"Hall", 8, false}, {"Club", 6, false}}));
        ASSERT_TRUE(LMA__Start());
        form = std::make_unique<MainForm>();
        start();
    }
    // The frames of the channel's device, every output of it.
    std::vector<float> renderOutputs(int device, int outputs, int frames)
    {
        // The output is interleaved, one sample per output for each frame. Events are delivered
        // after rendering so the engine's callbacks take effect before the next check.
        std::vector<float> out(std::size_t(frames * outputs));
        EXPECT_TRUE(audioLib()->render(device, out.data(), frames).ok());
        audioLib()->deliverEvents();
        return out;
    }
    QComboBox *surround() const { return strip().cmbSurroundDestination; }
};

TEST_F(SurroundEditing, RoutingsThatDoNotFitTheSoundAreRefusedAndTheEntryComesBack)
{
    load(0, writeWav(file("mono.wav"), 1, kRate, 8000));
    load(1, sound("stereo.wav"));
    const struct
    {
        int channel;
        int first, last;
        const char *text;
    } cases[] = {{0, 1, 4, "Stereo routing not allowed for Mono sounds!"},
                 {1, 5, 16, "Mono routing not allowed for Stereo sounds!"}};
    for (const auto &c : cases) {
        select(c.channel);
        const StreamHandle stream = lmaEngine().ChannelStream[c.channel];
        for (int entry = c.first; entry <= c.last; ++entry) {
            SCOPED_TRACE(testing::Message() << "channel " << c.channel << " entry " << entry);
            ui.messages.clear();
            choose(surround(), entry);
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(lastTitle(), "Routing Error");
            EXPECT_EQ(lastMessage(), c.text);
            EXPECT_EQ(surround()->currentIndex(), 0);
            EXPECT_EQ(record(c.channel).SpeakerFlags, 0u);
            EXPECT_EQ(lmaEngine().ChannelStream[c.channel], stream);
        }
    }
    globals().Language = "german";
    // With the language set to german and the german translation loaded, the same refusal comes
    // with translated title and text. English is loaded again at the end so later tests see
    // English messages.
    languageLayer().loadTranslation(QStringLiteral("deutsch"));   // as the loader takes it
    select(0);
    choose(surround(), 2);
    EXPECT_EQ(lastTitle(), "Zuweisungsfehler");
    EXPECT_EQ(lastMessage(), "Stereo Zuweisung nicht erlaubt für Mono Sounds!");
    languageLayer().loadTranslation(QStringLiteral("english"));
}

TEST_F(SurroundEditing, MonoToCentreReroutesThePlayingSoundAtOnce)
{
    load(0, writeWav(file("mono.wav"), 1, 2 * kRate, 8000));
    select(0);
    form->cmdPlay_MouseDown(0, 1);
    const int hall = lmaEngine().DeviceNumbers[1];
    // 1000 frames are rendered first, so the position check below shows the reroute kept the
    // playing place instead of reloading from the start.
    renderOutputs(hall, 8, 1000);

    choose(surround(), "Mono -> Center");
    EXPECT_EQ(record(0).SpeakerFlags, 0x13000000u);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));
    EXPECT_EQ(LMA__Channel_GetPositionInSamples(0), 1000);
    const std::vector<float> out = renderOutputs(hall, 8, 64);
    for (int output = 0; output < 8; ++output) {
        // Frame 32 of the rendered block is checked. Only output index 4 of the 8 may carry sound;
        // every other output must be silent.
        const float v = std::fabs(out[std::size_t(32 * 8 + output)]);
        if (output == 4)
            EXPECT_GT(v, 0.01f);
        else
            EXPECT_LT(v, 1e-6f) << output;
    }
}

TEST_F(SurroundEditing, WithoutASoundOnlyTheRoutingIsKept)
{
    select(3);
    ASSERT_TRUE(surround()->isEnabled());
    choose(surround(), "Mono -> Front Left");
    // Without a sound, the routing is only stored in the record: no stream is created and no
    // message appears.
    EXPECT_EQ(record(3).SpeakerFlags, 0x11000000u);
    EXPECT_EQ(lmaEngine().ChannelStream[3], 0u);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SurroundEditing, ARoutingTheDeviceRefusesReloadsTheSoundToAllChannels)
{
    LMA__Channel_ChangeDevice(2, "Club", false);
    const QString path = writeWav(file("mono.wav"), 1, kRate, 8000);
    load(2, path);
    select(2);
    form->cmdPlay_MouseDown(2, 1);
    // The play button is forced to its on colour, so the final check shows that the reload set it
    // back to the StopNew colour.
    form->PlayButtonColorON(2);

    choose(surround(), "Mono -> Rear (7.1)");   // the 6-output device has no seventh output
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(lastTitle(), "Channel Error");
    EXPECT_EQ(lastMessage(),
              "An error occured while setting the Surround destination!\n"
              "The selected Sound Device may not support the setting:\n\n"
              "                    Mono -> Rear (7.1)\n\n"
              "The sound will be reloaded with the default setting!");
    // After the refusal, the routing is back to the default (flags 0, entry 0) and the same file
    // is loaded again on a new stream.
    EXPECT_EQ(record(2).SpeakerFlags, 0u);
    EXPECT_EQ(surround()->currentIndex(), 0);
    EXPECT_TRUE(channelModel().ChannelLoaded[2]);
    EXPECT_EQ(record(2).FileName, path);
    EXPECT_NE(lmaEngine().ChannelStream[2], 0u);
    EXPECT_EQ(form->playButtonColour(2), settingsStore().colour(SettingKey::ButtonColorStopNew));
}

TEST_F(SurroundEditing, ADeviceThatCannotTakeTheSoundLeavesTheChannelUnloadedAndSaysSo)
{
    load(1, writeWav(file("mono.wav"), 1, kRate, 8000));
    select(1);
    choose(surround(), "Mono -> Rear (7.1)");
    // The rear routing is accepted on Hall, the 8-output device this channel starts on. The move
    // to the 6-output Club below then fails.
    ASSERT_EQ(record(1).SpeakerFlags, 0x4000000u);
    form->cmdPlay_MouseDown(1, 1);

    choose(strip().cmbOutputChannels, "Club");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(lastTitle(), "Channel Error");
    // The message counts channels from 1, so channel index 1 is named "channel 2", together with
    // the device name.
    EXPECT_TRUE(lastMessage().contains("channel 2")) << lastMessage().toStdString();
    EXPECT_TRUE(lastMessage().contains("Club"));
    EXPECT_FALSE(channelModel().ChannelLoaded[1]);
    EXPECT_FALSE(LMA__Channel_IsPlaying(1));
    EXPECT_EQ(form->playButtonColour(1), settingsStore().colour(SettingKey::ButtonColorStopNew));
    // The device choice is kept in the list and the overview even though the sound could not be
    // loaded there.
    EXPECT_EQ(strip().cmbOutputChannels->currentText(), "Club");
    EXPECT_EQ(views.cell(1, OverviewColOutput), "Club");

    // The same device again is no failure.
    ui.messages.clear();
    choose(strip().cmbOutputChannels, "Club");
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
