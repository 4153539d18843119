#pragma once

#include "dsp/HilbertPairDesign.h"
#include "fx/FxUnitProcBase.h"
#include "fx/nodes/ToneKnobRamp.h"

// Single-sideband frequency shifter, -1000 Hz to +1000 Hz: a Hilbert pair of
// allpass paths, one multiplied by the cosine and one by the sine of the shift
// oscillator. "NSB" blends in the other sideband.
class QvFxNode_FreqShifter : public QvFxUnitProcBase
{
public:
    QvFxNode_FreqShifter();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;
    void applyParamsNow (FxNodeParams params) override;

    // Shift in Hz of a normalised F-Shift value; 0 Hz at 0.5.
    static float shiftFromKnob (float v);

private:
    // Second-order allpass, numerator (a2, a1, 1), denominator (1, a1, a2).
    struct HilbertAllpass
    {
        float a1 = 0.0f, a2 = 0.0f;
        float s1[2] = { 0.0f, 0.0f }, s2[2] = { 0.0f, 0.0f };

        void process (float* samples, int channel, int numSamples) noexcept;
        void clear() noexcept;
        void flush() noexcept;
    };

    // Coefficients of the quadrature pair for the sample rate: the fixed pair
    // at 44.1 and 48 kHz, a pair designed for the rate at any other.
    void tuneSections (double sampleRate);
    void runPath (float* samples, int firstSection, int channel, int numSamples) noexcept;
    void updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                       int numSamples);
    void renderWet (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples);
    void takeShift (float knob);
    void runOscillator (int numSamples);

    BlockRamp shiftRamp { 0.5f };
    juce::LinearSmoothedValue<float> nsbRamp { 0.0f };
    juce::LinearSmoothedValue<float> gainRamp { 1.0f };
    // Path A first, then path B, each sectionsPerPath long; the fixed pair
    // uses the first two of each (A1, A2, B1, B2).
    static constexpr int maxSectionsPerPath = HilbertPairDesign::sectionsPerPath;
    HilbertAllpass sections[2 * maxSectionsPerPath];
    int sectionsPerPath = 2;

    float oscSampleRate = 44100.0f;
    float oscInvSampleRate = 1.0f / 44100.0f;
    float oscPhase = 0.0f;
    float shiftHz = 0.0f;
    bool shiftNegative = false;
    float increment = 0.0f;
    juce::LinearSmoothedValue<float> magnitudeRamp { 0.0f };

    juce::dsp::LookupTableTransform<float> cosTable;
    juce::dsp::LookupTableTransform<float> sinTable;
    juce::AudioBuffer<float> pathA, pathB;
};
