#pragma once

#include <jack/jack.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// libjack, at a client's open after a server went away, closes and frees every client the
// process still holds of it: an owner that closes its client afterwards frees it a second time
// and crashes. So no open of a JACK client in this process runs while the close of one is
// under way or waiting to start, and a close starts once the opens under way have ended.
// A close or an open on a server that stopped answering hangs, and holds the other side off
// as long: a thread that must not wait opens with a time limit.
//
// An open can also hang inside libjack with no server involved: a JACK program killed while it
// made JACK's metadata database (/dev/shm/jack_db-<uid>) leaves it so that every open waits for
// good, and every later one in the process waits behind it on libjack's own lock. So every open
// runs on the gate's own thread, waited for `kAnswerWait` at most; one given up on goes on there,
// and until it ends JACK counts as not answering: opens and closes then fail at once rather
// than queue up behind it.
namespace jackclient {

// How long an open may take before JACK counts as not answering: a loaded machine's server
// answers well within it.
inline constexpr std::chrono::milliseconds kAnswerWait{4000};
// What is said of JACK while it does not answer.
inline constexpr const char *kNoAnswer = "the JACK server does not answer";

// False while JACK work given up on (an open, a close, another library's opens) has not ended.
bool answers();
// Runs `work` on a thread of its own and waits for it `wait` at most: true when it ended in
// time. Work that did not goes on (or hangs) there, with what it holds, and JACK counts as not
// answering until it ends.
bool runAside(std::function<void()> work, std::chrono::milliseconds wait);

// Held around an open (and whatever the open does with the client before it is handed on).
class Opening
{
public:
    // Waits until no close is under way or waiting, `wait` at most, and not while JACK does not
    // answer.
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

    // Waits until the opens under way have ended; the close may start then. False when JACK
    // does not answer: the close would hang, and the client is kept instead.
    bool begin();
};

// libjack frees every client the process holds at an open made after any client's server went
// away (it marks the server stopped for all of them), whether or not that client heard of the
// loss itself: one whose notice was still on its way is freed all the same, and an owner that
// closes it afterwards frees it a second time. libjack tells of each such cleanup through its
// error function; the gate counts them, and opens its clients one at a time, noting the count
// each was made at. A client made before the latest cleanup is gone.

// Held from before a client's open (after the Opening) until what the opener does with the
// client first is done (its ports, its activation, its connections): a cleanup at another open
// would free the client under it. Opens in the process wait for it, `kAnswerWait` at most.
class SettingUp
{
public:
    SettingUp();
    ~SettingUp();
    SettingUp(const SettingUp &) = delete;
    SettingUp &operator=(const SettingUp &) = delete;

    // False when another open or setting up held the turn too long, or JACK does not answer:
    // the open must not run.
    bool held() const { return m_held; }

private:
    bool m_held = false;
};

// JACK's complaints stay off the console, and its cleanups are counted. Made once before the
// first open; again after another library set its own error function.
void quiet();
// Opens a client, never starting a server: on the default server, or on `server` when one is
// named. `madeAt` receives the cleanups counted when it was made. Hold an Opening around it.
// nullptr (JackFailure) without waiting when JACK does not answer, and after `kAnswerWait`
// when this open does not: a client it makes later is closed where it was made.
jack_client_t *open(const char *name, jack_status_t *status = nullptr, const char *server = nullptr,
                    std::uint64_t *madeAt = nullptr);
// Runs another library's opens of JACK clients (RtMidi's, PortAudio's initialisation) one at a
// time with ours. One that sets libjack's error function for itself (`ownErrorFunction`) takes
// its reports meanwhile: a cleanup under it is assumed, so a client made before is never closed
// again (at worst one is held for good). They run on the calling thread, which should be one
// that may hang. False, without running them, when JACK does not answer or another open held
// the turn past `kAnswerWait`.
bool openElsewhere(const std::function<void()> &opens, bool ownErrorFunction = false);
// Tests: runs before every open of a client on the thread that makes it (ours, and other
// libraries' under openElsewhere), so a test can hold the opens as a JACK whose opens hang
// does. An empty one removes it.
void setOpenHook(std::function<void()> hook);
// Whether libjack freed a client made at `madeAt`. Exact while a Closing has begun.
bool freedSince(std::uint64_t madeAt);
// Closes a client made at `madeAt` once no open runs: unless libjack freed it already, or its
// server shut it down (`shutDown`), when an open is made for libjack to free it. False when it
// stays (no cleanup of it was seen): it and whatever its callbacks reach are kept for good.
bool close(jack_client_t *client, std::uint64_t madeAt, bool shutDown);

// A client listens on a socket named after the client alone, whatever its server: two
// processes that open clients of one name on two servers at once take each other's socket, and
// one of the opens fails. A client nobody sees (a probe, a listing) carries the process's id.
std::string processName(const std::string &base);
// Opens such a client, never starting a server: on the default server, or on `server` when
// one is named. nullptr when none answers.
jack_client_t *openUnseen(const std::string &base, jack_status_t *status = nullptr,
                          const char *server = nullptr);

} // namespace jackclient
