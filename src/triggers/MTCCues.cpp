/*
 * Implements the MTC Cues window, where a channel's MTC start and stop cues are edited as hours,
 * minutes, seconds and frames. Cues live in globals().triggers as frame counts at the MTC frame
 * rate; typing, spinners, capture, reset and paste all write the table and show the cue on the
 * main window and in the overview through showCue. Stepping, capture and reset then copy the cues
 * to the channel's play group, and each of them stops a sound MTC has already started when the
 * start cue moves. The window also owns the stop timer that setMTCWatchdog switches, and it exists
 * once, made on first use by mtcCuesForm.
 */
#include "triggers/MTCCues.h"
#include "triggers/TimeCode.h"

#include "audio/ChannelControls.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/StepSpinner.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

// The one window, null until mtcCuesForm builds it and again after unloadMTCCues.
MTCCues *g_window = nullptr;

constexpr const char *kParts[4] = {"Hour", "Min", "Sec", "Frame"};
constexpr const char *kPartCaptions[4] = {"Hours", "Minutes", "Seconds", "Frames"};

// Makes a widget with its object name; the text is set only for widget types that have setText and
// only when text is not null.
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

// Object names of the cue controls: kStart, 'txt' and part 0 give 'txtStartHour'.
QString cueName(int which, const char *kind, int part)
{
    return QLatin1String(kind) + QLatin1String(which == MTCCues::kStart ? "Start" : "Stop")
           + QLatin1String(kParts[part]);
}

// The MTC frame rate, or 25 when it is not positive.
int rate()
{
    const int r = globals().triggers.MTCFrameRate;
    return r > 0 ? r : 25;
}

// One unit of each part in frames: hours, minutes, seconds, frames.
long partStep(int part)
{
    const long r = rate();
    // At 25 frames: 90000, 1500, 25 and 1.
    const long steps[4] = {3600 * r, 60 * r, r, 1};
    return steps[part];
}

long partMaximum(int part)
{
    // The frames part tops out at rate - 1, which is 24 at 25 frames.
    const long maxima[4] = {23, 59, 59, rate() - 1};
    return maxima[part];
}

// The digits a field's text begins with, as a number; 0 without any.
long leadingDigits(const QString &text)
{
    // '12a' gives 12, while '' and 'a1' give 0.
    long value = 0;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            break;
        value = value * 10 + (ch.unicode() - '0');
    }
    return value;
}

long &cueOf(int c, int which)
{
    TriggerTables &t = globals().triggers;
    // A reference into the table, so callers write the cue through it.
    return which == MTCCues::kStart ? t.MTCStartCue[c] : t.MTCStopCue[c];
}

// The start cue's label on the main window; the views show both cues in the overview.
void showCue(int c, int which)
{
    if (which == MTCCues::kStart) {
        seams().mainWindow().setMTCStartCaption(
            c, QStringLiteral("Cue: ") + FramesToMTCString(cueOf(c, which)));
    }
    emit showEvents().triggerChanged(
        c, which == MTCCues::kStart ? ChannelTrigger::MTCStart : ChannelTrigger::MTCStop);
}

// The chase may start the channel again at its new cue.
void stopStarted(int c)
{
    TriggerTables &t = globals().triggers;
    if (!t.MTCStarted[c])
        return;
    SoundStop(c);
    t.MTCStarted[c] = false;
}

} // namespace

MTCCues::MTCCues(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("MTCCues"));
    setWindowTitle(QStringLiteral("MTC Cues"));

    // Created here but started and stopped only through setMTCWatchdog; a precise timer keeps its
    // 250 ms ticks close.
    m_stopTimer = new QTimer(this);
    m_stopTimer->setObjectName(QStringLiteral("MTCStopTimer"));
    m_stopTimer->setTimerType(Qt::PreciseTimer);
    connect(m_stopTimer, &QTimer::timeout, this, [] { MTCStopTimer_Timer(); });

    auto *grid = new QGridLayout(this);
    grid->addWidget(buildCueFrame(kStart), 0, 0, 1, 2);
    grid->addWidget(buildCueFrame(kStop), 1, 0, 1, 2);
    grid->addWidget(buildChannelFrame(), 2, 0);
    auto *close = named<QPushButton>(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    grid->addWidget(close, 2, 1, Qt::AlignRight | Qt::AlignBottom);
    retranslateUi();

    // The window sees every key typed into its controls first (the key filter).
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    installEventFilter(this);
}

