#pragma once

/** Counts the heap allocations that the current thread makes while it is alive.

    The test program replaces the global operator new (and, outside sanitizer
    builds, malloc) to count them; other threads (the message loop, background
    loaders) are not counted.
*/
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    int getCount() const noexcept;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    int countAtStart;
    bool wasCounting;
};
