#pragma once

#include <jack/jack.h>

#include <chrono>
#include <string>

// libjack, at a client's open after a server went away, closes and frees every client the
// process still holds of it: an owner that closes its client afterwards frees it a second time
// and crashes. So no open of a JACK client in this process runs while the close of one is
// under way or waiting to start, and a close starts once the opens under way have ended.
// A close or an open on a server that stopped answering hangs, and holds the other side off
// as long: a thread that must not wait opens with a time limit.
namespace jackclient {

// Held around an open (and whatever the open does with the client before it is handed on).
class Opening
{
public:
    // Waits until no close is under way or waiting, `wait` at most.
    explicit Opening(std::chrono::milliseconds wait = std::chrono::milliseconds::max());
    ~Opening();
    Opening(const Opening &) = delete;
    Opening &operator=(const Opening &) = delete;

    // False when a close was still under way after the wait: the open must not run.
    bool held() const { return m_held; }

private:
    bool m_held = false;
};

// Made where a close is decided (opens from then on wait for it), ended when the client is
// closed and freed.
class Closing
{
public:
    Closing();
    ~Closing();
    Closing(const Closing &) = delete;
    Closing &operator=(const Closing &) = delete;

    // Waits until the opens under way have ended; the close may start then.
    void begin();
};

// A client listens on a socket named after the client alone, whatever its server: two
// processes that open clients of one name on two servers at once take each other's socket, and
// one of the opens fails. A client nobody sees (a probe, a listing) carries the process's id.
std::string processName(const std::string &base);
// Opens such a client, never starting a server: on the default server, or on `server` when
// one is named. nullptr when none answers.
jack_client_t *openUnseen(const std::string &base, jack_status_t *status = nullptr,
                          const char *server = nullptr);

} // namespace jackclient
