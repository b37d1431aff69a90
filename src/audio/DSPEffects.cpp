/*
 * Shows and edits one channel's effect rack (reverb, delay, chorus and flanger, plus varispeed) in
 * a single lazily created window. Two static tables drive it: kKnobs gives each dial its range,
 * record field, conversion and engine call, and kEffects gives each effect its panel, on/off box,
 * attach, parameter and remove calls. A dial or box writes into the ChannelAudioRecord of
 * lmaEngine().DSPChannel and calls the engine at once; RecallEffectsSettings goes the other way,
 * setting every widget from that record with signals blocked so the recall writes nothing back.
 * The channel spinner changes DSPChannel, and with "Lock channel numbers" checked the window and
 * the selected channel follow each other.
 */
#include "audio/DSPEffects.h"

#include "audio/ChannelControls.h"
#include "audio/EngineMath.h"
#include "audio/LMAEngine.h"

#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/ViewsSeam.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDial>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The values index kEffects and m_effectBoxes, and loops from Reverb to Flanger rely on this
// order.
enum Effect { Reverb, Delay, Chorus, Flanger };

// How a knob's whole-number value becomes its record field and back.
enum class Conversion {
    // PhaseStep example: a dial at -2 stores 0, at 0 stores 2, at 2 stores 4; Thousandths: 250
    // stores 0.25.
    Plain,        // the field is the value
    Thousandths,  // the field is the value / 1000
    PhaseStep,    // the field is the library's phase step 0 to 4 for -2 to 2
};

using Real = float ChannelAudioRecord::*;
using Whole = int ChannelAudioRecord::*;

} // namespace

// One knob of the rack: it is built, recalled and scrolled from this row alone.
struct DSPEffects::Knob
{
    const char *name;
    const char *label;
    Effect effect;
    int minimum;
    int maximum;
    // Exactly one of real and whole is set in each row: whole for the PhaseStep rows, real for all
    // others.
    Real real;          // the field, when it is a single-precision one
    Whole whole;        // or when it is a whole number
    Conversion conversion;
    const char *marks;  // scale marks from the lowest to the highest, the unit after the last
    // Called with the shown channel after every dial move; its result is not looked at.
    bool (*apply)(int channel);
};

