/*
 * Drives the DSP effects window through its widgets on the engine's offline device and checks what
 * reaches the channel record, the engine and the overview. The tests cover how knob and button
 * values convert to record fields and back on recall, and how varispeed changes a channel's rate
 * and its overview cell. They also cover how effect boxes attach effects and reorder the FX chain
 * labels, and how the channel spinner and the main window follow each other when locked. The rest
 * covers caption translation, the change signal sent on knob release, and the CPU load display and
 * close button. Loading, rendering, knob turns, box clicks and the recorded views all come from
 * AudioWindowTest.
 */
#include "AudioWindowFixture.h"

#include "core/ShowEvents.h"
#include "language/LanguageLayer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <cmath>

// The effects window driven through its controls, on the engine's offline device.
namespace {

using DSPEffectsWindow = AudioWindowTest;

// Returns the text of the kFXSlots chain labels in slot order, so a join reads the chain from
// first to last slot.
QStringList chainLabels(DSPEffects &w)
{
    QStringList texts;
    for (int i = 0; i < kFXSlots; ++i)
        texts << w.findChild<QLabel *>(QStringLiteral("lblFXChain_%1").arg(i))->text();
    return texts;
}

// Sums the squares in double precision. The result is compared before and after effects to tell
// whether the rendered sound changed.
double energy(const std::vector<float> &samples)
{
    double sum = 0;
    for (const float s : samples)
        sum += double(s) * s;
    return sum;
}

TEST_F(DSPEffectsWindow, KnobsAndButtonsConvertBetweenTheirValuesAndTheRecord)
{
    DSPEffects &w = dspEffects();
    ChannelAudioRecord &r = lmaEngine().ChannelAudio[0];

    // Operator turns: the record takes the converted value.
    struct Turn { const char *knob; int value; float ChannelAudioRecord::*real; int ChannelAudioRecord::*whole; double field; };
    // Each turn names exactly one of a float or an int record field. Worked conversions: the
    // high-frequency ratio knob 500 gives 0.5, a phase knob is offset by 2 (-2 gives 0, 1 gives
    // 3), and in-gain and left delay pass unchanged.
    for (const Turn &t : {Turn{"knReverbHiFreqRT", 500, &ChannelAudioRecord::ReverbHighFreqRTRatio, nullptr, 0.5},
                          Turn{"knReverbInGain", -20, &ChannelAudioRecord::ReverbInGain, nullptr, -20},
                          Turn{"knChorusPhase", -2, nullptr, &ChannelAudioRecord::ChorusPhase, 0},
                          Turn{"knFlangerPhase", 1, nullptr, &ChannelAudioRecord::FlangerPhase, 3},
                          Turn{"knDelayLeft", 250, &ChannelAudioRecord::DelayLeftDelay, nullptr, 250}}) {
        SCOPED_TRACE(t.knob);
        turnTo(control<QDial>(w, t.knob), t.value);
        EXPECT_DOUBLE_EQ(t.real ? double(r.*t.real) : double(r.*t.whole), t.field);
    }

    // Stored values: the recall shows them, rounded to whole knob steps.
    r.ReverbHighFreqRTRatio = 0.25f;
    r.ChorusPhase = 4;
    r.ReverbTime = 1500.5f;   // a half goes to the even neighbour
    // The recall runs the same conversions backwards. 0.25 shows as 250, phase 4 as knob 2, and
    // 1500.5 ms as 1500.
    w.RecallEffectsSettings(0);
    EXPECT_EQ(control<QDial>(w, "knReverbHiFreqRT")->value(), 250);
    EXPECT_EQ(control<QDial>(w, "knChorusPhase")->value(), 2);
    EXPECT_EQ(control<QDial>(w, "knReverbTime")->value(), 1500);

    // LFO waveform: sine is 1 and triangle 0, both ways; any other value selects neither.
    clickBox(control<QRadioButton>(w, "optChorusLFOWave_1"));
    EXPECT_EQ(r.ChorusWaveform, 0);
    clickBox(control<QRadioButton>(w, "optChorusLFOWave_0"));
    EXPECT_EQ(r.ChorusWaveform, 1);
    clickBox(control<QRadioButton>(w, "optFlangerLFOWave_1"));
    EXPECT_EQ(r.FlangerWaveform, 0);
    for (const int stored : {1, 0, 7}) {
        r.ChorusWaveform = stored;
        w.RecallEffectsSettings(0);
        EXPECT_EQ(control<QRadioButton>(w, "optChorusLFOWave_0")->isChecked(), stored == 1);
        EXPECT_EQ(control<QRadioButton>(w, "optChorusLFOWave_1")->isChecked(), stored == 0);
    }

    // Auto pan writes 1 and 0.
    auto *pan = control<QCheckBox>(w, "chkDelayPan");
    clickBox(pan);
    EXPECT_EQ(r.DelayPanDelay, 1);
    clickBox(pan);
    EXPECT_EQ(r.DelayPanDelay, 0);
}

TEST_F(DSPEffectsWindow, VariSpeedSetsTheRateOfTheFileAndTheOverviewOfALoadedChannel)
{
    struct Case { int rate; int percent; int frequency; };
    // Worked rates: 44100 * 1.10 = 48510, 22050 * 1.10 = 24255 and 44100 * 0.95 = 41895. The
    // record, the engine's frequency and the overview cell must all agree.
    for (const Case &t : {Case{44100, 10, 48510}, Case{22050, 10, 24255}, Case{44100, -5, 41895}}) {
        SCOPED_TRACE(t.rate);
        load(0, sound(QStringLiteral("v%1.wav").arg(t.rate), 10, 8192, t.rate));
        DSPEffects &w = dspEffects();
        turnTo(w.knVariSpeed(), t.percent);
        EXPECT_EQ(lmaEngine().ChannelAudio[0].VariSpeed, t.percent);
        EXPECT_EQ(lmaEngine().ChannelAudio[0].Frequency, t.frequency);
        EXPECT_EQ(LMA__Channel_GetFrequency(0), t.frequency);
        EXPECT_EQ((views.cells[{0, OverviewColVariSpeed}]), QString::number(t.percent) + "%");

        // The right button goes back to the file's own rate.
        QTest::mousePress(w.knVariSpeed(), Qt::RightButton);
        QTest::mouseRelease(w.knVariSpeed(), Qt::RightButton);
        EXPECT_EQ(w.knVariSpeed()->value(), 0);
        EXPECT_EQ(LMA__Channel_GetFrequency(0), t.rate);
        EXPECT_EQ((views.cells[{0, OverviewColVariSpeed}]), "0%");
    }

    // A channel without a sound keeps its overview cell empty.
    DSPEffects &w = dspEffects();
    // The spinner counts channels from 1, so value 4 selects record 3. VariSpeed is stored there
    // even though no sound is loaded.
    w.updChannelSelect()->setValue(4);
    turnTo(w.knVariSpeed(), 10);
    EXPECT_EQ(lmaEngine().ChannelAudio[3].VariSpeed, 10);
    EXPECT_FALSE(views.cells.contains({3, OverviewColVariSpeed}));

    // No channel selected in the main window: nothing changes.
    globals().CurrentChannel = -1;
    turnTo(w.knVariSpeed(), 15);
    EXPECT_EQ(lmaEngine().ChannelAudio[3].VariSpeed, 10);
}

TEST_F(DSPEffectsWindow, VariSpeedPlaysTheSoundFaster)
{
    load(0, sound(QStringLiteral("a.wav"), 10));
    DSPEffects &w = dspEffects();
    turnTo(w.knVariSpeed(), 10);
    LMA__Channel_Play(0, true, false);
    // 44100 rendered frames at +10 % should advance about 48510 file frames. The 300-frame margin
    // allows for resampling.
    render(0, 44100);
    // One second at +10 % plays 1.1 seconds of the file.
    EXPECT_NEAR(double(LMA__Channel_GetPositionInSamples(0)), 48510, 300);
}

TEST_F(DSPEffectsWindow, BoxesSwitchEffectsAndTheChainOnlyOnTheOperatorsClick)
{
    // The source is a 3-second stereo sine at 440 Hz with amplitude 8000, so there is enough
    // energy for the effects to change measurably.
    load(0, writeWav(dir.filePath("tone.wav"), 2, 3 * kRate, [](int f) {
             return qint16(std::lround(8000 * std::sin(f * 2 * M_PI * 440 / kRate)));
         }));
    DSPEffects &w = dspEffects();
    ChannelAudioRecord &r = lmaEngine().ChannelAudio[0];
    LMA__Channel_Play(0, true, false);
    const double dry = energy(render(0, 8820));

    for (const char *box : {"chkReverbActive", "chkDelayActive", "chkChorusActive"})
        clickBox(control<QCheckBox>(w, box));
    // The chain labels take the order in which the boxes were clicked, and unused slots show
    // "---".
    EXPECT_EQ(chainLabels(w).join(","), "REVERB,DELAY,CHORUS,---,---");
    EXPECT_NE(r.ReverbHandle, 0);
    // The energy after attaching must differ from the dry energy by more than 1 %.
    EXPECT_GT(std::abs(energy(render(0, 8820)) - dry), dry * 0.01);   // the sound changed

    // Delay off: the entries after it move up and the last slot is empty; on again, it takes
    // the first free slot.
    clickBox(control<QCheckBox>(w, "chkDelayActive"));
    EXPECT_EQ(r.DelayHandle, 0);
    EXPECT_EQ(chainLabels(w).join(","), "REVERB,CHORUS,---,---,---");
    clickBox(control<QCheckBox>(w, "chkDelayActive"));
    EXPECT_EQ(chainLabels(w).join(","), "REVERB,CHORUS,DELAY,---,---");

    // A recall with boxes on attaches nothing and changes no chain.
    r.FlangerActive = true;
    w.RecallEffectsSettings(0);
    EXPECT_TRUE(control<QCheckBox>(w, "chkFlangerActive")->isChecked());
    EXPECT_EQ(r.FlangerHandle, 0);
    EXPECT_EQ(chainLabels(w).join(","), "REVERB,CHORUS,DELAY,---,---");
}

TEST_F(DSPEffectsWindow, ChannelSpinnerFollowsAndLeadsTheMainWindowWhenLocked)
{
    DSPEffects &w = dspEffects();
    lmaEngine().ChannelAudio[4].FXChain[0] = "FLANGER";
    lmaEngine().ChannelAudio[4].ReverbInGain = -40;
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        views.selected.clear();
        // Each pass starts from spinner 1 and main channel 0, so four Up clicks land on spinner 5,
        // which is engine channel 4.
        w.updChannelSelect()->setValue(1);
        globals().CurrentChannel = 0;
        w.chkLockNumbers()->setChecked(locked);
        QSpinBox *spinner = w.updChannelSelect();
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(spinner, Qt::Key_Up);
        EXPECT_EQ(lmaEngine().DSPChannel, 4);
        EXPECT_EQ(control<QLineEdit>(w, "lblChannelSelect")->text(), "5");
        // The recall for channel 4 shows its stored in-gain of -40 and its first chain entry.
        EXPECT_EQ(control<QDial>(w, "knReverbInGain")->value(), -40);
        EXPECT_EQ(chainLabels(w).first(), "FLANGER");
        // Only a locked window selects channel 5 in the main window; an unlocked one selects
        // nothing.
        EXPECT_EQ(views.selected.isEmpty() ? 0 : views.selected.last(), locked ? 5 : 0);

        // The main window's selection moves the window only while it is locked.
        DSPEffectsFollowChannel(9);
        EXPECT_EQ(spinner->value(), locked ? 9 : 5);
    }
}

