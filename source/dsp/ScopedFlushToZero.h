#pragma once

#include <JuceHeader.h>

#if JUCE_USE_SSE_INTRINSICS
 #include <xmmintrin.h>
#endif

// Flush-to-zero and denormals-are-zero for the loops of one block, as
// juce::ScopedNoDenormals sets them, but the control register is written only
// when the mode is not on already. Inside an audio callback that set it, each
// nested scope then costs one read instead of two slow register writes.
class ScopedFlushToZero
{
public:
   #if JUCE_USE_SSE_INTRINSICS
    ScopedFlushToZero() noexcept : saved (_mm_getcsr())
    {
        if ((saved & flushBits) != flushBits)
            _mm_setcsr (saved | flushBits);
    }

    ~ScopedFlushToZero()
    {
        if ((saved & flushBits) != flushBits)
            _mm_setcsr (saved);
    }

private:
    static constexpr unsigned int flushBits = 0x8040;   // FTZ and DAZ
    unsigned int saved;
   #else
private:
    juce::ScopedNoDenormals scope;
   #endif

    JUCE_DECLARE_NON_COPYABLE (ScopedFlushToZero)
};