namespace {

using Knob = DSPEffects::Knob;
using C = Conversion;
using R = ChannelAudioRecord;

const char *const kDb = "-96 -80 -60 -40 -20 0 dB";
const char *const kPercent = "0 25 50 75 100";
const char *const kFeedback = "-99 -50 0 +50 +99";
const char *const kLfo = "0 2 4 6 8 10 Hz";
const char *const kPhase = "-180° -90° 0° 90° 180°";

// Within one effect the rows give the dials' left-to-right order. Each row's address is kept in
// m_knobs and captured by its dial's handler, which the static table keeps valid for the program's
// life.
const Knob kKnobs[] = {
    {"knReverbInGain", "In Gain", Reverb, -96, 0, &R::ReverbInGain, nullptr, C::Plain, kDb,
     LMA__Channel_SetReverbParams},
    {"knReverbTime", "Time", Reverb, 1, 3000, &R::ReverbTime, nullptr, C::Plain,
     "0 0.5 1 1.5 2 2.5 3 sec.", LMA__Channel_SetReverbParams},
    {"knReverbHiFreqRT", "Hi Freq.", Reverb, 1, 999, &R::ReverbHighFreqRTRatio, nullptr,
     C::Thousandths, "0 250 500 750 999", LMA__Channel_SetReverbParams},
    {"knReverbMix", "Mix", Reverb, -96, 0, &R::ReverbMix, nullptr, C::Plain, kDb,
     LMA__Channel_SetReverbParams},
    {"knDelayLeft", "Left", Delay, 1, 2000, &R::DelayLeftDelay, nullptr, C::Plain,
     "0 0.5 1 1.5 2 sec.", LMA__Channel_SetDelayParams},
    {"knDelayRight", "Right", Delay, 1, 2000, &R::DelayRightDelay, nullptr, C::Plain,
     "0 0.5 1 1.5 2 sec.", LMA__Channel_SetDelayParams},
    {"knDelayFeedback", "Feedback", Delay, 0, 100, &R::DelayFeedback, nullptr, C::Plain, kPercent,
     LMA__Channel_SetDelayParams},
    {"knDelayMix", "Mix", Delay, 0, 100, &R::DelayWetDryMix, nullptr, C::Plain, kPercent,
     LMA__Channel_SetDelayParams},
    {"knChorusInputDelay", "Inp. Delay", Chorus, 0, 20, &R::ChorusDelay, nullptr, C::Plain,
     "0 5 10 15 20 ms.", LMA__Channel_SetChorusParams},
    {"knChorusDepth", "Depth", Chorus, 0, 100, &R::ChorusDepth, nullptr, C::Plain, kPercent,
     LMA__Channel_SetChorusParams},
    {"knChorusFeedback", "Feedback", Chorus, -99, 99, &R::ChorusFeedback, nullptr, C::Plain,
     kFeedback, LMA__Channel_SetChorusParams},
    {"knChorusLFOFreq", "LFO Freq.", Chorus, 0, 10, &R::ChorusFrequency, nullptr, C::Plain, kLfo,
     LMA__Channel_SetChorusParams},
    {"knChorusPhase", "Phase", Chorus, -2, 2, nullptr, &R::ChorusPhase, C::PhaseStep, kPhase,
     LMA__Channel_SetChorusParams},
    {"knChorusMix", "Mix", Chorus, 0, 100, &R::ChorusWetDryMix, nullptr, C::Plain, kPercent,
     LMA__Channel_SetChorusParams},
    {"knFlangerInputDelay", "Inp. Delay", Flanger, 0, 4, &R::FlangerDelay, nullptr, C::Plain,
     "0 1 2 3 4 ms.", LMA__Channel_SetFlangerParams},
    {"knFlangerDepth", "Depth", Flanger, 0, 100, &R::FlangerDepth, nullptr, C::Plain, kPercent,
     LMA__Channel_SetFlangerParams},
    {"knFlangerFeedback", "Feedback", Flanger, -99, 99, &R::FlangerFeedback, nullptr, C::Plain,
     kFeedback, LMA__Channel_SetFlangerParams},
    {"knFlangerLFOFreq", "LFO Freq.", Flanger, 0, 10, &R::FlangerFrequency, nullptr, C::Plain,
     kLfo, LMA__Channel_SetFlangerParams},
    {"knFlangerPhase", "Phase", Flanger, -2, 2, nullptr, &R::FlangerPhase, C::PhaseStep, kPhase,
     LMA__Channel_SetFlangerParams},
    {"knFlangerMix", "Mix", Flanger, 0, 100, &R::FlangerWetDryMix, nullptr, C::Plain, kPercent,
     LMA__Channel_SetFlangerParams},
};

// One effect of the rack: its panel, its on/off box and what switching it does.
struct EffectRow
{
    const char *panel;
    const char *panelCaption;
    const char *box;
    const char *boxCaption;
    const char *boxTip;
    const char *chainName;
    void (*add)(int channel);
    bool (*parameters)(int channel);
    void (*remove)(int channel);
    bool ChannelAudioRecord::*active;
    // Null for reverb and delay, which then get no waveform buttons; a sine is stored as 1.
    Whole waveform;     // chorus and flanger: 1 sine, 0 triangle
    // Object name prefix of the two waveform buttons, which are named with _0 for Sine and _1 for
    // Triangle.
    const char *waveButtons;
};

// Indexed by Effect, so the rows keep the enum's order.
const EffectRow kEffects[] = {
    {"frmReverb", " R e v e r b", "chkReverbActive", "Reverb On", "Reverb On/Off", "REVERB",
     LMA__Channel_AddReverb, LMA__Channel_SetReverbParams, LMA__Channel_RemoveReverb,
     &R::ReverbActive, nullptr, nullptr},
    {"frmDelay", " D e l a y", "chkDelayActive", "Delay On", "Delay On/Off", "DELAY",
     LMA__Channel_AddDelay, LMA__Channel_SetDelayParams, LMA__Channel_RemoveDelay,
     &R::DelayActive, nullptr, nullptr},
    {"frmChorus", " C h o r u s", "chkChorusActive", "Chorus  On", "Chorus On/Off", "CHORUS",
     LMA__Channel_AddChorus, LMA__Channel_SetChorusParams, LMA__Channel_RemoveChorus,
     &R::ChorusActive, &R::ChorusWaveform, "optChorusLFOWave"},
    {"frmFlanger", " F l a n g e r", "chkFlangerActive", "Flanger  On", "Flanger On/Off",
     "FLANGER", LMA__Channel_AddFlanger, LMA__Channel_SetFlangerParams,
     LMA__Channel_RemoveFlanger, &R::FlangerActive, &R::FlangerWaveform, "optFlangerLFOWave"},
};

// The one window, built on first use by dspEffects() and deleted only by unloadDSPEffects().
DSPEffects *g_window = nullptr;

ChannelAudioRecord &shownRecord()
{
    // DSPChannel is clamped into the channel range, so a DSPChannel of -1 shows and edits channel
    // 0.
    return lmaEngine().ChannelAudio[std::clamp(lmaEngine().DSPChannel, 0, kChannelCount - 1)];
}

int shownChannel()
{
    return std::clamp(lmaEngine().DSPChannel, 0, kChannelCount - 1);
}

void writeField(const Knob &k, ChannelAudioRecord &r, int v)
{
    switch (k.conversion) {
    case C::Plain: r.*k.real = float(v); break;
    // The division is done in double and then narrowed: 999 becomes 0.999f.
    case C::Thousandths: r.*k.real = float(v / 1000.0); break;
    case C::PhaseStep: r.*k.whole = v + 2; break;
    }
}

int knobValue(const Knob &k, const ChannelAudioRecord &r)
{
    switch (k.conversion) {
    case C::Plain: return int(roundHalfEven(r.*k.real));
    // Rounding absorbs float error: 0.25f times 1000 may come out just off 250, and still shows
    // 250.
    case C::Thousandths: return int(roundHalfEven(double(r.*k.real) * 1000.0));
    case C::PhaseStep: return r.*k.whole - 2;
    }
    return 0;
}

// Makes a child widget with an object name; the text is set only when the type has setText at all
// (not a QGroupBox or QDial) and the text passed is not null, so the default passes no text.
template<typename W>
W *named(QWidget *parent, const QString &name, const QString &text = {})
{
    auto *w = new W(parent);
    w->setObjectName(name);
    if constexpr (requires { w->setText(text); }) {
        if (!text.isNull())
            w->setText(text);
    }
    return w;
}

} // namespace