MTCCues::~MTCCues()
{
    m_stopTimer->stop();
}

QWidget *MTCCues::buildCueFrame(int which)
{
    const bool start = which == kStart;
    auto *box = named<QGroupBox>(this, start ? QStringLiteral("frmMTCStart")
                                             : QStringLiteral("frmMTCStop"));
    box->setTitle(start ? QStringLiteral("MTC Start Cue") : QStringLiteral("MTC Stop Cue"));
    auto *layout = new QGridLayout(box);
    for (int part = 0; part < 4; ++part) {
        auto *field = named<QLineEdit>(box, cueName(which, "txt", part), QStringLiteral("0"));
        // Two digits per part, read through leadingDigits when the field is left.
        field->setMaxLength(2);
        field->setAlignment(Qt::AlignCenter);
        field->setFixedWidth(36);
        auto *spinner = new StepSpinner(box);
        spinner->setObjectName(cueName(which, "upd", part));
        // A spinner click moves the cue by one unit of its part; on the seconds part at 25 frames
        // that is 25 frames.
        spinner->stepped = [this, which, part](bool up) {
            if (up)
                IncrementFrames(partStep(part), which);
            else
                DecrementFrames(partStep(part), which);
        };
        auto *caption = named<QLabel>(box, cueName(which, "lbl", part),
                                      QLatin1String(kPartCaptions[part]));
        // The field and spinner arrays are indexed which - 1.
        m_fields[which - 1][part] = field;
        m_spinners[which - 1][part] = spinner;
        layout->addWidget(field, 0, part * 2);
        layout->addWidget(spinner, 0, part * 2 + 1);
        layout->addWidget(caption, 1, part * 2, 1, 2);
    }
    const QString kind = start ? QStringLiteral("Start") : QStringLiteral("Stop");
    auto *capture = named<QPushButton>(box, QStringLiteral("btn%1Capture").arg(kind),
                                       QStringLiteral("Capture"));
    capture->setToolTip(QStringLiteral("Captures the actual time"));
    // On the press, not on the release: the time code moves on meanwhile.
    connect(capture, &QPushButton::pressed, this, [this, which] { this->capture(which); });
    auto *resetButton = named<QPushButton>(box, QStringLiteral("btn%1Reset").arg(kind),
                                           QStringLiteral("Reset"));
    resetButton->setToolTip(QStringLiteral("Sets offset and time fields to zero"));
    connect(resetButton, &QPushButton::clicked, this, [this, which] { reset(which); });
    layout->addWidget(capture, 0, 8);
    layout->addWidget(resetButton, 1, 8);
    return box;
}

