#include "audio/GlobalTransport.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/TimeDisplay.h"

#include "audio/ChannelClock.h"
#include "audio/DSPEffects.h"
#include "audio/EngineMath.h"
#include "audio/LMAEngine.h"
#include "audio/Locate.h"
#include "core/Helpers.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/MediaToolsSeam.h"
#include "core/seams/ViewsSeam.h"
#include "platform/audiolib/AudioLib.h"
#include "platform/ui/UiService.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <iterator>

// The transport does not push positions: the channel clock (audio/ChannelClock.h) pulls them
// from the engine once a second for every playing channel, the LED timer the levels of the
// selected channel.

int meterReading(int level, int volume)
{
    const double full = std::clamp(level, 0, 32767) / 32767.0;
    return int(std::nearbyint(full * volume));
}

namespace {

const QColor kDefaultTimeText = QColor(0, 255, 0);
const QColor kDefaultTimeBack = Qt::black;

} // namespace

void MainForm::connectDisplays()
{
    m_ledTimer = findChild<QTimer *>(QStringLiteral("LEDTimer"));
    connect(m_ledTimer, &QTimer::timeout, this, &MainForm::LEDTimer_Timer);
    m_cpuTimer = findChild<QTimer *>(QStringLiteral("tmrCPULoad"));
    connect(m_cpuTimer, &QTimer::timeout, this, &MainForm::tmrCPULoad_Timer);
    m_meterL = findChild<QProgressBar *>(QStringLiteral("MeterL"));
    m_meterR = findChild<QProgressBar *>(QStringLiteral("MeterR"));
    m_lblCPULoad = findChild<QLabel *>(QStringLiteral("lblCPULoad"));

    const std::pair<const char *, void (MainForm::*)(int, int, float, float)> transport[] = {
        {"cmd_Play", &MainForm::cmd_Play_MouseDown},
        {"cmd_Pause", &MainForm::cmd_Pause_MouseDown},
        {"cmd_Repeat", &MainForm::cmd_Repeat_MouseDown},
        {"cmdRollbwd", &MainForm::cmdRollbwd_MouseDown},
        {"cmdRollfwd", &MainForm::cmdRollfwd_MouseDown},
    };
    for (const auto &[name, command] : transport) {
        auto *button = findChild<QPushButton *>(QLatin1String(name));
        connect(button, &QPushButton::pressed, this,
                [this, command = command] { (this->*command)(1, 0, 0, 0); });
    }

    for (int c = 0; c < kChannelCount; ++c) {
        QSlider *slider = m_panels[c].sldPosition;
        // Press and release come through the event filter, for the groove as for the handle.
        connect(slider, &QSlider::sliderMoved, this, [this, c] { sldPosition_Scroll(c); });
    }

    QMenu *menu = findChild<QMenu *>(QStringLiteral("mnuTimeDisplayColors"));
    connectCommands(menu,
                    {{"mnuTimeDisplayFontColor", &MainForm::mnuTimeDisplayFontColor_Click},
                     {"mnuTimeDisplayBackgroundColor",
                      &MainForm::mnuTimeDisplayBackgroundColor_Click},
                     {"mnuTimeDisplayBold", &MainForm::mnuTimeDisplayBold_Click},
                     {"mnuTimeDisplayColorReset", &MainForm::mnuTimeDisplayColorReset_Click}});
    m_mnuTimeDisplayBold = menu->findChild<QAction *>(QStringLiteral("mnuTimeDisplayBold"));
    m_mnuTimeDisplayBold->setCheckable(true);

    const SettingsStore &s = settingsStore();
    applyTimeDisplayLook(s.colour(SettingKey::TimeDisplayFontColor),
                         s.colour(SettingKey::TimeDisplayBackColor),
                         s.flag(SettingKey::TimeDisplayBold));
}

