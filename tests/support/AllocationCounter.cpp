/*
 * Replaces the global new and delete operators so that each allocation made while a
 * ScopedAllocationCounter is alive bumps a tally kept per thread. Counters can nest through
 * activeCounters. Each one records the tally when it is built, and count() returns how far it has
 * grown since. Under address or thread sanitizers the replacement is compiled out,
 * QUOR_COUNTS_ALLOCATIONS stays undefined and allocationCountingAvailable reports false.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// thread_local keeps allocations made by other threads out of a test's count.
thread_local std::size_t allocationsOnThisThread = 0;
// The number of live counters on this thread; allocations are tallied only while it is above zero.
thread_local int activeCounters = 0;

void* countedAllocate (std::size_t size)
{
    if (activeCounters > 0)
        ++allocationsOnThisThread;
    // malloc(0) may return null, so at least one byte is requested, which keeps a null result
    // meaning only failure.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* countedAllocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (activeCounters > 0)
        ++allocationsOnThisThread;
    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc wants a size that is a multiple of the alignment. For example, size 20 with
    // alignment 16 rounds to 32, and size 0 rounds to 0, which then falls back to one alignment
    // unit.
    const auto rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

// Replacing the global operators is the only way to see every allocation, JUCE's included.
// Under a sanitizer the runtime owns these operators, so the replacement is left out there.
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
void* operator new (std::size_t size) { return countedAllocate (size); }
void* operator new[] (std::size_t size) { return countedAllocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return countedAllocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAllocateAligned (size, a); }
// Every form of delete calls std::free, because both allocation paths above get their memory from
// malloc or aligned_alloc.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
#define QUOR_COUNTS_ALLOCATIONS 1
#endif

namespace quor::test
{
ScopedAllocationCounter::ScopedAllocationCounter() noexcept
    : startCount (allocationsOnThisThread)
{
    ++activeCounters;
}

ScopedAllocationCounter::~ScopedAllocationCounter() { --activeCounters; }

// All counters on a thread share one tally, so allocations seen by an inner counter also appear in
// an outer counter's count.
std::size_t ScopedAllocationCounter::count() const noexcept { return allocationsOnThisThread - startCount; }

bool allocationCountingAvailable() noexcept
{
#ifdef QUOR_COUNTS_ALLOCATIONS
    return true;
#else
    return false;
#endif
}
} // namespace quor::test