QWidget *MTCCues::buildChannelFrame()
{
    auto *box = named<QGroupBox>(this, QStringLiteral("frmChannel"));
    box->setTitle(QStringLiteral("Channel"));
    m_lblChannel = named<QLineEdit>(box, QStringLiteral("lblChannel"), QStringLiteral("1"));
    m_lblChannel->setReadOnly(true);
    m_lblChannel->setAlignment(Qt::AlignCenter);
    m_lblChannel->setFixedWidth(36);
    m_updChannel = named<QSpinBox>(box, QStringLiteral("updChannel"));
    m_updChannel->setRange(1, kChannelCount);
    m_updChannel->setValue(1);
    connect(m_updChannel, &QSpinBox::valueChanged, this, &MTCCues::updChannel_Change);
    auto *copy = named<QPushButton>(box, QStringLiteral("btn_MTCCopy"), QStringLiteral("Copy"));
    connect(copy, &QPushButton::clicked, this, [this] {
        TriggerTables &t = globals().triggers;
        // Copy keeps both cues of the channel shown in one shared pair of slots that Paste reads.
        t.MTCCopiedStartCue = t.MTCStartCue[channel()];
        t.MTCCopiedStopCue = t.MTCStopCue[channel()];
    });
    auto *pasteButton = named<QPushButton>(box, QStringLiteral("btn_MTCPaste"),
                                           QStringLiteral("Paste"));
    connect(pasteButton, &QPushButton::clicked, this, &MTCCues::paste);
    auto *layout = new QGridLayout(box);
    layout->addWidget(m_lblChannel, 0, 0);
    layout->addWidget(m_updChannel, 0, 1);
    layout->addWidget(copy, 1, 0);
    layout->addWidget(pasteButton, 1, 1);
    return box;
}

int MTCCues::channel() const
{
    // The spinner counts channels from 1, the tables from 0.
    return m_updChannel->value() - 1;
}

void MTCCues::retranslateUi()
{
    // The frames of the two cues and their capture and reset buttons keep the window's own
    // texts.
    setCaptions(*this, {{"btnClose", tr("&Close")},
                        {"lblStartHour", tr("Hours")},
                        {"lblStartMin", tr("Minutes")},
                        {"lblStartSec", tr("Seconds")},
                        {"lblStartFrame", tr("Frames")},
                        {"lblStopHour", tr("Hours")},
                        {"lblStopMin", tr("Minutes")},
                        {"lblStopSec", tr("Seconds")},
                        {"lblStopFrame", tr("Frames")},
                        {"frmChannel", tr("Channel")},
                        {"btn_MTCCopy", tr("Copy")},
                        {"btn_MTCPaste", tr("Paste")}});
}

// ---- Fields ---------------------------------------------------------------------------------

void MTCCues::FramesToTime(long frames, int which)
{
    // Any other which leaves the fields untouched.
    if (which != kStart && which != kStop)
        return;
    const TimeCodeParts t = splitTimeCode(frames, rate());
    const long parts[4] = {t.hours, t.minutes, t.seconds, t.frames};
    for (int part = 0; part < 4; ++part)
        m_fields[which - 1][part]->setText(QString::number(parts[part]));
}

void MTCCues::TimeFieldsToMTCStart()
{
    fieldsToCue(kStart);
}

void MTCCues::TimeFieldsToMTCStop()
{
    fieldsToCue(kStop);
}

void MTCCues::fieldsToCue(int which)
{
    const int c = channel();
    long cue = 0;
    for (int part = 0; part < 4; ++part)
        cue += leadingDigits(m_fields[which - 1][part]->text()) * partStep(part);
    cueOf(c, which) = cue;
    // The overview cell follows as well, as it does on every other way a cue changes.
    showCue(c, which);
}

void MTCCues::DisableControls()
{
    // Both cue frames are greyed out and show 0, while the cues in the table stay as they are.
    for (int which = 0; which < 2; ++which) {
        for (int part = 0; part < 4; ++part) {
            m_spinners[which][part]->setEnabled(false);
            m_fields[which][part]->setEnabled(false);
            m_fields[which][part]->setText(QStringLiteral("0"));
        }
    }
}

void MTCCues::EnableControls()
{
    for (int which = 0; which < 2; ++which) {
        for (int part = 0; part < 4; ++part) {
            m_spinners[which][part]->setEnabled(true);
            m_fields[which][part]->setEnabled(true);
        }
    }
}

// which comes back as w + 1, matching the which - 1 indexing of the arrays; false for any widget
// that is not a time field.
bool MTCCues::fieldPlace(const QObject *widget, int &which, int &part) const
{
    for (int w = 0; w < 2; ++w) {
        for (int p = 0; p < 4; ++p) {
            if (m_fields[w][p] == widget) {
                which = w + 1;
                part = p;
                return true;
            }
        }
    }
    return false;
}

