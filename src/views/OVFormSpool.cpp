// Winding a channel from the overview: REW and FWD held wind like a tape machine's buttons.

#include "views/OVForm.h"

#include "views/OverviewModel.h"

#include "audio/LMAEngine.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

namespace {

constexpr int kSpoolTickMs = 100;
constexpr int kSmallStep = 1;
constexpr int kLargeStep = 10;
// The small steps last this long from the press. Measured on a monotonic clock, so a wind held
// across midnight or a clock set back still speeds up.
constexpr qint64 kSmallStepsMs = 3000;

} // namespace

void OVForm::buildSpooling()
{
    OverviewSpoolTimer = new QTimer(this);
    OverviewSpoolTimer->setObjectName(QStringLiteral("OverviewSpoolTimer"));
    OverviewSpoolTimer->setTimerType(Qt::PreciseTimer);
    connect(OverviewSpoolTimer, &QTimer::timeout, this, [this] { OverviewSpooler(); });
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    m_spoolClock = [clock] { return clock->elapsed(); };
}

void OVForm::setSpoolClock(std::function<qint64()> clock)
{
    if (clock)
        m_spoolClock = std::move(clock);
}

void OVForm::startWinding(int channel, bool forward)
{
    CHECK_OR(channel >= 0 && channel < kChannelCount, return);
    SpoolStep = kSmallStep;
    SpoolStartTime = m_spoolClock();
    SpoolDirection = forward ? QStringLiteral("FWD") : QStringLiteral("REW");
    SpoolChannel = channel;
    OverviewSpooler();
    // A rewind that reached the start at once has nothing left to do until the release.
    if (!SpoolDirection.isEmpty())
        OverviewSpoolTimer->start(kSpoolTickMs);
}

void OVForm::stopWinding()
{
    SpoolDirection.clear();
    OverviewSpoolTimer->stop();
}

void OVForm::OverviewSpooler()
{
    const int c = SpoolChannel;
    CHECK_OR(c >= 0 && c < kChannelCount, return);
    if (SpoolDirection.isEmpty() || !globals().ChannelLoaded[c])
        return;
    if (m_spoolClock() - SpoolStartTime > kSmallStepsMs)
        SpoolStep = kLargeStep;
    if (SpoolDirection == QLatin1String("FWD")) {
        const int p = LMA__Channel_GetPositionInSec(c);
        if (p + SpoolStep < LMA__Channel_GetLengthInSec(c))
            LMA__Channel_SetPositionInSec(c, LMA__Channel_GetPositionInSec(c) + SpoolStep);
    } else {
        const int p = LMA__Channel_GetPositionInSec(c);
        if (p <= SpoolStep) {
            LMA__Channel_SetPositionInSec(c, 0);
            stopWinding();
        } else {
            LMA__Channel_SetPositionInSec(c, LMA__Channel_GetPositionInSec(c) - SpoolStep);
        }
    }
    OverviewDrawSpoolTime(c);
}

void OVForm::OverviewDrawSpoolTime(int channel)
{
    CHECK_OR(channel >= 0 && channel < kChannelCount, return);
    const int p = LMA__Channel_GetPositionInSec(channel);
    const int length = LMA__Channel_GetLengthInSec(channel);
    if (settingsStore().flag(SettingKey::CountDown)) {
        const QString left = SecondsToTimeString(length - p);
        emit showEvents().positionTextsShown(channel, QString(), left);
        m_model.setText(channel, OverviewColDuration, left);
    }
    const QString position = SecondsToTimeString(p);
    emit showEvents().positionTextsShown(channel, position, QString());
    m_model.setText(channel, OverviewColPosition, position);
    if (p <= 0) {
        emit showEvents().positionSliderShown(channel, -1);
        m_model.setFlood(channel, OverviewColSound, 0);
        return;
    }
    // A length the engine could not tell (0) gives 0 %, never a division by zero.
    const int percent = playPercent(length, p);
    emit showEvents().positionSliderShown(channel, percent);
    if (settingsStore().flag(SettingKey::ShowProgress))
        m_model.setFlood(channel, OverviewColSound, percent);
}
