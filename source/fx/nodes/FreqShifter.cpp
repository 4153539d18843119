/*
 * Shifts every frequency of up to two channels by a set number of hertz. Each channel runs through
 * two allpass cascades whose outputs stay about 90 degrees apart. One output is multiplied by the
 * cosine and the other by the sine of a phase oscillator, and their sum keeps one sideband.
 * prepare must run first: it tunes the sections to the rate, sizes the path buffers and retunes
 * the oscillator, and processWithModulation returns at once while the oscillator buffer is empty.
 */
#include "fx/nodes/FreqShifter.h"

#include "dsp/ExpSkew.h"
#include "dsp/GainRamp.h"

#include <cmath>

namespace
{
float cosShape (float x)
{
    return std::cos (juce::MathConstants<float>::twoPi * x);
}

// The same cosine a quarter cycle later, so the table yields sin(2πx); the wrap keeps the argument
// in 0..1 without changing the value.
float sinShape90 (float x)
{
    float y = x - 0.25f;
    if (y < 0.0f)
        y += 1.0f;
    return std::cos (juce::MathConstants<float>::twoPi * y);
}
} // namespace

// Transfer (a2 + a1 z^-1 + z^-2) / (1 + a1 z^-1 + a2 z^-2) in transposed form. z1 and z2 carry the
// delayed terms and are stored per channel, so consecutive blocks join seamlessly; channel must be
// 0 or 1.
void QvFxNode_FreqShifter::HilbertAllpass::process (float* samples, int channel, int numSamples) noexcept
{
    float z1 = s1[channel], z2 = s2[channel];

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];
        const float y = a2 * x + z1;
        z1 = a1 * x - a1 * y + z2;
        z2 = x - a2 * y;
        samples[i] = y;
    }

    s1[channel] = z1;
    s2[channel] = z2;
}

void QvFxNode_FreqShifter::HilbertAllpass::clear() noexcept
{
    s1[0] = s1[1] = s2[0] = s2[1] = 0.0f;
}

// Zeroes any state at or below 1e-8 in size, so a silent input lets the states reach 0 instead of
// decaying through denormals.
void QvFxNode_FreqShifter::HilbertAllpass::flush() noexcept
{
    for (auto* s : { s1, s2 })
        for (int c = 0; c < 2; ++c)
            if (std::abs (s[c]) <= 1.0e-8f)
                s[c] = 0.0f;
}

QvFxNode_FreqShifter::QvFxNode_FreqShifter()
    : cosTable (cosShape, 0.0f, 2.0f, 256), sinTable (sinShape90, 0.0f, 2.0f, 256)
{
    tuneSections (44100.0);
}

void QvFxNode_FreqShifter::tuneSections (double sampleRate)
{
    for (auto& s : sections)
        s.a1 = s.a2 = 0.0f;

    // The pair as designed for 44.1 and 48 kHz: it holds 90 degrees from about
    // 90 Hz to 13.5 kHz at 44.1 kHz and keeps its sound at both rates.
    if (std::abs (sampleRate - 44100.0) < 1.0 || std::abs (sampleRate - 48000.0) < 1.0)
    {
        const float coefficients[4][2] = { { -1.94632f, 0.94657f }, { -0.83774f, 0.06338f },
                                           { 0.02569f, -0.260502f }, { -1.8685f, 0.870686f } };
        sectionsPerPath = 2;
        for (int i = 0; i < 4; ++i)
        {
            // Rows 0 and 1 go to sections 0 and 1 of path A, and rows 2 and 3 go to the first two
            // sections of path B, which start at maxSectionsPerPath.
            auto& s = sections[(i / 2) * maxSectionsPerPath + i % 2];
            s.a1 = coefficients[i][0];
            s.a2 = coefficients[i][1];
        }
        return;
    }

    // Any other rate gets a pair of its own: fixed poles would move the band
    // with the rate, and below 44.1 kHz it would not reach the top octaves.
    // 50 Hz up to 18 kHz (0.42 fs at rates below 42.9 kHz).
    const auto design = designHilbertPair (sampleRate, 50.0, juce::jmin (18000.0, 0.42 * sampleRate));
    sectionsPerPath = maxSectionsPerPath;
    for (int i = 0; i < maxSectionsPerPath; ++i)
    {
        sections[i].a1 = design.pathA[(size_t) i].a1;
        sections[i].a2 = design.pathA[(size_t) i].a2;
        sections[maxSectionsPerPath + i].a1 = design.pathB[(size_t) i].a1;
        sections[maxSectionsPerPath + i].a2 = design.pathB[(size_t) i].a2;
    }
}

