#include "core/KeyRouting.h"
#include "core/ProgramState.h"
#include "core/Startup.h"
#include "core/seams/LanguageSeam.h"
#include "core/seams/MainWindowSeam.h"
#include "language/LanguageLayer.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// The keyboard map's side of the key filter: what reaches it, as (code, modifiers).
class MapSeen final : public MainWindowSeam
{
public:
    std::vector<std::pair<int, int>> pressed;
    int mapKeyDown(int keyCode, int shift) override
    {
        pressed.emplace_back(keyCode, shift);
        return 0;
    }
    int mapKeyUp(int keyCode, int) override { return keyCode; }
};

// Keys by their place on a 105-key keyboard (X key codes of the evdev rules): what they type
// is the layout's business.
constexpr xcb_keycode_t kLeftShift = 50;
constexpr xcb_keycode_t kDigitZero = 19;
constexpr xcb_keycode_t kRightOfDigits = 20;       // US "-", German "ß"
constexpr xcb_keycode_t kSecondRightOfDigits = 21; // US "=", German "´"
constexpr xcb_keycode_t kRightOfP2 = 35;           // US "]", German "+"
constexpr xcb_keycode_t kComma = 59;
constexpr xcb_keycode_t kRightOfPeriod = 61; // US "/", German "-"
constexpr xcb_keycode_t kExtraKey = 94;      // "<" beside the left Shift
constexpr xcb_keycode_t kPadMinus = 82;
constexpr xcb_keycode_t kPadPlus = 86;

class KeysOnXServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        ASSERT_NE(x11, nullptr) << "not on an X server";
        m_connection = x11->connection();
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QStringLiteral("KeyWindow"));
        m_window->resize(300, 200);
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        setKeyPolicy(m_window.get(), allKeysPolicy());
        seams().install(&m_map);
    }
    void TearDown() override
    {
        seams().install(static_cast<MainWindowSeam *>(nullptr));
        m_window.reset();
    }

    // The layout as a desktop's layout switch sets it on the server.
    static bool useLayout(const QString &layout)
    {
        return QProcess::execute(QStringLiteral("setxkbmap"), {layout}) == 0;
    }
    // The key pressed and let go on the server's keyboard, with Shift held around it when
    // asked; what the map received for it.
    std::pair<int, int> type(xcb_keycode_t key, bool shift)
    {
        const std::size_t before = m_map.pressed.size();
        const auto fake = [this](std::uint8_t kind, xcb_keycode_t code) {
            xcb_test_fake_input(m_connection, kind, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        };
        if (shift)
            fake(XCB_KEY_PRESS, kLeftShift);
        fake(XCB_KEY_PRESS, key);
        fake(XCB_KEY_RELEASE, key);
        if (shift)
            fake(XCB_KEY_RELEASE, kLeftShift);
        xcb_flush(m_connection);
        // Shift itself reaches the map too: the key's press is the last one.
        QTest::qWait(20);
        if (!QTest::qWaitFor([&] { return m_map.pressed.size() >= before + (shift ? 2 : 1); },
                             5000))
            return {-1, -1};
        QTest::qWait(20);
        return m_map.pressed.back();
    }

    MapSeen m_map;
    xcb_connection_t *m_connection = nullptr;
    std::unique_ptr<QWidget> m_window;
};

// The keyboard map's keys are keys, not the signs they type: the plus key is the key with "+"
// on its cap ("=" first on a US keyboard, where Shift types "+"; "+" first on a German one,
// where Shift types "*"), and Shift with it is its Shift variant on both; the same for minus
// and the keypad's keys. A sign another key types with Shift ("<" on the US comma key, "=" on
// the German 0) is not the key that carries it first.
TEST_F(KeysOnXServer, PlusAndMinusAreTheirKeysWithAndWithoutShiftInUsAndGermanLayouts)
{
    struct Case
    {
        xcb_keycode_t key;
        bool shift;
        int code, modifiers;
    };
    const struct
    {
        const char *layout;
        std::vector<Case> cases;
    } layouts[] = {
        {"us",
         {{kSecondRightOfDigits, false, 187, 0},
          {kSecondRightOfDigits, true, 187, 1},
          {kRightOfDigits, false, 189, 0},
          {kRightOfDigits, true, 189, 1},
          {kPadPlus, false, 107, 0},
          {kPadPlus, true, 107, 1},
          {kPadMinus, false, 109, 0},
          {kPadMinus, true, 109, 1},
          {kComma, true, 188, 1}}},
        {"de",
         {{kRightOfP2, false, 187, 0},
          {kRightOfP2, true, 187, 1},
          {kRightOfPeriod, false, 189, 0},
          {kRightOfPeriod, true, 189, 1},
          {kPadPlus, false, 107, 0},
          {kPadPlus, true, 107, 1},
          {kPadMinus, false, 109, 0},
          {kPadMinus, true, 109, 1},
          {kDigitZero, true, 48, 1},
          {kExtraKey, false, 226, 0},
          {kExtraKey, true, 226, 1}}},
    };
    for (const auto &l : layouts) {
        ASSERT_TRUE(useLayout(QString::fromLatin1(l.layout)))
            << "setxkbmap " << l.layout << " failed (scripts/deps.sh installs x11-xkb-utils)";
        for (const Case &c : l.cases) {
            EXPECT_EQ(type(c.key, c.shift), std::make_pair(c.code, c.modifiers))
                << l.layout << " key " << int(c.key) << (c.shift ? " with Shift" : "");
        }
    }
    useLayout(QStringLiteral("us"));
}

// The start with its window up at once: the plus key on the keypad is pressed while the window
// comes up, and the map is asked what it got when the show is loaded.
class StartPressingPlus final : public StartupComponents
{
public:
    StartPressingPlus(xcb_connection_t *connection, const MapSeen &map)
        : m_connection(connection)
        , m_map(map)
    {}
    std::size_t seenWhenLoaded = 99;

    int outputDeviceCount() override { return 1; }
    void loadMainWindow() override
    {
        xcb_test_fake_input(m_connection, XCB_KEY_PRESS, kPadPlus, XCB_CURRENT_TIME, XCB_NONE, 0,
                            0, 0);
        xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, kPadPlus, XCB_CURRENT_TIME, XCB_NONE,
                            0, 0, 0);
        xcb_flush(m_connection);
    }
    bool Load_Playlist(const QString &) override
    {
        seenWhenLoaded = m_map.pressed.size();
        return true;
    }

private:
    xcb_connection_t *m_connection;
    const MapSeen &m_map;
};

// A key pressed while the program starts waits for the show: "+" in the first moment recalls
// the next preset of the loaded playlist rather than reach the map before there is one.
TEST_F(KeysOnXServer, AKeyPressedWhileTheProgramStartsReachesTheMapOnceTheShowIsLoaded)
{
    TempConfig config;
    ui::ScriptedUi ui;
    resetGlobals();
    seams().install(&languageLayer());
    const QString show = config.file(QStringLiteral("show.lum"));
    QFile(show).open(QIODevice::WriteOnly);
    StartPressingPlus components(m_connection, m_map);
    std::unique_ptr<SingleInstance> instance;
    EXPECT_EQ(Main(components, {show}, instance), StartResult::Running);
    instance.reset();
    seams().install(static_cast<LanguageSeam *>(nullptr));
    EXPECT_EQ(components.seenWhenLoaded, 0u) << "the key was handled before the show was loaded";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_map.pressed.empty(); }, 5000))
        << "the key pressed during the start never reached the map";
}

} // namespace
