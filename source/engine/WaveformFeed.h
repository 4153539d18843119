#pragma once

#include <JuceHeader.h>

#include <array>
#include <atomic>

// The samples behind the waveform display: the audio thread keeps one sample in
// 128 of the selected modulation signal and queues it lock-free; the display
// polls the queue on the message thread. The writer never waits or allocates:
// when the queue is full (nobody drawing) the newest points are dropped.
class WaveformFeed
{
public:
    static constexpr int decimation = 128;
    static constexpr int capacity = 1024;   // one full sweep of the display

    WaveformFeed() = default;

    // Audio thread. Takes every 128th sample, counted across block boundaries.
    // Null samples (no signal selected) reset the count and tell the reader so.
    void push (const float* samples, int count) noexcept;

    // Message thread: the display accepts feeding only while it shows.
    // Switching on discards what was queued before.
    void setActive (bool shouldBeActive) noexcept;
    bool isActive() const noexcept { return active.load (std::memory_order_acquire); }

    // Audio thread or while no block runs: a new stream starts its count afresh.
    void restart() noexcept { samplesToNextPoint = 0; }

    // Message thread. Copies up to maxPoints queued points, oldest first.
    int numPointsReady() const noexcept { return fifo.getNumReady(); }
    int readPoints (float* destination, int maxPoints) noexcept;

    // Message thread: true once after a push without samples.
    bool takeSignalStopped() noexcept { return signalStopped.exchange (false, std::memory_order_acq_rel); }

private:
    juce::AbstractFifo fifo { capacity };
    std::array<float, capacity> points {};
    int samplesToNextPoint = 0;   // audio thread only
    std::atomic<bool> active { false };
    std::atomic<bool> signalStopped { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformFeed)
};
