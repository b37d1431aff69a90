/*
 * Drives the main window's buttons and logo labels with real mouse clicks and checks which window
 * each one opens. A recording object is installed under the three seams that open the cue, tools
 * and touch-screen windows, and it is removed again after each test along with the windows the
 * clicks created. Other tests route the desktop's file opener to a recorder to see which manual
 * Help opens, and let the counting engine's load reach the main and effects windows through the
 * CPU-load timer.
 */
#include "support/CountingAudioLib.h"
#include "support/MainRoadFixture.h"

#include "audio/ChannelControls.h"
#include "audio/DSPEffects.h"
#include "audio/Offsets.h"
#include "core/Options.h"
#include "core/SmallWindows.h"
#include "core/seams/MediaToolsSeam.h"
#include "core/seams/TriggersSeam.h"
#include "core/seams/ViewsSeam.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QScreen>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include <string>
#include <vector>

// The buttons that open the other windows, the logo and the processor load.
namespace {

// One object serves all three seams and logs each open request by name in call order, so tests can
// compare the whole sequence.
class WindowCalls final : public TriggersSeam, public MediaToolsSeam, public ViewsSeam
{
public:
    std::vector<std::string> calls;
    void showMTCCues() override { calls.push_back("showMTCCues"); }
    void showTools() override { calls.push_back("showTools"); }
    void showTouchScreen() override { calls.push_back("showTouchScreen"); }
};

class WindowButtons : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        // The casts pick the install overload for each interface of the same object.
        seams().install(static_cast<TriggersSeam *>(&windows));
        seams().install(static_cast<MediaToolsSeam *>(&windows));
        seams().install(static_cast<ViewsSeam *>(&windows));
        form->show();
    }
    void TearDown() override
    {
        // A typed null clears each seam, so none keeps pointing at this fixture's member once it
        // is destroyed; an untyped nullptr would not pick an overload.
        seams().install(static_cast<TriggersSeam *>(nullptr));
        seams().install(static_cast<MediaToolsSeam *>(nullptr));
        seams().install(static_cast<ViewsSeam *>(nullptr));
        unloadDSPEffects();
        unloadOffsets();
        unloadOptions();
        unloadWelcome();
        MainRoad::TearDown();
    }
    QPushButton *button(const char *name) const
    {
        auto *b = form->findChild<QPushButton *>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    WindowCalls windows;
};

TEST_F(WindowButtons, ChannelButtonsDoNothingWithoutASelectedChannel)
{
    // -1 means no channel is selected; the three channel buttons must then neither call a seam nor
    // show a window.
    globals().CurrentChannel = -1;
    for (const char *name : {"cmd_Cues", "cmdOffset", "cmdDSPEffects"})
        click(name);
    EXPECT_TRUE(windows.calls.empty());
    // The effects window counts as hidden when it was never loaded.
    EXPECT_FALSE(dspEffectsLoaded() && dspEffects().isVisible());
    EXPECT_FALSE(offsetsForm().isVisible());

    channelControls().selectChannel(2);
    click("cmd_Cues");
    EXPECT_EQ(windows.calls, std::vector<std::string>{"showMTCCues"});
}

TEST_F(WindowButtons, EffectsPressedAgainComesBackToItsPlaceOnTheSelectedChannel)
{
    form->move(40, 30);
    channelControls().selectChannel(2);
    click("cmdDSPEffects");
    DSPEffects &effects = dspEffects();
    // Below and right of the main window's corner, as far as the screen lets it.
    const QPoint place = effects.pos();
    // With the main window at (40, 30) the wanted corner is (120, 130); a screen too small may
    // pull the window up or left, never down or right.
    const QPoint wanted = form->pos() + QPoint(80, 100);
    EXPECT_TRUE(place == wanted
                || effects.screen()->availableGeometry().contains(effects.frameGeometry()));
    EXPECT_LE(place.x(), wanted.x());
    EXPECT_LE(place.y(), wanted.y());

    effects.move(500, 400);
    // selectChannel takes a zero-based index, so channel 5 appears as 6 in the effects window's
    // channel box.
    channelControls().selectChannel(5);
    click("cmdDSPEffects");
    EXPECT_EQ(effects.pos(), place);
    EXPECT_EQ(effects.updChannelSelect()->value(), 6);
    EXPECT_TRUE(effects.isVisible());
}

