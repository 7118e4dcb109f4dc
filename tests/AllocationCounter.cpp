/*
 * Replaces the global allocation functions so that the current thread's allocations can be counted
 * while an AllocationCounter lives. Two thread-local values carry the state: a flag saying whether
 * counting is on, and a running total. Each counter records the total at its start and reports the
 * difference.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// JUCE's own buffers (HeapBlock, AudioBuffer) take memory from malloc, not from
// operator new, so both are counted. Sanitizer runtimes own malloc themselves:
// there only operator new is counted.
#if defined(__GLIBC__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
 #define TALLOWMERE_COUNTS_MALLOC 1
#else
 #define TALLOWMERE_COUNTS_MALLOC 0
#endif

namespace
{
thread_local bool counting = false;
thread_local int allocations = 0;

void count() noexcept
{
    if (counting)
        ++allocations;
}

void* allocate (std::size_t size)
{
    // Where malloc is replaced it already counts, so counting here as well would count each new
    // twice.
    if (! TALLOWMERE_COUNTS_MALLOC)
        count();

    // A zero-byte request asks malloc for one byte, so new still returns a non-null pointer; a
    // null result becomes bad_alloc.
    if (auto* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}
} // namespace

#if TALLOWMERE_COUNTS_MALLOC
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

// Forwards to glibc's internal entry points rather than calling malloc, which would recurse into
// this replacement.
void* malloc (std::size_t size)                   { count(); return __libc_malloc (size); }
void* calloc (std::size_t number, std::size_t size) { count(); return __libc_calloc (number, size); }
void* realloc (void* memory, std::size_t size)    { count(); return __libc_realloc (memory, size); }
}
#endif

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }

// Saving the old flag lets a nested counter restore it instead of switching counting off.
AllocationCounter::AllocationCounter() : countAtStart (allocations), wasCounting (counting)
{
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counting = wasCounting;
}

int AllocationCounter::getCount() const noexcept
{
    return allocations - countAtStart;
}
