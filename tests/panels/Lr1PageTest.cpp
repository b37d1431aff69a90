/*
 * Tests of the LR-1 frame in the Options dialog. The contrast spin box sends one panel command per
 * step and stops at its limits, loaded settings set the display state without drawing, and the
 * layout, scene-only and hotkey-mode controls redraw the panel unless the hotkey screen is shown.
 * The fixture resets the globals, the display state, the settings and the send queue. open() then
 * writes a settings file, loads it, shows the dialog on the remote page and marks the panel online
 * on screen 1. QueuedPanel's take() hands the tests the commands queued since the previous take. A
 * separate test records the please-wait steps of the start-up progress.
 */
#include "Lr1Queue.h"

#include "panels/RemotePanels.h"
#include "panels/lr1/EA9710Display.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SettingsFile.h"
#include "core/SettingsStore.h"
#include "core/seams/PleaseWaitSeam.h"
#include "panels/ComQueue.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace lr1;

namespace {

// The LR-1 frame of the Options dialog over an online panel whose commands are decoded from
// the send queue.
class Lr1Page : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        resetEA9710Display();
        settingsStore().resetToDefaults();
        globals().Language = QStringLiteral("english");
        ClearComQueue();
        installPanels();
    }
    // Any error the queued panel recorded while decoding commands fails the test that caused it.
    void TearDown() override
    {
        EXPECT_EQ(panel.errors, QStringList{});
        unloadOptions();
        installPanels(false);
        ClearComQueue();
    }
    // The stored settings loaded, the dialog open on the remote page, the panel online on
    // its main screen.
    void open(const QList<QPair<QString, QString>> &userKeys = {})
    {
        // The file is flushed before LoadRegistrySettings so that the store reads these values
        // when the dialog opens.
        SettingsFile file;
        file.write(QStringLiteral("User"), QStringLiteral("ComMode"), QStringLiteral("LR-1"));
        for (const auto &[key, value] : userKeys)
            file.write(QStringLiteral("User"), key, value);
        ASSERT_TRUE(file.flush());
        settingsStore().LoadRegistrySettings();
        options = optionsDialog();
        options->show();
        // Only the remote frame is left visible, as when the operator picks that page.
        options->HideAllOptionFrames();
        options->frmOptionsRS232Remote->setVisible(true);
        // Online on the main screen, so changes queue drawing commands that take() can see.
        EA9710Display().EA9710Online = true;
        lr1::EA9710Display().EA9710Screen = 1;
    }
    template <typename T>
    T *control(const QString &name) { return options->findChild<T *>(name); }
    void clickButton(const QString &name)
    {
        auto *b = control<QAbstractButton>(name);
        ASSERT_TRUE(b) << name.toStdString();
        // The click lands just inside the button's left edge at half height, on the control
        // itself.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }
    void arrow(bool up)
    {
        QTest::keyClick(control<QAbstractSpinBox>(QStringLiteral("updLR1Contrast")),
                        up ? Qt::Key_Up : Qt::Key_Down);
    }
    QString contrastShown() { return control<QLabel>(QStringLiteral("lblLR1ContrastValue"))->text(); }

    TempConfig config;
    ui::ScriptedUi ui;
    Options *options = nullptr;
    QueuedPanel panel;
};

// Starting at 9, the first Up reaches 10 and sends one "P". The second Up, at the top, sends
// nothing. Twelve Downs from 10 send only ten "M" commands, and the value rests at 0, which is
// also stored.
TEST_F(Lr1Page, TheContrastArrowsSendOneCommandAStepAndStopAtTheEnds)
{
    open({{"LR1_DisplayContrast", "9"}});
    EXPECT_EQ(contrastShown(), QStringLiteral("9"));
    arrow(true);
    arrow(true);
    EXPECT_EQ(panel.take(), QVector<QByteArray>{esc2("P")});
    EXPECT_EQ(contrastShown(), QStringLiteral("10"));
    for (int i = 0; i < 12; ++i)
        arrow(false);
    EXPECT_EQ(panel.take(), QVector<QByteArray>(10, esc2("M")));
    EXPECT_EQ(contrastShown(), QStringLiteral("0"));
    EXPECT_EQ(settingsStore().number(SettingKey::LR1_DisplayContrast), 0);
}