TEST_F(DSPEffectsWindow, CaptionsFollowTheLanguageOnActivation)
{
    DSPEffects &w = dspEffects();
    struct Case { const char *language, *title, *channel, *close; };
    // No French translation is expected, so francais shows the English captions. The reverb box
    // keeps "Reverb On" in every language.
    for (const Case &t : {Case{"deutsch", "DSP Effekte", "Kanal", "Schliessen"},
                          Case{"english", "DSP Effects", "Channel", "Close"},
                          Case{"francais", "DSP Effects", "Channel", "Close"}}) {
        SCOPED_TRACE(t.language);
        globals().Language = QLatin1String(t.language);
        languageLayer().loadTranslation(QLatin1String(t.language));
        activate(w);
        EXPECT_EQ(w.windowTitle(), t.title);
        EXPECT_EQ(control<QGroupBox>(w, "frmChannel")->title(), t.channel);
        EXPECT_EQ(control<QPushButton>(w, "btnClose")->text(), t.close);
        EXPECT_EQ(control<QCheckBox>(w, "chkReverbActive")->text(), "Reverb On");
    }
    // Three more German captions are checked after the loop. English is loaded again at the end.
    globals().Language = QStringLiteral("deutsch");
    languageLayer().loadTranslation(globals().Language);
    activate(w);
    EXPECT_EQ(control<QGroupBox>(w, "frmFXChain")->title(), "FX Reihenfolge");
    EXPECT_EQ(w.chkLockNumbers()->text(), "Kanalnummern verbinden");
    EXPECT_EQ(w.chkOnTop()->text(), "Immer oben");
    languageLayer().loadTranslation(QStringLiteral("english"));
}

