#pragma once

#include <JuceHeader.h>

#include <atomic>

// The LFO's waves, in parameter order.
enum LfoWave
{
    lfoWaveSin = 0,
    lfoWaveTri,
    lfoWaveExpLog,
    lfoWaveUp,
    lfoWaveUpC1,
    lfoWaveUpDown,
    lfoWaveRectUp,
    lfoWaveRnd,
    lfoWaveCount
};

// Settings of one LFO, written by the parameter router on any thread and read
// by the engine at the start of every block.
struct LfoParamStore
{
    std::atomic<int> wave { 0 };
    std::atomic<float> rate { 0.5f };
    std::atomic<bool> sync { false };
    std::atomic<float> startPhase { 0.0f };
    std::atomic<bool> invert { false };
    std::atomic<float> offset { 0.0f };     // -1..1
    std::atomic<float> jitter { 0.0f };
    std::atomic<bool> square { false };
    std::atomic<bool> saturate { false };
    std::atomic<float> width { 0.0f };
    std::atomic<float> smoothing { 0.0f };
    std::atomic<bool> changed { true };     // set by rate and sync writes; nothing reads it

    juce::StringArray ids;   // "lfo_unitN_wave" ... "lfo_unitN_smth"
};

// Builds the eleven IDs of LFO index 0-3 ("lfo_unit1_..." for index 0).
void buildLfoUnitIds (LfoParamStore& store, int index);

// Stores the converted value at the ID's position; false when the ID is not
// one of the store's.
bool setLfoParam (LfoParamStore& store, const juce::String& id, float value);

// The same store for a position 0-10 of ids known beforehand; false outside.
bool setLfoParamAt (LfoParamStore& store, int position, float value) noexcept;
