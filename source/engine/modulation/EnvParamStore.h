#pragma once

#include <JuceHeader.h>

#include <atomic>

// Settings of one envelope follower (normalised values), written by the
// parameter router on any thread and read by the engine once per block.
struct EnvParamStore
{
    std::atomic<float> highPass { 0.0f };
    std::atomic<float> lowPass { 0.0f };
    std::atomic<float> attack { 0.0f };
    std::atomic<float> release { 0.0f };
    std::atomic<float> gain { 0.0f };
    std::atomic<float> smoothing { 0.0f };
    std::atomic<float> amp { 0.0f };
    std::atomic<float> delay { 0.0f };
    std::atomic<bool> invert { false };
    std::atomic<bool> sidechain { false };
    std::atomic<bool> changed { true };   // set by every write; nothing reads it

    juce::StringArray ids;   // "env_unitN_hp" ... "env_unitN_sc"
};

// Builds the ten IDs of follower index 0-1 ("env_unit1_..." for index 0).
void buildEnvUnitIds (EnvParamStore& store, int index);

// Stores the value at the ID's position; false when the ID is not the store's.
bool setEnvParam (EnvParamStore& store, const juce::String& id, float value);

// The same store for a position 0-9 of ids known beforehand; false outside.
bool setEnvParamAt (EnvParamStore& store, int position, float value) noexcept;