void QvFxNode_FreqShifter::runPath (float* samples, int firstSection, int channel, int numSamples) noexcept
{
    for (int s = 0; s < sectionsPerPath; ++s)
        sections[firstSection + s].process (samples, channel, numSamples);
}

// Mirrored about 0.5: 0.25 and 0.75 both give 1000 Hz times expSkew20(0.5), with the sign set by
// which side of 0.5 the value lies.
float QvFxNode_FreqShifter::shiftFromKnob (float v)
{
    return v < 0.5f ? -1000.0f * expSkew20 (1.0f - 2.0f * v) : 1000.0f * expSkew20 (2.0f * v - 1.0f);
}

void QvFxNode_FreqShifter::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    const double fs = spec.sampleRate;
    prepareLfo (processSpec);

    oscSampleRate = (float) fs;
    oscInvSampleRate = 1.0f / oscSampleRate;
    snapRamp (magnitudeRamp, fs, 0.01);

    tuneSections (fs);
    for (auto& s : sections)
        s.clear();

    // The path buffers always get at least two channels, matching the two per-channel states in
    // each section.
    const int channels = juce::jmax ((int) spec.numChannels, 2);
    pathA.setSize (channels, (int) spec.maximumBlockSize);
    pathB.setSize (channels, (int) spec.maximumBlockSize);
    pathA.clear();
    pathB.clear();

    snapRamp (shiftRamp, fs, 0.0001);
    snapRamp (nsbRamp, fs, 0.0009);
    snapRamp (gainRamp, fs, 0.001);

    // The shift follows its ramp only while it moves, and the ramp has just
    // landed: taken from it now, or a prepare in mid-glide left the shift
    // where the glide was. The oscillator starts over, as in a new node.
    takeShift (shiftRamp.getTargetValue());
    // Landing the magnitude on its new target starts the oscillator at full speed instead of
    // gliding from the old magnitude.
    magnitudeRamp.setCurrentAndTargetValue (magnitudeRamp.getTargetValue());
    oscPhase = 0.0f;
}

// The oscillator's shift, and the magnitude it glides to, for a shift knob value.
void QvFxNode_FreqShifter::takeShift (float knob)
{
    shiftHz = shiftFromKnob (knob);
    shiftNegative = shiftHz < 0.0f;
    magnitudeRamp.setTargetValue (std::abs (shiftHz));
    // Phase step in cycles per sample: 100 Hz at 48 kHz gives about 0.00208, and a negative shift
    // runs the phase backwards.
    increment = shiftHz * oscInvSampleRate;
}

void QvFxNode_FreqShifter::reset()
{
    for (auto& s : sections)
        s.clear();
}

void QvFxNode_FreqShifter::updateParams (const FxModBlock& modBlock, const FxNodeParams& params,
                                         const bool* modulatedFlags, int numSamples)
{
    shiftRamp.setTargetValue (modulatedKnob (params.knob1, modLaneKnob1, modBlock, modulatedFlags, numSamples, 0.0001f, 0.999999f));
    nsbRamp.setTargetValue (modulatedKnob (params.knob2, modLaneKnob2, modBlock, modulatedFlags, numSamples, 0.0001f, 0.999999f));
    const float gain = modulatedKnob (params.knob3, modLaneKnob3, modBlock, modulatedFlags, numSamples, 0.0001f, 0.999999f);
    // Knob3 gives up to 12 dB of make-up gain: 0.5 gives 6 dB, about 1.995 times.
    gainRamp.setTargetValue (juce::Decibels::decibelsToGain (12.0f * gain, -100.0f));
}

