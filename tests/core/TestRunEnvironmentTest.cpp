#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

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

// A test program that hangs in its exit after its last case passed is ended by the watchdog
// within its limit, with the stack of every thread showing where it hangs, and fails: no retry
// of a timed-out test hides such a hang.
TEST(TestRunEnvironment, AProgramThatHangsInItsExitFailsWithEveryStackWithinItsLimit)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LUMORA_TEST_HANG_SECONDS"), QStringLiteral("3"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(LUMORA_HANG_AT_EXIT), {});
    const bool ended = program.waitForFinished(120000);
    if (!ended)
        program.kill();
    ASSERT_TRUE(ended) << "the watchdog did not end the program's exit";
    const QByteArray out = program.readAllStandardOutput();
    const QByteArray err = program.readAllStandardError();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(err.contains("HangAtExit.PassesAndLeavesTheExitHanging has run for 3 s, its exit "
                             "included: the stacks of every thread follow"))
        << err.toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty())
        GTEST_SKIP() << "no gdb here (scripts/deps.sh installs it): the stacks are not printed";
    EXPECT_TRUE(err.contains("HeldExit::~HeldExit")) << err.toStdString();
}

} // namespace
