/*
 * Filters a block through a low shelf, a peak and a high shelf whose settings are read from an
 * EqParamStore on every block. updateFilters sets the control targets, steps each gliding control
 * once and retunes its stage. process then leaves the block alone when switched off, filters it in
 * place when on, or crossfades dry and filtered through crossfadeRun while the switch ramps.
 * prepare sizes the dry buffer and the ramps, sets the high shelf's range, lands on the current
 * controls and clears the filter states.
 */
#include "engine/ThreeBandEQ.h"
#include "dsp/ExpSkew.h"

#include <cmath>
#include <limits>

namespace
{
// Q of the low shelf, peak and high shelf, in StageIndex order.
constexpr std::array<float, 3> stageQ { 0.71f, 0.73f, 0.71f };

// Highest high-shelf frequency: just under Nyquist, 20 kHz at most.
float highShelfTop (double sampleRate) noexcept
{
    return (float) juce::jmin (0.499 * sampleRate, 20000.0);
}

// NaN or infinity falls back to 0.5, the middle of the range and 0 dB of gain.
float clampNormalised (float value) noexcept
{
    return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.5f;
}
}

Qv3BandEQ::Qv3BandEQ (EqParamStore* store)
    : eqParams (store)
{
    jassert (eqParams != nullptr);
    // Until landOnControls reads the switch, the EQ counts as on.
    onOffRamp.setCurrentAndTargetValue (1.0f);
    setInitialCoefficients();
}

Qv3BandEQ::~Qv3BandEQ() = default;

// Coefficient objects are allocated only here; later retuning assigns into them. Each stage starts
// as the identity biquad and is tuned at once to the middle settings, with ramp lengths taken from
// the default 44.1 kHz spec, which gives 17 steps.
void Qv3BandEQ::setInitialCoefficients()
{
    for (int s = 0; s < numStages; ++s)
    {
        stageCoefficients[(size_t) s] = new Coefficients (1.0, 0.0, 0.0, 1.0, 0.0, 0.0);

        auto& c = controls[(size_t) s];
        c.gain.reset ((int) std::floor (spec.sampleRate * controlRampSeconds));
        c.freq.reset ((int) std::floor (spec.sampleRate * controlRampSeconds));
        c.gain.setCurrentAndTargetValue (0.5f);
        c.freq.setCurrentAndTargetValue (0.5f);
        setStageCoefficients (s, 0.5f, 0.5f);
    }
}

float Qv3BandEQ::frequencyFromNormalised (FreqRange range, float value, double sampleRate) noexcept
{
    // The clamp comes after the mapping, so at low sample rates a range top above 0.499 fs is cut
    // to just under Nyquist.
    const float hz = expInterpolate (range.low, range.high, value);
    return juce::jlimit (20.0f, (float) (0.499 * sampleRate), hz);
}

float Qv3BandEQ::gainFactorFromNormalised (float value) noexcept
{
    // value * 32 - 16 maps 0.25 to -8 dB, about 0.398 in gain; within 0..1 the -100 dB floor is
    // never reached.
    return juce::Decibels::decibelsToGain (value * 32.0f - 16.0f, -100.0f);
}

void Qv3BandEQ::setStageCoefficients (int stage, float freqValue, float gainValue) noexcept
{
    using Array = juce::dsp::IIR::ArrayCoefficients<double>;
    const double fs = spec.sampleRate;
    const double hz = frequencyFromNormalised (ranges[(size_t) stage], freqValue, fs);
    const double gain = gainFactorFromNormalised (gainValue);
    const double q = stageQ[(size_t) stage];
    auto& coefficients = *stageCoefficients[(size_t) stage];

    // Assigning an array reuses the coefficients' storage: no allocation here.
    switch (stage)
    {
        case lowShelf:  coefficients = Array::makeLowShelf (fs, hz, q, gain);   break;
        case peak:      coefficients = Array::makePeakFilter (fs, hz, q, gain); break;
        case highShelf: coefficients = Array::makeHighShelf (fs, hz, q, gain);  break;
        default: break;
    }
}

