#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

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
// timers and event loops behave as in the program.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    chooseScreen(argc, argv);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new MouseAtRest);
    return RUN_ALL_TESTS();
}
