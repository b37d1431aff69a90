#include "keypads/XKeysActions.h"

#include "audio/LMAEngine.h"
#include "audio/TransportLink.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/TriggersSeam.h"
#include "support/MovedPosition.h"
#include "support/SelectedChannel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// Everything the keys reach, in one list of events.
struct Log
{
    Events events;
    void add(std::string e) { events.push_back(std::move(e)); }
};

class Window final : public MainWindowSeam
{
public:
    explicit Window(Log &log) : m_log(log)
    {
        followMovedPosition(
            m_following,
            [this](int c, const QString &pos, const QString &dur) {
                m_log.add("times" + std::to_string(c) + " " + pos.toStdString() + " " +
                          (dur.isNull() ? std::string("-") : dur.toStdString()));
            },
            [this](int c, int percent) {
                m_log.add("slider" + std::to_string(c) + " " + std::to_string(percent));
            });
        followSelection(m_following,
                        [this](int oneBased) { m_log.add("select" + std::to_string(oneBased)); });
    }
    void showFirstPresetTab() override { m_log.add("firstTab"); }

private:
    Log &m_log;
    QObject m_following;   // the connections to the show's changes, as long as the recorder
};

class Triggers final : public TriggersSeam
{
public:
    explicit Triggers(Log &log) : m_log(log) {}
    void SetGPOByFunction(int function, int state) override
    {
        m_log.add("gpo" + std::to_string(function) + "=" + std::to_string(state));
        for (int l = 1; l <= kGpioLines; ++l) {
            if (globals().triggers.LineFunctionNo[l] == function)
                active[std::size_t(l)] = state == 1;
        }
    }
    bool GPOActive(int line) const override { return active[std::size_t(line)]; }
    void MidiOutNoteOn(int row) override { m_log.add("on" + std::to_string(row)); }
    void MidiOutNoteOff(int row) override { m_log.add("off" + std::to_string(row)); }
    std::array<bool, kGpioLines + 1> active{};

private:
    Log &m_log;
};

class Panel final : public xkeys::PanelKeys
{
public:
    explicit Panel(Log &log) : m_log(log) {}
    void functionKey(int key, bool shift) override
    {
        m_log.add("panel" + std::to_string(key) + (shift ? "s" : ""));
    }
    void channelKeyFollow(int oneBased) override { m_log.add("follow" + std::to_string(oneBased)); }

private:
    Log &m_log;
};

// The key actions of one model, every operation they reach recorded.
class XKeysActions : public ::testing::Test
{
protected:
    XKeysActions()
    {
        resetGlobals();
        resetChannelModel();
        resetLMAEngine();
        settingsStore().resetToDefaults();
        seams().install(&window);
        seams().install(&triggers);
        TransportLink &link = transportLink();
        link.PlayButtonDown = [this](int c) { log.add("down" + std::to_string(c)); };
        link.PlayButtonUp = [this](int c) { log.add("up" + std::to_string(c)); };
        link.PlayGroupStart = [this](int c) { log.add("groupStart" + std::to_string(c)); };
        link.PlayGroupRelease = [this](int c, bool) { log.add("groupRelease" + std::to_string(c)); };
        link.StopGroupFadeOut = [this](int c) { log.add("stopGroup" + std::to_string(c)); };
        link.SoundStop = [this](int c) { log.add("stop" + std::to_string(c)); };
        actions.setPanelKeys(&panel);
    }
    ~XKeysActions() override
    {
        resetTransportLink();
        seams().install(static_cast<MainWindowSeam *>(nullptr));
        seams().install(static_cast<TriggersSeam *>(nullptr));
    }
    Events take()
    {
        Events e;
        e.swap(log.events);
        return e;
    }

    Log log;
    Window window{log};
    Triggers triggers{log};
    Panel panel{log};
    hid::ScriptedDevice device;
    xkeys::XKeysKeyActions actions{pad};
    xkeys::Keypad pad{device, actions};
};

TEST_F(XKeysActions, ChannelKeysPlayAndSelectByOptionAndShiftOnlySelects)
{
    pad.XKeysProductID = 774;
    actions.channelKey(4, true);
    actions.channelKey(4, false);
    EXPECT_EQ(take(), (Events{"down4", "groupStart4", "stopGroup4", "select5", "up4",
                              "groupRelease4"}));
    settingsStore().setFlag(SettingKey::XKeysChannelSelect, false);
    actions.channelKey(4, true);
    EXPECT_EQ(take(), (Events{"down4", "groupStart4", "stopGroup4"}));

    // Shift selects channel 6 on the press and again on the release; nothing plays.
    pad.XKeysShift = true;
    actions.channelKey(5, true);
    actions.channelKey(5, false);
    EXPECT_EQ(take(), (Events{"select6", "select6"}));

    // With the panel on, the panel follows the key's channel.
    settingsStore().setFlag(SettingKey::DM500Enabled, true);
    actions.channelKey(7, true);
    EXPECT_EQ(take(), (Events{"select8", "follow8"}));

    // A key beyond the model does nothing: the "84" has 28 channel keys.
    pad.XKeysProductID = 777;
    actions.channelKey(28, true);
    EXPECT_EQ(take(), Events{});
}

