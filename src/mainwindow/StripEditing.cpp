#include "mainwindow/EqBands.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/StripTexts.h"

#include "audio/ChannelSound.h"
#include "audio/DSPEffects.h"
#include "audio/LMAEngine.h"
#include "core/Helpers.h"
#include "core/ShowEvents.h"
#include "core/seams/ViewsSeam.h"
#include "platform/ui/UiService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDial>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <initializer_list>
#include <type_traits>

// The channel strip edits the selected channel: its output device and speakers, volume, pan,
// equaliser and fades. Only the operator's own change acts (or another window's call of the
// public handlers): showing a channel writes every control with its signals blocked, so a code
// write never reaches a record, reloads a sound or moves a channel.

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

QString lines(std::initializer_list<QString> parts)
{
    QStringList list(parts);
    return list.join(QLatin1Char('\n'));
}

void routingError(bool monoSound)
{
    const QString text = monoSound ? MainForm::tr("Stereo routing not allowed for Mono sounds!")
                                   : MainForm::tr("Mono routing not allowed for Stereo sounds!");
    ui::message(text, MainForm::tr("Routing Error"), ui::Icon::Critical);
}

QString channelErrorTitle()
{
    return MainForm::tr("Channel Error");
}

void surroundError(const QString &destination)
{
    const QString entry = QString(20, QLatin1Char(' ')) + destination;
    const QString text = lines(
        {MainForm::tr("An error occured while setting the Surround destination!"),
         MainForm::tr("The selected Sound Device may not support the setting:"), QString(), entry,
         QString(), MainForm::tr("The sound will be reloaded with the default setting!")});
    ui::message(text, channelErrorTitle(), ui::Icon::Critical);
}

// The sound could not be reloaded on the device the channel moved to: without this the channel
// would look loaded and stay silent when played.
void deviceChangeError(int c, const QString &device)
{
    const QString number = QString::number(c + 1);
    const QString entry = QString(20, QLatin1Char(' ')) + device;
    const QString text =
        lines({MainForm::tr("The sound of channel %1 could not be loaded on the output device:")
                   .arg(number),
               QString(), entry, QString(),
               MainForm::tr("The channel has no sound loaded. Select its sound again or pick "
                            "another device.")});
    ui::message(text, channelErrorTitle(), ui::Icon::Critical);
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
    const QString device = list->itemText(index);
    yieldOnce();

    ChannelAudioRecord &a = lmaEngine().ChannelAudio[c];
    // The engine refuses the device the channel is on; any other refusal of a channel with a
    // sound means the sound did not load on the new device.
    const bool moves = device != a.DeviceName && !a.FileName.isEmpty();
    if (!LMA__Channel_ChangeDevice(c, device, channelModel().modes[c].loop) && moves) {
        soundLostOnDevice(c);
        deviceChangeError(c, device);
    }
    if (c == globals().CurrentChannel)
        DisplayDeviceInfo(c);
    seams().views().setOverviewCell(c, OverviewColOutput, a.DeviceName);
    emit showEvents().channelControlReleased(c, ChannelControl::Output);
}

void MainForm::cmbSurroundDestination_Click(int index)
{
    const int c = selected();
    if (c < 0)
        return;
    showQuietly(m_strip.cmbSurroundDestination, index);
    yieldOnce();

    ChannelAudioRecord &a = lmaEngine().ChannelAudio[c];
    if (surroundRefused(index, a.Chans)) {
        routingError(a.Chans == 1);
        // Back to the entry the channel's routing stands for.
        if (c == globals().CurrentChannel)
            DisplaySurroundSettings(c);
        return;
    }
    if (const std::optional<std::uint32_t> flags = surroundFlags(index))
        a.SpeakerFlags = *flags;
    if (!globals().ChannelLoaded[c])
        return;   // the routing applies at the next load
    if (LMA__Channel_ChangeSurround(c, m_strip.cmbOutputChannels->currentText()))
        return;

    surroundError(m_strip.cmbSurroundDestination->itemText(index));
    a.SpeakerFlags = 0;
    PlayButtonColorOFF(c);
    if (c == globals().CurrentChannel)
        showQuietly(m_strip.cmbSurroundDestination, 0);
    // The failed reload left the channel without a file, so its row loads again, routed to
    // all channels.
    selectSoundRow(c, channelModel().lstSoundlist[c].ListIndex);
}

// ---- Volume and pan

void MainForm::sldVolume_Scroll(int volume)
{
    const int c = selected();
    if (c < 0)
        return;
    showQuietly(m_strip.sldVolume, volume);
    lmaEngine().ChannelAudio[c].Volume = m_strip.sldVolume->value();
    LMA__Channel_SetVolume(c);
    volumeChanged(c);
}

void MainForm::sldVolume_MouseUp()
{
    if (const int c = selected(); c >= 0)
        emit showEvents().channelControlReleased(c, ChannelControl::Volume);
}

void MainForm::knPan_Scroll(int pan)
{
    const int c = selected();
    if (c < 0)
        return;
    showQuietly(m_strip.knPan, pan);
    const int value = m_strip.knPan->value();
    lmaEngine().ChannelAudio[c].Pan = value;
    LMA__Channel_SetPan(c);
    if (globals().ChannelLoaded[c])
        seams().views().setOverviewCell(c, OverviewColPan, ConvertPanToString(value));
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
