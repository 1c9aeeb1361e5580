#pragma once

#include <atomic>
#include <cstddef>

namespace quor::test
{
/** Counts heap allocations made by the current thread while an instance is alive. */
/** False under sanitizers, whose runtimes own operator new; tests then skip. */
bool allocationCountingAvailable() noexcept;

class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();

    [[nodiscard]] std::size_t count() const noexcept;

private:
    std::size_t startCount;
};
} // namespace quor::test
