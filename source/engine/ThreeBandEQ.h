#pragma once

#include <JuceHeader.h>
#include "engine/EqParamStore.h"

#include <array>

// Master equaliser: low shelf, peak and high shelf in series. Controls glide
// one step per block; on/off crossfades between the unfiltered and the
// filtered signal, and while off the filters do not run at all.
class Qv3BandEQ : public juce::dsp::ProcessorBase
{
public:
    explicit Qv3BandEQ (EqParamStore* store);
    ~Qv3BandEQ() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    // Every control and the on/off switch at their parameters' values, the
    // filters tuned there, without a glide. Allocates nothing: the audio
    // thread calls it for the first block after a prepare, which calls it too.
    void landOnControls() noexcept;

    enum StageIndex { lowShelf, peak, highShelf, numStages };

    struct FreqRange { float low, high; };

    // Normalised frequency to hertz: exponential over the range, at least 20 Hz
    // and below Nyquist.
    static float frequencyFromNormalised (FreqRange range, float value, double sampleRate) noexcept;
    // -16 dB to +16 dB, 0 dB at 0.5.
    static float gainFactorFromNormalised (float value) noexcept;

    FreqRange getRange (int stage) const noexcept { return ranges[(size_t) stage]; }

    static constexpr double controlRampSeconds = 0.0004;
    static constexpr double onOffRampSeconds = 0.05;

private:
    // Double precision: a 25 Hz shelf at 192 kHz has its poles within 1e-3
    // of z = 1, where float coefficients and states bend its curve by dB.
    using Coefficients = juce::dsp::IIR::Coefficients<double>;
    using BiquadState = std::array<double, 2>;
    static constexpr size_t maxChannels = 2;

    struct Controls
    {
        juce::LinearSmoothedValue<float> gain, freq;
    };

    void setInitialCoefficients();
    void updateFilters() noexcept;
    void setStageCoefficients (int stage, float freqValue, float gainValue) noexcept;
    void readStore (int stage, float& freqValue, float& gainValue) const noexcept;
    void runStages (const juce::dsp::AudioBlock<float>& block) noexcept;
    template <size_t channels>
    void runStagesOn (float* const* samples, size_t numSamples) noexcept;
    void crossfadeRun (const juce::dsp::AudioBlock<float>& block) noexcept;

    juce::dsp::ProcessSpec spec { 44100.0, 32, 2 };
    size_t numChannels = 2;
    bool filtersWereOn = false;
    // The channels of a stage share its coefficients; each has its own two states.
    std::array<Coefficients::Ptr, numStages> stageCoefficients;
    std::array<std::array<BiquadState, maxChannels>, numStages> states {};
    std::array<Controls, numStages> controls;
    juce::LinearSmoothedValue<float> onOffRamp;
    std::array<FreqRange, numStages> ranges { { { 25.0f, 500.0f }, { 220.0f, 5500.0f }, { 1500.0f, 16000.0f } } };
    juce::AudioBuffer<float> dryBuffer;
    EqParamStore* eqParams;

    JUCE_DECLARE_NON_COPYABLE (Qv3BandEQ)
};
