#pragma once

#include <atomic>

/** A value shared between the message thread and the audio thread.

    Every access is a relaxed atomic load or store: each value stands on its
    own (a gain, a level, a flag) and needs no ordering with other memory, so
    the audio thread never waits and never reads a torn value.
*/
template <typename T>
class RelaxedAtomic
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "the audio thread must never wait on a lock");

    constexpr RelaxedAtomic (T initial = T()) noexcept : value (initial) {}

    RelaxedAtomic (const RelaxedAtomic&) = delete;
    RelaxedAtomic& operator= (const RelaxedAtomic&) = delete;

    T load() const noexcept                { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept       { value.store (newValue, std::memory_order_relaxed); }
    T exchange (T newValue) noexcept       { return value.exchange (newValue, std::memory_order_relaxed); }

    /** Takes a raised flag or a posted value, leaving `cleared` in its place,
        and returns what it took (`cleared` when nothing was posted). The
        exchange runs only when something was posted: a read-modify-write is a
        locked instruction that waits for every earlier store of the thread,
        too dear for a check made every block. */
    T take (T cleared = T()) noexcept
    {
        const auto current = load();
        return current == cleared ? current : exchange (cleared);
    }

    /** Stores desired only while the value still equals expected; otherwise expected receives the value. */
    bool compareExchange (T& expected, T desired) noexcept
    {
        return value.compare_exchange_strong (expected, desired, std::memory_order_relaxed);
    }

    operator T() const noexcept            { return load(); }
    RelaxedAtomic& operator= (T newValue) noexcept { store (newValue); return *this; }

private:
    std::atomic<T> value;
};
