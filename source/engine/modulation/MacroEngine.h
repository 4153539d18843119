#pragma once

#include <JuceHeader.h>

#include "engine/modulation/MacroParamStore.h"
#include "engine/modulation/ModEngineBase.h"

#include <array>

// The four macros as constant signals on four channels, each gliding linearly
// over about 10 ms when its value changes.
class QvMod2_MacroEngine : public QvMod2_EngineBase
{
public:
    explicit QvMod2_MacroEngine (MacroParamStore* store);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override {}
    void initialise() override;
    void landOnControls() noexcept override;

    using QvMod2_EngineBase::processModulation;
    void processModulation (juce::dsp::AudioBlock<float>& out, float ppq, bool isPlaying, int numSamples) override;

    MacroParamStore* macroParams = nullptr;
    std::array<juce::SmoothedValue<float>, MacroParamStore::numMacros> macroRamps;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvMod2_MacroEngine)
};
