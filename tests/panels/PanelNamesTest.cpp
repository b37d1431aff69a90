#include "Lr1KeysFixture.h"
#include "Lr2PanelFixture.h"

#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1MainScreen.h"
#include "panels/lr2/Lr2MainScreen.h"
#include "panels/lr2/Lr2Menus.h"

#include "core/RemoteFileBrowser.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneMemory.h"

#include <QDir>
#include <QFile>

namespace {

// Bytes below 0x20 a name can bring in: a file's name, a playlist fetched over FTP, a preset
// named at the keyboard. Each is a command on one panel or another (CR ends an LR-1 line, ESC
// starts commands, 0x0C clears); the LR-1's time digits are drawn with 0x10 and up.
const char kControls[] = {0x01, 0x09, 0x0A, 0x0C, 0x0D, 0x10, 0x1B, 0x1F};

QString named(const QByteArray &head, char control)
{
    return QString::fromLatin1(head) + QChar(char16_t(control)) + QLatin1Char('x');
}

QByteArray shownAs(const QByteArray &head)
{
    return head + "?x";
}

QByteArray numbered(char head, int i)
{
    return head + QByteArray::number(i);
}

bool lr1Shows(const lr1sim::Screen &screen, const QByteArray &bytes)
{
    for (const lr1sim::TextItem &t : screen.texts) {
        if (t.bytes.contains(bytes))
            return true;
    }
    return false;
}

TEST_F(Lr1Keys, ControlBytesInSoundPresetPlaylistAndTextNamesReachThePanelAsQuestionMarks)
{
    for (int i = 0; i < 8; ++i)
        loadSound(i, named(numbered('S', i), kControls[i]));
    settingsStore().setNumber(SettingKey::LR1_ScreenLayout, 3);   // with the recent playlists
    start();
    lr1::EA9710RedrawScreen();
    ASSERT_TRUE(drawn());
    for (int i = 0; i < 8; ++i) {
        const QByteArray sound = shownAs(numbered('S', i));
        EXPECT_TRUE(lr1Shows(shown(), sound)) << int(kControls[i]);
    }
    for (const char c : kControls) {
        PresetList &list = sceneMemory().lbx_SceneMemory;
        list.items = {named("P", c)};
        list.ListIndex = 0;
        clearRecentPlaylists();
        AddToPlaylistList(QDir::rootPath() + named("L", c) + ".lum", named("L", c) + ".lum");
        recentPlaylists().ListIndex = 0;
        lr1::EA9710DrawSceneList();
        lr1::EA9710DrawPlayList();
        EXPECT_TRUE(lr1Shows(shown(), shownAs("P"))) << int(c);
        EXPECT_TRUE(lr1Shows(shown(), shownAs("L"))) << int(c);

        // The script's name on the menu goes as it is, but for its control bytes.
        lr1::EA9710Display().EA9710TextName = named("T", c);
        press(Menu);
        EXPECT_EQ(textAt(150, 15), "Text Reader (" + shownAs("T") + ")") << int(c);
        press(Menu);
    }
    // The fixture checks that every line the panel received was a whole command.
}

TEST_F(Lr2Screen, ControlBytesInSoundPresetAndPlaylistNamesReachThePanelAsQuestionMarks)
{
    const QString folder = file(QStringLiteral("shows"));
    QDir().mkpath(folder);
    for (int i = 0; i < 8; ++i) {
        sounds(i, {named(numbered('S', i), kControls[i])});
        QFile f(folder + '/' + named(numbered('L', i), kControls[i]) + ".lum");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList presetNames;
    for (const char c : kControls)
        presetNames << named("P", c);
    presets(presetNames, 3);
    queued.take();
    start();
    ASSERT_TRUE(drawn());
    const qsizetype before = sim->wire.size();
    lr2::EA408RedrawScreen();
    ASSERT_TRUE(drawn());
    const lr2sim::Screen &s = sim->screen;
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(s.text(i + 1).contains(shownAs(numbered('S', i)))) << int(kControls[i]);
    // The preset column shows the selected preset and those around it.
    for (int row = 2; row <= 7; ++row)
        EXPECT_TRUE(s.text(row, 27).contains(shownAs("P"))) << row;

    remoteFileBrowser().setPattern(QStringLiteral("*.lum"));
    remoteFileBrowser().lbxRemoteDir_Change(folder);
    lr2::EA408DrawFileBrowserFrame();
    for (int i = 0; i < 8; ++i) {
        remoteFileBrowser().setFileIndex(i);
        lr2::EA4080DrawFileList();
        ASSERT_TRUE(drawn());
        const QByteArray name = shownAs(numbered('L', i));
        bool listed = false;
        for (int row = 1; row <= lr2sim::kRows; ++row)
            listed = listed || s.text(row).contains(name + ".lum");
        EXPECT_TRUE(listed) << int(kControls[i]);
    }
    // Nothing the names held reached the wire as a command.
    const QByteArray wire = sim->wire.mid(before);
    for (const char c : {0x0D, 0x1B, 0x0C})
        EXPECT_EQ(wire.indexOf(QByteArray(1, c) + 'x'), -1) << int(c);
}

} // namespace
