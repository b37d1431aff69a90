#include "platform/jack/ClientGate.h"
#include "support/JackPeer.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <memory>

namespace {

// The names of the windows shown on the X server now (none has a window manager's frame here).
QStringList shownWindows()
{
    QStringList names;
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    const auto closing = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>(
        x, xcb_disconnect);
    if (xcb_connection_has_error(x))
        return names;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
        xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr), free);
    if (!tree)
        return names;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
            xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]),
                                            nullptr),
            free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> name(
            xcb_get_property_reply(x,
                                   xcb_get_property(x, 0, children[i], XCB_ATOM_WM_NAME,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                                   nullptr),
            free);
        if (name)
            names << QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(
                                           name.get())),
                                       xcb_get_property_value_length(name.get()));
    }
    return names;
}

// How this process may give a program a /dev/shm of its own: `unshare` as root, or in a user
// namespace of its own; empty when neither works here.
QStringList privateMountNamespace()
{
    for (const QStringList &options : {QStringList{"-m"}, QStringList{"-r", "-m"}}) {
        QProcess probe;
        probe.start(QStringLiteral("unshare"),
                    options + QStringList{"sh", "-c", "mount -t tmpfs tmpfs /dev/shm"});
        if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return options;
    }
    return {};
}

// JACK's metadata database left half made (a JACK program killed while it made it) holds every
// JACK open for good, on every machine where it happens: the program started then still shows
// its window within a few seconds, and tells which devices it could not list.
TEST(StuckJackStart, TheWindowAndTheMessageComeWithinSecondsWhenEveryJackOpenHangs)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    LUMORA_REQUIRE_ROAD("a sound server",
                        pactl.waitForFinished(5000) && pactl.exitCode() == 0
                            ? std::string()
                            : std::string("no PulseAudio server runs (scripts/test.sh starts one)"));
    const QStringList unshare = privateMountNamespace();
    if (unshare.isEmpty())
        GTEST_SKIP() << "no private mount namespace here (unshare needs root or user "
                        "namespaces): the library's test holds the open with a hook instead";
    TempConfig config;
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    // A 4 KB region file without the database it guards: what the killed program leaves.
    const QString stuck = QStringLiteral(
        "mount -t tmpfs tmpfs /dev/shm && mkdir -p /dev/shm/jack_db-$(id -u) && "
        "head -c 4096 /dev/zero > /dev/shm/jack_db-$(id -u)/__db.metadata.db && exec \"$0\"");
    QElapsedTimer clock;
    clock.start();
    program.start(QStringLiteral("unshare"),
                  unshare + QStringList{"sh", "-c", stuck, QStringLiteral(LUMORA_APP)});
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto end = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished(10000);
    });
    // The deadline of JACK's opens and a generous start beside it; a hang lasts for good.
    const int within = static_cast<int>(jackclient::kAnswerWait.count()) + 20000;
    const bool shown = QTest::qWaitFor(
        [] {
            const QStringList names = shownWindows();
            return names.contains(QStringLiteral("Sound devices")) &&
                   !names.filter(QRegularExpression(QStringLiteral("^Lumora"))).isEmpty();
        },
        within);
    EXPECT_TRUE(shown) << "after " << clock.elapsed() << " ms the windows shown are "
                       << shownWindows().join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
}

} // namespace
