#pragma once

#include <JuceHeader.h>
#include "dsp/GainRamp.h"

#include <atomic>

// The master input gain, pan and output gain. Setters are atomic stores from
// any thread; the block reads them once through updateTargets().
class QvMasterSection
{
public:
    static constexpr double rampSeconds = 0.0015;

    void setInValue (float v) noexcept  { inValue.exchange (v); }
    void setOutValue (float v) noexcept { outValue.exchange (v); }
    void setPanValue (float v) noexcept { panValue.exchange (v); }

    // Sets the ramp length and starts every ramp at its control's value.
    void prepare (double sampleRate);

    // Audio thread, first thing in a block.
    void updateTargets() noexcept;

    // Every ramp at its control's value, without a glide.
    void landOnControls() noexcept;

    void applyInputGain (juce::dsp::AudioBlock<float>& block) noexcept;
    // A mono block gets only the left pan gain.
    void applyPanAndOutputGain (juce::dsp::AudioBlock<float>& block) noexcept;

    float getInTarget() const noexcept       { return inGainRamp.getTargetValue(); }
    float getOutTarget() const noexcept      { return outGainRamp.getTargetValue(); }
    float getPanLeftTarget() const noexcept  { return panLeftRamp.getTargetValue(); }
    float getPanRightTarget() const noexcept { return panRightRamp.getTargetValue(); }

private:
    std::atomic<float> inValue { 0.5f }, outValue { 0.5f }, panValue { 0.5f };
    GainRamp inGainRamp { 1.0f }, outGainRamp { 1.0f }, panLeftRamp { 1.0f }, panRightRamp { 1.0f };
};