// An unknown stage index leaves the caller's values unchanged. Either way both values are clamped,
// so the filters never see a non-finite or out-of-range control.
void Qv3BandEQ::readStore (int stage, float& freqValue, float& gainValue) const noexcept
{
    switch (stage)
    {
        case lowShelf:  freqValue = eqParams->lowFreq.load();  gainValue = eqParams->lowGain.load();  break;
        case peak:      freqValue = eqParams->midFreq.load();  gainValue = eqParams->midGain.load();  break;
        case highShelf: freqValue = eqParams->highFreq.load(); gainValue = eqParams->highGain.load(); break;
        default: break;
    }

    freqValue = clampNormalised (freqValue);
    gainValue = clampNormalised (gainValue);
}

void Qv3BandEQ::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    jassert (spec.numChannels <= maxChannels);
    // More channels than maxChannels trip the assertion in debug builds and are capped at 2
    // otherwise.
    numChannels = juce::jmin ((size_t) spec.numChannels, maxChannels);
    ranges[highShelf].high = highShelfTop (spec.sampleRate);

    // At 48 kHz this is floor (19.2) = 19 steps. updateFilters advances each control once per
    // block, so a glide lasts 19 blocks whatever the block size.
    const int controlSteps = (int) std::floor (spec.sampleRate * controlRampSeconds);

    for (auto& c : controls)
    {
        c.gain.reset (controlSteps);
        c.freq.reset (controlSteps);
    }

    // The on/off crossfade advances per sample: 2205 samples at 44.1 kHz.
    onOffRamp.reset ((int) std::floor (spec.sampleRate * onOffRampSeconds));

    // Sized to the largest block so crossfadeRun needs no allocation; existing storage is reused
    // when it is already large enough.
    dryBuffer.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize, false, false, true);
    dryBuffer.clear();

    // Nothing glides (or bursts) in from a construction value after a load.
    landOnControls();
    // The states are cleared after tuning, so the first block starts from silence.
    reset();
}

void Qv3BandEQ::landOnControls() noexcept
{
    for (int s = 0; s < numStages; ++s)
    {
        float freqValue = 0.5f, gainValue = 0.5f;
        readStore (s, freqValue, gainValue);

        auto& c = controls[(size_t) s];
        c.gain.setCurrentAndTargetValue (gainValue);
        c.freq.setCurrentAndTargetValue (freqValue);
        setStageCoefficients (s, freqValue, gainValue);
    }

    // In the switch position of the parameter: bypassed when off.
    const bool on = eqParams->on.load();
    onOffRamp.setCurrentAndTargetValue (on ? 1.0f : 0.0f);
    filtersWereOn = on;
}

void Qv3BandEQ::reset()
{
    for (auto& stage : states)
        for (auto& state : stage)
            state.fill (0.0);
}

// Called once per block. A control that is not gliding leaves its stage's coefficients alone, so
// steady settings cost no recalculation, while a gliding one moves one smoother step per block.
// The switch only gets its target here; crossfadeRun advances it per sample.
void Qv3BandEQ::updateFilters() noexcept
{
    for (int s = 0; s < numStages; ++s)
    {
        float freqValue, gainValue;
        readStore (s, freqValue, gainValue);

        auto& c = controls[(size_t) s];
        c.gain.setTargetValue (gainValue);
        c.freq.setTargetValue (freqValue);

        if (c.gain.isSmoothing() || c.freq.isSmoothing())
        {
            const float f = c.freq.getNextValue();
            const float g = c.gain.getNextValue();
            setStageCoefficients (s, f, g);
        }
    }

    onOffRamp.setTargetValue (eqParams->on.load() ? 1.0f : 0.0f);
}

void Qv3BandEQ::runStages (const juce::dsp::AudioBlock<float>& block) noexcept
{
    float* channels[maxChannels] = {};

    // At most two channel pointers are gathered, so a block with more channels has only its first
    // two filtered.
    for (size_t ch = 0; ch < juce::jmin (block.getNumChannels(), maxChannels); ++ch)
        channels[ch] = block.getChannelPointer (ch);

    if (block.getNumChannels() >= 2)
        runStagesOn<2> (channels, block.getNumSamples());
    else if (block.getNumChannels() == 1)
        runStagesOn<1> (channels, block.getNumSamples());
}

