#pragma once

#include "gui/toolkit/QvGraphComp.h"

#include <array>
#include <atomic>

// Sweep trace of the selected LFO or envelope follower. The audio engine feeds
// it once per block while a display panel has activated it.
class WaveformViewComponent : public QvGraphComp
{
public:
    WaveformViewComponent();
    ~WaveformViewComponent() override;

    // Message thread, before any block: holds one channel of that many samples.
    void prepareBuffer (int samples);

    using QvGraphComp::pushSamples;

    // Audio thread. Null samples clear the view's input and store the count 0.
    void pushSamples (const float* samples, int count);

    bool isActive() const noexcept { return active.load(); }
    void setActive (bool shouldBeActive) noexcept { active.store (shouldBeActive); }

    void processNewData() override;

    // Points taken from the feed so far (one in every 128 samples), oldest first.
    int getNumPendingPoints() const noexcept { return numPendingPoints; }
    float getPendingPoint (int index) const noexcept { return pendingPoints[(size_t) index]; }
    int getInputCount() const noexcept { return inputCount; }

    static constexpr int decimation = 128;
    static constexpr int maxPendingPoints = 256;

private:
    juce::CriticalSection feedLock;
    juce::AudioBuffer<float> inputBuffer;
    int inputCount = 0;
    int decimationPhase = 0;
    std::array<float, maxPendingPoints> pendingPoints {};
    int numPendingPoints = 0;
    std::atomic<bool> active { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformViewComponent)
};
