#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Whether this case runs as CTest starts it (its own process, the variables of its registration
// in its environment) rather than by hand.
bool startedByCTest()
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(getppid()));
    return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "ctest";
}

// Every variable CTest is told to hand a case reaches it: the fixtures' folder, and the limit
// after which a hanging case prints every thread's stack. One dropped on the way turns the
// watchdog off unseen, and a hang then leaves nothing to read.
TEST(TestRunEnvironment, EveryVariableOfTheRegistrationReachesTheCase)
{
    if (!startedByCTest())
        GTEST_SKIP() << "run by hand: the variables come with CTest";
    const QString fixtures = qEnvironmentVariable("LUMORA_FIXTURES");
    EXPECT_TRUE(!fixtures.isEmpty() && QDir(fixtures).exists())
        << "LUMORA_FIXTURES: \"" << fixtures.toStdString() << '"';
    EXPECT_GT(qEnvironmentVariableIntValue("LUMORA_TEST_HANG_SECONDS"), 0)
        << "LUMORA_TEST_HANG_SECONDS: \"" << qgetenv("LUMORA_TEST_HANG_SECONDS").toStdString()
        << '"';
}

} // namespace
