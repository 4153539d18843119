#pragma once

#include <JuceHeader.h>

#include <atomic>

// The master equaliser's parameters, written by the engine's routing on any
// thread and read by the equaliser once per block.
struct EqParamStore
{
    enum Position { lowFreqPos, lowGainPos, midFreqPos, midGainPos, highFreqPos, highGainPos, onPos, numPositions };

    std::atomic<float> lowFreq { 0.0f }, lowGain { 0.0f },
                       midFreq { 0.0f }, midGain { 0.0f },
                       highFreq { 0.0f }, highGain { 0.0f };
    std::atomic<bool> on { false };

    EqParamStore() { buildEqIds(); }

    juce::StringArray ids;

    void buildEqIds();

    void setEqParam (int position, float value) noexcept;

    // Returns false, changing nothing, for an ID that is not the equaliser's.
    bool setEqParam (const juce::String& id, float value) noexcept;
};
