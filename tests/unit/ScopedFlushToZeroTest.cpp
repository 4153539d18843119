/*
 * Checks that a scoped guard flushes denormal results while it lives, that a nested guard's end
 * leaves the mode on, and that only the outer guard's end turns it off.
 */
#include <gtest/gtest.h>

#include "dsp/ScopedFlushToZero.h"

TEST (ScopedFlushToZero, FlushesInsideAndOnlyTheScopeThatSetTheModeRestoresIt)
{
    // volatile stops the product being folded at compile time, so each call multiplies under the
    // current mode.
    volatile float tiny = 1.0e-38f;
    auto halved = [&] { return tiny * 0.5f; };   // a denormal unless flushed

    ASSERT_NE (halved(), 0.0f) << "the test process should start without the mode";

    {
        const ScopedFlushToZero outer;
        EXPECT_EQ (halved(), 0.0f);

        {
            const ScopedFlushToZero inner;
            EXPECT_EQ (halved(), 0.0f);
        }

        EXPECT_EQ (halved(), 0.0f) << "a nested scope switched the mode off under its caller";
    }

    EXPECT_NE (halved(), 0.0f) << "the mode outlived the scope that set it";
}
