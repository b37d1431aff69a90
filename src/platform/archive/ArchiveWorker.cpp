#include "platform/archive/ArchiveWorker.h"

#include <QEventLoop>
#include <QMetaObject>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace archive {

struct Worker::State
{
    std::mutex mutex;
    std::condition_variable changed;
    Job job;              // the job to run next, empty when none
    bool running = false; // a job was handed over and is not done yet
    bool ending = false;
    std::optional<Error> result;
    QEventLoop *waiting = nullptr; // the loop to wake when the job is done
    std::thread thread;

    void loop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return ending || job; });
            if (!job)
                return;
            Job current = std::move(job);
            job = nullptr;
            lock.unlock();
            std::optional<Error> done = current();
            lock.lock();
            result = std::move(done);
            running = false;
            // Posted while the lock is held: the caller cannot destroy its loop in between.
            if (waiting)
                QMetaObject::invokeMethod(waiting, &QEventLoop::quit, Qt::QueuedConnection);
            changed.notify_all();
        }
    }
};

Worker::Worker()
    : m_state(std::make_unique<State>())
{
    m_state->thread = std::thread([s = m_state.get()] { s->loop(); });
}

Worker::~Worker()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->ending = true;
    }
    m_state->changed.notify_all();
    m_state->thread.join();
}

std::optional<Error> Worker::run(Job job)
{
    QEventLoop loop;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->job = std::move(job);
        m_state->running = true;
        m_state->result.reset();
        m_state->waiting = &loop;
    }
    m_state->changed.notify_all();
    // Returns when the job is done, or early when the program quits its loops.
    loop.exec();
    std::unique_lock lock(m_state->mutex);
    m_state->changed.wait(lock, [this] { return !m_state->running; });
    m_state->waiting = nullptr;
    return std::move(m_state->result);
}

bool Worker::busy() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->running;
}

void Worker::wait()
{
    std::unique_lock lock(m_state->mutex);
    m_state->changed.wait(lock, [this] { return !m_state->running; });
}

} // namespace archive
