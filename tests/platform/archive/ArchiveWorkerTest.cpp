#include "platform/archive/ArchiveWorker.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

// The job cannot finish until the caller's event loop has run a timer: a worker that ran the
// job on the caller's thread, or a caller that blocked instead of serving events, would never
// see it (the job gives up after a while and says so).
TEST(ArchiveWorker, TheJobRunsElsewhereWhileTheCallerServesItsEvents)
{
    archive::Worker worker;
    std::promise<void> timerRan;
    std::future<void> seen = timerRan.get_future();
    QTimer::singleShot(0, [&] { timerRan.set_value(); });
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ranOn;
    const std::optional<archive::Error> result = worker.run([&]() -> std::optional<archive::Error> {
        ranOn = std::this_thread::get_id();
        if (seen.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
            return archive::Error{archive::kPathFileAccessError, QStringLiteral("no events")};
        return archive::Error{archive::kDiskFull, QStringLiteral("from the job")};
    });
    EXPECT_NE(ranOn, caller);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->number, archive::kDiskFull);
    EXPECT_FALSE(worker.busy());

    // One job after another on the same thread, each result its own.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(worker.run([] { return std::optional<archive::Error>(); }));
}

} // namespace