void MainForm::showPosition(int c, const ChannelPosition &at)
{
    CHECK_OR(c >= 0 && c < kChannelCount, return );
    if (at.cause != ChannelPosition::Playing) {
        const PositionTexts texts = positionTexts(at, settingsStore().flag(SettingKey::CountDown));
        setTimeTexts(c, texts.position, texts.duration);
        if (at.percent != ChannelPosition::kPercentKept)
            setPositionSlider(c, at.percent);
        return;
    }
    const ChannelTimes times = channelTimes(at.seconds, at.length);
    const ProgramState &g = globals();
    if (!g.PositionSliderDragging) {
        m_panels[c].pnlPos->setText(times.elapsed);
        if (settingsStore().flag(SettingKey::CountDown))
            m_panels[c].pnlDuration->setText(times.remaining);
    }
    // The start-offset window's slider follows the channel it shows.
    const bool shownThere = offsetsWindow().OffsetChannel == c;
    if (times.percent >= 0) {
        if (!g.PositionSliderDragging) {
            setPositionSlider(c, times.percent);
            if (shownThere)
                setOffsetsWindowSlider(times.percent);
        }
    } else {
        setPositionSlider(c, -1);
        if (shownThere)
            setOffsetsWindowSlider(-1);
    }
    if (settingsStore().flag(SettingKey::Logging) && !seams().mediaTools().ftpWindowVisible())
        LogSoundEvent(c);
}

void MainForm::LEDTimer_Timer()
{
    const int c = globals().CurrentChannel;
    if (c < 0 || c >= kChannelCount || !m_meterL || !m_meterR)
        return restMeters();
    if (!LMA__Channel_IsPlaying(c)) {
        m_meterL->setValue(0);
        m_meterR->setValue(0);
        return restMeters();
    }
    const std::int32_t v = LMA__Channel_GetLevel(c);
    if (v == -1)
        return;
    const int volume = m_strip.sldVolume->value();
    m_meterL->setValue(meterReading(int(std::uint32_t(v) & 0xFFFF), volume));
    m_meterR->setValue(meterReading(int(std::uint32_t(v) >> 16), volume));
}

// With no channel playing there is nothing to meter, whichever channel is selected: the timer
// sleeps, so an idle program does not wake 50 times a second, until a channel starts.
void MainForm::restMeters()
{
    for (int c = 0; c < kChannelCount; ++c) {
        if (LMA__Channel_IsPlaying(c))
            return;
    }
    m_ledTimer->stop();
}

void MainForm::wakeMeters()
{
    // Only while the displays run (not before the start, nor after the shut-down began).
    const ChannelClock *clock = channelClock();
    if (m_ledTimer && clock && clock->running() && !m_ledTimer->isActive())
        m_ledTimer->start();
}

// ---- Processor load: the audio library's own figure, while the engine runs.

void MainForm::setCpuTimerEnabled(bool enabled)
{
    if (enabled)
        m_cpuTimer->start(250);
    else
        m_cpuTimer->stop();
}

void MainForm::tmrCPULoad_Timer()
{
    const audiolib::AudioLib *lib = audioLib();
    if (!lib)
        return;
    const double load = lib->cpuLoad();
    setCpuLoad(int(roundHalfEven(load)));
    // The effects window follows the load even while it is hidden.
    dspEffects().showCpuLoad(load);
}

void MainForm::setCpuLoad(int percent)
{
    // Four ticks a second, mostly with the same figure: the text is made only when it changes.
    if (percent == m_cpuLoadShown || !m_lblCPULoad)
        return;
    m_cpuLoadShown = percent;
    m_lblCPULoad->setText(QStringLiteral("CPU Load: %1 %").arg(percent));
}

int MainForm::meterLevel(bool right) const
{
    return (right ? m_meterR : m_meterL)->value();
}

// ---- Position slider: dragging previews the time, the release seeks.

void MainForm::sldPosition_MouseDown(int)
{
    globals().PositionSliderDragging = true;
}

void MainForm::sldPosition_Scroll(int c)
{
    CHECK_OR(c >= 0 && c < kChannelCount, return);
    // While it moves the thumb is ahead of the value.
    const int value = m_panels[c].sldPosition->sliderPosition();
    ShowSliderPosition(c, value);
}

