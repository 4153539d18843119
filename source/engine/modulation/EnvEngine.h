#pragma once

#include <JuceHeader.h>

#include "engine/modulation/EnvFollower.h"
#include "engine/modulation/EnvParamStore.h"
#include "engine/modulation/ModEngineBase.h"

#include <vector>

// One envelope follower: measures the main or the sidechain input and writes
// one channel of the modulation-source buffer per block, 0..0.99999 x amp
// (or one minus that when inverted). The input blocks are only read.
class QvMod2_EnvEngine : public QvMod2_EngineBase
{
public:
    QvMod2_EnvEngine (EnvParamStore* store, int index);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void initialise() override;
    void landOnControls() noexcept override;

    using QvMod2_EngineBase::processModulation;
    void processModulation (juce::dsp::AudioBlock<float>& out,
                            const juce::dsp::AudioBlock<float>& main,
                            const juce::dsp::AudioBlock<float>& sidechain,
                            float ppq, bool isPlaying, int numSamples) override;

    // Both followers of the engine in one pass, with the same results as each
    // processModulation call on its own.
    static void processPair (QvMod2_EnvEngine& first, juce::dsp::AudioBlock<float>& firstOut,
                             QvMod2_EnvEngine& second, juce::dsp::AudioBlock<float>& secondOut,
                             const juce::dsp::AudioBlock<float>& main,
                             const juce::dsp::AudioBlock<float>& sidechain, int numSamples);

    // Largest value of the output clip.
    static constexpr float outputCeiling = 0.99999f;

    // Mono one-pole filter (topology-preserving form).
    struct OnePoleFilter
    {
        float sampleRate = 1000.0f;
        float invSampleRate = 0.001f;
        float state[2] = { 0.0f, 0.0f };
        float coefficient = 0.0f;   // G = g / (1 + g)
        float cutoff = 10.0f;

        void setSampleRate (float rate) noexcept;
        void setCutoff (float hz) noexcept;
    };

    EnvParamStore* envParams = nullptr;
    bool sidechainSelected = false;
    bool invertOutput = false;
    juce::SmoothedValue<float> gainRamp, ampRamp, highPassRamp, lowPassRamp, delayRamp;
    OnePoleFilter highPass, lowPass;
    juce::AudioBuffer<float> workBlock;
    EnvFollower follower;
    float preSmoother = 0.0f;
    float envelope = 0.0f;
    std::vector<float> delayLine;
    int delayLength = 0;        // ring length in samples; one spare sample follows it
    int delayWritePosition = 0;
    int delaySamples = 0;
    float outputSmootherState = 0.0f;
    float outputSmootherU = 0.0f;
    float outputSmootherF = 1.0f;

private:
    void resetState() noexcept;
    void setRampLengths (double sampleRate) noexcept;
    void updateParams() noexcept;
    float filterRate() const noexcept;
    struct BlockLoop;
    BlockLoop beginBlock (float* out, const juce::dsp::AudioBlock<float>& source, int sourceOffset, int n) noexcept;
    void endBlock (const BlockLoop& loop, int n) noexcept;
    void renderBlock (float* out, const juce::dsp::AudioBlock<float>& source, int sourceOffset, int n) noexcept;
    void loadMonoInput (const juce::dsp::AudioBlock<float>& source, int sourceOffset, int n) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvMod2_EnvEngine)
};
