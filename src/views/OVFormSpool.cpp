// Winding a channel from the overview: REW and FWD held wind like a tape machine's buttons.

#include "core/ChannelModel.h"
#include "views/OVForm.h"

#include "views/OverviewModel.h"

#include "audio/ChannelClock.h"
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
    if (SpoolDirection.isEmpty() || !channelModel().ChannelLoaded[c])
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
    ChannelPosition at{ChannelPosition::Wound, p, int(LMA__Channel_GetLengthInSec(channel))};
    // A length the engine could not tell (0) gives 0 %, never a division by zero.
    at.percent = p <= 0 ? -1 : playPercent(at.length, p);
    tellPosition(channel, at);
    // Wound back to the very start, the bar empties whether it shows the progress or not.
    if (p <= 0)
        m_model.setFlood(channel, OverviewColSound, 0);
}
