/*
 * Builds the start-offset window and ties it to the state in offsetsWindow(): the constructor
 * registers it as the view, and timeChanged, fieldsChanged and sliderChanged copy that state into
 * the widgets. Each activation points the window at the main window's current channel, which loads
 * that channel's stored start offset into WorkingOffset, and restarts the 10 ms tick; closing
 * stops it. Stepping, Paste and Load Preset change WorkingOffset first, then ValidateStartOffset,
 * UpdateStartOffsetFields and setStartOffset run in that order. Presses on Play, Stop and Cue are
 * caught by an event filter, not by click signals.
 */
#include "audio/Offsets.h"

#include "audio/ChannelClock.h"

#include "audio/ChannelControls.h"
#include "audio/EngineMath.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"

#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/InputCodes.h"
#include "core/KeyRouting.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/StepSpinner.h"
#include "core/seams/MainWindowSeam.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// The single window behind offsetsForm; null until first asked for, and again after unloadOffsets.
Offsets *g_window = nullptr;

// Indexes of the five time boxes and spinners; the name tables in buildOffsetFrame and the step
// units in timeSpinnerStepped are listed in this same order.
enum Spinner { Hours, Minutes, Seconds, Milliseconds, Samples };

// Creates a child with an object name, which retranslateUi's caption table refers to; text is set
// only for types that have setText and only when a text was given, since the default is a null
// string.
template<typename W>
W *named(QWidget *parent, const char *name, const QString &text = {})
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    if constexpr (requires { w->setText(text); }) {
        if (!text.isNull())
            w->setText(text);
    }
    return w;
}

QGroupBox *frame(QWidget *parent, const char *name, const char *title)
{
    auto *box = named<QGroupBox>(parent, name);
    box->setTitle(QLatin1String(title));
    return box;
}

// Clamps before rounding so the cast to 32 bits stays in range: e.g. 3e9 becomes 2147483647, and
// 2.5 rounds to 2 while 3.5 rounds to 4.
std::int32_t clampedFrames(double frames)
{
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    return std::int32_t(roundHalfEven(std::clamp(frames, kLow, kHigh)));
}

} // namespace