DSPEffects::DSPEffects(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("DSPEffects"));
    setWindowTitle(QStringLiteral("Effects"));

    // One effect a row, the channel's own controls beside the two short ones: the window fits
    // a screen 1024 pixels wide.
    auto *grid = new QGridLayout(this);
    // Chorus and Flanger span both columns; Reverb and Delay leave column 1 for varispeed and the
    // channel side.
    grid->addWidget(buildEffectPanel(Reverb), 0, 0);
    grid->addWidget(buildEffectPanel(Delay), 1, 0);
    grid->addWidget(buildEffectPanel(Chorus), 2, 0, 1, 2);
    grid->addWidget(buildEffectPanel(Flanger), 3, 0, 1, 2);

    auto *varispeed = named<QGroupBox>(this, QStringLiteral("frmVariSpeed"));
    varispeed->setTitle(QStringLiteral("V a r i s p e e d"));
    m_knVariSpeed = named<QDial>(varispeed, QStringLiteral("knVariSpeed"));
    // Varispeed steps -20 to 20; the event filter adds a right-click reset to 0 and a settings
    // report on release.
    m_knVariSpeed->setRange(-20, 20);
    m_knVariSpeed->setNotchesVisible(true);
    m_knVariSpeed->setFixedSize(64, 64);
    m_knVariSpeed->installEventFilter(this);
    connect(m_knVariSpeed, &QDial::valueChanged, this, [this] { knVariSpeed_Scroll(); });
    auto *varispeedLayout = new QVBoxLayout(varispeed);
    varispeedLayout->addWidget(m_knVariSpeed, 0, Qt::AlignHCenter);
    varispeedLayout->addWidget(new QLabel(QStringLiteral("-20 -10 0 +10 +20"), varispeed), 0,
                               Qt::AlignHCenter);
    grid->addWidget(varispeed, 0, 1);

    m_frmFXChain = named<QGroupBox>(this, QStringLiteral("frmFXChain"));
    m_frmFXChain->setTitle(QStringLiteral("FX Chain"));
    auto *chain = new QHBoxLayout(m_frmFXChain);
    chain->addWidget(new QLabel(QStringLiteral("IN"), m_frmFXChain));
    for (int i = 0; i < kFXSlots; ++i) {
        // Each chain slot starts as "---" until FillFXChainLabels writes the record's chain.
        m_lblFXChain[i] = named<QLabel>(m_frmFXChain, QStringLiteral("lblFXChain_%1").arg(i),
                                        QStringLiteral("---"));
        m_lblFXChain[i]->setFrameShape(QFrame::Panel);
        m_lblFXChain[i]->setAlignment(Qt::AlignCenter);
        m_lblFXChain[i]->setMinimumWidth(64);
        chain->addWidget(m_lblFXChain[i]);
    }
    chain->addWidget(new QLabel(QStringLiteral("OUT"), m_frmFXChain));
    grid->addWidget(m_frmFXChain, 4, 0, 1, 2);

    m_frmChannel = named<QGroupBox>(this, QStringLiteral("frmChannel"));
    m_frmChannel->setTitle(QStringLiteral("Channel"));
    m_lblChannelSelect = named<QLineEdit>(m_frmChannel, QStringLiteral("lblChannelSelect"));
    m_lblChannelSelect->setReadOnly(true);
    m_lblChannelSelect->setFixedWidth(36);
    m_updChannelSelect = named<QSpinBox>(m_frmChannel, QStringLiteral("updChannelSelect"));
    // The spinner is 1-based; DSPChannel is its value minus 1.
    m_updChannelSelect->setRange(1, kChannelCount);
    auto *channel = new QHBoxLayout(m_frmChannel);
    channel->addWidget(m_lblChannelSelect);
    channel->addWidget(m_updChannelSelect);
    auto *side = new QVBoxLayout;
    side->addWidget(m_frmChannel);

    auto *cpu = named<QGroupBox>(this, QStringLiteral("frmCPULoad"));
    m_lblCPULoadPercent = named<QLabel>(cpu, QStringLiteral("lblCPULoadPercent"),
                                        QStringLiteral("100 %"));
    m_pbarCPULoad = named<QProgressBar>(cpu, QStringLiteral("pbarCPULoad"));
    m_pbarCPULoad->setRange(0, 100);
    m_pbarCPULoad->setTextVisible(false);
    auto *cpuLayout = new QVBoxLayout(cpu);
    cpuLayout->addWidget(new QLabel(QStringLiteral("CPU Load:"), cpu));
    cpuLayout->addWidget(m_lblCPULoadPercent);
    cpuLayout->addWidget(m_pbarCPULoad);
    side->addWidget(cpu);
    grid->addLayout(side, 1, 1);

    m_chkLockNumbers = named<QCheckBox>(this, QStringLiteral("chkLockNumbers"),
                                        QStringLiteral("Lock channel numbers"));
    m_chkOnTop = named<QCheckBox>(this, QStringLiteral("chkOnTop"), QStringLiteral("Always on top"));
    m_btnClose = named<QPushButton>(this, QStringLiteral("btnClose"), QStringLiteral("Close"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_chkLockNumbers);
    bottom->addWidget(m_chkOnTop);
    bottom->addStretch();
    bottom->addWidget(m_btnClose);
    grid->addLayout(bottom, 5, 0, 1, 2);

    connect(m_chkOnTop, &QCheckBox::clicked, this, [this](bool on) {
        // The box's checked state is only passed to the window placement here; nothing else stores
        // it.
        if (on)
            SetWindowTopMost(this);
        else
            SetWindowNotTopMost(this);
    });
    connect(m_btnClose, &QPushButton::clicked, this, [this] {
        SetWindowNotTopMost(this);
        hide();
    });

    // The window shows its channel from the start; the spinner then reports every change.
    {
        const QSignalBlocker block(m_updChannelSelect);
        m_updChannelSelect->setValue(shownChannel() + 1);
    }
    m_lblChannelSelect->setText(QString::number(shownChannel() + 1));
    RecallEffectsSettings(shownChannel());
    FillFXChainLabels(shownChannel());
    // Connected only after the first values are in place, so building the window never runs the
    // change handler and never selects a channel.
    connect(m_updChannelSelect, &QSpinBox::valueChanged, this,
            [this] { updChannelSelect_Change(); });
}