TEST_F(Lr1Page, LoadingSetsTheStateAndDrawsNothing)
{
    // A contrast the arrows could never leave loads as the middle.
    open({{"LR1_ScreenLayout", "3"}, {"LR1_ScenesOnly", "1"}, {"LR1_DisplayContrast", "14"}});
    EXPECT_TRUE(panel.take().isEmpty());
    const EA9710DisplayState &ea = EA9710Display();
    EXPECT_EQ(ea.EA9710Layout, 3);
    EXPECT_TRUE(ea.EA9710SceneOnlyMode);
    EXPECT_EQ(ea.EA9710Contrast, 5);
    EXPECT_EQ(contrastShown(), QStringLiteral("5"));
    EXPECT_TRUE(control<QRadioButton>(QStringLiteral("EA9710DisplayLayout_2"))->isChecked());
    EXPECT_TRUE(control<QCheckBox>(QStringLiteral("EA9710SceneOnly"))->isChecked());
}

// Clicking layout button 1 selects layout 2, whose redraw includes the first column's box from x
// 319 to 282.
TEST_F(Lr1Page, AClickRedrawsThePanelExceptOverTheHotkeyScreen)
{
    open();
    auto *frame = control<QGroupBox>(QStringLiteral("frmLR1"));
    EXPECT_TRUE(frame->isEnabled());
    clickButton(QStringLiteral("EA9710DisplayLayout_1"));
    EXPECT_EQ(EA9710Display().EA9710Layout, 2);
    const QVector<QByteArray> redraw = panel.take();
    EXPECT_TRUE(redraw.contains("DL"));
    EXPECT_TRUE(redraw.contains("B319,0,282,239"));
    clickButton(QStringLiteral("EA9710SceneOnly"));
    EXPECT_TRUE(EA9710Display().EA9710SceneOnlyMode);
    EXPECT_TRUE(panel.take().contains("DL"));

    // In hotkey mode the same clicks still change the layout and the scene-only flag but queue
    // nothing.
    settingsStore().setFlag(SettingKey::HotkeyMode, true);
    clickButton(QStringLiteral("EA9710DisplayLayout_3"));
    clickButton(QStringLiteral("EA9710SceneOnly"));
    EXPECT_EQ(EA9710Display().EA9710Layout, 4);
    EXPECT_FALSE(EA9710Display().EA9710SceneOnlyMode);
    EXPECT_TRUE(panel.take().isEmpty());

    // Leaving hotkey mode by the box brings the main screen back.
    clickButton(QStringLiteral("EA9710HotkeyMode"));
    EXPECT_FALSE(settingsStore().flag(SettingKey::HotkeyMode));
    EXPECT_TRUE(panel.take().contains("B319,0,289,239"));

    // Any other communication mode disables the LR-1 frame.
    settingsStore().setText(SettingKey::ComMode, QStringLiteral("User"));
    EXPECT_FALSE(frame->isEnabled());
}

} // namespace

namespace {

// The please-wait window as the start-up shows it.
class RecordingWait final : public PleaseWaitSeam
{
public:
    // show() logs -1 with a progress bar and -2 without, hide() logs -3, and setProgress() logs
    // its value, so one vector keeps the order of calls.
    void show(bool progressVisible) override { steps << (progressVisible ? -1 : -2); }
    void setProgress(int value) override { steps << value; }
    void hide() override { steps << -3; }
    QVector<int> steps;
};

TEST(Lr1StartProgress, TheStartUpWaitsForTheBootScreenOnlyWhenThePanelAnswered)
{
    resetGlobals();
    resetEA9710Display();
    globals().Language = QStringLiteral("english");
    RecordingWait wait;
    seams().install(&wait);
    // While the panel is offline no wait window appears at all.
    EA9710ShowInitProgress();
    EXPECT_TRUE(wait.steps.isEmpty());
    EA9710Display().EA9710Online = true;
    EA9710ShowInitProgress();
    // Online, the bar goes from 0 to 100 in steps of 25 and is hidden again.
    EXPECT_EQ(wait.steps, (QVector<int>{-1, 0, 25, 50, 75, 100, -3}));
    EXPECT_EQ(globals().UserMessageText, QStringLiteral("Initializing Remote..."));
    // The local recorder is uninstalled before it goes out of scope.
    seams().install(static_cast<PleaseWaitSeam *>(nullptr));
}

} // namespace
