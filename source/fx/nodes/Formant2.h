#pragma once

#include "fx/FxUnitProcBase.h"

#include <memory>

// Vowel filter: three band-passes in parallel on the first three formants of
// one of ten vowels and three voices, each weighted by the formant's level.
// The formant frequencies glide to a new vowel at the "Smooth" speed.
class QvFxNode_Formant2 : public QvFxUnitProcBase
{
public:
    QvFxNode_Formant2();

    static std::unique_ptr<QvFxUnitProcBase> makeFormant2Node();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;
    void applyParamsNow (FxNodeParams params) override;

    static constexpr int numVowels = 10;
    static constexpr int numVoices = 3;
    // Formant frequencies in Hz [vowel][voice][formant] and levels in dB [vowel][formant].
    static const float formantHz[numVowels][numVoices][3];
    static const float formantDb[numVowels][3];

    static int vowelIndex (float v);
    static int voiceIndex (float v);
    // Glide time in seconds of a Smooth value: 2.4 ms, 30 ms at the centre, 0.6 s.
    static float glideSeconds (float smooth);

private:
    // Band-pass of the trapezoidal state-variable kind whose cutoff glides to its target.
    struct FormantBandpass
    {
        FormantBandpass();

        void prepare (double rate);
        void clear();
        void process (const juce::dsp::AudioBlock<float>& input, juce::dsp::AudioBlock<float>& output,
                      float targetHz, float damping, int numSamples);

        float sampleRate = 44100.0f;
        float samplePeriod = 1.0f / 44100.0f;
        float smoothedCutoff = 0.0f;
        int countdown = 0;
        float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
        float ic1[2] = { 0.0f, 0.0f }, ic2[2] = { 0.0f, 0.0f };
        float glideCoefficient = 0.0f;
        float glideTime = 0.015f;
        juce::dsp::LookupTableTransform<float> tanTable;
    };

    void updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                       int numSamples);
    void processFormants (juce::dsp::AudioBlock<float>& block, int numSamples);

    FormantBandpass filters[3];
    float filterTargets[3] = { 200.0f, 1000.0f, 3000.0f };
    juce::LinearSmoothedValue<float> smoothRamp { 0.0f };
    juce::LinearSmoothedValue<float> levelRamps[3] { 0.5f, 0.5f, 0.5f };
    juce::LinearSmoothedValue<float> outputRamp { 0.0f };
    juce::AudioBuffer<float> work;
};
