/*
 * Builds the single strip page that shows the controls of the channel picked in updChannelSelect.
 * Each widget is made through named() with an object name, so other code can find it by that name
 * with findChild, and the ones the window drives again are also kept in m_strip. Small tables
 * drive the repeated parts: the three equaliser bands and the two fade rows. fitToText is a later
 * pass over the finished form, and it reads m_strip.lblEQFreq, so it needs buildStripPage to have
 * run first.
 */
#include "mainwindow/Controls.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ScreenSize.h"

#include "audio/ChannelControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Gives 34 entries: four in milliseconds, then 1 to 30 seconds. Each entry's data is its length in
// milliseconds, so "2 sec." carries 2000 and index 4 is "1 sec.".
QComboBox *fadeTimeList(const char *name)
{
    auto *list = named<QComboBox>(QLatin1String(name));
    for (int ms : {100, 250, 500, 750})
        list->addItem(QString::number(ms) + QStringLiteral(" ms."), ms);
    for (int s = 1; s <= 30; ++s)
        list->addItem(QString::number(s) + QStringLiteral(" sec."), s * 1000);
    return list;
}

QLabel *label(const char *name, const char *text)
{
    return named<QLabel>(QLatin1String(name), QLatin1String(text));
}

// The spin button is created without a parent and gets one when a layout places it. Its object
// name is what lets findChild reach it later.
QSpinBox *spinButton(const char *name, int minimum, int maximum, int step, int value)
{
    auto *spin = new SpinButton(minimum, maximum, step, value, nullptr);
    spin->setObjectName(QLatin1String(name));
    return spin;
}

// The object names for one equaliser band's widgets, plus the range, step and starting value of
// its frequency spin button.
struct EqBandDesign
{
    const char *caption;
    const char *captionName;
    const char *freqCaption;
    const char *widthCaption;
    const char *gain;
    const char *freq;
    const char *width;
    const char *freqLabel;
    const char *widthLabel;
    int freqMin, freqMax, freqStep, freqValue;
};

// The three frequency ranges meet end to end: 80–500 in steps of 20, 500–4000 in steps of 50, and
// 4000–16000 in steps of 100. Each band starts at its own minimum.
constexpr EqBandDesign kBands[] = {
    {"EQ Lo", "lblEQLO", "lblEQFreqLo", "lblEQQLo", "knEQLoGain", "updEQLoFreq", "updEQLoWidth",
     "lblEQLoFreq", "lblEQLoWidth", 80, 500, 20, 80},
    {"EQ Mid", "Label1", "Label3", "Label2", "knEQMidGain", "updEQMidFreq", "updEQMidWidth",
     "lblEQMidFreq", "lblEQMidWidth", 500, 4000, 50, 500},
    {"EQ Hi", "Label6", "Label8", "Label7", "knEQHiGain", "updEQHiFreq", "updEQHiWidth",
     "lblEQHiFreq", "lblEQHiWidth", 4000, 16000, 100, 4000},
};

} // namespace

void MainForm::fitToText()
{
    // Buttons are fitted whatever the scale; only the height cap below depends on a small screen.
    fitButtonsToText(this);
    if (m_scale < 1.0) {
        // Text boxes, lists and spin boxes keep room for a 14-pixel line whatever their font;
        // on a small screen they are as high as their own text and frame.
        for (QWidget *w : findChildren<QWidget *>()) {
            if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                qobject_cast<QAbstractSpinBox *>(w))
                w->setMaximumHeight(w->fontMetrics().height() + 4);
        }
    }
    // The widest frequency keeps its room, so the bands do not move as the values change.
    for (QLabel *value : m_strip.lblEQFreq)
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("16000")));
}

