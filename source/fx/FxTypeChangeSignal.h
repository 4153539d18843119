#pragma once

#include <JuceHeader.h>

#include <atomic>
#include <cstdint>

// Hands "the FX type changed at time t" from the audio thread to a
// message-thread timer without locks or allocation: starting a JUCE timer
// from the audio thread would take the timer's locks and may allocate.
class FxTypeChangeSignal
{
public:
    // Audio thread.
    void post() noexcept
    {
        postedAtMs.store (juce::Time::getMillisecondCounter(), std::memory_order_relaxed);
        serial.fetch_add (1, std::memory_order_release);
    }

    // Message thread: milliseconds since the latest post not yet taken, or -1.
    int takeElapsedMs() noexcept
    {
        const auto current = serial.load (std::memory_order_acquire);
        if (current == seenSerial)
            return -1;

        seenSerial = current;
        return (int) (juce::Time::getMillisecondCounter() - postedAtMs.load (std::memory_order_relaxed));
    }

private:
    std::atomic<std::uint32_t> serial { 0 };
    std::atomic<std::uint32_t> postedAtMs { 0 };
    std::uint32_t seenSerial = 0;
};