std::int32_t offsetFromText(const QString &text)
{
    // The leading number, as far as it reads: sign, digits, one decimal point.
    const QString t = text.trimmed();
    qsizetype end = 0;
    // A sign on its own, like "-", has no digits and gives 0.
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    bool point = false;
    bool digits = false;
    for (; end < t.size(); ++end) {
        // Only ASCII digits extend the number; a digit from another script ends it like any other
        // character.
        if (t[end].isDigit() && t[end].unicode() < 128) {
            digits = true;
        } else if (t[end] == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    bool ok = false;
    const double value = t.left(end).toDouble(&ok);
    // e.g. "  12.7 frames" gives 13, "-0.5" gives 0 and "99999999999" is held at 2147483647.
    return ok && std::isfinite(value) ? clampedFrames(value) : 0;
}

Offsets::Offsets(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Offsets"));
    setWindowTitle(QStringLiteral("Sound Offset"));
    build();
    retranslateUi();
    // Registered only after build, since the view calls write straight into the widgets.
    installOffsetsView(this);
    // These copy whatever offsetsWindow() already holds into the new widgets, so a window made
    // later still starts out matching the state.
    timeChanged();
    fieldsChanged();
    sliderChanged();

    // The settings loader sets the jump box and the cue level; only Close writes the level.
    SettingsStore &s = settingsStore();
    m_chkJumpToOffsets->setChecked(s.flag(SettingKey::JumpToOffsets));
    m_updCueLevel->setValue(s.number(SettingKey::AutoCueLevel));
    // Called directly because setValue signals only a change, and the box already holds -20 from
    // buildCueFrame; a stored -20 would otherwise leave the level text unset.
    updCueLevel_Change();
    // setChecked emits no clicked, so following the setting here never writes the flag back.
    s.onChanged(SettingKey::JumpToOffsets, this, [this] {
        m_chkJumpToOffsets->setChecked(settingsStore().flag(SettingKey::JumpToOffsets));
    });
    // The valueChanged this causes runs updCueLevel_Change, but the setting is not written.
    s.onChanged(SettingKey::AutoCueLevel, this, [this] {
        m_updCueLevel->setValue(settingsStore().number(SettingKey::AutoCueLevel));
    });

    // The main window's map has every key first, except while a description is typed.
    setKeyPolicy(this, [this](const QKeyEvent &) {
        return focusWidget() != m_txtStartOffsetInfo;
    });
    // The filter goes only to children that exist at this point, and it is what lets presses on
    // Play, Stop and Cue reach eventFilter.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    installEventFilter(this);
}

Offsets::~Offsets()
{
    m_syncTimer->stop();
    m_syncTimer->setInterval(0);
    // Withdrawing the view keeps the start-offset operations from updating this window once it is
    // gone.
    installOffsetsView(nullptr);
}

void Offsets::build()
{
    m_syncTimer = new QTimer(this);
    m_syncTimer->setObjectName(QStringLiteral("SyncTimer"));
    // The precise timer type keeps the 10 ms tick close to its interval.
    m_syncTimer->setTimerType(Qt::PreciseTimer);
    connect(m_syncTimer, &QTimer::timeout, this, &Offsets::SyncTimer_Timer);

    auto *grid = new QGridLayout(this);
    grid->addWidget(buildChannelFrame(), 0, 0);
    grid->addWidget(buildPlaybackFrame(), 0, 1);
    grid->addWidget(buildOffsetFrame(), 1, 0, 1, 2);
    grid->addWidget(buildPresetFrame(), 2, 0, 1, 2);
    grid->addWidget(buildCueFrame(), 3, 0);
    auto *close = named<QPushButton>(this, "btn_Cancel", QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &Offsets::btn_Cancel_Click);
    grid->addWidget(close, 3, 1, Qt::AlignRight | Qt::AlignBottom);
}

QWidget *Offsets::buildChannelFrame()
{
    QGroupBox *box = frame(this, "frmChannel", "Channel");
    m_txtChannel = named<QLineEdit>(box, "txtChannel", QStringLiteral("1"));
    m_txtChannel->setReadOnly(true);
    m_txtChannel->setFixedWidth(36);
    m_updChannel = named<QSpinBox>(box, "updChannel");
    // The spinner counts channels from 1; updChannel_Change subtracts one for the index.
    m_updChannel->setRange(1, kChannelCount);
    connect(m_updChannel, &QSpinBox::valueChanged, this, &Offsets::updChannel_Change);
    auto *copy = named<QPushButton>(box, "btnStartOffsetCopy", QStringLiteral("Copy"));
    // Copy only stores the working offset in StartOffsetClipboard, in the window state, where
    // Paste can use it on this channel or another.
    connect(copy, &QPushButton::clicked, this,
            [] { offsetsWindow().StartOffsetClipboard = offsetsWindow().WorkingOffset; });
    auto *paste = named<QPushButton>(box, "btnStartOffsetPaste", QStringLiteral("Paste"));
    connect(paste, &QPushButton::clicked, this, &Offsets::btnStartOffsetPaste_Click);
    auto *layout = new QGridLayout(box);
    layout->addWidget(m_txtChannel, 0, 0);
    layout->addWidget(m_updChannel, 0, 1);
    layout->addWidget(copy, 1, 0);
    layout->addWidget(paste, 1, 1);
    return box;
}

QWidget *Offsets::buildPlaybackFrame()
{
    QGroupBox *box = frame(this, "frmPlaybackControl", "Playback Control");
    auto *lblTM = named<QLabel>(box, "lblTM", QStringLiteral("Time:"));
    m_txtTime = named<QLineEdit>(box, "txtTime");
    m_txtTime->setReadOnly(true);
    auto *lblTC = named<QLabel>(box, "lblTC", QStringLiteral("[Hrs : Min : Sec : MSec]"));
    QFont small = lblTC->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    lblTC->setFont(small);
    m_sldPosition = named<QSlider>(box, "sldPosition");
    m_sldPosition->setOrientation(Qt::Horizontal);
    m_sldPosition->setRange(0, 100);
    // A press marks a drag, moving previews the time, and the release seeks.
    connect(m_sldPosition, &QSlider::sliderPressed, this, &Offsets::sldPosition_MouseDown);
    connect(m_sldPosition, &QSlider::sliderMoved, this, &Offsets::sldPosition_Scroll);
    connect(m_sldPosition, &QSlider::sliderReleased, this, &Offsets::sldPosition_MouseUp);
    // Play and Stop act on the press of any button.
    m_btnPlay = named<QPushButton>(box, "btnPlay", QStringLiteral("Play"));
    m_btnStop = named<QPushButton>(box, "btnStop", QStringLiteral("Stop"));
    auto *layout = new QGridLayout(box);
    layout->addWidget(lblTM, 0, 0);
    layout->addWidget(m_txtTime, 0, 1);
    layout->addWidget(lblTC, 1, 1);
    layout->addWidget(m_sldPosition, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnPlay);
    buttons->addWidget(m_btnStop);
    layout->addLayout(buttons, 3, 0, 1, 2);
    return box;
}

QWidget *Offsets::buildOffsetFrame()
{
    QGroupBox *box = frame(this, "frmStartOffset", "Start Offset");
    auto *layout = new QGridLayout(box);
    static const char *const kFields[] = {"txtStartHrs", "txtStartMin", "txtStartSec",
                                          "txtStartMsec", "txtStartSamples"};
    static const char *const kLabels[] = {"lbl_StartHrs", "lbl_StartMin", "lbl_StartSec",
                                          "lbl_StartMSec", "lbl_StartSamples"};
    static const char *const kCaptions[] = {"Hours", "Minutes", "Seconds", "Milliseconds",
                                            "Samples"};
    static const char *const kSpinners[] = {"updStartHrs", "updStartMin", "updStartSec",
                                            "updStartMSec", "updStartSamples"};
    // Each box sits in column 2*i, with its spinner in column 2*i+1.
    for (int i = Hours; i <= Samples; ++i) {
        layout->addWidget(named<QLabel>(box, kLabels[i], QLatin1String(kCaptions[i])), 0, 2 * i);
        m_offsetFields[i] = named<QLineEdit>(box, kFields[i], QStringLiteral("0"));
        layout->addWidget(m_offsetFields[i], 1, 2 * i);
        auto *spinner = new StepSpinner(box);
        spinner->setObjectName(QLatin1String(kSpinners[i]));
        // A step changes only the working offset and the boxes; the release commits it to the
        // channel.
        spinner->stepped = [this, i](bool up) { timeSpinnerStepped(i, up); };
        spinner->released = [this] { timeSpinnerReleased(); };
        m_timeSpinners[i] = spinner;
        layout->addWidget(spinner, 1, 2 * i + 1);
    }
    auto *capture = named<QPushButton>(box, "btnCapture", QStringLiteral("Capture"));
    capture->setToolTip(QStringLiteral("Sets the current time as start offset"));
    connect(capture, &QPushButton::clicked, this, [this] { Capture_StartOffset(channel()); });
    auto *reset = named<QPushButton>(box, "btnStartReset", QStringLiteral("Reset"));
    reset->setToolTip(QStringLiteral("Sets offset and time fields to zero"));
    connect(reset, &QPushButton::clicked, this, [this] { Reset_StartOffset(channel()); });
    m_chkJumpToOffsets = named<QCheckBox>(box, "chkJumpToOffsets",
                                          QStringLiteral("Jump to changed offsets"));
    // Only a user's click writes the flag, and it is saved at once, unlike the cue level.
    connect(m_chkJumpToOffsets, &QCheckBox::clicked, this, [](bool on) {
        settingsStore().setFlag(SettingKey::JumpToOffsets, on);
        settingsStore().writeKey(SettingKey::JumpToOffsets);
    });
    layout->addWidget(capture, 2, 0, 1, 2);
    layout->addWidget(reset, 2, 2, 1, 2);
    layout->addWidget(m_chkJumpToOffsets, 2, 4, 1, 6);
    return box;
}

QWidget *Offsets::buildCueFrame()
{
    QGroupBox *box = frame(this, "SSFrame1", "Autocue");
    m_btnCue = named<QPushButton>(box, "btnCue", QStringLiteral("Cue"));
    auto *lblCueAt = named<QLabel>(box, "lblCueAt", QStringLiteral("Cue at:"));
    m_txtCueLevel = named<QLineEdit>(box, "txtCueLevel");
    m_txtCueLevel->setReadOnly(true);
    m_txtCueLevel->setFixedWidth(56);
    m_updCueLevel = named<QSpinBox>(box, "updCueLevel");
    // Cue levels run from -99 to 0; -20 stands until the constructor applies the stored level.
    m_updCueLevel->setRange(-99, 0);
    m_updCueLevel->setValue(-20);
    connect(m_updCueLevel, &QSpinBox::valueChanged, this, &Offsets::updCueLevel_Change);
    auto *layout = new QHBoxLayout(box);
    layout->addWidget(m_btnCue);
    layout->addWidget(lblCueAt);
    layout->addWidget(m_txtCueLevel);
    layout->addWidget(m_updCueLevel);
    return box;
}

int Offsets::channel() const
{
    // Held to a valid index so the per-channel arrays are read in bounds even if OffsetChannel
    // holds, e.g., -1.
    return std::clamp(offsetsWindow().OffsetChannel, 0, kChannelCount - 1);
}

// ---- Views of the state ---------------------------------------------------------------------

void Offsets::timeChanged()
{
    m_txtTime->setText(offsetsWindow().txtTime);
}

void Offsets::fieldsChanged()
{
    const OffsetsWindowState &w = offsetsWindow();
    const std::array<const QString *, 5> texts{&w.txtStartHrs, &w.txtStartMin, &w.txtStartSec,
                                               &w.txtStartMsec, &w.txtStartSamples};
    for (int i = Hours; i <= Samples; ++i)
        m_offsetFields[i]->setText(*texts[i]);
}

void Offsets::sliderChanged()
{
    const int percent = offsetsWindow().sldPosition;
    // A negative percent shows the slider at its minimum, 0.
    m_sldPosition->setValue(percent < 0 ? m_sldPosition->minimum() : percent);
}

// ---- Activation, channel and keys -----------------------------------------------------------

void Offsets::Form_Activate()
{
    // Every activation shows the main window's channel afresh, also when the spinner already
    // stands on it.
    const int current = globals().CurrentChannel;
    // A main-window channel out of range leaves the spinner as it is.
    if (current >= 0 && current < kChannelCount) {
        // setValue with the same value emits no valueChanged, so the handler is called directly.
        if (m_updChannel->value() == current + 1)
            updChannel_Change();
        else
            m_updChannel->setValue(current + 1);
    }
    // Restarts the tick on each activation; Close and the close box stop it.
    m_syncTimer->start(10);
    // The combo has no selection until the first fill, which leaves it on the first slot.
    if (m_cmbStartOffsetPreset->currentIndex() == -1)
        fillPresetList();
}

void Offsets::updChannel_Change()
{
    const int v = m_updChannel->value();
    const int c = v - 1;
    m_txtChannel->setText(QString::number(v));
    offsetsWindow().OffsetChannel = c;
    // Makes the main window follow when the channel is chosen here; from Form_Activate the two
    // already match.
    if (globals().CurrentChannel != c)
        channelControls().selectChannel(v - 1);
    setOffsetsWindowSlider(standingPercent(c));

    const QString prefix = tr("Sound Offsets: Channel ");
    // An unloaded channel keeps the previous WorkingOffset, and its title has no sound name, e.g.
    // "Sound Offsets: Channel 3".
    if (!channelModel().ChannelLoaded[c]) {
        DisableControls();
        setWindowTitle(prefix + QString::number(v));
        return;
    }
    EnableControls();
    OffsetsWindowState &w = offsetsWindow();
    w.OffsetSoundName = GetSoundListColumn(c, channelModel().lstSoundlist[c].ListIndex, 1);
    setWindowTitle(prefix + QString::number(v) + QStringLiteral(" (") + w.OffsetSoundName
                   + QStringLiteral(") "));
    // The working offset starts from the new channel's stored start offset, replacing the previous
    // channel's value.
    w.WorkingOffset = channelModel().ChannelStartOffset[c];
    UpdateStartOffsetFields(c);
}

bool Offsets::event(QEvent *event)
{
    // Every activation of the window runs Form_Activate, not only the first time it is shown.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    else if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    return QWidget::event(event);
}

bool Offsets::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress) {
        // buttonNumber gives the number btnCue_MouseDown takes; Play and Stop ignore which button
        // was pressed.
        const int button = buttonNumber(static_cast<QMouseEvent *>(event)->button());
        if (watched == m_btnPlay)
            btnPlay_MouseDown();
        else if (watched == m_btnStop)
            SoundStop(channel());
        else if (watched == m_btnCue)
            btnCue_MouseDown(button);
    }
    // The press is never consumed, so the buttons' normal handling goes on.
    return QWidget::eventFilter(watched, event);
}

