#include "support/PrivateXServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A test that presses a button to open a menu and never lets go would leave QTest believing the
// button is still held, and a later test's click would then carry two buttons, which sliders
// and other controls rightly ignore. Each test starts with the mouse at rest.
class MouseAtRest : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
    }
};

// A case that hangs is killed by CTest with nothing to show where it stood. Shortly before that
// limit, a watchdog prints the stack of every thread (through gdb, when the machine has it) and
// aborts, so a hang seen once on a loaded machine can be read afterwards. CTest's limit holds
// for the whole process, so the watch goes on after the case through the program's exit: a
// program that hangs on its way out after every case passed fails the same way, with stacks.
class HangWatch : public ::testing::EmptyTestEventListener
{
public:
    explicit HangWatch(int seconds)
        : m_case(std::make_shared<Case>())
    {
        // A debugger started by this process may attach to it even where only a parent may.
        prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        // The watch outlives this listener, which goes before the process has ended.
        std::thread([running = m_case, seconds] { watch(*running, seconds); }).detach();
    }

private:
    using Clock = std::chrono::steady_clock;

    // The case running now, or the last one with what follows it.
    struct Case
    {
        std::string name;   // written while started is 0, read after it is not
        std::atomic<Clock::rep> started{0};
        std::atomic<bool> exiting{false};
    };

    void OnTestStart(const ::testing::TestInfo &info) override
    {
        m_case->started.store(0);
        m_case->name = std::string(info.test_suite_name()) + '.' + info.name();
        m_case->started.store(Clock::now().time_since_epoch().count());
    }
    // The last case's time runs on through the program's end, as CTest's does.
    void OnTestProgramEnd(const ::testing::UnitTest &) override
    {
        m_case->exiting.store(true);
        if (m_case->started.load() != 0)
            return;
        m_case->name = "the test program";
        m_case->started.store(Clock::now().time_since_epoch().count());
    }

    static void watch(const Case &running, int limit)
    {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const auto started = running.started.load();
            if (started == 0)
                continue;
            const auto ran = Clock::now() - Clock::time_point(Clock::duration(started));
            if (ran < std::chrono::seconds(limit))
                continue;
            std::fprintf(stderr, "\n%s has run for %d s%s: the stacks of every thread follow\n",
                         running.name.c_str(), limit,
                         running.exiting.load() ? ", its exit included" : "");
            std::fflush(stderr);
            dumpStacks();
            std::abort();
        }
    }
    static void dumpStacks()
    {
        const std::string pid = std::to_string(getpid());
        const pid_t child = fork();
        if (child == 0) {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            execlp("gdb", "gdb", "-batch", "-nx", "-p", pid.c_str(), "-ex",
                   "thread apply all bt 40", static_cast<char *>(nullptr));
            std::fprintf(stderr, "no gdb on this machine: no stacks\n");
            _exit(127);
        }
        if (child > 0)
            waitpid(child, nullptr, 0);
    }

    std::shared_ptr<Case> m_case;
};

// A case whose name holds "OnScreen<W>x<H>", run alone as CTest runs every case, gets an
// offscreen screen of that size: the offscreen platform reads its screens from a file.
void chooseScreen(int argc, char **argv)
{
    static const QRegularExpression screen(QStringLiteral("OnScreen(\\d+)x(\\d+)"));
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (!arg.startsWith(QLatin1String("--gtest_filter=")) || arg.contains(QLatin1Char(':'))
            || arg.contains(QLatin1Char('*')))
            continue;
        const QRegularExpressionMatch m = screen.match(arg);
        if (!m.hasMatch())
            continue;
        const QString path = QDir::temp().filePath(
            QStringLiteral("lumora-screen-%1x%2.json").arg(m.captured(1), m.captured(2)));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(QStringLiteral("{\"screens\": [{\"name\": \"Test\", \"x\": 0, \"y\": 0, "
                                  "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                                  "\"logicalBaseDpi\": 96, \"dpr\": 1}]}\n")
                       .arg(m.captured(1), m.captured(2))
                       .toUtf8());
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
        qputenv("LUMORA_TEST_SCREEN", (m.captured(1) + QLatin1Char('x') + m.captured(2)).toLatin1());
        return;
    }
}

} // namespace

// Every test program runs with a real QApplication on the offscreen platform, so widgets,
// timers and event loops behave as in the program. A program whose cases need what only an X
// server gives (the keyboard's layouts, real key events) runs on an X server of its own, which
// CTest asks for with LUMORA_TEST_X_SERVER; one that cannot start fails the program.
int main(int argc, char **argv)
{
    PrivateXServer xServer;
    if (qEnvironmentVariableIsSet("LUMORA_TEST_X_SERVER")) {
        std::string error;
        const std::string display = xServer.start(error);
        if (display.empty()) {
            std::fprintf(stderr, "No X server for these tests: %s\n", error.c_str());
            return 1;
        }
        qputenv("DISPLAY", display.c_str());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    chooseScreen(argc, argv);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new MouseAtRest);
    // CTest gives each case a limit; the watchdog fires a little before it.
    if (const int hang = qEnvironmentVariableIntValue("LUMORA_TEST_HANG_SECONDS"); hang > 0)
        ::testing::UnitTest::GetInstance()->listeners().Append(new HangWatch(hang));
    return RUN_ALL_TESTS();
}
