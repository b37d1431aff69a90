#include "support/MainRoadFixture.h"

#include "ldpanel/DisplayPanel.h"
#include "keypads/KeypadReader.h"
#include "platform/hid/Hid.h"
#include "platform/ui/ScriptedUi.h"
#include "presets/SceneMemory.h"

#include <QSpinBox>
#include <QTimer>

// The main window with a keypad over the scripted device: the keypad's reader plays the channels, the
// colour timer lights the Stick, and an unplugged keypad is switched off while the show goes on.
class XKeysEvents : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        seams().install(form.get());
        auto scripted = std::make_unique<hid::ScriptedDevice>();
        device = scripted.get();
        panel = installDisplayPanel(std::move(scripted));
        keypads = std::make_unique<KeypadReader>();
        reader = keypads->XKeysReader();
    }
    void TearDown() override
    {
        keypads.reset();
        installDisplayPanel(nullptr);
        seams().install(static_cast<MainWindowSeam *>(nullptr));
        MainRoad::TearDown();
    }
    // A keypad of that model plugged in and switched on as start-up does.
    void open(int productId)
    {
        handle = device->add(productId);
        seams().displayPanel().XKeysFindDevice();
        ASSERT_EQ(seams().displayPanel().XKeysOpenDevice(), hid::kOk);
        globals().XKeysActive = true;
        ASSERT_TRUE(reader->isActive());
        EXPECT_EQ(reader->interval(), 10);
    }
    // One "128" report read by the reader's tick, channel key k held (k = 4b + c is bit b of
    // byte 4 + 2c), or none for k < 0.
    void key128(int k)
    {
        std::vector<std::uint8_t> r(31, 0);   // the bytes after the report id
        r[2] = 0x7A;
        if (k >= 0)
            r[std::size_t(4 + 2 * (k % 4) - 1)] = std::uint8_t(1 << (k / 4));
        device->queueReport(handle, r);
        keypads->XKeysReader_Timer();
    }

    ui::ScriptedUi answers;
    hid::ScriptedDevice *device = nullptr;
    DisplayPanel *panel = nullptr;
    std::unique_ptr<KeypadReader> keypads;
    QTimer *reader = nullptr;
    int handle = 0;
};

TEST_F(XKeysEvents, UnpluggingWhileAChannelPlaysSwitchesTheKeypadOffOnce)
{
    setRows(0, {sound("one.wav", 4 * kRate)});
    pick(0, 0);
    open(774);
    settingsStore().setFlag(SettingKey::XKeysDevice, true);
    key128(0);
    ASSERT_TRUE(LMA__Channel_IsPlaying(0));
    EXPECT_GT(loudness(2048), 0.1f);

    device->unplug(handle);
    keypads->XKeysReader_Timer();
    EXPECT_FALSE(reader->isActive());
    EXPECT_FALSE(settingsStore().flag(SettingKey::XKeysDevice));
    EXPECT_FALSE(globals().XKeysActive);
    EXPECT_EQ(device->cleanups(handle), 1);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].text, "The X-Keys device has been disconnected!");
    EXPECT_EQ(answers.messages[0].title, "X-Keys USB Device Error");
    EXPECT_EQ(answers.messages[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));
    EXPECT_GT(loudness(2048), 0.1f);
}

TEST_F(XKeysEvents, AHeldChannelKeyStopsItsChannelAtTheReleaseInHoldMode)
{
    setRows(2, {sound("three.wav", 4 * kRate)});
    pick(2, 0);
    setPlayMode(2, PlayMode::Hold, true);
    open(774);
    key128(2);
    ASSERT_TRUE(LMA__Channel_IsPlaying(2));
    EXPECT_EQ(globals().CurrentChannel, 2);
    key128(-1);
    render(1, 4096);
    EXPECT_FALSE(LMA__Channel_IsPlaying(2));
}

TEST_F(XKeysEvents, StickPresetKeysStepOnceAndItsLightsFollowThePlayingChannels)
{
    Clear_Scene_Memory();
    Add_Scene();
    Add_Scene();
    Add_Scene();
    sceneMemory().lbx_SceneMemory.ListIndex = 0;
    open(625);
    // Key 15 is bit 3 of byte 4; held over three ticks it steps once.
    for (std::uint8_t b : {0x08, 0x08, 0x08, 0x00}) {
        device->queueReport(handle, {0, 0, 0, b, 0, 0, 0, 0, 0, 0, 0});
        keypads->XKeysReader_Timer();
    }
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListIndex, 1);

    setRows(0, {sound("one.wav", 4 * kRate)});
    pick(0, 0);
    LMA__Channel_Play(0, true, false);
    ASSERT_TRUE(LMA__Channel_IsPlaying(0));
    const std::size_t before = device->written(handle).size();
    clock->setPhase(1);
    clock->flash();
    clock->flash();
    clock->flash();
    const auto &sent = device->written(handle);
    ASSERT_EQ(sent.size(), before + 2);
    EXPECT_EQ(sent[before], (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 1, 192, 0, 96}));
    EXPECT_EQ(sent[before + 1], (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 192, 0, 96}));

    // Without the play-indicator option the lights are left alone.
    settingsStore().setFlag(SettingKey::XKeysStickPlayLeds, false);
    clock->setPhase(1);
    clock->flash();
    EXPECT_EQ(device->written(handle).size(), before + 2);
}

TEST_F(XKeysEvents, FunctionKeysStepTheChannelAndAHeldWindRunsTheRepeatTimer)
{
    setRows(0, {sound("one.wav", 20 * kRate)});
    pick(0, 0);
    open(774);
    auto *select = form->findChild<QSpinBox *>("updChannelSelect");
    ASSERT_NE(select, nullptr);
    QTimer *repeat = keypads->XKeysTimer();
    ASSERT_NE(repeat, nullptr);
    // Function key k of the "128": bit (k - 1) / 8 of byte 12 + (k - 1) % 8.
    const auto functionKeys = [this](std::initializer_list<int> keys) {
        std::vector<std::uint8_t> r(31, 0);
        r[2] = 0x7A;
        for (int k : keys)
            r[std::size_t(11 + (k - 1) % 8)] |= std::uint8_t(1 << ((k - 1) / 8));
        device->queueReport(handle, r);
        keypads->XKeysReader_Timer();
    };
    select->setValue(32);
    functionKeys({63});   // down, with the panel off: channel 32 goes to 1
    EXPECT_EQ(select->value(), 1);
    functionKeys({});
    EXPECT_FALSE(repeat->isActive());

    // Shift held, then wind forward: 5 s at the press, 1 s on each tick after the first.
    functionKeys({64});
    functionKeys({64, 58});
    EXPECT_EQ(LMA__Channel_GetPositionInSec(0), 5);
    EXPECT_TRUE(repeat->isActive());
    EXPECT_EQ(repeat->interval(), 100);
    for (int tick = 0; tick < 3; ++tick)
        ASSERT_TRUE(QMetaObject::invokeMethod(repeat, "timeout", Qt::DirectConnection));
    EXPECT_EQ(LMA__Channel_GetPositionInSec(0), 7);
    functionKeys({64});
    EXPECT_FALSE(repeat->isActive());
}
