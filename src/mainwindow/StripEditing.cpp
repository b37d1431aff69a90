#include "mainwindow/EqBands.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/StripTexts.h"

#include "audio/ChannelControls.h"
#include "audio/DSPEffects.h"
#include "audio/LMAEngine.h"
#include "core/Helpers.h"
#include "core/ShowEvents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDial>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <type_traits>

// The channel strip edits the selected channel: its output device and speakers, volume, pan,
// equaliser and fades. Only the operator's own change acts: showing a channel writes every
// control with its signals blocked, so a code write never reaches a record, reloads a sound or
// moves a channel.

namespace {

// The selected channel, or -1 when none is.
int selected()
{
    const int c = globals().CurrentChannel;
    return c >= 0 && c < kChannelCount ? c : -1;
}

template<typename W>
void showQuietly(W *widget, int value)
{
    const QSignalBlocker quiet(widget);
    if constexpr (std::is_same_v<W, QComboBox>)
        widget->setCurrentIndex(value);
    else
        widget->setValue(value);
}

// A list's selection handler yields once before it acts: whatever waits (a timer tick, a remote
// key) runs first.
void yieldOnce()
{
    QCoreApplication::processEvents();
}

// Stores one value of an equaliser band of the selected channel and sends the band; false
// when no channel is selected.
template<typename Field>
bool setEqValue(int band, int value, Field field)
{
    const int c = selected();
    if (c < 0)
        return false;
    const EqBand b = eqBands(lmaEngine().ChannelAudio[c])[band];
    field(b) = float(value);
    sendEqBand(c, b);
    return true;
}

} // namespace

void MainForm::connectStripEditing()
{
    ChannelStrip &s = m_strip;
    connect(s.cmbOutputChannels, &QComboBox::activated, this,
            [this](int index) { cmbOutputChannels_Click(index); });
    connect(s.cmbSurroundDestination, &QComboBox::activated, this,
            [this](int index) { cmbSurroundDestination_Click(index); });

    connect(s.sldVolume, &QSlider::valueChanged, this, [this](int v) { sldVolume_Scroll(v); });
    watch(s.sldVolume, Role::VolumeSlider);
    connect(s.knPan, &QDial::valueChanged, this, [this](int v) { knPan_Scroll(v); });
    watch(s.knPan, Role::PanKnob);

    connect(s.chkEQActive, &QCheckBox::clicked, this, [this] { chkEQActive_MouseUp(); });
    for (int b = 0; b < 3; ++b) {
        connect(s.updEQFreq[b], &QSpinBox::valueChanged, this, [this, b] { updEQFreq_Change(b); });
        connect(s.updEQWidth[b], &QSpinBox::valueChanged, this,
                [this, b] { updEQWidth_Change(b); });
        connect(s.knEQGain[b], &QDial::valueChanged, this, [this, b] { knEQGain_Scroll(b); });
    }

    for (const bool out : {false, true}) {
        connect(out ? s.chkFadeOutActive : s.chkFadeInActive, &QCheckBox::toggled, this,
                [this, out] { chkFadeActive_Click(out); });
        connect(out ? s.cmbFadeOutTime : s.cmbFadeInTime, &QComboBox::activated, this,
                [this, out](int index) { cmbFadeTime_Click(out, index); });
        connect(out ? s.updFadeOutCurves : s.updFadeInCurves, &QSpinBox::valueChanged, this,
                [this, out] { updFadeCurves_Change(out); });
    }
    // Solo and Mute are boxes only: nothing reads them.
}

// ---- Output device and speakers

void MainForm::cmbOutputChannels_Click(int index)
{
    const int c = selected();
    QComboBox *list = m_strip.cmbOutputChannels;
    if (c < 0 || index < 0 || index >= list->count())
        return;
    showQuietly(list, index);
    yieldOnce();
    // The list holds the engine's devices in the engine's order.
    channelControls().setOutput(c, index);
}

void MainForm::cmbSurroundDestination_Click(int index)
{
    const int c = selected();
    if (c < 0)
        return;
    showQuietly(m_strip.cmbSurroundDestination, index);
    yieldOnce();
    channelControls().setSurround(c, index);
}

