#pragma once

#include <array>
#include <atomic>

/** Hands the latest of a series of values from one writer thread to one
    reader thread without either of them ever waiting.

    Three slots: the writer fills its own, the reader reads its own, and the
    third holds the value last published. Publishing and taking swap a slot
    with the published one, so a value the reader never took is simply
    overwritten later, and neither side touches a slot the other one owns.
    Unlike RelaxedAtomic, the swaps order memory: the slot's contents travel
    with them, which is what lets a value carry strings and files.
*/
template <typename T>
class TripleBuffer
{
public:
    /** Writer: the slot to fill before publish(). */
    T& writeSlot() noexcept { return slots[(size_t) back]; }

    /** Writer: makes the filled slot the latest value. */
    void publish() noexcept
    {
        back = published.exchange (back | freshFlag, std::memory_order_acq_rel) & indexMask;
    }

    /** Reader: takes the latest value when one was published since the last
        take; returns false and keeps the current one otherwise. */
    bool take() noexcept
    {
        if ((published.load (std::memory_order_relaxed) & freshFlag) == 0)
            return false;

        front = published.exchange (front, std::memory_order_acq_rel) & indexMask;
        return true;
    }

    /** Reader: the value last taken (a default-constructed one before any). */
    T& readSlot() noexcept { return slots[(size_t) front]; }

private:
    static constexpr int indexMask = 3;
    static constexpr int freshFlag = 4;

    std::array<T, 3> slots {};
    int back = 0;
    int front = 1;
    std::atomic<int> published { 2 };
};