void Offsets::closeEvent(QCloseEvent *event)
{
    // The close box hides the window like Close, the cue level unsaved.
    m_syncTimer->stop();
    event->accept();
}

void Offsets::btn_Cancel_Click()
{
    // Close is the only place the cue level is saved, and it hides the window rather than
    // destroying it, so offsetsForm returns the same window next time.
    settingsStore().setNumber(SettingKey::AutoCueLevel, m_updCueLevel->value());
    settingsStore().writeKey(SettingKey::AutoCueLevel);
    m_syncTimer->stop();
    hide();
}

// ---- Stepping, applying, copy and paste -----------------------------------------------------

void Offsets::timeSpinnerStepped(int spinner, bool up)
{
    const int c = channel();
    if (!channelModel().ChannelLoaded[c])
        return;
    const double r = lmaEngine().ChannelAudio[c].OrigFrequency;
    // Frames per step at the sound's original rate; at 44100 Hz that is 158760000 for hours,
    // 2646000 for minutes, 44100 for seconds, 44.1 for milliseconds and 1 for samples.
    const double unit = std::array<double, 5>{3600 * r, 60 * r, r, r / 1000, 1}[spinner];
    // What was typed into the samples box counts; the other boxes only show.
    const std::int32_t typed = offsetFromText(m_offsetFields[Samples]->text());
    // e.g. 1000 typed frames and a millisecond step up at 44100 Hz give 1044.1, held as 1044
    // before validation.
    offsetsWindow().WorkingOffset = clampedFrames(double(typed) + (up ? unit : -unit));
    ValidateStartOffset(c);
    UpdateStartOffsetFields(c);
}

