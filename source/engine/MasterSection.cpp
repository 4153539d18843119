/*
 * Keeps the master input gain, output gain and pan as four smoothed ramps whose targets come from
 * atomic values. updateTargets reads those values once per block, and the apply methods multiply
 * the audio by the ramps. prepare sets the ramp length for the sample rate and then jumps every
 * ramp to its control.
 */
#include "engine/MasterSection.h"
#include "dsp/GainLaws.h"

void QvMasterSection::prepare (double sampleRate)
{
    for (auto* ramp : { &inGainRamp, &outGainRamp, &panLeftRamp, &panRightRamp })
        ramp->reset (sampleRate, rampSeconds);

    landOnControls();
}

void QvMasterSection::landOnControls() noexcept
{
    updateTargets();

    // Each ramp jumps to its target, so the first block starts at the control's value and does not
    // glide there from an old one.
    for (auto* ramp : { &inGainRamp, &outGainRamp, &panLeftRamp, &panRightRamp })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());
}

void QvMasterSection::updateTargets() noexcept
{
    // setTargetValue ignores an unchanged target, so a running ramp is only
    // restarted by a real change.
    inGainRamp.setTargetValue (gainlaws::gainFromNormalised (inValue.load()));
    outGainRamp.setTargetValue (gainlaws::gainFromNormalised (outValue.load()));

    const auto pan = gainlaws::panGains (panValue.load());
    panLeftRamp.setTargetValue (pan.left);
    panRightRamp.setTargetValue (pan.right);
}

void QvMasterSection::applyInputGain (juce::dsp::AudioBlock<float>& block) noexcept
{
    applyRampGain (inGainRamp, block);
}

void QvMasterSection::applyPanAndOutputGain (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = (int) block.getNumSamples();

    if (block.getNumChannels() > 0)
        applyRampGain (panLeftRamp, block.getChannelPointer (0), numSamples);

    // The right pan gain is applied only to a block of exactly two channels; a mono block gets the
    // left pan gain and the output gain.
    if (block.getNumChannels() == 2)
        applyRampGain (panRightRamp, block.getChannelPointer (1), numSamples);

    applyRampGain (outGainRamp, block);
}
