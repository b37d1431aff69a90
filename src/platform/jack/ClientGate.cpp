#include "platform/jack/ClientGate.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace jackclient {
namespace {

struct Gate
{
    std::mutex mutex;
    std::condition_variable changed;
    int opens = 0;    // under way
    int closes = 0;   // under way or waiting to start
};

// Never destroyed. A close that hangs inside libjack (it cancels its own thread, which may hold
// its lock then) keeps the opens behind it waiting here for good, on threads of their own; and
// glibc's destruction of a condition variable waits until its waiters have left, so a gate
// destroyed at exit would hold the process in its exit for ever.
Gate &gate()
{
    static Gate *instance = new Gate;
    return *instance;
}

// libjack's cleanups of the clients of a server that went away, as it reports them.
std::atomic<std::uint64_t> g_cleanups{0};

// JACK work given up on and not ended yet.
std::atomic<int> g_late{0};

// How often a wait looks again whether JACK answers.
constexpr auto kLook = std::chrono::milliseconds(50);

// Held around every open: the count read after one is the count its client was made at. An
// open made while its opener sets up a client takes it again. A turn of our own rather than a
// timed mutex, whose timed lock the thread sanitizer does not see. Never destroyed: an open that
// hangs holds it for good.
struct Turn
{
    std::mutex mutex;
    std::condition_variable freed;
    std::thread::id owner;
    int depth = 0;
};

Turn &turn()
{
    static auto *const instance = new Turn;
    return *instance;
}

// Takes the turn of the opens, `kAnswerWait` at most and not while JACK does not answer.
bool takeTurn()
{
    Turn &t = turn();
    const std::thread::id me = std::this_thread::get_id();
    const auto until = std::chrono::steady_clock::now() + kAnswerWait;
    std::unique_lock lock(t.mutex);
    while (t.depth > 0 && t.owner != me) {
        if (!answers() || std::chrono::steady_clock::now() >= until)
            return false;
        t.freed.wait_for(lock, kLook);
    }
    if (!answers())
        return false;
    t.owner = me;
    ++t.depth;
    return true;
}

void giveTurn()
{
    Turn &t = turn();
    {
        std::lock_guard lock(t.mutex);
        if (--t.depth == 0)
            t.owner = {};
    }
    t.freed.notify_all();
}

// The turn taken, given back when it goes.
struct TurnHeld
{
    ~TurnHeld() { giveTurn(); }
};

// Work on a thread of its own that its starter waits for a while only.
struct Aside
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool late = false;

    bool start(std::function<void()> work)
    {
        try {
            std::thread(std::move(work)).detach();
            return true;
        } catch (const std::system_error &) {
            return false;
        }
    }
    // The work's thread, when it is over: true when its starter had given up on it.
    bool end()
    {
        std::lock_guard lock(mutex);
        done = true;
        if (late)
            g_late.fetch_sub(1);
        ended.notify_all();
        return late;
    }
    // The starter: true when the work ended within `wait`; else JACK does not answer until it
    // does.
    bool waitFor(std::chrono::milliseconds wait)
    {
        std::unique_lock lock(mutex);
        if (ended.wait_for(lock, wait, [this] { return done; }))
            return true;
        late = true;
        g_late.fetch_add(1);
        return false;
    }
};

// The thread our opens run on, one after another (the turn orders them): a thread made for
// each would cost the process a thread, and in time a malloc arena, for every try to open a
// lost device again. Never destroyed: a job may hang in it for good (JACK then does not
// answer, and no open hands it another).
class Opener
{
public:
    bool post(std::function<void()> job)
    {
        std::lock_guard lock(m_mutex);
        if (!m_running) {
            try {
                std::thread([this] { run(); }).detach();
            } catch (const std::system_error &) {
                return false;
            }
            m_running = true;
        }
        m_jobs.push_back(std::move(job));
        m_posted.notify_one();
        return true;
    }

private:
    [[noreturn]] void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_posted.wait(lock, [this] { return !m_jobs.empty(); });
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_jobs;
    bool m_running = false;
};

Opener &opener()
{
    static auto *const instance = new Opener;
    return *instance;
}

std::mutex g_hookMutex;
std::shared_ptr<const std::function<void()>> g_openHook;

void runOpenHook()
{
    std::shared_ptr<const std::function<void()>> hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_openHook;
    }
    if (hook)
        (*hook)();
}

void onError(const char *text)
{
    // "Jack server was closed but clients are still allocated, cleanup..."
    if (text && std::strstr(text, "clients are still allocated, cleanup"))
        g_cleanups.fetch_add(1);
}

void onInfo(const char *) {}

} // namespace

void setOpenHook(std::function<void()> hook)
{
    std::lock_guard lock(g_hookMutex);
    g_openHook = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
}