// ---- Volume and pan

void MainForm::sldVolume_Scroll(int volume)
{
    if (const int c = selected(); c >= 0)
        channelControls().setVolume(c, volume);
}

void MainForm::sldVolume_MouseUp()
{
    if (const int c = selected(); c >= 0)
        emit showEvents().channelControlReleased(c, ChannelControl::Volume);
}

void MainForm::knPan_Scroll(int pan)
{
    if (const int c = selected(); c >= 0)
        channelControls().setPan(c, pan);
}

void MainForm::knPan_MouseDown(int button)
{
    if (button == 2)
        knPan_Scroll(0);
}

void MainForm::knPan_MouseUp()
{
    if (const int c = selected(); c >= 0)
        emit showEvents().channelControlReleased(c, ChannelControl::Pan);
}

// ---- Equaliser

void MainForm::chkEQActive_MouseUp()
{
    const int c = selected();
    if (c < 0)
        return;
    // Values set while the equaliser was off are sent now.
    if (m_strip.chkEQActive->isChecked()) {
        LMA__Channel_AddEQ(c);
        for (const EqBand &band : eqBands(lmaEngine().ChannelAudio[c]))
            sendEqBand(c, band);
        LMA__Channel_UpdateFXChain(c, QStringLiteral("EQ"), true);
    } else {
        LMA__Channel_RemoveEQ(c);
        LMA__Channel_UpdateFXChain(c, QStringLiteral("EQ"), false);
    }
    dspEffects().FillFXChainLabels(c);
}

void MainForm::updEQFreq_Change(int band)
{
    CHECK_OR(band >= 0 && band < 3, return);
    const int value = m_strip.updEQFreq[band]->value();
    if (setEqValue(band, value, [](const EqBand &b) -> float & { return b.center; }))
        m_strip.lblEQFreq[band]->setNum(value);
}

void MainForm::updEQWidth_Change(int band)
{
    CHECK_OR(band >= 0 && band < 3, return);
    const int value = m_strip.updEQWidth[band]->value();
    if (setEqValue(band, value, [](const EqBand &b) -> float & { return b.bandwidth; }))
        m_strip.lblEQWidth[band]->setNum(value);
}

void MainForm::knEQGain_Scroll(int band)
{
    CHECK_OR(band >= 0 && band < 3, return);
    setEqValue(band, m_strip.knEQGain[band]->value(),
               [](const EqBand &b) -> float & { return b.gain; });
}

// ---- Fades: the transport reads them at the channel's next start or stop.

void MainForm::chkFadeActive_Click(bool fadeOut)
{
    const int c = selected();
    if (c < 0)
        return;
    ChannelAudioRecord &a = lmaEngine().ChannelAudio[c];
    (fadeOut ? a.FadeOutActive : a.FadeInActive) =
        (fadeOut ? m_strip.chkFadeOutActive : m_strip.chkFadeInActive)->isChecked();
}

void MainForm::cmbFadeTime_Click(bool fadeOut, int index)
{
    const int c = selected();
    QComboBox *list = fadeOut ? m_strip.cmbFadeOutTime : m_strip.cmbFadeInTime;
    if (c < 0 || index < 0 || index >= list->count())
        return;
    showQuietly(list, index);
    ChannelAudioRecord &a = lmaEngine().ChannelAudio[c];
    (fadeOut ? a.FadeOutTime : a.FadeInTime) = list->itemData(index).toInt();
}

void MainForm::updFadeCurves_Change(bool fadeOut)
{
    const int c = selected();
    if (c < 0)
        return;
    QSpinBox *spin = fadeOut ? m_strip.updFadeOutCurves : m_strip.updFadeInCurves;
    const int curve = std::max(spin->value(), 1);   // a step up from "no curve" gives 1
    showFadeCurve(spin, fadeOut ? m_strip.picFadeOutCurves : m_strip.picFadeInCurves, curve,
                  fadeOut);
    ChannelAudioRecord &a = lmaEngine().ChannelAudio[c];
    (fadeOut ? a.FadeOutCurve : a.FadeInCurve) = curve;
}