DSPEffects::~DSPEffects() = default;

QGroupBox *DSPEffects::buildEffectPanel(int effect)
{
    const EffectRow &row = kEffects[effect];
    auto *panel = named<QGroupBox>(this, QLatin1String(row.panel));
    panel->setTitle(QLatin1String(row.panelCaption));
    auto *layout = new QHBoxLayout(panel);

    auto *switches = new QVBoxLayout;
    QCheckBox *box = named<QCheckBox>(panel, QLatin1String(row.box), QLatin1String(row.boxCaption));
    box->setToolTip(QLatin1String(row.boxTip));
    m_effectBoxes[effect] = box;
    // The clicked signal comes only from the user; setChecked during recall does not emit it, so
    // recall never attaches or removes an effect.
    connect(box, &QCheckBox::clicked, this, [this, effect](bool on) { effectBoxClicked(effect, on); });
    switches->addWidget(box);
    if (effect == Delay) {
        m_chkDelayPan = named<QCheckBox>(panel, QStringLiteral("chkDelayPan"),
                                         QStringLiteral("Auto Pan"));
        m_chkDelayPan->setToolTip(QStringLiteral("Auto Pan On/Off"));
        connect(m_chkDelayPan, &QCheckBox::clicked, this, [](bool on) {
            // Auto pan is a whole-number flag in the record, 1 on and 0 off, sent with the other
            // delay parameters.
            shownRecord().DelayPanDelay = on ? 1 : 0;
            LMA__Channel_SetDelayParams(shownChannel());
        });
        switches->addWidget(m_chkDelayPan);
    }
    if (row.waveButtons) {
        switches->addWidget(new QLabel(QStringLiteral("LFO Waveform"), panel));
        // The chorus buttons take slots 0 and 1 of m_waveButtons and the flanger buttons slots 2
        // and 3, each with Sine before Triangle.
        const int first = effect == Chorus ? 0 : 2;
        for (int i = 0; i < 2; ++i) {
            auto *button = named<QRadioButton>(
                panel, QStringLiteral("%1_%2").arg(QLatin1String(row.waveButtons)).arg(i),
                i == 0 ? QStringLiteral("Sine") : QStringLiteral("Triangle"));
            m_waveButtons[first + i] = button;
            connect(button, &QRadioButton::clicked, this,
                    [this, effect, i] { waveformClicked(effect, i); });
            switches->addWidget(button);
        }
    }
    switches->addStretch();
    layout->addLayout(switches);

    // Only the rows of this effect, in table order.
    for (const Knob &knob : kKnobs) {
        if (knob.effect == effect)
            layout->addWidget(buildKnob(knob));
    }
    return panel;
}