void Offsets::timeSpinnerReleased()
{
    // Commits the working offset to the channel when the spinner is let go.
    setStartOffset(channel(), offsetsWindow().WorkingOffset);
}

void Offsets::applyWorkingOffset()
{
    const int c = channel();
    ValidateStartOffset(c);
    UpdateStartOffsetFields(c);
    // Used by Paste and Load Preset; unlike the spinner release, it passes OffsetShown::AtJump.
    setStartOffset(c, offsetsWindow().WorkingOffset, OffsetShown::AtJump);
}

void Offsets::btnStartOffsetPaste_Click()
{
    const std::int32_t clipboard = offsetsWindow().StartOffsetClipboard;
    // A clipboard of 0 or less pastes nothing.
    if (!channelModel().ChannelLoaded[channel()] || clipboard <= 0)
        return;
    offsetsWindow().WorkingOffset = clipboard;
    applyWorkingOffset();
}

void Offsets::btnPlay_MouseDown()
{
    const int c = channel();
    // While the sound plays, Play jumps back to the start offset instead of starting again.
    if (LMA__Channel_IsPlaying(c))
        LMA__Channel_SetPositionInSamples(c, channelModel().ChannelStartOffset[c]);
    else
        PlayButtonDown(c);
}

// ---- Position slider ------------------------------------------------------------------------

