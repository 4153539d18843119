/*
 * Filters the signal through three parallel band-passes tuned to the formants of a chosen vowel
 * and voice. Each band is scaled by its own level ramp, and the bands are summed back into the
 * block in place of the input. updateParams picks the table row and sets the targets.
 * processFormants copies the block into a work buffer, runs each filter from that same copy into
 * the other half of the buffer and accumulates the results. Each filter glides its centre
 * frequency per sample, at a speed set by the glide knob, and recomputes its coefficients every 32
 * samples.
 */
#include "fx/nodes/Formant2.h"

#include "dsp/GainRamp.h"
#include "fx/nodes/ToneKnobRamp.h"

#include <cmath>

// Peterson and Barney's vowel averages, in the order of the vowel knob.
const float QvFxNode_Formant2::formantHz[numVowels][numVoices][3] = {
    { { 640, 1190, 2390 }, { 760, 1400, 2780 }, { 850, 1590, 3360 } },
    { { 730, 1090, 2440 }, { 850, 1220, 2810 }, { 1030, 1370, 3170 } },
    { { 660, 1720, 2410 }, { 860, 2050, 2850 }, { 1010, 2320, 3320 } },
    { { 530, 1840, 2480 }, { 610, 2330, 2990 }, { 690, 2610, 3570 } },
    { { 490, 1350, 1690 }, { 500, 1640, 1960 }, { 560, 1820, 2160 } },
    { { 270, 2290, 3010 }, { 310, 2790, 3310 }, { 370, 3200, 3730 } },
    { { 390, 1990, 2550 }, { 430, 2480, 3070 }, { 530, 2730, 3600 } },
    { { 570, 840, 2410 }, { 590, 920, 2710 }, { 680, 1060, 3180 } },
    { { 440, 1020, 2240 }, { 470, 1160, 2680 }, { 560, 1410, 3310 } },
    { { 300, 870, 2240 }, { 370, 950, 2670 }, { 430, 1170, 3260 } },
};

const float QvFxNode_Formant2::formantDb[numVowels][3] = {
    { -1, -10, -27 }, { -1, -5, -28 }, { -1, -12, -22 }, { -2, -17, -24 }, { -5, -15, -20 },
    { -4, -24, -28 }, { -3, -23, -27 }, { 0, -7, -34 }, { -1, -12, -34 }, { -3, -19, -43 },
};

namespace
{
constexpr float formantDamping = 0.17f;   // Q of about 5.9
}

// A 128-point table of tan over 0..1 radian, so coefficient updates read tan from the table
// instead of calling it.
QvFxNode_Formant2::FormantBandpass::FormantBandpass()
    : tanTable ([] (float x) { return std::tan (x); }, 0.0f, 1.0f, 128)
{
}

void QvFxNode_Formant2::FormantBandpass::prepare (double rate)
{
    sampleRate = juce::jmax ((float) rate, 1000.0f);
    samplePeriod = 1.0f / sampleRate;
    glideTime = 0.03f;
    clear();
}

void QvFxNode_Formant2::FormantBandpass::clear()
{
    // The cutoff starts at 0 Hz after a clear, so each formant glides up from there.
    smoothedCutoff = 0.0f;
    ic1[0] = ic1[1] = ic2[0] = ic2[1] = 0.0f;
}

void QvFxNode_Formant2::FormantBandpass::process (const juce::dsp::AudioBlock<float>& input,
                                                  juce::dsp::AudioBlock<float>& output, float targetHz, float damping,
                                                  int numSamples)
{
    // ln 2 divided by the glide length in samples, so the gap to the target roughly halves every
    // glideTime. At 0.03 s and 48000 Hz that is 1440 samples and a step of about 4.8e-4.
    glideCoefficient = 0.693147f / juce::jmax (glideTime * sampleRate, 1.0f);
    // Zero forces a coefficient update on the first sample of every block.
    countdown = 0;
    const int channels = juce::jmin ((int) input.getNumChannels(), 2);

    for (int i = 0; i < numSamples; ++i)
    {
        smoothedCutoff += (targetHz - smoothedCutoff) * glideCoefficient;

        if (--countdown < 1)
        {
            countdown = 32;
            // The table ends at 1 radian, so a formant above fs / pi stays just below it.
            const float w = juce::jlimit (0.0f, 1.0f, juce::MathConstants<float>::pi * smoothedCutoff * samplePeriod);
            // Trapezoidal state-variable coefficients: at 44100 Hz a 730 Hz formant gives w and g
            // of about 0.052.
            const float g = tanTable (w);
            a1 = 1.0f / (1.0f + g * (g + damping));
            a2 = g * a1;
            a3 = g * a2;
        }

        for (int c = 0; c < channels; ++c)
        {
            const float x = input.getSample (c, i);
            const float e = x - ic2[c];
            // b is the band-pass output; l is the low-pass and only feeds the second state.
            const float b = a1 * ic1[c] + a2 * e;
            const float l = ic2[c] + a2 * ic1[c] + a3 * e;
            ic1[c] = 2.0f * b - ic1[c];
            ic2[c] = 2.0f * l - ic2[c];
            output.setSample (c, i, b);
        }
    }

    // Both channels' states are flushed, including one left idle by a mono block.
    for (int c = 0; c < 2; ++c)
    {
        if (std::abs (ic1[c]) <= 1.0e-8f) ic1[c] = 0.0f;
        if (std::abs (ic2[c]) <= 1.0e-8f) ic2[c] = 0.0f;
    }
}

QvFxNode_Formant2::QvFxNode_Formant2() = default;

