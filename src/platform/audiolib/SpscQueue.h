#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace audiolib {

// Bounded lock-free queue for one producer thread and one consumer thread. Neither side
// allocates, locks or waits, so the device callback may be either end.
template <typename T, std::size_t Capacity>
class SpscQueue
{
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    // Producer only. False when full (the item is not queued).
    bool push(const T &item) noexcept
    {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        if (head - m_tail.load(std::memory_order_acquire) >= m_limit)
            return false;
        m_items[head & (Capacity - 1)] = item;
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer only.
    std::optional<T> pop() noexcept
    {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail == m_head.load(std::memory_order_acquire))
            return std::nullopt;
        T item = m_items[tail & (Capacity - 1)];
        m_tail.store(tail + 1, std::memory_order_release);
        return item;
    }

    // Consumer only: the next item without taking it.
    const T *peek() const noexcept
    {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail == m_head.load(std::memory_order_acquire))
            return nullptr;
        return &m_items[tail & (Capacity - 1)];
    }

    // Either side, as a hint.
    bool empty() const noexcept
    {
        return m_head.load(std::memory_order_acquire) == m_tail.load(std::memory_order_acquire);
    }

    // Only while neither side runs.
    void clear() noexcept { m_tail.store(m_head.load()); }
    // Only while neither side runs: holds at most `limit` items (tests make it tiny).
    void setLimit(std::size_t limit) noexcept { m_limit = limit > 0 && limit < Capacity ? limit : Capacity; }

private:
    std::array<T, Capacity> m_items{};
    std::size_t m_limit = Capacity;
    alignas(64) std::atomic<std::size_t> m_head{0};
    alignas(64) std::atomic<std::size_t> m_tail{0};
};

} // namespace audiolib