void MTCCues::fieldLeft(QLineEdit *field)
{
    int which = 0;
    int part = 0;
    if (!fieldPlace(field, which, part))
        return;
    // A value past its part's maximum keeps its place in the fields and counts on: 75 seconds
    // are a minute and 15 seconds.
    if (leadingDigits(field->text()) > partMaximum(part))
        QTimer::singleShot(0, field, [field] { field->setFocus(); });
    // An emptied field shows 0 again before the cue is read.
    if (field->text().isEmpty())
        field->setText(QStringLiteral("0"));
    // The cue is stored even when focus is sent back to an overlong value.
    if (which == kStart)
        TimeFieldsToMTCStart();
    else
        TimeFieldsToMTCStop();
}

// ---- Steps, capture, reset, paste and the play group ----------------------------------------

void MTCCues::IncrementFrames(long step, int which)
{
    stepCue(step, which);
}

void MTCCues::DecrementFrames(long step, int which)
{
    stepCue(-step, which);
}

void MTCCues::stepCue(long step, int which)
{
    const int c = channel();
    if (which == kStart || which == kStop) {
        // Round at 24 hours to the other end, not by modulo.
        const long last = 86400L * rate() - 1;
        long &cue = cueOf(c, which);
        // Wrapping lands at the far end, not at the remainder: at 25 frames last is 2159999, and
        // 2159990 + 25 becomes 0.
        cue += step;
        if (step > 0 && cue > last)
            cue = 0;
        else if (step < 0 && cue < 0)
            cue = last;
        // Only a moved start cue stops a sound that MTC has already started.
        if (which == kStart)
            stopStarted(c);
        FramesToTime(cue, which);
        showCue(c, which);
    }
    // The play group is updated even when which is neither cue.
    Set_Grouped_Channels(c);
}

void MTCCues::capture(int which)
{
    const int c = channel();
    long &cue = cueOf(c, which);
    // The cue becomes the current MTC frame count, read on the button press.
    cue = globals().triggers.MTCFrames;
    FramesToTime(cue, which);
    showCue(c, which);
    // A captured start cue of 0 leaves a started sound playing.
    if (which == kStart && cue > 0)
        stopStarted(c);
    Set_Grouped_Channels(c);
}

void MTCCues::reset(int which)
{
    const int c = channel();
    cueOf(c, which) = 0;
    FramesToTime(0, which);
    showCue(c, which);
    if (which == kStart)
        stopStarted(c);
    Set_Grouped_Channels(c);
}

void MTCCues::paste()
{
    const int c = channel();
    const TriggerTables &t = globals().triggers;
    // Both copied cues go to the channel shown only; play-group channels and a started sound are
    // left as they are.
    cueOf(c, kStart) = t.MTCCopiedStartCue;
    FramesToTime(t.MTCCopiedStartCue, kStart);
    showCue(c, kStart);
    cueOf(c, kStop) = t.MTCCopiedStopCue;
    FramesToTime(t.MTCCopiedStopCue, kStop);
    showCue(c, kStop);
}

void MTCCues::Set_Grouped_Channels(int channel)
{
    ProgramState &g = globals();
    TriggerTables &t = g.triggers;
    const int group = channelModel().ChannelPlayGroup[channel];
    // Group 0 means the channel belongs to no group.
    if (group == 0)
        return;
    for (int i = 0; i < kChannelCount; ++i) {
        // Every other channel of the same group gets both cues of this one, and a sound started
        // there is stopped as for a moved start cue.
        if (i == channel || channelModel().ChannelPlayGroup[i] != group)
            continue;
        t.MTCStartCue[i] = t.MTCStartCue[channel];
        stopStarted(i);
        FramesToTime(t.MTCStartCue[i], kStart);
        showCue(i, kStart);
        t.MTCStopCue[i] = t.MTCStopCue[channel];
        FramesToTime(t.MTCStopCue[i], kStop);
        showCue(i, kStop);
    }
}