// The LR-1's sound setting screen redraws its varispeed line from this (the panels' tests).
TEST_F(DSPEffectsWindow, ReleasingTheVariSpeedKnobTellsTheChangeOfItsChannel)
{
    DSPEffects &w = dspEffects();
    w.updChannelSelect()->setValue(3);
    QList<QPair<int, ChannelSetting>> told;
    QObject context;
    QObject::connect(&showEvents(), &ShowEvents::channelSettingsChanged, &context,
                     [&](int c, ChannelSetting what) { told << qMakePair(c, what); });
    // Spinner 3 is channel index 2, so the click reports exactly one VariSpeed change for channel
    // 2.
    QTest::mouseClick(w.knVariSpeed(), Qt::LeftButton);
    EXPECT_EQ(told, (QList<QPair<int, ChannelSetting>>{{2, ChannelSetting::VariSpeed}}));
}

TEST_F(DSPEffectsWindow, CpuLoadAndCloseKeepTheWindowLoaded)
{
    DSPEffects &w = dspEffects();
    // 12.4 % appears as the whole number 12 in both the label and the progress bar.
    w.showCpuLoad(12.4);
    EXPECT_EQ(control<QLabel>(w, "lblCPULoadPercent")->text(), "12 %");
    EXPECT_EQ(control<QProgressBar>(w, "pbarCPULoad")->value(), 12);
    w.updChannelSelect()->setValue(6);
    w.show();
    // Close hides the window but keeps it loaded, and it leaves DSPChannel at 5 from the spinner's
    // 6.
    QTest::mouseClick(control<QPushButton>(w, "btnClose"), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(dspEffectsLoaded());
    EXPECT_EQ(lmaEngine().DSPChannel, 5);
}

} // namespace
