#include "gui/panels/WaveformViewComponent.h"

WaveformViewComponent::WaveformViewComponent() = default;

WaveformViewComponent::~WaveformViewComponent()
{
    stopTimer();
}

void WaveformViewComponent::prepareBuffer (int samples)
{
    const juce::ScopedLock sl (feedLock);
    inputBuffer.setSize (1, juce::jmax (1, samples), false, false, false);
    inputBuffer.clear();
    inputCount = 0;
}

void WaveformViewComponent::pushSamples (const float* samples, int count)
{
    if (! active.load())
        return;

    // The audio thread never waits for the painter: a busy view skips one block.
    const juce::ScopedTryLock sl (feedLock);

    if (! sl.isLocked())
        return;

    if (samples == nullptr || count <= 0)
    {
        inputBuffer.clear();
        inputCount = 0;
    }
    else
    {
        inputCount = juce::jmin (count, inputBuffer.getNumSamples());
        inputBuffer.copyFrom (0, 0, samples, inputCount);
    }

    processNewData();
}

void WaveformViewComponent::processNewData()
{
    const auto* data = inputBuffer.getReadPointer (0);

    for (int i = decimationPhase; i < inputCount; i += decimation)
    {
        if (numPendingPoints >= maxPendingPoints)
            break;

        pendingPoints[(size_t) numPendingPoints++] = juce::jlimit (0.0f, 1.0f, data[i]);
    }

    decimationPhase = (decimationPhase + inputCount) % decimation;
}
