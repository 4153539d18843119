#pragma once

#include <JuceHeader.h>

#include "engine/modulation/LfoParamStore.h"
#include "engine/modulation/ModEngineBase.h"
#include "dsp/Phasor.h"
#include "dsp/SlewSmoother.h"

#include <array>

// One LFO: writes one channel of the modulation-source buffer per block with
// values 0..1 (seven table waves and a sample-and-hold, free or tempo-synced
// rate, host phase lock, and the output chain invert, square, saturate,
// jitter, offset, smoothing, width, clip).
class QvMod2_LfoEngine : public QvMod2_EngineBase
{
public:
    QvMod2_LfoEngine (LfoParamStore* store, int index);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void initialise() override;
    void landOnControls() noexcept override;

    using QvMod2_EngineBase::processModulation;
    void processModulation (juce::dsp::AudioBlock<float>& out, float ppq, bool isPlaying, int numSamples) override;

    // Audio thread, before processModulation: whether anything (a modulation
    // slot, the display) reads this block's output. An unread block whose
    // output follows from the phase alone only advances the phase, exactly as
    // rendering it would; one with jitter or smoothing (state that follows the
    // output) is rendered all the same.
    void setOutputRead (bool isRead) noexcept { outputRead = isRead; }

    void setTempo (float bpm) override;
    void syncToHostPosition (float ppq) override;

    static constexpr int numTableWaves = 7;
    static constexpr size_t tablePoints = 128;

    LfoParamStore* lfoParams = nullptr;
    std::array<juce::dsp::LookupTableTransform<float>, numTableWaves> waveTables;
    Phasor mainPhasor;
    juce::AudioBuffer<float> phaseBlock;
    float heldValue = 0.0f;
    float lastPhase = 1.0f;
    Phasor jitterPhasor;
    juce::AudioBuffer<float> jitterBlock;
    juce::AudioBuffer<float> jitterPhaseBlock;
    float jitterStart = 0.0f;
    float jitterTarget = 0.0f;
    float jitterLastPhase = 0.0f;
    juce::Random jitterRandom { 1 };
    float jitterGain = 0.0f;
    SlewSmoother outputSmoother;
    juce::dsp::WaveShaper<float, float (*) (float)> saturationShaper { nullptr };
    bool outputRead = true;

private:
    // Values of the store taken once per block.
    struct Settings
    {
        int wave;
        float rate;
        bool sync;
        float startPhase;
        bool invert;
        float offset;
        float jitter;
        bool square;
        bool saturate;
        float width;
        float smoothing;
    };

    Settings readSettings() const noexcept;
    void resetState() noexcept;
    void updateLfoRate (const Settings& s) noexcept;
    void setJitterAmount (float amount) noexcept;
    void renderBlock (float* out, const Settings& s, int n) noexcept;
    void advancePhaseOnly (const Settings& s, int n) noexcept;
    static bool phaseCarriesAllState (const Settings& s) noexcept;
    void renderSampleAndHold (float* out, int n) noexcept;
    void addJitter (float* out, int n) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvMod2_LfoEngine)
};
