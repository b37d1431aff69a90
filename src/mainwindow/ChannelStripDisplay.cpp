#include "mainwindow/Controls.h"
#include "mainwindow/EqBands.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/StripTexts.h"

#include "audio/ChannelControls.h"
#include "audio/EngineMath.h"
#include "audio/LMAEngine.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/TriggersSeam.h"
#include "core/seams/ViewsSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>

#include <cmath>

namespace {

const QColor kHighlightOn(192, 192, 192);

// Rounds half to even, as the strip's controls take their values.
int whole(float value)
{
    return static_cast<int>(std::nearbyint(value));
}

// Shows the entry whose item data is value; with none, no entry rather than a stale one.
void selectByData(QComboBox *list, int value)
{
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(list->findData(value));
}

template<typename W>
void setQuietly(W *widget, int value)
{
    const QSignalBlocker quiet(widget);
    widget->setValue(value);
}

void setQuietly(QCheckBox *box, bool on)
{
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

// The selected channel's panel, mode boxes, position slider and group captions take the
// highlight colour; an invalid colour gives them their normal background.
void paintHighlight(const ChannelPanel &p, const QColor &colour)
{
    QWidget *marked[] = {p.frmChannel, p.sldPosition, p.lblPlay, p.lblStop};
    for (QWidget *w : marked)
        setBackground(w, colour);
    for (QCheckBox *box : p.modeBox)
        setBackground(box, colour);
}

// Surround routing is offered for mono and stereo sounds (and for no sound) on a device with
// more than two speakers.
void enableSurround(ChannelStrip &s, int ch)
{
    const bool surround = lmaEngine().ChannelSpeakers[ch] > 2 && lmaEngine().ChannelAudio[ch].Chans < 3;
    s.lblSurroundSetup->setEnabled(surround);
    s.cmbSurroundDestination->setEnabled(surround);
}

// Picture 1 to 3 draws the fade-in curves, 4 to 6 the fade-out ones: the volume of each of the
// four steps the engine slides through.
QPixmap fadeCurvePicture(int picture)
{
    const bool fadeOut = picture > 3;
    const int curve = fadeOut ? picture - 3 : picture;
    QPixmap pixmap(40, 20);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF line{QPointF(0, fadeOut ? 1 : 19)};
    for (int step = 1; step <= 4; ++step) {
        const int volume = fadeOut ? fadeOutStepVolume(100, curve, step)
                                   : fadeInStepVolume(100, curve, step);
        line << QPointF(10.0 * step - 1, 19 - 18.0 * volume / 100);
    }
    painter.drawPolyline(line);
    return pixmap;
}

} // namespace

void MainForm::showFadeCurve(QSpinBox *spin, QLabel *picture, int curve, bool fadeOut)
{
    const QSignalBlocker quiet(spin);
    if (curve < 1 || curve > 3) {
        // No curve of the three: nothing selected, rather than the last channel's curve.
        spin->setMinimum(0);
        spin->setValue(0);
        picture->clear();
        picture->setProperty("picture", 0);
        return;
    }
    spin->setMinimum(1);
    spin->setValue(curve);
    const int number = fadeOut ? curve + 3 : curve;
    picture->setPixmap(fadeCurvePicture(number));
    picture->setProperty("picture", number);
}

void MainForm::DisplaySoundSettings()
{
    DisplaySoundSettings(globals().CurrentChannel);
}

void MainForm::DisplaySoundSettings(int ch)
{
    CHECK_OR(isChannel(ch), return);
    ProgramState &g = globals();
    ChannelStrip &s = m_strip;
    ChannelAudioRecord &a = lmaEngine().ChannelAudio[ch];
    g.CurrentChannel = ch;

    // The selector shows the channel however it was chosen (a channel key, the overview, a
    // keypad), so that its arrows step on from there; set quietly, it selects nothing again.
    setQuietly(s.updChannelSelect, ch + 1);
    s.frmSoundOptions->setText(stripCaption(ch));

    showOutputDevice(ch);
    DisplaySoundInfo(ch);
    DisplaySurroundSettings(ch);

    showSoundSetting(ch, SoundSetting::Volume);
    showSoundSetting(ch, SoundSetting::Pan);
    const std::array<EqBand, 3> bands = eqBands(a);
    for (int b = 0; b < 3; ++b) {
        const EqBand &band = bands[b];
        setQuietly(s.updEQFreq[b], whole(band.center));
        setQuietly(s.knEQGain[b], whole(band.gain));
        setQuietly(s.updEQWidth[b], whole(band.bandwidth));
        // The record keeps what the spin button holds, and the band is sent to the engine once.
        band.center = float(s.updEQFreq[b]->value());
        band.bandwidth = float(s.updEQWidth[b]->value());
        s.lblEQFreq[b]->setNum(s.updEQFreq[b]->value());
        s.lblEQWidth[b]->setNum(s.updEQWidth[b]->value());
        sendEqBand(ch, band);
    }

    setQuietly(s.chkEQActive, a.EQActive);
    setQuietly(s.chkFadeInActive, a.FadeInActive);
    setQuietly(s.chkFadeOutActive, a.FadeOutActive);
    selectByData(s.cmbFadeInTime, a.FadeInTime);
    selectByData(s.cmbFadeOutTime, a.FadeOutTime);
    showFadeCurve(s.updFadeInCurves, s.picFadeInCurves, a.FadeInCurve, false);
    showFadeCurve(s.updFadeOutCurves, s.picFadeOutCurves, a.FadeOutCurve, true);

    if (HighlightedChannel != ch)
        ChannelHighLight_OFF(int(HighlightedChannel));
    ChannelHighLight_ON(ch);
    HighlightedChannel = ch;
    seams().views().setOverviewCurrentRow(ch);

    // The log page stays in front; a channel page turns to the channel's page.
    if (channelPage() < 4)
        m_channelTabs->setCurrentIndex(ch / 8);
}

void MainForm::showSelectedChannel(int channel)
{
    CHECK_OR(isChannel(channel), return);
    DisplaySoundSettings(channel);
}

void MainForm::showSoundSetting(int channel, SoundSetting what)
{
    CHECK_OR(isChannel(channel), return);
    if (channel != globals().CurrentChannel)
        return;
    const ChannelAudioRecord &a = lmaEngine().ChannelAudio[channel];
    switch (what) {
    case SoundSetting::Volume:
        setQuietly(m_strip.sldVolume, a.Volume);
        m_strip.lblVolume->setText(ConvertVolToString(a.Volume));
        return;
    case SoundSetting::Pan:
        setQuietly(m_strip.knPan, a.Pan);
        return;
    case SoundSetting::VariSpeed:
        return;
    }
}

void MainForm::showOutputDevice(int channel)
{
    CHECK_OR(isChannel(channel), return);
    if (channel != globals().CurrentChannel)
        return;
    {
        // The last entry of that name, as the list may hold a name twice; none when the
        // device is not in the list.
        QComboBox *list = m_strip.cmbOutputChannels;
        const QSignalBlocker quiet(list);
        int found = -1;
        for (int i = 0; i < list->count(); ++i) {
            if (list->itemText(i) == lmaEngine().ChannelAudio[channel].DeviceName)
                found = i;
        }
        list->setCurrentIndex(found);
    }
    DisplayDeviceInfo(channel);
}

void MainForm::showSurround(int channel)
{
    CHECK_OR(isChannel(channel), return);
    if (channel != globals().CurrentChannel)
        return;
    // The entry the operator picked stays while the channel's routing is what it stands for;
    // a refused or failed routing shows the entry the channel's routing is.
    const std::optional<std::uint32_t> shown =
        surroundFlags(m_strip.cmbSurroundDestination->currentIndex());
    if (shown != lmaEngine().ChannelAudio[channel].SpeakerFlags)
        DisplaySurroundSettings(channel);
}

void MainForm::DisplayDeviceInfo(int ch)
{
    CHECK_OR(isChannel(ch), return);
    const int speakers = lmaEngine().ChannelSpeakers[ch];
    m_strip.lblInfoDeviceChannels->setText(
        tr("Output Device Channels: ") + QString::number(speakers));
    enableSurround(m_strip, ch);
}

void MainForm::DisplaySoundInfo(int ch)
{
    CHECK_OR(isChannel(ch), return);
    const ChannelAudioRecord &a = lmaEngine().ChannelAudio[ch];
    QString bits = QStringLiteral("-");
    QString channels = bits;
    QString rate = bits;
    if (a.Chans > 0) {
        channels = fileChannelsText(a.Chans);
        bits = QString::number(a.OrigRes);
        rate = QString::number(a.OrigFrequency);
    }
    m_strip.lblInfoFileBits->setText(tr("File Bits: ") + bits);
    m_strip.lblInfoFileChannels->setText(tr("File Channels: ") + channels);
    m_strip.lblInfoSamplerate->setText(tr("File Samplerate: ") + rate);
    enableSurround(m_strip, ch);
}

void MainForm::DisplaySurroundSettings(int ch)
{
    CHECK_OR(isChannel(ch), return);
    const ChannelAudioRecord &a = lmaEngine().ChannelAudio[ch];
    const QSignalBlocker quiet(m_strip.cmbSurroundDestination);
    m_strip.cmbSurroundDestination->setCurrentIndex(surroundIndex(a.SpeakerFlags, a.Chans));
}

void MainForm::ChannelHighLight_ON(int channel)
{
    CHECK_OR(isChannel(channel), return);
    paintHighlight(m_panels[channel], kHighlightOn);
}

void MainForm::ChannelHighLight_OFF(int channel)
{
    CHECK_OR(isChannel(channel), return);
    paintHighlight(m_panels[channel], QColor());
}

void MainForm::LabelChannel(int channel)
{
    CHECK_OR(isChannel(channel), return);
    const SettingsStore &settings = settingsStore();
    QString caption = QStringLiteral(" ") + QString::number(channel + 1);
    if (settings.flag(SettingKey::MidiNoteDisplay)) {
        // Each direction's note as the assignment grid names it, "36/C1".
        const TriggerTables &t = globals().triggers;
        const QString off = tr("Off");
        const auto noteText = [](long note) {
            QString text = seams().triggers().MidiNoteName(int(note)).trimmed();
            text.remove(QLatin1Char(' '));
            return text.replace(QLatin1Char('='), QLatin1Char('/'));
        };
        const QString in = settings.flag(SettingKey::UseMIDIIn) ? noteText(t.MidiInNote[channel])
                                                                : off;
        const QString out = settings.flag(SettingKey::UseMIDIOut)
                                ? noteText(t.MidiOutNote[channel])
                                : off;
        caption += QStringLiteral(" (IN: ") + in + QStringLiteral(" - OUT: ") + out
                   + QLatin1Char(')');
    }
    m_panels[channel].frmChannel->setTitle(caption);
}
