#pragma once

#include <JuceHeader.h>

// JUCE's own dispatch step on the message thread; the plug-in build has modal
// loops switched off, so runDispatchLoopUntil is not there to call.
namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace testhelpers
{
    // Runs the message loop (timers, async updates) for about the given time.
    inline void pumpMessages (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        do
        {
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
            juce::Thread::sleep (1);
        }
        while (juce::Time::getMillisecondCounter() < end);
    }

    // Runs the message loop until the condition holds; false after timeoutMs without it.
    template <typename Condition>
    bool pumpMessagesUntil (Condition condition, int timeoutMs = 3000)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            pumpMessages (1);
        }

        return true;
    }
}
