#include "platform/jack/ClientGate.h"

#include <condition_variable>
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

jack_client_t *openUnseen(const std::string &base, jack_status_t *status, const char *server)
{
    const std::string name = processName(base);
    if (server)
        return jack_client_open(name.c_str(), JackOptions(JackNoStartServer | JackServerName),
                                status, server);
    return jack_client_open(name.c_str(), JackNoStartServer, status);
}

} // namespace jackclient
