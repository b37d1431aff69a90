#include "core/OptionBindings.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QFrame>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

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
    EXPECT_TRUE(built.empty());

    Options *options = optionsDialog();
    ASSERT_EQ(built, std::vector<QString>{QStringLiteral("second")});
    auto *box = options->findChild<QCheckBox *>(QStringLiteral("chkTestPage"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget()->objectName(), QStringLiteral("frmOptionsMIDISetup"));

    // A builder added while the dialog exists runs on it at once.
    addOptionsPages(QStringLiteral("late"), [&](Options &) { built.push_back(QStringLiteral("late")); });
    EXPECT_EQ(built.back(), QStringLiteral("late"));
    addOptionsPages(QStringLiteral("late"), [](Options &) {});
}

TEST_F(OptionPagesTest, BoundControlsAndTheStoreFollowEachOther)
{
    QWidget page;
    auto *box = new QCheckBox(&page);
    auto *spin = new QSpinBox(&page);
    spin->setRange(10, 60);
    spin->setSingleStep(10);
    std::vector<QRadioButton *> rates;
    for (int i = 0; i < 4; ++i)
        rates.push_back(new QRadioButton(&page));
    SettingsStore &store = settingsStore();
    store.setFlag(K::ToolTips, false);
    store.setNumber(K::EndSignalRange, 30);
    bindCheck(box, K::ToolTips);
    bindSpin(spin, K::EndSignalRange);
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

    settingsStore().setFlag(K::FirstPairOnly, true);       // code, the loader
    QTest::keyClick(box, Qt::Key_Space);                    // the keyboard
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(settingsStore().flag(K::FirstPairOnly));
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(settingsStore().flag(K::FirstPairOnly));
}

} // namespace
