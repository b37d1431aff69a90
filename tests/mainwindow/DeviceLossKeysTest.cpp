#include "support/MainRoadFixture.h"

#include "core/Diagnostics.h"
#include "core/SmallWindows.h"

#include <QApplication>

namespace {

// The operator at the main window, one channel playing on the first device, when windows the
// program opens by itself come up: the keys must stay with the main window.
class WindowsOpenedByTheProgram : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        setRows(kC, {sound("s.wav")});
        pick(kC, 0);
        ASSERT_TRUE(globals().ChannelLoaded[kC]);
        ASSERT_EQ(lmaEngine().ChannelAudio[kC].Device, lmaEngine().DeviceNumbers[1]);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->panel(kC).lstSoundlist->setFocus();
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_F1);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_F1);
        ASSERT_TRUE(LMA__Channel_IsPlaying(kC));
    }

    // The window system has had its say about the new window (some activate every window that
    // is shown), and the activation has settled where it stays.
    void settle(QWidget *shown)
    {
        bool activated = false;
        EventWatch watch(shown, QEvent::WindowActivate, activated);
        (void)QTest::qWaitFor([&] { return activated; }, 1000);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // Escape as the operator presses it, on whatever has the keyboard.
    void pressEscape()
    {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->window(), form.get()) << focused->objectName().toStdString();
        QTest::keyClick(focused, Qt::Key_Escape);
    }

    struct EventWatch final : QObject
    {
        EventWatch(QObject *target, QEvent::Type type, bool &seen) : m_type(type), m_seen(seen)
        {
            target->installEventFilter(this);
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == m_type)
                m_seen = true;
            return false;
        }
        QEvent::Type m_type;
        bool &m_seen;
    };

    static constexpr int kC = 0;
};

TEST_F(WindowsOpenedByTheProgram, DeviceLossShowsMessagesAndEscapeStillStops)
{
    SystemWindow *system = systemWindow();
    system->hide();
    ASSERT_TRUE(audioLib()->simulateDeviceLoss(lmaEngine().DeviceNumbers[2]).ok());
    audioLib()->deliverEvents();
    ASSERT_TRUE(system->isVisible());
    settle(system);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }, 2000));
    pressEscape();
    EXPECT_FALSE(LMA__Channel_IsPlaying(kC));

    // A window the operator opens himself takes the keys as before.
    system->hide();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(system->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(system));
}

TEST_F(WindowsOpenedByTheProgram, PleaseWaitWindowLeavesTheKeysWithTheMainWindow)
{
    globals().UserMessageText = QStringLiteral("Loading Preset - please wait...");
    userMessageSeam().show(true);
    ASSERT_TRUE(userMessageWindow()->isVisible());
    settle(userMessageWindow());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }, 2000));
    pressEscape();
    EXPECT_FALSE(LMA__Channel_IsPlaying(kC));
    userMessageSeam().hide();
}

} // namespace
