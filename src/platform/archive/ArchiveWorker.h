#pragma once

#include "platform/archive/Archive.h"

#include <functional>
#include <memory>
#include <optional>

namespace archive {

// The archive layer's worker thread: adding or extracting one member runs here, while the UI
// thread waits for it in a nested event loop, so the show (timers, keys, clicks) goes on during
// a member of any size. One job at a time; the writer or reader a job uses is touched by
// nobody else until the job is done.
class Worker
{
public:
    using Job = std::function<std::optional<Error>()>;

    Worker();
    ~Worker(); // waits for a running job, then ends the thread
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    // Runs job on the worker thread and returns its result. Meanwhile the caller's events run
    // in a nested event loop; when that loop is ended from outside (the program quits), the
    // caller blocks until the job is done. UI thread only; not re-entered from inside the loop.
    std::optional<Error> run(Job job);
    bool busy() const;
    // Blocks until the running job, if any, is done.
    void wait();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace archive
