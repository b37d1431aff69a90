#include <QApplication>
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

} // namespace

// Every test program runs with a real QApplication on the offscreen platform, so widgets,
// timers and event loops behave as in the program.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new MouseAtRest);
    return RUN_ALL_TESTS();
}