bool MainForm::positionSliderEvent(int c, QEvent *event)
{
    QSlider *slider = m_panels[c].sldPosition;
    if (event->type() == QEvent::Wheel) {
        // A wheel turn has no release: it seeks as soon as the slider moved.
        const int notches = static_cast<QWheelEvent *>(event)->angleDelta().y() / 120;
        if (notches == 0)
            return true;
        sldPosition_MouseDown(c);
        slider->setValue(slider->value() + notches * slider->singleStep());
        sldPosition_Scroll(c);
        sldPosition_MouseUp(c);
        return true;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    static const int kMovingKeys[] = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up, Qt::Key_Down,
                                      Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    if (key->isAutoRepeat() || std::find(std::begin(kMovingKeys), std::end(kMovingKeys),
                                         key->key()) == std::end(kMovingKeys))
        return false;
    // The slider moves with the key press; its release seeks.
    if (event->type() == QEvent::KeyPress)
        sldPosition_MouseDown(c);
    else
        sldPosition_MouseUp(c);
    return false;
}

void MainForm::sldPosition_MouseUp(int c)
{
    globals().PositionSliderDragging = false;
    if (c < 0 || c >= kChannelCount)
        return;
    SeekToSliderPosition(c, m_panels[c].sldPosition->sliderPosition());
}

// ---- Time panels: the look of all 64 panels, kept in the settings.

void MainForm::pnlPos_DblClick(int channel)
{
    CHECK_OR(channel >= 0 && channel < kChannelCount, return);
    m_strip.updChannelSelect->setValue(channel + 1);
    locateDialog()->openForCurrentChannel();
}

void MainForm::pnlTime_MouseDown(int, int button)
{
    if (button == 2)
        findChild<QMenu *>(QStringLiteral("mnuTimeDisplayColors"))->popup(QCursor::pos());
}

void MainForm::applyTimeDisplayLook(const QColor &text, const QColor &back, bool bold)
{
    for (ChannelPanel &p : m_panels) {
        for (QLabel *panel : {p.pnlPos, p.pnlDuration}) {
            QPalette palette = panel->palette();
            palette.setColor(QPalette::WindowText, text);
            palette.setColor(QPalette::Window, back);
            panel->setPalette(palette);
            QFont font = panel->font();
            font.setBold(bold);
            panel->setFont(font);
        }
    }
    m_mnuTimeDisplayBold->setChecked(bold);
}

void MainForm::mnuTimeDisplayFontColor_Click()
{
    QLabel *first = m_panels[0].pnlDuration;
    const std::optional<QColor> chosen =
        ui::service().colour(first->palette().color(QPalette::WindowText), this);
    if (!chosen)
        return;
    applyTimeDisplayLook(*chosen, first->palette().color(QPalette::Window), first->font().bold());
    settingsStore().setColour(SettingKey::TimeDisplayFontColor, *chosen);
}

void MainForm::mnuTimeDisplayBackgroundColor_Click()
{
    QLabel *first = m_panels[0].pnlDuration;
    const std::optional<QColor> chosen =
        ui::service().colour(first->palette().color(QPalette::Window), this);
    if (!chosen)
        return;
    applyTimeDisplayLook(first->palette().color(QPalette::WindowText), *chosen, first->font().bold());
    settingsStore().setColour(SettingKey::TimeDisplayBackColor, *chosen);
}

void MainForm::mnuTimeDisplayBold_Click()
{
    QLabel *first = m_panels[0].pnlDuration;
    // The panels, not the tick: the menu has already flipped the tick when this runs.
    const bool bold = !first->font().bold();
    applyTimeDisplayLook(first->palette().color(QPalette::WindowText),
                         first->palette().color(QPalette::Window), bold);
    settingsStore().setFlag(SettingKey::TimeDisplayBold, bold);
}

void MainForm::mnuTimeDisplayColorReset_Click()
{
    applyTimeDisplayLook(kDefaultTimeText, kDefaultTimeBack, false);
    settingsStore().setColour(SettingKey::TimeDisplayFontColor, kDefaultTimeText);
    settingsStore().setColour(SettingKey::TimeDisplayBackColor, kDefaultTimeBack);
    settingsStore().setFlag(SettingKey::TimeDisplayBold, false);
}