std::unique_ptr<QvFxUnitProcBase> QvFxNode_Formant2::makeFormant2Node()
{
    return std::make_unique<QvFxNode_Formant2>();
}

int QvFxNode_Formant2::vowelIndex (float v)
{
    // Ten vowels: 0.5 gives 4, and the knob's top of 0.9999 still lands on 9.
    return juce::jlimit (0, numVowels - 1, (int) std::floor (v * 9.999999f));
}

int QvFxNode_Formant2::voiceIndex (float v)
{
    // Three voices: 0.5 gives 1.4999, so index 1.
    return juce::jlimit (0, numVoices - 1, (int) std::floor (v * 2.9999f));
}

float QvFxNode_Formant2::glideSeconds (float s)
{
    // Linear from 2.4 ms at 0 to 30 ms at 0.5, then a power curve up to 0.6 s at 1; the two pieces
    // meet at 0.03 s.
    if (s < 0.5f)
        return 0.0024f + 0.0276f * 2.0f * s;
    if (s == 0.5f)
        return 0.03f;
    return 0.03f + 0.57f * std::pow (2.0f * (s - 0.5f), 1.9f);
}

void QvFxNode_Formant2::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    // Four channels: up to two hold the input copy and two hold each filter's output.
    work.setSize (4, (int) spec.maximumBlockSize);
    work.clear();

    for (auto& f : filters)
        f.prepare (spec.sampleRate);

    snapRamp (smoothRamp, spec.sampleRate, 0.0005);
    for (auto& r : levelRamps)
        snapRamp (r, spec.sampleRate, 0.003);
    snapRamp (outputRamp, spec.sampleRate, 0.0003);

    // The glide time is in seconds: set it again for the new rate.
    firstUpdate = true;
}

void QvFxNode_Formant2::reset()
{
    for (auto& f : filters)
        f.clear();
}

void QvFxNode_Formant2::updateParams (const FxModBlock& modBlock, const FxNodeParams& params,
                                      const bool* modulatedFlags, int numSamples)
{
    auto value = [&] (float knob, int lane)
    { return modulatedKnob (knob, lane, modBlock, modulatedFlags, numSamples, 0.0001f, 0.9999f); };

    const int voice = voiceIndex (value (params.knob3, modLaneKnob3));
    const int vowel = vowelIndex (value (params.knob1, modLaneKnob1));

    for (int j = 0; j < 3; ++j)
    {
        filterTargets[j] = formantHz[vowel][voice][j];
        // Table levels in decibels become gains: -10 dB is about 0.316 and -27 dB about 0.045.
        levelRamps[j].setTargetValue (std::pow (10.0f, formantDb[vowel][j] / 20.0f));
    }

    smoothRamp.setTargetValue (value (params.knob2, modLaneKnob2));
    // Knob 0.5 gives +6 dB, about 2.0; knob 0 gives unity.
    outputRamp.setTargetValue (juce::Decibels::decibelsToGain (12.0f * value (params.knob4, modLaneKnob4), -100.0f));
}

void QvFxNode_Formant2::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                               const FxModBlock& modBlock, const FxNodeParams* params,
                                               const bool* modulatedFlags, int numSamples)
{
    // A block longer than the work buffer, or an empty one, is left untouched.
    if (work.getNumSamples() < numSamples || numSamples <= 0)
        return;

    updateParams (modBlock, *params, modulatedFlags, numSamples);

    auto block = context.getOutputBlock().getSubBlock (0, (size_t) juce::jmin (numSamples, (int) context.getOutputBlock().getNumSamples()));
    // At most two channels, to match the filters' two states and the halves of the work buffer.
    block = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t) 2));
    // The signal is quartered going in and multiplied by 4 coming out, so the net level comes from
    // the formant levels and the output ramp.
    block.multiplyBy (0.25f);
    processFormants (block, numSamples);
    block.multiplyBy (4.0f);
    applyRampGain (outputRamp, block);

    restartIfNonFinite (context.getOutputBlock(), numSamples);
}

void QvFxNode_Formant2::processFormants (juce::dsp::AudioBlock<float>& block, int numSamples)
{
    const auto n = block.getNumChannels();
    juce::dsp::AudioBlock<float> workBlock (work);
    auto input = workBlock.getSubsetChannelBlock (0, n).getSubBlock (0, (size_t) numSamples);
    auto output = workBlock.getSubsetChannelBlock (n, n).getSubBlock (0, (size_t) numSamples);
    input.copyFrom (block);

    // The glide ramp steps once per block; firstUpdate forces the glide to be set again on the
    // first block after prepare.
    if (smoothRamp.isSmoothing() || firstUpdate)
    {
        const float glide = glideSeconds (smoothRamp.getNextValue());
        for (auto& f : filters)
            f.glideTime = glide;
        firstUpdate = false;
    }

    for (int j = 0; j < 3; ++j)
    {
        // Every filter reads the same untouched input copy, and the output area is overwritten on
        // each pass.
        filters[j].process (input, output, filterTargets[j], formantDamping, numSamples);
        applyRampGain (levelRamps[j], output);

        // The first formant replaces the block's contents and the other two add to it.
        if (j == 0)
            block.copyFrom (output);
        else
            block.add (output);
    }
}

void QvFxNode_Formant2::applyParamsNow (FxNodeParams params)
{
    // Sets only the glide and output targets; vowel, voice and levels wait for the next
    // updateParams.
    smoothRamp.setTargetValue (params.knob2);
    outputRamp.setTargetValue (juce::Decibels::decibelsToGain (12.0f * params.knob4, -100.0f));
}
