#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"

#include "PanelWrites.h"

#include "panels/lr1/EA9710Display.h"
#include "panels/lr2/EA408Display.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSpinBox>

// The operator lets go of a mode box, a group's spin button or a channel: the main window
// tells what changed and each panel in use redraws what its screen shows of the channel.
namespace {

class PanelsFollowReleases : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        lr1::resetEA9710Display();
        lr2::resetEA408Display();
        lr1::EA9710Display().EA9710Online = true;
        setRows(kC, {sound(QStringLiteral("Rain.wav"))});
        clickRow(kC, 0);
        ASSERT_TRUE(channelModel().ChannelLoaded[kC]);
    }
    void TearDown() override
    {
        globals().ComMode = QStringLiteral("User");
        settingsStore().setFlag(SettingKey::DM500Enabled, false);
        MainRoad::TearDown();
    }
    template <typename W>
    W *control(const char *name)
    {
        return form->findChild<W *>(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(kC));
    }

    static constexpr int kC = 2; // the third channel: column, row and number 3
};

TEST_F(PanelsFollowReleases, AModeOrGroupLetGoOfRedrawsTheChannelOnThePanelInUse)
{
    struct Case
    {
        const char *remote;
        int lr1Screen;
        int lr2Screen;
        int ld1Screen; // 0: the LD-1 is off
        int ld1Size;
        const char *control;
        QStringList calls;
    } const cases[] = {
        // The LR-1's main screen: the column's sound and its mode and group letters.
        {"LR-1", 1, 0, 0, 1, "chkLoopMode", {"LR1 sound 3", "LR1 options 3"}},
        {"LR-1", 1, 0, 0, 1, "updPlayGroup", {"LR1 sound 3", "LR1 options 3"}},
        // Another screen of the LR-1 does not show the channel's column.
        {"LR-1", 4, 0, 0, 1, "chkLoopMode", {}},
        {"LR-2", 0, 1, 0, 1, "chkRestartMode", {"LR2 line 3"}},
        {"LR-2", 0, 9, 0, 1, "chkRestartMode", {}},
        // The LD-1's mode lines: the mode and those it can switch off.
        {"User",
         0,
         0,
         1,
         2,
         "chkRestartMode",
         {"LD1 modes [1] 3", "LD1 modes [3] 3", "LD1 modes [4] 3", "LD1 modes [5] 3"}},
        {"User", 0, 0, 1, 2, "chkLoopMode", {"LD1 modes [2] 3"}},
        // Without the mode lines a mode shows nowhere; a group in the row's letters.
        {"User", 0, 0, 1, 1, "chkLoopMode", {}},
        {"User", 0, 0, 1, 1, "updStopGroup", {"LD1 flags [Rain] 3 0"}},
        // Option page 1 of another channel shows this one's page.
        {"User", 0, 0, 21, 1, "chkLoopMode", {"LD1 page1 3"}},
        {"User", 0, 0, 0, 2, "chkLoopMode", {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2/%3 LD-1 %4 size %5 %6")
                         .arg(QLatin1String(k.remote))
                         .arg(k.lr1Screen)
                         .arg(k.lr2Screen)
                         .arg(k.ld1Screen)
                         .arg(k.ld1Size)
                         .arg(QLatin1String(k.control))
                         .toStdString());
        globals().ComMode = QLatin1String(k.remote);
        lr1::EA9710Display().EA9710Screen = k.lr1Screen;
        lr2::EA408Display().EA408Screen = k.lr2Screen;
        settingsStore().setFlag(SettingKey::DM500Enabled, k.ld1Screen != 0);
        settingsStore().setNumber(SettingKey::DM500Size, k.ld1Size);
        globals().DM500Screen = k.ld1Screen;
        PanelWrites panels;
        if (QLatin1String(k.control).startsWith(QLatin1String("chk"))) {
            QCheckBox *box = control<QCheckBox>(k.control);
            ASSERT_TRUE(box);
            panels.expect([&] { box->click(); }, k.calls);
        } else {
            QSpinBox *spin = control<QSpinBox>(k.control);
            ASSERT_TRUE(spin);
            panels.expect([&] { QTest::mouseRelease(spin, Qt::LeftButton, {}, QPoint(2, 2)); },
                          k.calls);
        }
    }
}

// Releasing a channel's frame: the LD-1's main screen moves its mark there; its option pages
// show that channel's page; the remotes draw nothing.
TEST_F(PanelsFollowReleases, TheLd1FollowsAChannelLetGoOf)
{
    globals().ComMode = QStringLiteral("LR-1");
    lr1::EA9710Display().EA9710Screen = 1;
    settingsStore().setFlag(SettingKey::DM500Enabled, true);
    for (const auto &[screen, calls] :
         {std::pair{21, QStringList{"LD1 page1 3"}}, std::pair{22, QStringList{"LD1 page2 3"}},
          std::pair{5, QStringList{}}}) {
        SCOPED_TRACE(screen);
        globals().DM500Screen = screen;
        PanelWrites panels;
        panels.expect([&] { QTest::mouseClick(control<QGroupBox>("frmChannel"), Qt::LeftButton); },
                      calls);
    }
}

} // namespace
