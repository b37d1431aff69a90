/*
 * Tests the Options dialog: page builders that other parts register by name, bindings that keep
 * controls and the SettingsStore in step, and the core pages driven by simulated mouse clicks and
 * keys. OptionPagesTest resets the globals and the store before each test. Its TearDown unloads
 * the dialog and replaces the "test" builder with an empty one. CorePagesTest also installs a
 * LanguageRecorder seam and builds and shows the dialog. Its helpers find controls by object name,
 * show a single page, click near a control's left edge, and read a key straight from the settings
 * file. The scripted UI hands out the queued answers, colours, fonts, files and folders in order.
 */
#include "core/OptionBindings.h"
#include "core/Options.h"
#include "core/OptionsPages.h"
#include "core/ProgramState.h"
#include "core/SettingsFile.h"
#include "core/SettingsStore.h"
#include "core/seams/LanguageSeam.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using K = SettingKey;

class OptionPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        globals().Language = QStringLiteral("english");
        settingsStore().resetToDefaults();
    }
    void TearDown() override
    {
        unloadOptions();
        // Builders outlive a test, so replacing the "test" builder with an empty one keeps later
        // dialogs from getting the test check box.
        addOptionsPages(QStringLiteral("test"), [](Options &) {});
    }

    TempConfig config;
    ui::ScriptedUi ui;
};

TEST_F(OptionPagesTest, HigherPartsFillTheirPagesWhenTheDialogIsBuilt)
{
    std::vector<QString> built;
    addOptionsPages(QStringLiteral("test"), [&](Options &o) {
        auto *box = new QCheckBox(o.pageFrame(QStringLiteral("frmOptionsMIDISetup")));
        box->setObjectName(QStringLiteral("chkTestPage"));
        built.push_back(QStringLiteral("first"));
    });
    // The same name replaces the builder: a test or a second start never builds a page twice.
    addOptionsPages(QStringLiteral("test"), [&](Options &o) {
        auto *box = new QCheckBox(o.pageFrame(QStringLiteral("frmOptionsMIDISetup")));
        box->setObjectName(QStringLiteral("chkTestPage"));
        bindCheck(box, K::UseMTC);
        built.push_back(QStringLiteral("second"));
    });
    // No dialog exists yet, so registering a builder runs nothing.
    EXPECT_TRUE(built.empty());

    Options *options = optionsDialog();
    // Building the dialog ran only the second builder, because it replaced the first under the
    // same name.
    ASSERT_EQ(built, std::vector<QString>{QStringLiteral("second")});
    auto *box = options->findChild<QCheckBox *>(QStringLiteral("chkTestPage"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget()->objectName(), QStringLiteral("frmOptionsMIDISetup"));

    // A builder added while the dialog exists runs on it at once.
    addOptionsPages(QStringLiteral("late"), [&](Options &) { built.push_back(QStringLiteral("late")); });
    EXPECT_EQ(built.back(), QStringLiteral("late"));
    // Replaced with an empty builder, so later dialogs in this process do not run it.
    addOptionsPages(QStringLiteral("late"), [](Options &) {});
}

TEST_F(OptionPagesTest, BoundControlsAndTheStoreFollowEachOther)
{
    QWidget page;
    auto *box = new QCheckBox(&page);
    auto *spin = new QSpinBox(&page);
    // The spin box steps 10 at a time from 10 to 60, so one Up from 30 gives 40.
    spin->setRange(10, 60);
    spin->setSingleStep(10);
    std::vector<QRadioButton *> rates;
    for (int i = 0; i < 4; ++i)
        rates.push_back(new QRadioButton(&page));
    SettingsStore &store = settingsStore();
    store.setFlag(K::ToolTips, false);
    store.setNumber(K::EndSignalRange, 30);
    store.setNumber(K::SampleRate, 44100);
    bindCheck(box, K::ToolTips);
    bindSpin(spin, K::EndSignalRange);
    // The radio buttons map by index to the listed values, so 44100 checks rates[0] and 96000 goes
    // with rates[2].
    bindOptions(rates, K::SampleRate, {"44100", "48000", "96000", "192000"});
    // Bound: each shows the store's value at once.
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(spin->value(), 30);
    EXPECT_TRUE(rates[0]->isChecked());

    page.show();
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(store.flag(K::ToolTips));
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(store.number(K::EndSignalRange), 40);
    QTest::mouseClick(rates[2], Qt::LeftButton);
    EXPECT_EQ(store.number(K::SampleRate), 96000);

    // Store changes flow back to the controls: 192000 checks rates[3] and clears rates[2].
    store.setFlag(K::ToolTips, false);
    store.setNumber(K::EndSignalRange, 60);
    store.setNumber(K::SampleRate, 192000);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(spin->value(), 60);
    EXPECT_TRUE(rates[3]->isChecked());
    EXPECT_FALSE(rates[2]->isChecked());
}

TEST_F(OptionPagesTest, ReleaseActionBelongsToTheMouseOnly)
{
    QWidget page;
    auto *box = new QCheckBox(&page);
    int runs = 0;
    bindCheck(box, K::FirstPairOnly);
    onMouseRelease(box, [&] {
        // The box took the click before the action runs.
        EXPECT_EQ(box->isChecked(), settingsStore().flag(K::FirstPairOnly));
        ++runs;
    });
    page.show();

    // A value set from code runs no action, and neither does the Space key. Space still toggles
    // the bound flag from true to false.
    settingsStore().setFlag(K::FirstPairOnly, true);       // code, the loader
    QTest::keyClick(box, Qt::Key_Space);                    // the keyboard
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(settingsStore().flag(K::FirstPairOnly));
    // Only the mouse click runs the action. It toggles the flag back to true.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(settingsStore().flag(K::FirstPairOnly));
}

} // namespace