// ---- Channel, activation and keys -----------------------------------------------------------

void MTCCues::updChannel_Change()
{
    const int n = m_updChannel->value();
    const int c = n - 1;
    m_lblChannel->setText(QString::number(n));
    const TriggerTables &t = globals().triggers;
    FramesToTime(t.MTCStartCue[c], kStart);
    FramesToTime(t.MTCStopCue[c], kStop);
    const QString prefix = tr("MTC Cues: Channel ");
    const QString sound = GetSoundListColumn(c, channelModel().lstSoundlist[c].ListIndex, 1);
    setWindowTitle(prefix + QLatin1Char(' ') + QString::number(n) + QStringLiteral(" (") + sound
                   + QStringLiteral(") "));
    // The channel picked here also becomes the selected channel of the channel controls and the
    // current channel.
    channelControls().selectChannel(n - 1);
    globals().CurrentChannel = c;
}

void MTCCues::Form_Activate()
{
    // Without a selected channel the channel shown stays.
    const int c = globals().CurrentChannel;
    if (c < 0 || c >= kChannelCount)
        return;
    // The same channel again is loaded again: a recall may have changed its cues meanwhile.
    if (m_updChannel->value() == c + 1)
        updChannel_Change();
    else
        m_updChannel->setValue(c + 1);
}

bool MTCCues::event(QEvent *event)
{
    // Activation loads the current channel's cues; a language change sets the captions again.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    else if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    return QWidget::event(event);
}

bool MTCCues::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    int which = 0;
    int part = 0;
    const bool field = fieldPlace(watched, which, part);
    if (type == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (field && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Enter moves on to the next part of the same cue, from Frames back round to Hours.
            m_fields[which - 1][(part + 1) % 4]->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // Digits, Backspace and Enter pass; every other character is dropped.
        const QString text = key->text();
        // Keys without text, such as the arrows, and Tab and Backtab pass untouched.
        if (!text.isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            const QChar ch = text.front();
            const bool passes = (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
                                || ch == QLatin1Char('\b') || ch == QLatin1Char('\r');
            if (!passes)
                return true;
        }
        // Key presses that are kept go on to the control without the base filter.
        return false;
    }
    if (field && type == QEvent::FocusIn) {
        auto *edit = static_cast<QLineEdit *>(watched);
        // Deferred until the focus change is done, then both digits are selected so typing
        // replaces them.
        QTimer::singleShot(0, edit, [edit] { edit->setSelection(0, 2); });
    } else if (field && type == QEvent::FocusOut
               && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason) {
        // Leaving the field, not the window.
        fieldLeft(static_cast<QLineEdit *>(watched));
    }
    return QWidget::eventFilter(watched, event);
}

// ---- The one window -------------------------------------------------------------------------

MTCCues &mtcCuesForm()
{
    // Built on first use, without a parent.
    if (!g_window)
        g_window = new MTCCues;
    return *g_window;
}

bool mtcCuesLoaded()
{
    return g_window != nullptr;
}

void unloadMTCCues()
{
    // Deleting also stops the stop timer, through the destructor.
    delete g_window;
    g_window = nullptr;
}

void showMTCCues()
{
    MTCCues &w = mtcCuesForm();
    w.show();
    w.raise();
    w.activateWindow();
}

void setMTCWatchdog(bool on)
{
    if (on) {
        MTCCues &w = mtcCuesForm();
        // On builds the window if need be and runs MTCStopTimer_Timer every 250 ms.
        w.MTCStopTimer()->setInterval(250);
        w.MTCStopTimer()->start();
    } else if (g_window) {
        g_window->MTCStopTimer()->stop();
        g_window->MTCStopTimer()->setInterval(0);
    }
}
