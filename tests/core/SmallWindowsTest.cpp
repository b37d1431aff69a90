/*
 * Drives the splash and information window and the please-wait window through the accessors that
 * hand out each loaded window, checking what each shows for the program state set beforehand.
 * Values such as Resizing and the message text go into globals() before the window is fetched or
 * shown. TearDown removes the please-wait seam and unloads both windows, so each test builds its
 * own.
 */
#include "core/SmallWindows.h"
#include "core/ProgramState.h"
#include "core/seams/PleaseWaitSeam.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SmallWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override { resetGlobals(); }
    // Unloading here stops a window and the state it read from carrying over to the next test.
    void TearDown() override
    {
        seams().install(static_cast<PleaseWaitSeam *>(nullptr));
        unloadWelcome();
        unloadUserMessage();
    }
};

TEST_F(SmallWindowsTest, SplashWarnsOfResizingByScreenWidthAndFonts)
{
    struct Case
    {
        int width;
        bool resizing;
        bool smallFonts;
        bool warned;
    };
    // Without resizing nothing is warned. With small fonts the warning comes below 1024 and from
    // 1152 up but not from 1024 to 1151; with other fonts it comes at 1024, 1151 and 1920.
    const Case cases[] = {
        {800, true, true, true},    {1023, true, true, true},    {1024, true, true, false},
        {1151, true, true, false},  {1024, true, false, true},   {1151, true, false, true},
        {1152, true, true, true},   {1920, true, false, true},   {800, false, false, false},
        {1920, false, true, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(welcomeShowsResizeMessage(c.width, c.resizing, c.smallFonts), c.warned)
            << c.width << " resizing " << c.resizing << " small fonts " << c.smallFonts;
    }
}

TEST_F(SmallWindowsTest, WelcomeShowsTheVersionAndServesAsInformationBox)
{
    globals().Resizing = false;
    Welcome *welcome = welcomeWindow();
    EXPECT_EQ(welcome->lblVersion->text(), QStringLiteral("Version 0.1.0"));
    // Five lines each ended by CRLF split into six parts, the last empty.
    const QStringList credits = welcome->lbl_info->text().split(QStringLiteral("\r\n"));
    EXPECT_EQ(credits.size(), 6);   // five lines, each ended
    EXPECT_TRUE(credits.last().isEmpty());
    EXPECT_TRUE(welcome->ScreenSizeMsg->isHidden());

    welcome->showSplash();
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_TRUE(welcome->btnOK->isHidden());

    // The information box is modal and offers OK, with the resize message and progress hidden; OK
    // hides it but keeps it loaded.
    welcome->showInfoBox();
    EXPECT_TRUE(welcome->isModal());
    EXPECT_TRUE(welcome->ScreenSizeMsg->isHidden());
    EXPECT_TRUE(welcome->ProgressBar->isHidden());
    ASSERT_TRUE(welcome->btnOK->isVisible());
    QTest::mouseClick(welcome->btnOK, Qt::LeftButton);
    EXPECT_TRUE(welcome->isHidden());
    EXPECT_EQ(welcomeWindow(), welcome);   // hidden, still loaded
}

TEST_F(SmallWindowsTest, ResizingSplashShowsItsMessageAndProgress)
{
    globals().Resizing = true;
    Welcome *welcome = welcomeWindow();
    // The offscreen screen is 800 pixels wide.
    EXPECT_FALSE(welcome->ScreenSizeMsg->isHidden());
    EXPECT_EQ(welcome->ScreenSizeMsg->text(),
              QStringLiteral("Resizing main screen elements! Please wait..."));
    EXPECT_FALSE(welcome->ProgressBar->isHidden());
}

TEST_F(SmallWindowsTest, PleaseWaitShowsTheMessageTextAndProgress)
{
    seams().install(&userMessageSeam());
    PleaseWaitSeam &wait = seams().pleaseWait();
    globals().UserMessageText = QStringLiteral("Saving <b>Act 1</b>...");
    wait.show(true);
    UserMessage *window = userMessageWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->lblMessage->text(), QStringLiteral("Saving <b>Act 1</b>..."));
    EXPECT_EQ(window->lblMessage->textFormat(), Qt::PlainText);
    EXPECT_TRUE(window->ProgressBar->isVisible());

    // A quarter of the maximum shows as 25, and 1000, beyond the range, shows as 100.
    wait.setProgress(wait.progressMaximum() / 4);
    EXPECT_EQ(window->ProgressBar->value(), 25);
    wait.setProgress(1000);
    EXPECT_EQ(window->ProgressBar->value(), 100);

    globals().UserMessageText = QStringLiteral("Loading...");
    wait.show(false);
    EXPECT_EQ(window->lblMessage->text(), QStringLiteral("Loading..."));
    EXPECT_TRUE(window->ProgressBar->isHidden());
    wait.hide();
    EXPECT_TRUE(window->isHidden());
}

} // namespace