// Returns a new page with no parent, laid out top to bottom in this order: channel selection,
// output, mixer with equaliser, solo and mute, fades, channel info, window buttons and CPU load.
QWidget *MainForm::buildStripPage()
{
    ChannelStrip &s = m_strip;
    auto *page = new QWidget;
    auto *box = new QVBoxLayout(page);
    box->setSpacing(4);
    box->setContentsMargins(6, 6, 6, 6);

    // Selection
    auto *selection = new QHBoxLayout;
    s.frmSoundOptions = named<QLineEdit>(QStringLiteral("frmSoundOptions"),
                                         QStringLiteral("Channel 1"));
    s.frmSoundOptions->setReadOnly(true);
    s.frmSoundOptions->setToolTip(QStringLiteral("Active Channel"));
    s.updChannelSelect = named<QSpinBox>(QStringLiteral("updChannelSelect"));
    // The spin button counts channels from one, 1 to kChannelCount.
    s.updChannelSelect->setRange(1, kChannelCount);
    s.updChannelSelect->setToolTip(QStringLiteral("Channel Select"));
    watch(s.updChannelSelect, Role::ChannelSelect);
    // QSpinBox emits valueChanged for setValue calls as well as for the operator's changes, so
    // setting the value from code also runs updChannelSelect_Change.
    connect(s.updChannelSelect, &QSpinBox::valueChanged, this, [this] { updChannelSelect_Change(); });
    selection->addWidget(s.frmSoundOptions, 1);
    selection->addWidget(s.updChannelSelect);
    box->addLayout(selection);

    // Output. The captions wrap, so the column stays as narrow as the lists: on a 1024-pixel
    // screen the channel pages need the rest.
    auto *output = new QGridLayout;
    s.cmbOutputChannels = named<QComboBox>(QStringLiteral("cmbOutputChannels"));
    s.cmbOutputChannels->setToolTip(QStringLiteral("Output Device/Channel"));
    s.cmbSurroundDestination = named<QComboBox>(QStringLiteral("cmbSurroundDestination"));
    s.cmbSurroundDestination->setToolTip(QStringLiteral("Surround Destination"));
    // The entries are added in index order, so each combo index equals its surround entry number.
    for (int entry = 0; entry < kSurroundEntryCount; ++entry)
        s.cmbSurroundDestination->addItem(surroundEntryName(entry));
    s.lblSurroundSetup = label("lblSurroundSetup", "Surround Destination:");
    QLabel *outputCaption = label("lblOutputChannel", "Output Device/Channel:");
    for (QLabel *caption : {outputCaption, s.lblSurroundSetup})
        caption->setWordWrap(true);
    output->addWidget(outputCaption, 0, 0);
    output->addWidget(s.cmbOutputChannels, 0, 1);
    output->addWidget(s.lblSurroundSetup, 1, 0);
    output->addWidget(s.cmbSurroundDestination, 1, 1);
    // Only the combo column stretches, so the spare width goes to the combos and the wrapped
    // captions stay narrow.
    output->setColumnStretch(1, 1);
    box->addLayout(output);

    // Mixer, with the equaliser's three bands in a row below volume and pan.
    auto *pnlMixer = named<QFrame>(QStringLiteral("pnlMixer"));
    pnlMixer->setFrameShape(QFrame::StyledPanel);
    auto *mixerBox = new QVBoxLayout(pnlMixer);
    mixerBox->setContentsMargins(4, 4, 4, 4);
    mixerBox->setSpacing(2);
    auto *mixer = new QGridLayout;
    mixer->setHorizontalSpacing(4);
    s.sldVolume = named<QSlider>(QStringLiteral("sldVolume"), Qt::Vertical);
    // Volume runs from 0 to 100 and its label starts at "0dB"; the label is not tied to the slider
    // here.
    s.sldVolume->setRange(0, 100);
    s.sldVolume->setToolTip(QStringLiteral("Channel Volume"));
    s.lblVolume = label("lblVolume", "0dB");
    s.knPan = named<QDial>(QStringLiteral("knPan"));
    // Pan runs from -100 to 100, so the centre is 0.
    s.knPan->setRange(-100, 100);
    s.knPan->setToolTip(QStringLiteral("Channel Pan"));
    s.knPan->setFixedSize(48, 48);
    s.lblPan = label("lblPan", "Pan");
    auto *meterL = named<QProgressBar>(QStringLiteral("MeterL"));
    auto *meterR = named<QProgressBar>(QStringLiteral("MeterR"));
    for (QProgressBar *meter : {meterL, meterR}) {
        meter->setOrientation(Qt::Vertical);
        meter->setRange(0, 100);
        meter->setValue(0);
        meter->setTextVisible(false);
        meter->setFixedWidth(10);
    }
    // The volume slider and both meters span rows 0 to 2, with the volume label under all three.
    // The pan knob, pan label and EQ checkbox stack in column 3, and stretching column 4 keeps the
    // group at the left.
    mixer->addWidget(s.sldVolume, 0, 0, 3, 1);
    mixer->addWidget(meterL, 0, 1, 3, 1);
    mixer->addWidget(meterR, 0, 2, 3, 1);
    mixer->addWidget(s.lblVolume, 3, 0, 1, 3);
    mixer->addWidget(s.knPan, 0, 3);
    mixer->addWidget(s.lblPan, 1, 3);
    s.chkEQActive = named<QCheckBox>(QStringLiteral("chkEQActive"), QStringLiteral("EQ On"));
    mixer->addWidget(s.chkEQActive, 2, 3);
    mixer->setColumnStretch(4, 1);
    mixerBox->addLayout(mixer);
    auto *bands = new QGridLayout;
    bands->setHorizontalSpacing(2);
    for (int b = 0; b < 3; ++b) {
        const EqBandDesign &d = kBands[b];
        // Each band takes three grid columns, so band 0 uses columns 0–2, band 1 uses 3–5 and band
        // 2 uses 6–8. In each, row 0 holds the caption, row 1 the gain knob, row 2 the frequency
        // and row 3 the Q.
        const int col = 3 * b; // caption, value, arrows
        bands->addWidget(label(d.captionName, d.caption), 0, col, 1, 3, Qt::AlignHCenter);
        s.knEQGain[b] = named<QDial>(QLatin1String(d.gain));
        // Gain runs from -15 to 15.
        s.knEQGain[b]->setRange(-15, 15);
        s.knEQGain[b]->setFixedSize(40, 40);
        bands->addWidget(s.knEQGain[b], 1, col, 1, 3, Qt::AlignHCenter);
        bands->addWidget(label(d.freqCaption, "Frq."), 2, col);
        s.lblEQFreq[b] = label(d.freqLabel, "");
        // The label starts at the spin button's starting value, such as "80" for the Lo band.
        // Nothing here keeps the two in step afterwards.
        s.lblEQFreq[b]->setNum(d.freqValue);
        s.updEQFreq[b] = spinButton(d.freq, d.freqMin, d.freqMax, d.freqStep, d.freqValue);
        bands->addWidget(s.lblEQFreq[b], 2, col + 1);
        bands->addWidget(s.updEQFreq[b], 2, col + 2);
        bands->addWidget(label(d.widthCaption, "Q"), 3, col);
        s.lblEQWidth[b] = label(d.widthLabel, "24");
        // Q runs from 1 to 36 and starts at 24, the same value the label shows.
        s.updEQWidth[b] = spinButton(d.width, 1, 36, 1, 24);
        bands->addWidget(s.lblEQWidth[b], 3, col + 1);
        bands->addWidget(s.updEQWidth[b], 3, col + 2);
        // Only the arrow columns of the first two bands, columns 2 and 5, get a minimum width: the
        // frequency spin's size hint plus 4 pixels.
        if (b < 2)
            bands->setColumnMinimumWidth(col + 2, s.updEQFreq[b]->sizeHint().width() + 4);
    }
    mixerBox->addLayout(bands);
    box->addWidget(pnlMixer);
    auto *soloMute = new QHBoxLayout;
    soloMute->addWidget(named<QCheckBox>(QStringLiteral("chkChannelSolo"), QStringLiteral("Solo")));
    soloMute->addWidget(named<QCheckBox>(QStringLiteral("chkChannelMute"), QStringLiteral("Mute")));
    soloMute->addStretch();
    box->addLayout(soloMute);

    // Fades: the time and curve captions head their columns.
    auto *frmFades = named<QGroupBox>(QStringLiteral("frmFades"), QStringLiteral("Fades"));
    auto *fades = new QGridLayout(frmFades);
    fades->setVerticalSpacing(2);
    s.chkFadeInActive = named<QCheckBox>(QStringLiteral("chkFadeInActive"),
                                         QStringLiteral("Fade In active"));
    s.chkFadeOutActive = named<QCheckBox>(QStringLiteral("chkFadeOutActive"),
                                          QStringLiteral("Fade Out active"));
    s.cmbFadeInTime = fadeTimeList("cmbFadeInTime");
    s.cmbFadeOutTime = fadeTimeList("cmbFadeOutTime");
    s.updFadeInCurves = spinButton("updFadeInCurves", 1, 3, 1, 2);
    s.updFadeOutCurves = spinButton("updFadeOutCurves", 1, 3, 1, 2);
    s.picFadeInCurves = named<QLabel>(QStringLiteral("picFadeInCurves"));
    s.picFadeOutCurves = named<QLabel>(QStringLiteral("picFadeOutCurves"));
    // One table entry per fade lets one loop lay out both. Fade in takes grid rows 0–1 and fade
    // out rows 2–3.
    const struct {
        QCheckBox *active;
        const char *timeCaption;
        QComboBox *time;
        const char *curveCaption;
        QSpinBox *curve;
        QLabel *picture;
        bool fadeOut;
    } fadeRows[] = {
        {s.chkFadeInActive, "lblFadeInTimeCaption", s.cmbFadeInTime, "lblFadeInCurve",
         s.updFadeInCurves, s.picFadeInCurves, false},
        {s.chkFadeOutActive, "lblFadeOutTimeCaption", s.cmbFadeOutTime, "lblFadeOutCurve",
         s.updFadeOutCurves, s.picFadeOutCurves, true},
    };
    int row = 0;
    for (const auto &f : fadeRows) {
        // The checkbox spans three columns. The row under it holds the time caption, the time
        // list, the right-aligned curve caption, the curve picture and the curve spin button.
        fades->addWidget(f.active, row, 0, 1, 3);
        fades->addWidget(label(f.timeCaption, "Time:"), row + 1, 0);
        fades->addWidget(f.time, row + 1, 1);
        fades->addWidget(label(f.curveCaption, "Curve:"), row + 1, 2, Qt::AlignRight);
        fades->addWidget(f.picture, row + 1, 3);
        fades->addWidget(f.curve, row + 1, 4);
        // The picture is drawn for curve 2, the same value each curve spin button starts with.
        showFadeCurve(f.curve, f.picture, 2, f.fadeOut);
        row += 2;
    }
    box->addWidget(frmFades);

    // Channel info
    auto *frmChannelInfo = named<QGroupBox>(QStringLiteral("frmChannelInfo"),
                                            QStringLiteral("Channel Info"));
    auto *info = new QGridLayout(frmChannelInfo);
    s.lblInfoFileBits = label("lblInfoFileBits", "File Bits:");
    s.lblInfoFileChannels = label("lblInfoFileChannels", "File Channels:");
    s.lblInfoSamplerate = label("lblInfoSamplerate", "File Samplerate:");
    s.lblInfoDeviceChannels = label("lblInfoDeviceChannels", "Device Channels:");
    // Long values wrap rather than widen the column.
    for (QLabel *text : {s.lblInfoFileBits, s.lblInfoFileChannels, s.lblInfoSamplerate,
                         s.lblInfoDeviceChannels})
        text->setWordWrap(true);
    info->addWidget(s.lblInfoFileBits, 0, 0);
    info->addWidget(s.lblInfoFileChannels, 0, 1);
    info->addWidget(s.lblInfoSamplerate, 1, 0);
    info->addWidget(s.lblInfoDeviceChannels, 1, 1);
    box->addWidget(frmChannelInfo);

    auto *windows = new QHBoxLayout;
    windows->addWidget(named<QPushButton>(QStringLiteral("cmdOffset"), QStringLiteral("Offset")));
    windows->addWidget(named<QPushButton>(QStringLiteral("cmd_Cues"), QStringLiteral("MTC Cues")));
    windows->addWidget(named<QPushButton>(QStringLiteral("cmdDSPEffects"),
                                          QStringLiteral("Effects")));
    box->addLayout(windows);
    box->addWidget(label("lblCPULoad", "CPU Load: 100%"));
    // The stretch takes the spare height at the bottom, so every group stays packed at the top.
    box->addStretch();
    return page;
}