// The three biquads in series, transposed direct form II in the framework's
// order of operations (so its output to the bit), with coefficients and
// states in locals for the block and the channels side by side.
template <size_t channels>
void Qv3BandEQ::runStagesOn (float* const* samples, size_t numSamples) noexcept
{
    double b0[numStages], b1[numStages], b2[numStages], a1[numStages], a2[numStages];
    double s1[numStages][channels], s2[numStages][channels];

    for (size_t st = 0; st < numStages; ++st)
    {
        // Normalised by a0: b0, b1, b2, a1, a2.
        const auto* c = stageCoefficients[st]->getRawCoefficients();
        b0[st] = c[0]; b1[st] = c[1]; b2[st] = c[2]; a1[st] = c[3]; a2[st] = c[4];

        for (size_t ch = 0; ch < channels; ++ch)
        {
            s1[st][ch] = states[st][ch][0];
            s2[st][ch] = states[st][ch][1];
        }
    }

    // Each channel passes through all three stages before the next channel starts, and each
    // stage's output is the next stage's input.
    for (size_t i = 0; i < numSamples; ++i)
    {
        for (size_t ch = 0; ch < channels; ++ch)
        {
            double x = samples[ch][i];

            for (size_t st = 0; st < numStages; ++st)
            {
                const double out = (b0[st] * x) + s1[st][ch];
                s1[st][ch] = (b1[st] * x) - (a1[st] * out) + s2[st][ch];
                s2[st][ch] = (b2[st] * x) - (a2[st] * out);
                x = out;
            }

            // A decaying double can land below the float range on its way out.
            const auto y = (float) x;
            samples[ch][i] = std::abs (y) < std::numeric_limits<float>::min() ? 0.0f : y;
        }
    }

    // Once per block, as the framework does: snapping every sample cuts the
    // slow zero crossings of a low shelf's states and bends its curve.
    for (size_t st = 0; st < numStages; ++st)
        for (size_t ch = 0; ch < channels; ++ch)
        {
            juce::dsp::util::snapToZero (s1[st][ch]);
            juce::dsp::util::snapToZero (s2[st][ch]);
            states[st][ch] = { s1[st][ch], s2[st][ch] };
        }
}

void Qv3BandEQ::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateFilters();

    // The controls were already stepped above, so a bypassed block does not stall a glide.
    if (context.isBypassed)
        return;

    // The filters exist for the prepared channels only.
    const auto& fullBlock = context.getOutputBlock();
    jassert (fullBlock.getNumChannels() <= numChannels);
    const auto block = fullBlock.getSubsetChannelBlock (0, juce::jmin (fullBlock.getNumChannels(), numChannels));

    // Three cases: a steady off passes the block through, a steady on filters it in place, and a
    // switch in motion crossfades.
    if (! onOffRamp.isSmoothing())
    {
        if (onOffRamp.getTargetValue() == 0.0f)
        {
            // Off: the signal is untouched; the filters restart from silence next time.
            if (filtersWereOn)
            {
                // Only the first off block after filtering resets the states; later off blocks
                // skip that work.
                reset();
                filtersWereOn = false;
            }

            return;
        }

        filtersWereOn = true;
        runStages (block);
        return;
    }

    filtersWereOn = true;
    crossfadeRun (block);
}

void Qv3BandEQ::crossfadeRun (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // Only the channels the dry buffer holds are mixed. With a zero-length dry buffer the loop
    // never runs and the ramp does not move.
    const auto channels = juce::jmin (block.getNumChannels(), (size_t) dryBuffer.getNumChannels());
    const auto capacity = (size_t) dryBuffer.getNumSamples();
    const auto numSamples = block.getNumSamples();

    // In pieces of the dry buffer's length, should a block ever exceed it.
    for (size_t start = 0; start < numSamples && capacity > 0; start += capacity)
    {
        // Example: 1024 samples with a 512-sample buffer run as two 512-sample pieces, each
        // copied, filtered and mixed before the next.
        const auto length = juce::jmin (capacity, numSamples - start);
        auto piece = block.getSubBlock (start, length);

        for (size_t ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::copy (dryBuffer.getWritePointer ((int) ch),
                                               piece.getChannelPointer (ch), (int) length);

        runStages (piece);

        for (size_t i = 0; i < length; ++i)
        {
            // One ramp step per sample, shared by all channels: wet 0 gives the dry copy, 1 the
            // filtered signal, and 0.5 their average.
            const float wet = onOffRamp.getNextValue();

            for (size_t ch = 0; ch < channels; ++ch)
            {
                auto* out = piece.getChannelPointer (ch);
                const float dry = dryBuffer.getReadPointer ((int) ch)[i];
                out[i] = dry + (out[i] - dry) * wet;
            }
        }
    }
}
