/*
 * Checks how the main window fits itself to the screen width. One plain test runs SetScreenSize
 * and resizeFontFamily over a table of widths on either side of each boundary, with the resizing
 * option and small fonts on or off. The fixture tests build a MainForm and set a width with
 * setScreenWidthForTests. They then call Form_Load, ModifyResizing or ChangeResizeFont and look at
 * child controls found by object name. Each fixture test starts from a new form, and teardown puts
 * the width back to 0 and unloads the splash window, so no width or window carries over into the
 * next test.
 */
#include "MainWindowFixture.h"

#include "core/ConfigPaths.h"
#include "core/SettingsStore.h"
#include "core/SmallWindows.h"
#include "language/LanguageLayer.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ScreenSize.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDial>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <memory>

using K = SettingKey;

// The main window adapts once to the screen it opens on and fits every common screen.
namespace {

// A new MainForm is built for each test. The destructor body resets the width, drops the form and
// unloads the splash in that order, and only after that are the members destroyed, so config
// outlives the window.
class ScreenSize : public ChannelStateTest
{
protected:
    ScreenSize() { form = std::make_unique<MainForm>(); }
    ~ScreenSize() override
    {
        // Puts the width back so a later test does not open on this test's screen.
        setScreenWidthForTests(0);
        form.reset();
        unloadWelcome();
    }