QWidget *DSPEffects::buildKnob(const Knob &knob)
{
    auto *cell = new QWidget(this);
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QLatin1String(knob.label), cell), 0, Qt::AlignHCenter);
    auto *dial = named<QDial>(cell, QLatin1String(knob.name));
    dial->setRange(knob.minimum, knob.maximum);
    dial->setNotchesVisible(true);
    dial->setFixedSize(52, 52);
    layout->addWidget(dial, 0, Qt::AlignHCenter);
    auto *scale = new QLabel(QString::fromUtf8(knob.marks), cell);
    QFont small = scale->font();
    // The scale marks are set at three quarters of the label's font size.
    small.setPointSizeF(small.pointSizeF() * 0.75);
    scale->setFont(small);
    layout->addWidget(scale, 0, Qt::AlignHCenter);
    // The pair lets RecallEffectsSettings find each dial's row without looking the dial up by
    // name.
    m_knobs.emplace_back(&knob, dial);
    connect(dial, &QDial::valueChanged, this, [this, &knob](int v) { knobScrolled(knob, v); });
    return cell;
}

void DSPEffects::knobScrolled(const Knob &knob, int value)
{
    // The record takes the value even while the effect is off; the engine sends it only to an
    // attached effect.
    writeField(knob, shownRecord(), value);
    knob.apply(shownChannel());
}