TEST_F(XKeysActions, ShiftComesFromThePreviousReport)
{
    // A "128" report: byte 4 bit 1 is channel key 4 (channel 5), byte 19 bit 7 the shift key.
    const int handle = device.add(774);
    pad.XKeysFindDevice();
    ASSERT_EQ(pad.XKeysOpenDevice(), hid::kOk);
    auto report = [&](std::uint8_t key, std::uint8_t shift) {
        std::vector<std::uint8_t> r(31, 0);
        r[2] = 0x7A;
        r[3] = key;
        r[18] = shift;
        device.queueReport(handle, r);
        pad.readOnce();
    };
    report(0x02, 0x80);   // shift and the key in one report: the key acts without shift
    EXPECT_EQ(take(), (Events{"down4", "groupStart4", "stopGroup4", "select5"}));
    report(0x00, 0x80);
    report(0x02, 0x80);   // shift already held: the key only selects
    EXPECT_EQ(take(), (Events{"select5", "select5"}));
}

TEST_F(XKeysActions, StickAndXK24KeysPlayTheirChannelsAndStepPresets)
{
    pad.XKeysProductID = 625;
    actions.channelKey(13, true);
    actions.channelKey(14, false);   // preset keys act on the press only
    actions.channelKey(16, true);    // beyond the model
    EXPECT_EQ(take(), (Events{"down13", "groupStart13", "stopGroup13", "select14"}));

    pad.XKeysProductID = 1027;
    actions.channelKey(21, true);
    actions.functionKeyDown(1);   // first tab, then the previous preset (none here)
    EXPECT_EQ(take(), (Events{"down21", "groupStart21", "stopGroup21", "select22", "firstTab"}));
}

TEST_F(XKeysActions, ProfessionalFunctionKeys)
{
    pad.XKeysProductID = 679;
    globals().CurrentChannel = 31;
    actions.functionKeyDown(11);   // next channel after 32 is 1
    actions.functionKeyDown(2);    // previous channel before 1 is 32
    EXPECT_EQ(take(), (Events{"select1", "select32"}));

    // Key 9 stops the 32 show channels and leaves the preview channel alone.
    actions.functionKeyDown(9);
    Events stops;
    for (int c = 0; c < kChannelCount; ++c)
        stops.push_back("stop" + std::to_string(c));
    EXPECT_EQ(take(), stops);

    // Keys 3 to 8 and 12 toggle the selected channel's modes.
    struct Case { int key; PlayMode mode; };
    for (const Case c : {Case{3, PlayMode::Restart}, Case{4, PlayMode::Loop},
                         Case{5, PlayMode::Pause}, Case{6, PlayMode::Hold},
                         Case{7, PlayMode::Jump}, Case{8, PlayMode::Autostart},
                         Case{12, PlayMode::Rollback}}) {
        resetChannelModel();
        actions.functionKeyDown(c.key);
        EXPECT_TRUE(modeFlag(channelModel().modes[31], c.mode)) << c.key;
        actions.functionKeyDown(c.key);
        EXPECT_FALSE(modeFlag(channelModel().modes[31], c.mode)) << c.key;
    }
}

TEST_F(XKeysActions, FunctionOutputsToggleLinesAndMidiRowsShiftedTheyDoNothing)
{
    pad.XKeysProductID = 774;
    globals().triggers.LineFunctionNo[2] = 35;
    globals().triggers.LineFunctionNo[7] = 35;
    actions.functionKeyDown(3);
    actions.functionKeyUp(3);
    actions.functionKeyDown(3);
    EXPECT_EQ(take(), (Events{"gpo35=1", "on34", "gpo35=0", "off34"}));
    pad.XKeysShift = true;
    actions.functionKeyDown(3);
    EXPECT_EQ(take(), Events{});
}

TEST_F(XKeysActions, PanelKeysTheirNumberingAndThePreviewFilter)
{
    pad.XKeysProductID = 777;
    actions.functionKeyDown(25);   // the "84"'s key 25 is the "128"'s select-preset key 33
    actions.functionKeyDown(56);   // beyond the "84"'s keys: shift has no action
    EXPECT_EQ(take(), (Events{"panel33"}));

    pad.XKeysProductID = 774;
    settingsStore().setFlag(SettingKey::DM500Enabled, true);
    globals().DM500Screen = 10;
    actions.functionKeyDown(33);
    actions.functionKeyDown(61);
    actions.functionKeyDown(3);    // a function output is not a preview key
    EXPECT_EQ(take(), (Events{"panel61"}));

    // Shift and play held: the release lets go of the selected channel's play button.
    globals().DM500Screen = 1;
    globals().CurrentChannel = 4;
    pad.XKeysShift = true;
    actions.functionKeyDown(61);
    actions.functionKeyUp(61);
    pad.XKeysShift = false;
    actions.functionKeyUp(61);
    EXPECT_EQ(take(), (Events{"panel61s", "up4"}));
}

TEST_F(XKeysActions, ShowChannelTimeWithoutASoundNeitherDividesNorShowsACountdown)
{
    xkeys::XKeysShowChannelTime(3);
    settingsStore().setFlag(SettingKey::CountDown, true);
    xkeys::XKeysShowChannelTime(3);
    EXPECT_EQ(take(), (Events{"times3 00:00:00 -", "slider3 -1", "times3 00:00:00 00:00:00",
                              "slider3 -1"}));
}

} // namespace