    // Searches every descendant of the form by object name. A missing name records a failure that
    // does not stop the test and returns nullptr, so a caller that dereferences the result at once
    // needs that name to exist.
    template<typename W>
    W *control(const QString &name) const
    {
        W *w = form->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Play buttons are named by channel, so c = 4 looks up "cmdPlay_4".
    QPushButton *playButton(int c) const
    {
        return control<QPushButton>(QStringLiteral("cmdPlay_%1").arg(c));
    }

    TempConfig config;
    std::unique_ptr<MainForm> form;
};

// Each row gives a width and the resizing and small-font flags, followed by the expected decision.
// With resizing on, 1024 gives 1024x768 either way, but a relayout happens only when small fonts
// are off. With resizing off, only 1024 maximizes, and every other width keeps the design size.
TEST(ScreenSizing, DecisionFollowsWidthResizingAndSmallFonts)
{
    // A default QSize is invalid, and these rows use it to mean no fixed size is set.
    const QSize none;
    const QSize design = kMainFormDesignSize;
    struct Case
    {
        int width;
        bool resizing, smallFonts;
        bool maximized;
        QSize size;
        bool relayout, fontsPending, smallFontSize;
    };
    // The resizing rows break at 600, 800, 1024 and 1152: 600–799 gives 640x480, 800–1023 gives
    // 800x600, 1024–1151 gives 1024x768, and widths below 600 or from 1152 up get no size.
    const Case cases[] = {
        {599, true, false, true, none, true, true, false},
        {600, true, false, true, {640, 480}, true, true, true},
        {799, true, true, true, {640, 480}, true, true, true},
        {800, true, false, true, {800, 600}, true, true, true},
        {1023, true, true, true, {800, 600}, true, true, true},
        {1024, true, false, true, {1024, 768}, true, false, false},
        {1024, true, true, true, {1024, 768}, false, false, false},
        {1151, true, true, true, {1024, 768}, false, false, false},
        {1152, true, true, true, none, true, true, false},
        {1280, true, false, true, none, true, true, false},
        {599, false, false, false, design, false, false, false},
        {800, false, true, false, design, false, false, false},
        {1023, false, false, false, design, false, false, false},
        {1024, false, true, true, none, false, false, false},
        {1024, false, false, true, none, false, false, false},
        {1151, false, false, false, design, false, false, false},
        {1280, false, false, false, design, false, false, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.width << " resizing " << k.resizing << " small "
                                        << k.smallFonts);
        const ScreenSizing s = SetScreenSize(k.width, k.resizing, k.smallFonts);
        EXPECT_EQ(s.maximized, k.maximized);
        EXPECT_EQ(s.size, k.size);
        EXPECT_EQ(s.relayout, k.relayout);
        EXPECT_EQ(s.resizeFontsPending, k.fontsPending);
        EXPECT_EQ(s.smallScreenFontSize, k.smallFontSize);
        // Only the small screens shrink the controls, as much as the window shrinks.
        EXPECT_DOUBLE_EQ(s.scale, k.smallFontSize ? k.size.width() / 1024.0 : 1.0);
    }

    // The narrow face covers 600–1023 whatever the flag is. 599, and 1024 with the flag set, get
    // Tahoma, and 1280 without the flag gets an empty string.
    EXPECT_EQ(resizeFontFamily(599, true), "Tahoma");
    EXPECT_EQ(resizeFontFamily(600, true), "Small Fonts");
    EXPECT_EQ(resizeFontFamily(1023, false), "Small Fonts");
    EXPECT_EQ(resizeFontFamily(1024, true), "Tahoma");
    EXPECT_EQ(resizeFontFamily(1280, false), QString());
}

TEST_F(ScreenSize, LoadShowsFirstPagesTheVersionAndTheScreenSize)
{
    // The tabs are moved off their first pages so the later checks can show that Form_Load turns
    // them back.
    control<QTabWidget>(QStringLiteral("ChannelTabs"))->setCurrentIndex(3);
    control<QTabWidget>(QStringLiteral("SceneTabs"))->setCurrentIndex(1);
    // Resizing off at 1280 is the non-maximizing design-size row of the decision table.
    globals().Resizing = false;
    setScreenWidthForTests(1280);
    form->show();

    form->Form_Load();

    EXPECT_EQ(form->windowTitle(), QStringLiteral("Lumora 0.1.0"));
    EXPECT_EQ(control<QTabWidget>(QStringLiteral("ChannelTabs"))->currentIndex(), 0);
    EXPECT_EQ(control<QTabWidget>(QStringLiteral("SceneTabs"))->currentIndex(), 0);
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_FALSE(form->isMaximized());
    // The design size, or what the window's fonts need beyond it, inside the screen.
    EXPECT_GE(form->width(), kMainFormDesignSize.width());
    EXPECT_LE(form->width(), 1280);

    // A second Form_Load on the same window at 1024 follows the table row where, with resizing
    // off, only 1024 maximizes.
    setScreenWidthForTests(1024);
    form->Form_Load();
    EXPECT_TRUE(form->windowState().testFlag(Qt::WindowMaximized));
}

TEST_F(ScreenSize, SmallScreenGetsSmallFontsButTheLogGridStaysReadable)
{
    Welcome *splash = welcomeWindow();
    // Starting the bar at 0 makes the wrap-around count below come out exact.
    splash->ProgressBar->setValue(0);
    globals().Resizing = true;
    setScreenWidthForTests(800);
    // Controls are counted before Form_Load, since that is the set Form_Load walks. If the bar's
    // maximum is 100 and there are 250 controls, it ends at 250 % 101 = 48.
    const int widgets = int(form->findChildren<QWidget *>().size());

    form->Form_Load();

    // At 800 with resizing on, buttons drop to 6 points, but the log grid keeps 9 so its rows stay
    // legible.
    EXPECT_EQ(control<QPushButton>(QStringLiteral("cmdExit"))->font().pointSize(), 6);
    EXPECT_EQ(control<QTableWidget>(QStringLiteral("Logging"))->font().pointSize(), 9);
    EXPECT_EQ(control<QPushButton>(QStringLiteral("cmdExit"))->font().family(), "Small Fonts");
    // One step of the splash bar for each control, round and round.
    EXPECT_EQ(splash->ProgressBar->value(), widgets % (splash->ProgressBar->maximum() + 1));
}

TEST_F(ScreenSize, ASmallScreensSizeHoldsWhereNoWindowManagerMaximizes)
{
    // Nothing maximizes a window that is never shown through a window manager: what Form_Load
    // leaves is the size a kiosk session gets.
    globals().Resizing = true;
    // 1000 falls in the 800–1023 band, so it ends at 800x600 just like 800 does.
    const std::pair<int, QSize> cases[] = {
        {800, {800, 600}}, {1000, {800, 600}}, {640, {640, 480}}};
    for (const auto &[width, size] : cases) {
        SCOPED_TRACE(width);
        // Replacing the pointer destroys the previous window, so each width starts from a window
        // Form_Load has not seen.
        form = std::make_unique<MainForm>();
        setScreenWidthForTests(width);
        form->Form_Load();
        EXPECT_EQ(form->size(), size);
    }
}

// Controls that come out a few pixels wider than on the machine the sizes were worked out on
// (the narrow font's measures, the bold PLAY face the 800-pixel screen gets after the start)
// never push the window past the screen, nor its Exit row off it, with or without a window
// manager: the window asks for no more than the screen, and the layout squeezes them.
TEST_F(ScreenSize, ControlsWiderThanThoughtNeverPushTheWindowPastASmallScreen)
{
    globals().Resizing = true;
    setScreenWidthForTests(800);
    form->Form_Load();
    // Twelve extra pixels on one play button stand in for wider fonts. ModifyResizing then
    // reapplies the 800-pixel setup, and processEvents lets the layout settle before the size is
    // read.
    playButton(0)->setMinimumWidth(playButton(0)->minimumWidth() + 12);
    form->ModifyResizing();
    QApplication::processEvents();
    EXPECT_EQ(form->size(), QSize(800, 600));
    // A window manager's title bar takes from the height it maximizes the window to.
    EXPECT_LE(form->minimumSize().width(), 800);
    // Leaves 30 pixels of the 600 for a title bar, which is the height the resize below gives the
    // window.
    EXPECT_LE(form->minimumSize().height(), 600 - 30);
    form->resize(800, 570);
    QApplication::processEvents();
    QPushButton *exit = control<QPushButton>(QStringLiteral("cmdExit"));
    // The Exit button's top-left corner is mapped into window coordinates so its whole rectangle
    // can be tested against the window's rect.
    EXPECT_TRUE(form->rect().contains(QRect(exit->mapTo(form.get(), QPoint(0, 0)), exit->size())));
}

TEST_F(ScreenSize, ModifyResizingActsOnlyOnAScreenOfExactly800Pixels)
{
    // 799 and 801 sit just either side of the one width that acts, and 1024 is a common larger
    // screen.
    for (int width : {799, 801, 1024}) {
        setScreenWidthForTests(width);
        form->ModifyResizing();
        EXPECT_NE(playButton(4)->font().pointSize(), 10) << width;
        EXPECT_TRUE(control<QSpinBox>(QStringLiteral("updLogColWidth"))->isEnabled()) << width;
    }
    // The default "absent" comes back only if no LogColWidth key was ever written.
    EXPECT_EQ(readStoredSetting("User", "LogColWidth", "absent"), "absent");

    setScreenWidthForTests(800);
    form->ModifyResizing();
    const QFont play = playButton(4)->font();
    EXPECT_EQ(play.family(), "Tahoma");
    EXPECT_TRUE(play.bold());
    EXPECT_EQ(play.pointSize(), 10);
    const QFont list = control<QListWidget>(QStringLiteral("lstSoundlist_31"))->font();
    EXPECT_EQ(list.family(), "Small Fonts");
    EXPECT_EQ(list.pointSize(), 7);
    EXPECT_EQ(control<QListWidget>(QStringLiteral("lbx_SceneMemory"))->font().pointSize(), 7);
    EXPECT_LT(control<QDial>(QStringLiteral("knPan"))->maximumWidth(), 30);
    // At 800, the log column-width spin box is locked at its minimum, and that value is also
    // written to the stored settings.
    auto *pageWidth = control<QSpinBox>(QStringLiteral("updLogColWidth"));
    EXPECT_FALSE(pageWidth->isEnabled());
    EXPECT_EQ(pageWidth->value(), pageWidth->minimum());
    EXPECT_EQ(readStoredSetting("User", "LogColWidth", ""), QString::number(pageWidth->minimum()));
    EXPECT_EQ(control<QLabel>(QStringLiteral("lblLogoTop"))->font().pointSize(), 40);
}

TEST_F(ScreenSize, LargeScreenTakesTahomaOnlyWhenItIsInstalled)
{
    // Which branch runs depends on the fonts installed on the test machine. The earlier family and
    // bold state are kept so the other branch can show nothing changed.
    const bool tahoma = QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
    const QString before = control<QPushButton>(QStringLiteral("cmdExit"))->font().family();
    const bool playBold = playButton(0)->font().bold();
    setScreenWidthForTests(1280);

    form->ChangeResizeFont();

    const QString after = control<QPushButton>(QStringLiteral("cmdExit"))->font().family();
    if (tahoma) {
        EXPECT_EQ(after, "Tahoma");
        EXPECT_FALSE(playButton(0)->font().bold());
    } else {
        EXPECT_EQ(after, before);
        EXPECT_EQ(playButton(0)->font().bold(), playBold);
    }
}

TEST_F(ScreenSize, EveryButtonLiesInsideTheWindowOnCommonScreens)
{
    // The window's place on each screen: the whole screen less a title bar and a panel.
    const QSize screens[] = {{1024, 768}, {1280, 800}, {1280, 1024}, {1920, 1080}};
    form->show();
    // Both languages are run because the German captions can be longer, and a button has to be
    // wide enough for each.
    for (const char *language : {"english", "deutsch"}) {
        settingsStore().setText(K::Language, QLatin1String(language));
        languageLayer().SetLanguageCaptions(); // as the language option does
        for (const QSize &screen : screens) {
            SCOPED_TRACE(testing::Message() << language << " " << screen.width() << "x"
                                            << screen.height());
            // 1024x768, for example, leaves a 1024x708 window.
            const QSize window = screen - QSize(0, 60);
            EXPECT_LE(form->minimumSizeHint().width(), window.width());
            EXPECT_LE(form->minimumSizeHint().height(), window.height());
            QApplication::processEvents();
            form->resize(window);
            // The resize must be honoured exactly, which holds only because the minimum size hint
            // fits, as checked above.
            EXPECT_EQ(form->size(), window);
            // Every page of every tab widget is brought up in turn so that buttons on hidden pages
            // get laid out and checked as well.
            for (auto *tabs : form->findChildren<QTabWidget *>()) {
                for (int page = 0; page < tabs->count(); ++page) {
                    tabs->setCurrentIndex(page);
                    QApplication::processEvents();
                    for (QPushButton *b : form->findChildren<QPushButton *>()) {
                        // Buttons on other pages or otherwise hidden have no meaningful position,
                        // so they are skipped.
                        if (!b->isVisibleTo(form.get()))
                            continue;
                        const QRect r(b->mapTo(form.get(), QPoint(0, 0)), b->size());
                        EXPECT_TRUE(form->rect().contains(r)) << b->objectName().toStdString();
                        // Readable: the whole caption fits.
                        const QString caption = QString(b->text()).remove(QLatin1Char('&'));
                        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(caption) + 8)
                            << b->objectName().toStdString();
                    }
                }
            }
        }
    }
    // English is put back so later tests see the default captions.
    settingsStore().setText(K::Language, QStringLiteral("english"));
    languageLayer().SetLanguageCaptions();
}

} // namespace