namespace {

// What the pages hand the language layer.
class LanguageRecorder final : public LanguageSeam
{
public:
    // Records each call on the seam in order, with the language name for tree builds.
    QStringList calls;
    void BuildOptionsTree(const QString &language) override { calls << "tree " + language; }
    void SetLanguageCaptions() override { calls << "captions"; }
    void SetLanguageTooltips() override { calls << "tooltips"; }
};

class CorePagesTest : public OptionPagesTest
{
protected:
    void SetUp() override
    {
        OptionPagesTest::SetUp();
        seams().install(&language);
        options = optionsDialog();
        // Shown, so simulated clicks and keys reach the widgets.
        options->show();
    }
    void TearDown() override
    {
        // The cast picks the LanguageSeam overload, so the recorder is not called after the
        // fixture is gone.
        seams().install(static_cast<LanguageSeam *>(nullptr));
        OptionPagesTest::TearDown();
    }
    template<typename T>
    T *control(const QString &name) const
    {
        // A missing control fails the test without stopping it, and the null pointer is still
        // returned.
        T *widget = options->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    // Shows the page of the frame, as the page tree does.
    void showPage(const char *frame)
    {
        // Only the chosen frame stays visible, so a click lands on that page's widget.
        options->HideAllOptionFrames();
        options->pageFrame(QLatin1String(frame))->setVisible(true);
    }
    // Near the left edge: a check box or option button takes clicks on its box and caption only.
    void click(const QString &name)
    {
        QWidget *widget = control<QWidget>(name);
        // x = 6 is near the left edge, at half the widget's height.
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
    }
    std::optional<QString> stored(K key) const
    {
        // Reads the value as written in the settings file, bypassing the store. It is empty when
        // the key was never written.
        const SettingInfo &info = settingInfo(key);
        return SettingsFile().read(sectionName(info.section), info.name);
    }

    LanguageRecorder language;
    Options *options = nullptr;
};

TEST_F(CorePagesTest, ColourSelectionStoresTheWindowsValue)
{
    showPage("frmOptionsInterface");
    struct Case
    {
        int index;
        const char *panel;
        K key;
        std::optional<QColor> chosen;   // nothing: cancelled
        int stored;
    };
    // The stored number is the colour as 0xBBGGRR: red (255,0,0) gives 255, blue gives 0xFF0000 =
    // 16711680, and (1,2,3) gives 0x030201. A cancelled picker leaves the default.
    const Case cases[] = {
        {0, "pnlButtonColorPlay", K::ButtonColorPlayNew, QColor(255, 0, 0), 255},
        {1, "pnlButtonColorPause", K::ButtonColorPause, QColor(0, 0, 255), 16711680},
        {2, "pnlButtonColorEnd", K::ButtonColorEnd, QColor(1, 2, 3), 0x030201},
        {3, "pnlButtonColorStop", K::ButtonColorStopNew, std::nullopt, 14140870},
        {4, "pnlButtonColorText", K::ButtonColorText, QColor(255, 255, 255), 16777215},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.panel);
        // Each click takes the next queued colour answer.
        ui.colours.push_back(c.chosen);
        click(QStringLiteral("btnButtonColorSelect_%1").arg(c.index));
        EXPECT_EQ(settingsStore().number(c.key), c.stored);
        // The preview panel must show the colour the store holds.
        EXPECT_EQ(control<QFrame>(c.panel)->palette().color(QPalette::Window),
                  settingsStore().colour(c.key));
    }
}

TEST_F(CorePagesTest, ResetColoursAsksFirst)
{
    showPage("frmOptionsInterface");
    SettingsStore &s = settingsStore();
    for (K key : {K::ButtonColorPlayNew, K::ButtonColorPause, K::ButtonColorEnd,
                  K::ButtonColorStopNew, K::ButtonColorText})
        s.setNumber(key, 0x123456);

    // The first click is cancelled and leaves the 0x123456 values. The second is confirmed and
    // restores the default of each key.
    ui.answers.push_back(ui::Answer::Cancel);
    click(QStringLiteral("btnResetColors"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("PLAY button color"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Reset all colors to their default values?"));
    EXPECT_EQ(ui.messages[0].buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(s.number(K::ButtonColorStopNew), 0x123456);

    ui.answers.push_back(ui::Answer::Ok);
    click(QStringLiteral("btnResetColors"));
    EXPECT_EQ(s.number(K::ButtonColorPlayNew), 65280);
    EXPECT_EQ(s.number(K::ButtonColorPause), 33023);
    EXPECT_EQ(s.number(K::ButtonColorEnd), 3355647);
    EXPECT_EQ(s.number(K::ButtonColorStopNew), 14140870);
    EXPECT_EQ(s.number(K::ButtonColorText), 0);
    // 14140870 is 0xD7C5C6, read as 0xBBGGRR: red 198, green 197, blue 215.
    EXPECT_EQ(control<QFrame>("pnlButtonColorStop")->palette().color(QPalette::Window),
              QColor(198, 197, 215));
}

TEST_F(CorePagesTest, LanguageSwitchesEveryTextAndTheEndRangeSteps)
{
    showPage("frmOptionsInterface");
    click(QStringLiteral("opt_language_1"));
    EXPECT_EQ(globals().Language, QStringLiteral("deutsch"));
    // Choosing German calls the seam for captions, then tooltips, then the tree.
    EXPECT_EQ(language.calls, (QStringList{"captions", "tooltips", "tree deutsch"}));
    // Written before the dialog closes: an exit with it open keeps the choice.
    EXPECT_EQ(stored(K::Language), QStringLiteral("deutsch"));
    EXPECT_EQ(options->treOptions->topLevelItem(0)->text(0), QStringLiteral("Programm"));
    language.calls.clear();
    // The tooltip box turns tooltips off and calls only the tooltip step again.
    click(QStringLiteral("chkTooltips"));
    EXPECT_FALSE(settingsStore().flag(K::ToolTips));
    EXPECT_EQ(language.calls, QStringList{"tooltips"});

    auto *range = control<QSpinBox>("updEndSignalRange");
    QStringList shown;
    // Starting from 10, seven Up presses show 20 to 60 and then stay at 60. The label follows the
    // spin box.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(range, Qt::Key_Up);
        shown << control<QLabel>("lblEndSignalRange")->text();
    }
    EXPECT_EQ(shown, (QStringList{"20", "30", "40", "50", "60", "60", "60"}));
    EXPECT_EQ(settingsStore().number(K::EndSignalRange), 60);
    // A value typed between two steps goes to the nearer one.
    range->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(range, QStringLiteral("34"));
    QTest::keyClick(range, Qt::Key_Enter);
    EXPECT_EQ(settingsStore().number(K::EndSignalRange), 30);
}

TEST_F(CorePagesTest, TouchPositionStoresTheLeftEdgeInTwips)
{
    showPage("frmOptionsTouchscreen");
    // 1280 pixels give 19200 twips, 15 per pixel.
    EXPECT_EQ(touchAutoPositionTwips(1280), 19200);
    const int screenTwips = QGuiApplication::primaryScreen()->geometry().width() * 15;
    struct Case
    {
        int item;
        const char *typed;   // nullptr: nothing typed, Set not pressed
        QString stored;
        bool editable;
    };
    // Item 2 takes a typed value: the leading number is kept, non-numbers give 0, and " 1234.6"
    // rounds to 1235. Item 1 stores the screen width in twips, item 0 stores 0. The field is
    // disabled for both.
    const Case cases[] = {
        {2, "16000", "16000", true},  {2, "16000 cm", "16000", true},
        {2, "abc", "0", true},        {2, " 1234.6", "1235", true},
        {1, nullptr, QString::number(screenTwips), false},
        {0, nullptr, "0", false},
    };
    auto *list = control<QComboBox>("cmbTouchScreenPosition");
    auto *field = control<QLineEdit>("txtTouchTwips");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "item");
        // The operator picks the item from the list.
        list->setFocus();
        // Moves the combo box with arrow keys, as the operator would, rather than setting its
        // index from code.
        while (list->currentIndex() != c.item)
            QTest::keyClick(list, list->currentIndex() < c.item ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(field->isEnabled(), c.editable);
        if (c.typed) {
            field->clear();
            QTest::keyClicks(field, QLatin1String(c.typed));
            click(QStringLiteral("cmdTwipsSet"));
        }
        EXPECT_EQ(settingsStore().text(K::TouchScreenPositionTwips), c.stored);
        EXPECT_EQ(field->text(), c.stored);
        EXPECT_EQ(settingsStore().number(K::TouchScreenPosition), c.item);
    }
}

TEST_F(CorePagesTest, TouchFontAsksFontThenColour)
{
    showPage("frmOptionsTouchscreen");
    SettingsStore &s = settingsStore();
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSize(14);
    chosen.setBold(true);
    chosen.setItalic(true);
    // Cancelled at the font, then at the colour: nothing changes.
    ui.fonts.push_back(std::nullopt);
    click(QStringLiteral("btnTPlayFontSelect"));
    ui.fonts.push_back(chosen);
    ui.colours.push_back(std::nullopt);
    click(QStringLiteral("btnTPlayFontSelect"));
    EXPECT_EQ(s.text(K::TouchScreenFontName), QStringLiteral("Tahoma"));
    EXPECT_EQ(s.number(K::TouchScreenFontColor), 0);

    ui.fonts.push_back(chosen);
    ui.colours.push_back(QColor(255, 0, 0));
    click(QStringLiteral("btnTPlayFontSelect"));
    EXPECT_EQ(s.text(K::TouchScreenFontName), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(s.size(K::TouchScreenFontSize), 14.0);
    EXPECT_TRUE(s.flag(K::TouchScreenFontBold));
    EXPECT_TRUE(s.flag(K::TouchScreenFontItalic));
    // Red is stored as 255, in the same 0xBBGGRR order as the button colours.
    EXPECT_EQ(s.number(K::TouchScreenFontColor), 255);

    click(QStringLiteral("optTouchPlayButtonsText_1"));
    EXPECT_EQ(s.number(K::TouchPlayButtonsText), 1);
}

TEST_F(CorePagesTest, PickersFillTheirFields)
{
    showPage("frmOptionsPlaylist");
    struct Case
    {
        const char *chosen;
        bool taken;
    };
    // Only a name ending in lowercase .lum is taken. GALA.LUM, .txt and .lum.bak leave the earlier
    // value in the store and in the field.
    const Case cases[] = {
        {"/Shows/gala.lum", true},  {"/Shows/GALA.LUM", false}, {"/Shows/notes.txt", false},
        {"/Shows/gala.lum.bak", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        settingsStore().setText(K::DefaultPlayList, QStringLiteral("/before.lum"));
        // One chosen path, with filter index 1.
        ui.files.push_back(ui::FileChoice{{QString::fromLatin1(c.chosen)}, 1});
        click(QStringLiteral("btnPlaylistSelect"));
        const QString expected = c.taken ? QString::fromLatin1(c.chosen) : "/before.lum";
        EXPECT_EQ(settingsStore().text(K::DefaultPlayList), expected);
        EXPECT_EQ(control<QLineEdit>("txtDefaultPlayList")->text(), expected);
    }
    EXPECT_EQ(ui.fileDialogs.back().title, QStringLiteral("Select Default Playlist"));
    EXPECT_EQ(ui.fileDialogs.back().filterIndex, 1);

    // Folders: a cancelled picker leaves the field.
    ui.folders.push_back(QStringLiteral("/Shows/Lists"));
    click(QStringLiteral("btnPlaylistDirSelect"));
    // An empty folder answer means the picker was cancelled.
    ui.folders.push_back(std::nullopt);
    click(QStringLiteral("btnPlaylistDirSelect"));
    EXPECT_EQ(control<QLineEdit>("txtDefaultPlayListDir")->text(), QStringLiteral("/Shows/Lists"));

    showPage("frmOptionsSoundlist");
    ui.files.push_back(ui::FileChoice{{QStringLiteral("/opt/editor/run.sh")}, 0});
    click(QStringLiteral("btnEditorSelect"));
    EXPECT_EQ(settingsStore().text(K::DefaultWaveEditor), QStringLiteral("/opt/editor/run.sh"));
    // No editor chosen yet: the home folder, not the root.
    EXPECT_EQ(ui.fileDialogs.back().folder, QDir::homePath());
    ui.folders.push_back(QStringLiteral("/Shows/Sounds"));
    click(QStringLiteral("btnDirSelect"));
    EXPECT_EQ(settingsStore().text(K::DefaultSoundPath), QStringLiteral("/Shows/Sounds"));

    showPage("frmOptionsLog");
    ui.folders.push_back(QStringLiteral("/Shows/Logs"));
    click(QStringLiteral("btnLogBackupPathSelect"));
    EXPECT_EQ(settingsStore().text(K::LoggingBackupPath), QStringLiteral("/Shows/Logs"));
}

TEST_F(CorePagesTest, LoggingBoxWritesItsKeyAtOnce)
{
    showPage("frmOptionsLog");
    // The Logging key is written to the file at once, as ON or OFF.
    click(QStringLiteral("chkLogEnable"));
    EXPECT_EQ(stored(K::Logging), QStringLiteral("ON"));
    click(QStringLiteral("chkLogEnable"));
    EXPECT_EQ(stored(K::Logging), QStringLiteral("OFF"));
    // Another window's switch writes it too.
    settingsStore().setFlag(K::Logging, true);
    EXPECT_EQ(stored(K::Logging), QStringLiteral("ON"));
    EXPECT_TRUE(control<QCheckBox>("chkLogEnable")->isChecked());
    EXPECT_FALSE(stored(K::LogSaveBackup).has_value());   // the others wait for the close
}

TEST_F(CorePagesTest, WhatTheOperatorSetsSurvivesARestart)
{
    showPage("frmOptionsInterface");
    for (const char *name : {"chkShowCountdown", "opt_Resizing_1", "chkFlashStatePause",
                             "chkShowEndSignal", "opt_language_1"})
        click(QLatin1String(name));
    QTest::keyClick(control<QSpinBox>("updEndSignalRange"), Qt::Key_Up);
    showPage("frmOptionsTouchscreen");
    for (const char *name : {"chkShowTouchScreenOnStartup", "optTFTResolution_1"})
        click(QLatin1String(name));
    showPage("frmOptionsSoundlist");
    for (const char *name : {"chkCopySoundsWithOffsets", "chkDisplayPathNames"})
        click(QLatin1String(name));
    QTest::keyClicks(control<QLineEdit>("txtWaveEditorPath"), QStringLiteral("/usr/bin/ed"));
    showPage("frmOptionsPlaylist");
    for (const char *name : {"chkSavePresetsOnChange", "chkAutostartIgnore", "chkDisplayMissing",
                             "chkRecentPlaylist"})
        click(QLatin1String(name));
    QTest::keyClick(control<QSpinBox>("updScene"), Qt::Key_Down);
    showPage("frmOptionsLog");
    for (const char *name : {"chkLogResume", "chkLogRestart", "chkLogNotEmpty", "chkLogSaveBackup"})
        click(QLatin1String(name));
    QTest::keyClicks(control<QLineEdit>("txtLogBackupPath"), QStringLiteral("/b"));
    // The save writes every setting to the file.
    ASSERT_TRUE(options->cmdSave_Click());

    const SettingsStore &before = settingsStore();
    std::vector<QVariant> values;
    // before refers to the same store that the reset below overwrites, so its values are copied
    // first.
    for (int i = 0; i < kSettingKeyCount; ++i)
        values.push_back(before.value(static_cast<K>(i)));
    unloadOptions();
    resetGlobals();
    settingsStore().resetToDefaults();
    // The dialog is built before the settings are loaded, so the checks on controls below depend
    // on the bindings following the store.
    options = optionsDialog();
    settingsStore().LoadRegistrySettings();
    for (K key : {K::CountDown, K::Resizing, K::FlashStatePause, K::ShowEndSignal, K::Language,
                  K::EndSignalRange, K::ShowTouchScreenOnStartup, K::TouchScreenResolution,
                  K::CopySoundsWithOffsets, K::ShowPaths, K::DefaultWaveEditor,
                  K::SavePresetsOnChange, K::IgnoreAutostart, K::DisplayLoadFailed,
                  K::LoadLastPlaylist, K::SceneRollbackTime, K::LogResumeCreate,
                  K::LogRestartCreate, K::LogNotEmptyWarning, K::LogSaveBackup,
                  K::LoggingBackupPath}) {
        EXPECT_EQ(settingsStore().value(key), values[std::size_t(key)])
            << settingInfo(key).name.toStdString();
    }
    EXPECT_TRUE(control<QRadioButton>("opt_language_1")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("opt_Resizing_1")->isChecked());
    // One Down press from the default gave 25, and the text field shows the same value.
    EXPECT_EQ(control<QSpinBox>("updScene")->value(), 25);
    EXPECT_EQ(control<QLineEdit>("txtSceneRollback")->text(), QStringLiteral("25"));
    EXPECT_EQ(control<QLineEdit>("txtWaveEditorPath")->text(), QStringLiteral("/usr/bin/ed"));
    EXPECT_TRUE(control<QCheckBox>("chkLogSaveBackup")->isChecked());
}

} // namespace