void QvFxNode_FreqShifter::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                                  const FxModBlock& modBlock, const FxNodeParams* params,
                                                  const bool* modulatedFlags, int numSamples)
{
    if (lfoWork.getNumSamples() == 0 || numSamples <= 0)
        return;

    updateParams (modBlock, *params, modulatedFlags, numSamples);

    auto block = context.getOutputBlock().getSubBlock (0, (size_t) numSamples);
    // The wet path runs at a quarter of the level and is scaled back by 4. Because the path is
    // linear, the net level is unchanged, but the allpass states hold only a quarter of the
    // signal. Channels past the second are not processed and come out at their input level.
    block.multiplyBy (0.25f);
    renderWet (context, numSamples);
    block.multiplyBy (4.0f);
    applyRampGain (gainRamp, block);

    restartIfNonFinite (context.getOutputBlock(), numSamples);
}

void QvFxNode_FreqShifter::runOscillator (int numSamples)
{
    float* out = lfoWork.getChannelPointer (0);

    for (int i = 0; i < numSamples; ++i)
    {
        // The phase is written before it advances, so each block's first sample uses the phase the
        // previous block ended on.
        out[i] = oscPhase;

        // While the magnitude glides, its size steps per sample and shiftNegative gives the
        // direction. A pure sign change leaves the magnitude target as it was, so the phase simply
        // reverses.
        if (magnitudeRamp.isSmoothing())
        {
            const float step = magnitudeRamp.getNextValue() * oscInvSampleRate;
            oscPhase += shiftNegative ? -step : step;
        }
        else
        {
            oscPhase += increment;
        }

        while (oscPhase > 1.0f)
            oscPhase -= 1.0f;
        while (oscPhase < 0.0f)
            oscPhase += 1.0f;
    }

    // Channel 1 holds the same phases, so the cosine and sine are read at one phase per sample.
    juce::FloatVectorOperations::copy (lfoWork.getChannelPointer (1), out, numSamples);
}

void QvFxNode_FreqShifter::renderWet (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples)
{
    // One ramp value per block, so while the shift glides it changes in block-sized steps.
    if (shiftRamp.isSmoothing())
        takeShift (shiftRamp.getNextValue());

    runOscillator (numSamples);

    float* cosine = lfoWork.getChannelPointer (0);
    float* sine = lfoWork.getChannelPointer (1);
    for (int i = 0; i < numSamples; ++i)
    {
        cosine[i] = cosTable (cosine[i]);
        sine[i] = sinTable (sine[i]);
    }

    auto& block = context.getOutputBlock();
    const int channels = juce::jmin ((int) block.getNumChannels(), 2);

    for (int c = 0; c < channels; ++c)
    {
        float* x = block.getChannelPointer ((size_t) c);
        float* a = pathA.getWritePointer (c);
        float* b = pathB.getWritePointer (c);

        // b keeps the dry input while path A runs in place on x and is saved to a. x then takes
        // the dry input back for path B, whose output lands in b.
        juce::FloatVectorOperations::copy (b, x, numSamples);
        runPath (x, 0, c, numSamples);
        juce::FloatVectorOperations::copy (a, x, numSamples);
        juce::FloatVectorOperations::copy (x, b, numSamples);
        runPath (x, maxSectionsPerPath, c, numSamples);
        juce::FloatVectorOperations::copy (b, x, numSamples);

        juce::FloatVectorOperations::multiply (a, cosine, numSamples);
        juce::FloatVectorOperations::multiply (b, sine, numSamples);
    }

    // Both channels share one NSB ramp step per sample.
    for (int i = 0; i < numSamples; ++i)
    {
        const float nsb = nsbRamp.getNextValue();

        for (int c = 0; c < channels; ++c)
        {
            const float a = pathA.getSample (c, i);
            const float b = pathB.getSample (c, i);
            // At NSB 0 the output is 0.7(a + b), one sideband. At NSB 1 it is 1.4a, the cosine
            // path alone, which carries both sidebands. At 0.5 it is 1.05a + 0.35b.
            block.getChannelPointer ((size_t) c)[i] = 0.7f * (a + b) + 0.7f * (a - b) * nsb;
        }
    }

    for (auto& s : sections)
        s.flush();
}

void QvFxNode_FreqShifter::applyParamsNow (FxNodeParams params)
{
    shiftRamp.setCurrentAndTargetValue (params.knob1);
    nsbRamp.setCurrentAndTargetValue (params.knob2);
    gainRamp.setCurrentAndTargetValue (juce::Decibels::decibelsToGain (12.0f * params.knob3, -100.0f));
}