void Offsets::sldPosition_MouseDown()
{
    globals().PositionSliderDragging = true;
}

void Offsets::sldPosition_Scroll()
{
    const int c = channel();
    if (!channelModel().ChannelLoaded[c])
        return;
    // While it moves the thumb is ahead of the value.
    const int p = m_sldPosition->sliderPosition();
    // When ShowSliderPosition returns false, the time text is left as it is.
    if (!ShowSliderPosition(c, p))
        return;
    const double length = double(LMA__Channel_GetLengthInSamples(c));
    // The thumb's percent as frames, e.g. 441000 frames at 25 give 110250, shown as the playback
    // time while dragging.
    ConvertSamplesToPlaybackTime(roundHalfEven(length / 100 * p), c);
}

void Offsets::sldPosition_MouseUp()
{
    // Cleared before the loaded test, so a drag on an unloaded channel still ends.
    globals().PositionSliderDragging = false;
    const int c = channel();
    if (!channelModel().ChannelLoaded[c])
        return;
    const int p = m_sldPosition->sliderPosition();
    SeekToSliderPosition(c, p);
    ShowSliderPosition(c, p);
}

// ---- Captions -------------------------------------------------------------------------------

void Offsets::retranslateUi()
{
    // The hours and samples labels, btnCue and the frames of the offset fields, the presets
    // and the cue keep the window's own texts.
    setCaptions(*this, {{"btn_Cancel", tr("Close")},
                        {"chkJumpToOffsets", tr("Jump to changed offsets")},
                        {"frmPlaybackControl", tr("Playback Control")},
                        {"lblTM", tr("Time:")},
                        {"lblTC", tr("[Hrs : Min : Sec : MSec]")},
                        {"btnPlay", tr("Play")},
                        {"btnStop", tr("Stop")},
                        {"lbl_StartMin", tr("Minutes")},
                        {"lbl_StartSec", tr("Seconds")},
                        {"lbl_StartMSec", tr("Milliseconds")},
                        {"btnCapture", tr("Capture")},
                        {"btnStartReset", tr("Reset")},
                        {"frmChannel", tr("Channel")},
                        {"btnStartOffsetCopy", tr("Copy")},
                        {"btnStartOffsetPaste", tr("Paste")},
                        {"lblDescription", tr("Description")},
                        {"lblTime", tr("Time")},
                        {"btnSavePreset", tr("Save Preset")},
                        {"btnLoadPreset", tr("Load Preset")},
                        {"btnClearPreset", tr("Clear Preset")},
                        {"lblCueAt", tr("Cue at:")}});
}

// ---- The one window -------------------------------------------------------------------------

Offsets &offsetsForm()
{
    // Made without a parent, so it is its own top-level window, and hidden until shown.
    if (!g_window)
        g_window = new Offsets;
    return *g_window;
}

bool offsetsFormLoaded()
{
    return g_window != nullptr;
}

void unloadOffsets()
{
    // Deleting runs the destructor, which withdraws the view; the next offsetsForm call builds a
    // fresh window.
    delete g_window;
    g_window = nullptr;
}