void DSPEffects::effectBoxClicked(int effect, bool on)
{
    const EffectRow &row = kEffects[effect];
    const int c = shownChannel();
    if (on) {
        // An attached effect gets the record's parameters at once, so it starts with what the
        // dials show.
        row.add(c);
        row.parameters(c);
    } else {
        row.remove(c);
    }
    // The chain is updated after the effect is attached or removed, and the labels are refilled
    // from the record it changed.
    LMA__Channel_UpdateFXChain(c, QLatin1String(row.chainName), on);
    FillFXChainLabels(c);
}

void DSPEffects::waveformClicked(int effect, int button)
{
    const EffectRow &row = kEffects[effect];
    // Button 0 (Sine) stores 1 and button 1 (Triangle) stores 0, the waveform values the engine
    // reads.
    shownRecord().*row.waveform = button == 0 ? 1 : 0;
    row.parameters(shownChannel());
}

void DSPEffects::FillFXChainLabels(int Channel)
{
    // Accepts any audio channel, not only those the spinner offers; another index changes nothing.
    CHECK_OR(Channel >= 0 && Channel < kAudioChannels, return);
    const ChannelAudioRecord &r = lmaEngine().ChannelAudio[Channel];
    for (int i = 0; i < kFXSlots; ++i)
        m_lblFXChain[i]->setText(r.FXChain[i]);
}

void DSPEffects::RecallEffectsSettings(int)
{
    // Reads the record of the shown channel (DSPChannel clamped), not of the channel passed in.
    const ChannelAudioRecord &r = shownRecord();
    for (const auto &[knob, dial] : m_knobs) {
        // Blocked so that setting a dial does not run knobScrolled, which would write the value
        // back and send the effect's parameters again.
        const QSignalBlocker block(dial);
        dial->setValue(knobValue(*knob, r));
    }
    for (int effect = Reverb; effect <= Flanger; ++effect) {
        const EffectRow &row = kEffects[effect];
        m_effectBoxes[effect]->setChecked(r.*row.active);
        if (!row.waveform)
            continue;
        QRadioButton *sine = m_waveButtons[effect == Chorus ? 0 : 2];
        QRadioButton *triangle = m_waveButtons[effect == Chorus ? 1 : 3];
        // Any other stored value selects neither button.
        for (QRadioButton *button : {sine, triangle}) {
            // Auto-exclusive is off while both buttons are cleared, since an exclusive group
            // cannot be left with neither checked; it is turned back on after the stored value is
            // shown.
            button->setAutoExclusive(false);
            button->setChecked(false);
        }
        sine->setChecked(r.*row.waveform == 1);
        triangle->setChecked(r.*row.waveform == 0);
        sine->setAutoExclusive(true);
        triangle->setAutoExclusive(true);
    }
    // Only a stored 1 checks auto pan; any other value leaves it clear.
    m_chkDelayPan->setChecked(r.DelayPanDelay == 1);
    const QSignalBlocker block(m_knVariSpeed);
    m_knVariSpeed->setValue(r.VariSpeed);
}

void DSPEffects::knVariSpeed_Scroll()
{
    // With no current channel the dial moves but nothing is written.
    if (globals().CurrentChannel == -1)
        return;
    // Unlike the knobs, this takes DSPChannel unclamped and skips any value outside the channel
    // range.
    const int c = lmaEngine().DSPChannel;
    if (c < 0 || c >= kChannelCount)
        return;
    ChannelAudioRecord &r = lmaEngine().ChannelAudio[c];
    r.VariSpeed = m_knVariSpeed->value();
    // The new frequency is derived from the file's own rate, so steps do not add up: going to 5
    // and back to 0 restores the file's rate.
    r.Frequency = variSpeedFrequency(r.OrigFrequency, r.VariSpeed);
    LMA__Channel_SetFrequency(c);
    // Sent on every step while the dial turns; the settings report waits for the mouse release.
    emit showEvents().soundSettingChanged(c, SoundSetting::VariSpeed);
}

