#pragma once

#include <cstddef>

// Counts heap allocations, and the bytes they ask for, made on the current
// thread while a guard is alive.
// The unit-test binary interposes the C allocator to feed it, so a test
// can prove that a processing call never allocates.
namespace allocation
{
    struct Guard
    {
        Guard();
        ~Guard();
        std::size_t count() const;
        // Bytes asked for, frees not taken off: a bound on what was held at once.
        std::size_t bytes() const;

    private:
        std::size_t startCount;
        std::size_t startBytes;
        bool wasCounting;
    };
}
