#include "platform/jack/ClientGate.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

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

// Held around every open: the count read after one is the count its client was made at. An
// open made while its opener sets up a client takes it again.
std::recursive_mutex &openOrder()
{
    static auto *const mutex = new std::recursive_mutex;
    return *mutex;
}

void onError(const char *text)
{
    // "Jack server was closed but clients are still allocated, cleanup..."
    if (text && std::strstr(text, "clients are still allocated, cleanup"))
        g_cleanups.fetch_add(1);
}

void onInfo(const char *) {}

} // namespace

Opening::Opening(std::chrono::milliseconds wait)
{
    Gate &g = gate();
    std::unique_lock lock(g.mutex);
    const auto clear = [&g] { return g.closes == 0; };
    if (wait == std::chrono::milliseconds::max())
        g.changed.wait(lock, clear);
    else if (!g.changed.wait_for(lock, wait, clear))
        return;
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

void Closing::begin()
{
    Gate &g = gate();
    std::unique_lock lock(g.mutex);
    g.changed.wait(lock, [&g] { return g.opens == 0; });
}

std::string processName(const std::string &base)
{
    return base + "-" + std::to_string(::getpid());
}

SettingUp::SettingUp()
{
    openOrder().lock();
}

SettingUp::~SettingUp()
{
    openOrder().unlock();
}

void quiet()
{
    jack_set_error_function(onError);
    jack_set_info_function(onInfo);
}

jack_client_t *open(const char *name, jack_status_t *status, const char *server,
                    std::uint64_t *madeAt)
{
    std::lock_guard order(openOrder());
    quiet();
    jack_client_t *client =
        server ? jack_client_open(name, JackOptions(JackNoStartServer | JackServerName), status,
                                  server)
               : jack_client_open(name, JackNoStartServer, status);
    // A cleanup under this open freed the clients made before it, never this one.
    if (madeAt)
        *madeAt = g_cleanups.load();
    return client;
}

void openElsewhere(const std::function<void()> &opens, bool ownErrorFunction)
{
    std::lock_guard order(openOrder());
    quiet();
    opens();
    if (ownErrorFunction) {
        g_cleanups.fetch_add(1);
        quiet();
    }
}

bool freedSince(std::uint64_t madeAt)
{
    return g_cleanups.load() != madeAt;
}

bool close(jack_client_t *client, std::uint64_t madeAt, bool shutDown)
{
    {
        Closing closing;
        closing.begin();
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