bool answers()
{
    return g_late.load() == 0;
}

bool runAside(std::function<void()> work, std::chrono::milliseconds wait)
{
    auto aside = std::make_shared<Aside>();
    if (!aside->start([work = std::move(work), aside] {
            work();
            aside->end();
        }))
        return false;
    return aside->waitFor(wait);
}

Opening::Opening(std::chrono::milliseconds wait)
{
    Gate &g = gate();
    std::unique_lock lock(g.mutex);
    const auto clear = [&g] { return g.closes == 0; };
    const bool forever = wait == std::chrono::milliseconds::max();
    const auto until = forever ? std::chrono::steady_clock::time_point::max()
                               : std::chrono::steady_clock::now() + wait;
    while (!clear()) {
        if (!answers() || std::chrono::steady_clock::now() >= until)
            return;
        g.changed.wait_for(lock, kLook);
    }
    ++g.opens;
    m_held = true;
}

Opening::~Opening()
{
    if (!m_held)
        return;
    Gate &g = gate();
    {
        std::lock_guard lock(g.mutex);
        --g.opens;
    }
    g.changed.notify_all();
}

Closing::Closing()
{
    Gate &g = gate();
    std::lock_guard lock(g.mutex);
    ++g.closes;
}

Closing::~Closing()
{
    Gate &g = gate();
    {
        std::lock_guard lock(g.mutex);
        --g.closes;
    }
    g.changed.notify_all();
}

bool Closing::begin()
{
    Gate &g = gate();
    std::unique_lock lock(g.mutex);
    while (g.opens != 0) {
        if (!answers())
            return false;
        g.changed.wait_for(lock, kLook);
    }
    return answers();
}

std::string processName(const std::string &base)
{
    return base + "-" + std::to_string(::getpid());
}

SettingUp::SettingUp()
    : m_held(takeTurn())
{
}

SettingUp::~SettingUp()
{
    if (m_held)
        giveTurn();
}

void quiet()
{
    jack_set_error_function(onError);
    jack_set_info_function(onInfo);
}

jack_client_t *open(const char *name, jack_status_t *status, const char *server,
                    std::uint64_t *madeAt)
{
    if (status)
        *status = JackFailure;
    if (!takeTurn())
        return nullptr;
    const TurnHeld held;
    quiet();
    // What the open hands over; one that came too late closes its client there.
    struct Made
    {
        jack_client_t *client = nullptr;
        jack_status_t status{};
        std::uint64_t madeAt = 0;
    };
    auto made = std::make_shared<Made>();
    auto aside = std::make_shared<Aside>();
    const bool started = opener().post([made, aside, name = std::string(name),
                                        server = std::string(server ? server : ""),
                                        named = server != nullptr] {
        runOpenHook();
        made->client = named ? jack_client_open(name.c_str(),
                                                JackOptions(JackNoStartServer | JackServerName),
                                                &made->status, server.c_str())
                             : jack_client_open(name.c_str(), JackNoStartServer, &made->status);
        // A cleanup under this open freed the clients made before it, never this one.
        made->madeAt = g_cleanups.load();
        // Its opener gave up on it: closed on a thread of its own, as the close waits for the
        // opens under way, whose jobs wait behind this one.
        if (aside->end() && made->client) {
            try {
                std::thread([made] { close(made->client, made->madeAt, false); }).detach();
            } catch (const std::system_error &) {
            }
        }
    });
    if (!started || !aside->waitFor(kAnswerWait))
        return nullptr;
    if (status)
        *status = made->status;
    if (madeAt)
        *madeAt = made->madeAt;
    return made->client;
}

bool openElsewhere(const std::function<void()> &opens, bool ownErrorFunction)
{
    if (!takeTurn())
        return false;
    const TurnHeld held;
    quiet();
    runOpenHook();
    opens();
    if (ownErrorFunction) {
        g_cleanups.fetch_add(1);
        quiet();
    }
    return true;
}

bool freedSince(std::uint64_t madeAt)
{
    return g_cleanups.load() != madeAt;
}

bool close(jack_client_t *client, std::uint64_t madeAt, bool shutDown)
{
    {
        Closing closing;
        if (!closing.begin())
            return false;
        if (freedSince(madeAt))
            return true;
        if (!shutDown) {
            // No open runs until it is closed: nothing frees it under the close.
            jack_client_close(client);
            return true;
        }
    }
    // Its server is gone: libjack frees it at the next open of any client, made here.
    const Opening opening;
    if (jack_client_t *sweep = openUnseen("Lumora sweep"))
        jack_client_close(sweep);
    return freedSince(madeAt);
}

jack_client_t *openUnseen(const std::string &base, jack_status_t *status, const char *server)
{
    return open(processName(base).c_str(), status, server);
}

} // namespace jackclient