TEST_F(WindowButtons, WindowButtonsOpenTheirWindowsWithoutBlockingTheShow)
{
    click("btnTouchScreen");
    click("cmdTools");
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"showTouchScreen", "showTools"}));

    // Options must open non-modal so the show keeps running behind it.
    click("cmdOptions");
    ASSERT_NE(loadedOptions(), nullptr);
    EXPECT_TRUE(loadedOptions()->isVisible());
    EXPECT_FALSE(loadedOptions()->isModal());

    // No manual next to the program here: the operator is told why.
    click("cmdHelp");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith("It was not possible to launch the PDF manual!"));
}

// The desktop's opener (xdg-open on Linux) recorded: Help hands it the manual of the language,
// which the build wrote; it is put beside this program, where Help looks.
class ManualOpener : public QObject
{
    Q_OBJECT
public:
    // Local file paths in the order the handler received them.
    QStringList opened;
public slots:
    void open(const QUrl &url) { opened << url.toLocalFile(); }
};

TEST_F(WindowButtons, HelpOpensTheManualOfTheLanguage)
{
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    QStringList copies;
    // Stale copies are removed first because QFile::copy does not overwrite an existing file; the
    // order matches the languages clicked below, English then German.
    for (const char *name : {"Lumora Manual.PDF", "Lumora Handbuch.PDF"}) {
        const QString copy = folder + QLatin1String(name);
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(QStringLiteral(LUMORA_MANUAL_DIR "/") + name, copy)) << name;
        copies << copy;
    }
    // Runs on every exit after this point, ASSERT failures included, restoring the default file
    // handler and deleting the copies.
    const auto cleanUp = qScopeGuard([&] {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        for (const QString &copy : copies)
            QFile::remove(copy);
    });
    ManualOpener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");

    globals().Language = QStringLiteral("english");
    click("cmdHelp");
    globals().Language = QStringLiteral("deutsch");
    click("cmdHelp");
    EXPECT_EQ(opener.opened, copies);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(WindowButtons, LogoShowsTheInformationBox)
{
    // Both logo labels must open the same modal box, with OK shown and the progress bar hidden,
    // and OK must close it before the next label is tried.
    for (const char *name : {"lblLogoText", "lblLogoTop"}) {
        QTest::mouseClick(form->findChild<QLabel *>(QLatin1String(name)), Qt::LeftButton);
        Welcome *box = loadedWelcome();
        ASSERT_NE(box, nullptr) << name;
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(box->isModal());
        EXPECT_TRUE(box->btnOK->isVisible());
        EXPECT_FALSE(box->ProgressBar->isVisible());
        QTest::mouseClick(box->btnOK, Qt::LeftButton);
        EXPECT_FALSE(box->isVisible());
    }
}

TEST_F(WindowButtons, CpuLoadShowsRoundedInTheMainAndTheEffectsWindow)
{
    // The engine's start switches the load display on.
    restartEngineCounting()->load = 12.4f;
    QTimer *cpuTimer = form->findChild<QTimer *>(QStringLiteral("tmrCPULoad"));
    ASSERT_TRUE(cpuTimer->isActive());
    QSignalSpy ticks(cpuTimer, &QTimer::timeout);
    // Waits up to two seconds for one tick, which copies the load into both windows.
    ASSERT_TRUE(ticks.wait(2000));

    // 12.4 shows as 12 in both labels and in the progress bar.
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("lblCPULoad"))->text(), "CPU Load: 12 %");
    EXPECT_EQ(dspEffects().findChild<QLabel *>(QStringLiteral("lblCPULoadPercent"))->text(),
              "12 %");
    EXPECT_EQ(dspEffects().findChild<QProgressBar *>(QStringLiteral("pbarCPULoad"))->value(), 12);

    LMA__Shutdown();
    EXPECT_FALSE(cpuTimer->isActive());
}

} // namespace

#include "WindowButtonsTest.moc"