void DSPEffects::knVariSpeed_MouseUp()
{
    // Sent once per mouse release on the dial, including after a right-click reset.
    emit showEvents().channelSettingsChanged(lmaEngine().DSPChannel, ChannelSetting::VariSpeed);
}

void DSPEffects::updChannelSelect_Change()
{
    const int n = m_updChannelSelect->value();
    m_lblChannelSelect->setText(QString::number(n));
    // The spinner's 1-based value becomes the 0-based channel: 5 gives DSPChannel 4.
    lmaEngine().DSPChannel = n - 1;
    RecallEffectsSettings(n - 1);
    FillFXChainLabels(n - 1);
    // With the lock on, spinner 5 selects channel 4 unless channel 4 is current already
    // (CurrentChannel + 1 == 5), so a change that came from selecting the channel does not select
    // it again.
    if (m_chkLockNumbers->isChecked() && globals().CurrentChannel + 1 != n)
        channelControls().selectChannel(n - 1);
}

void DSPEffects::showCpuLoad(double load)
{
    // Rounded half to even: 42.5 shows 42.
    const int shown = int(roundHalfEven(load));
    // Four times a second, hidden or not, mostly with the same figure.
    if (shown == m_cpuLoadShown)
        return;
    m_cpuLoadShown = shown;
    m_lblCPULoadPercent->setText(QString::number(shown) + QStringLiteral(" %"));
    // Only the bar is clamped: a load of 103.4 reads "103 %" with a full bar.
    m_pbarCPULoad->setValue(std::clamp(shown, 0, 100));
}

void DSPEffects::languageCaptions()
{
    // Captions are set again each time the window is activated; the title then becomes "DSP
    // Effects" in place of the constructor's "Effects".
    setWindowTitle(tr("DSP Effects"));
    m_frmChannel->setTitle(tr("Channel"));
    m_chkOnTop->setText(tr("Always on top"));
    m_chkLockNumbers->setText(tr("Lock channel numbers"));
    m_frmFXChain->setTitle(tr("FX Chain"));
    m_btnClose->setText(tr("Close"));
}

bool DSPEffects::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        languageCaptions();
    return QWidget::event(event);
}

bool DSPEffects::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_knVariSpeed) {
        // A right press sets the dial to 0 with its signal blocked, then applies the reset once
        // through knVariSpeed_Scroll. Returning true keeps the press from reaching the dial, so it
        // does not also move to the mouse.
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            {
                const QSignalBlocker block(m_knVariSpeed);
                m_knVariSpeed->setValue(0);
            }
            knVariSpeed_Scroll();
            return true;
        }
        // The release still goes on to the dial after the settings report.
        if (event->type() == QEvent::MouseButtonRelease)
            knVariSpeed_MouseUp();
    }
    return QWidget::eventFilter(watched, event);
}

void DSPEffects::closeEvent(QCloseEvent *event)
{
    // The close box only hides the window, as Close does.
    SetWindowNotTopMost(this);
    // Accepting the close hides the window; it stays alive, with its settings shown, for the next
    // dspEffects().
    event->accept();
}

DSPEffects &dspEffects()
{
    // First use builds the window, without a parent.
    if (!g_window)
        g_window = new DSPEffects;
    return *g_window;
}

bool dspEffectsLoaded()
{
    return g_window != nullptr;
}

void unloadDSPEffects()
{
    delete g_window;
    // Cleared so that the next dspEffects() builds a new window and dspEffectsLoaded() answers
    // false meanwhile.
    g_window = nullptr;
}

void DSPEffectsFollowChannel(int oneBased)
{
    // Builds the window if there is none yet.
    DSPEffects &w = dspEffects();
    if (w.chkLockNumbers()->isChecked() && w.updChannelSelect()->value() != oneBased)
        w.updChannelSelect()->setValue(oneBased);
}

void DSPEffectsRefresh()
{
    // Unlike DSPEffectsFollowChannel, this never builds the window.
    if (!g_window)
        return;
    g_window->RecallEffectsSettings(lmaEngine().DSPChannel);
    // DSPChannel goes in unclamped; FillFXChainLabels itself skips an index outside the audio
    // channels.
    g_window->FillFXChainLabels(lmaEngine().DSPChannel);
}
