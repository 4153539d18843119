#pragma once

#include <JuceHeader.h>

// The plug-in is built without modal loops, so MessageManager::runDispatchLoopUntil
// does not exist; tests pump the message queue with JUCE's own dispatcher instead.
namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace testhelpers
{
    // Runs the message loop (timers, async updates) for about the given time.
    inline void runMessageLoopFor (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

        while (juce::Time::getMillisecondCounterHiRes() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    // Runs the message loop until the condition holds or the time runs out; returns the condition.
    template <typename Condition>
    bool runMessageLoopUntil (Condition&& condition, int timeoutMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() >= end)
                return false;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        return true;
    }
}
