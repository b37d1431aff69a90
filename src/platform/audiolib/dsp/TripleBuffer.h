#pragma once

#include <atomic>
#include <type_traits>

namespace audiolib::dsp {

// Hands the latest value of a small struct from one writer thread to one reader thread, whole
// and without locks: the writer fills its own slot and swaps it into the middle; the reader
// swaps the middle out when it is newer. Neither ever waits or allocates.
template<typename T>
class TripleBuffer
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    explicit TripleBuffer(const T &initial)
    {
        for (T &slot : m_slots)
            slot = initial;
    }

    // Writer thread only.
    void write(const T &value)
    {
        m_slots[m_back] = value;
        m_back = m_middle.exchange(m_back | kFresh, std::memory_order_acq_rel) & kIndex;
    }

    // Reader thread only: true, with `out` set, when a value newer than the last one read waits.
    bool read(T &out) noexcept
    {
        if (!(m_middle.load(std::memory_order_relaxed) & kFresh))
            return false;
        m_front = m_middle.exchange(m_front, std::memory_order_acq_rel) & kIndex;
        out = m_slots[m_front];
        return true;
    }

private:
    static constexpr int kIndex = 3;
    static constexpr int kFresh = 4;

    T m_slots[3];
    std::atomic<int> m_middle{1};
    int m_back = 2;  // writer's
    int m_front = 0; // reader's
};

} // namespace audiolib::dsp
