#include "common/AllocationGuard.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
    thread_local bool counting = false;
    thread_local std::size_t allocations = 0;
    thread_local std::size_t allocatedBytes = 0;

    inline void note (std::size_t size) noexcept
    {
        if (counting)
        {
            ++allocations;
            allocatedBytes += size;
        }
    }
}

#if QVK_SANITIZE
// AddressSanitizer owns malloc and friends, so they cannot be interposed here;
// its allocator calls a hook for every allocation instead, which counts the same.
#include <sanitizer/allocator_interface.h>

namespace
{
    void onSanitizerMalloc (const volatile void*, size_t size) { note (size); }
    void onSanitizerFree (const volatile void*) {}

    const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onSanitizerMalloc, onSanitizerFree);
}
#else
// The test binary interposes glibc's allocation entry points, so every heap
// allocation (operator new, juce::HeapBlock, std::vector ...) on a thread that
// holds a guard is counted, whichever API made it.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
}

extern "C"
{
    void* malloc (size_t size)                   { note (size); return __libc_malloc (size); }
    void* calloc (size_t n, size_t size)         { note (n * size); return __libc_calloc (n, size); }
    void* realloc (void* p, size_t size)         { note (size); return __libc_realloc (p, size); }
    void* aligned_alloc (size_t a, size_t size)  { note (size); return __libc_memalign (a, size); }
    void* memalign (size_t a, size_t size)       { note (size); return __libc_memalign (a, size); }

    int posix_memalign (void** out, size_t a, size_t size)
    {
        note (size);

        if (auto* p = __libc_memalign (a, size))
        {
            *out = p;
            return 0;
        }

        return ENOMEM;
    }
}
#endif

namespace allocation
{
    Guard::Guard() : startCount (allocations), startBytes (allocatedBytes), wasCounting (counting) { counting = true; }
    Guard::~Guard() { counting = wasCounting; }
    std::size_t Guard::count() const { return allocations - startCount; }
    std::size_t Guard::bytes() const { return allocatedBytes - startBytes; }
}
