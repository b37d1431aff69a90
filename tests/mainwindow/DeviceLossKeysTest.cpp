#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"

#include "core/Diagnostics.h"
#include "core/SmallWindows.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <vector>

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
        ASSERT_TRUE(channelModel().ChannelLoaded[kC]);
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

// A box that tells or asks has the keyboard while it is up: Escape still stops every channel
// there, and the box takes it as its own; other dialogs keep Escape to themselves.
TEST_F(WindowsOpenedByTheProgram, EscapeStopsEveryChannelWhileAMessageBoxIsUp)
{
    struct Case
    {
        const char *window;
        std::function<void()> open;
        bool stops;
    };
    const std::vector<Case> cases = {
        {"a box that tells",
         [] { ui::message("Audio engine error while loading:", "Lumora", ui::Icon::Critical); },
         true},
        {"a question",
         [] {
             EXPECT_EQ(ui::message("Delete this Preset from the list", "Lumora", ui::Icon::Question,
                                   ui::Buttons::YesNo),
                       ui::Answer::No);
         },
         true},
        {"an input box",
         [] { ui::service().inputBox("New name for this Preset...", "Lumora", ""); }, false},
    };
    ui::setService(nullptr); // the desktop's own boxes
    for (const Case &c : cases) {
        if (!LMA__Channel_IsPlaying(kC))
            QTest::keyClick(form->panel(kC).lstSoundlist, Qt::Key_F1);
        ASSERT_TRUE(LMA__Channel_IsPlaying(kC)) << c.window;
        bool playingAtEscape = false;
        bool closed = false;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget(); }, 2000));
            QWidget *box = QApplication::activeModalWidget();
            QWidget *keys = QApplication::focusWidget();
            QTest::keyClick(keys && keys->window() == box ? keys : box, Qt::Key_Escape);
            playingAtEscape = LMA__Channel_IsPlaying(kC);
        });
        c.open();
        closed = QApplication::activeModalWidget() == nullptr;
        EXPECT_TRUE(closed) << c.window;
        EXPECT_EQ(playingAtEscape, !c.stops) << c.window;
        EXPECT_EQ(LMA__Channel_IsPlaying(kC), !c.stops) << c.window;
    }
    ui::setService(&ui);
}

} // namespace
