#pragma once

#include <cstddef>

// Counts heap allocations made on the current thread while a guard is alive.
// The unit-test binary interposes the C allocator to feed it, so a test
// can prove that a processing call never allocates.
namespace allocation
{
    struct Guard
    {
        Guard();
        ~Guard();
        std::size_t count() const;

    private:
        std::size_t startCount;
        bool wasCounting;
    };
}
