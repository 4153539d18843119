#include "engine/modulation/LfoEngine.h"

#include "engine/modulation/LfoShapes.h"

namespace
{
// Catalogue shapes behind the table waves "Sin" .. "RectUp".
constexpr int tableWaveShapes[QvMod2_LfoEngine::numTableWaves] = { 0, 2, 5, 6, 7, 12, 15 };

const float logMinRate = std::log (0.01f);
const float logMaxRate = std::log (20.0f);

// Synced rates run 0.01 % fast.
constexpr float syncRateTrim = 1.0001f;
} // namespace

QvMod2_LfoEngine::QvMod2_LfoEngine (LfoParamStore* store, int index)
    : QvMod2_EngineBase (index),
      lfoParams (store)
{
    jitterRandom.setSeedRandomly();
    initialise();
}

void QvMod2_LfoEngine::initialise()
{
    for (int w = 0; w < numTableWaves; ++w)
        waveTables[(size_t) w].initialise (makeLfoShapeFunction (tableWaveShapes[w]), 0.0f, 1.0f, tablePoints);

    saturationShaper.functionToUse = juce::dsp::FastMathApproximations::tanh<float>;
}

void QvMod2_LfoEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;

    const int capacity = juce::jmax ((int) spec.maximumBlockSize, 1);
    phaseBlock.setSize (1, capacity);
    jitterBlock.setSize (1, capacity);
    jitterPhaseBlock.setSize (1, capacity);
    phaseBlock.clear();
    jitterPhaseBlock.clear();

    preparePhasor (jitterPhasor, spec);
    preparePhasor (mainPhasor, spec);

    // Each LFO seeds its own generators here, once, rather than per cycle.
    jitterRandom.setSeedRandomly();
    random.setSeedRandomly();

    outputSmoother.sampleRate = (float) spec.sampleRate;

    landOnControls();
    reset();
}

// The rate, and a jitter's rate, start at their settings; the start phase
// is taken at every block anyway.
void QvMod2_LfoEngine::landOnControls() noexcept
{
    const auto s = readSettings();
    updateLfoRate (s);

    if (s.jitter > 0.0f)
    {
        setJitterAmount (s.jitter);
        jitterPhasor.rate.setCurrentAndTargetValue (jitterPhasor.rate.getTargetValue());
    }
}

void QvMod2_LfoEngine::reset()
{
    resetState();
}

void QvMod2_LfoEngine::resetState() noexcept
{
    lastPhase = 1.0f;
    mainPhasor.phase = 0.0f;
    jitterBlock.clear();
}

void QvMod2_LfoEngine::setTempo (float bpm)
{
    const float tempo = juce::jmax (bpm, 10.0f);
    tempoBpm = tempo;
    mainPhasor.bpm = tempo;
    mainPhasor.samplesPerBeat = mainPhasor.sampleRate * 60.0f / tempo;
}

void QvMod2_LfoEngine::syncToHostPosition (float ppq)
{
    if (! mainPhasor.syncToHost)
        return;

    const float cycles = ppq * mainPhasor.invSampleRate * mainPhasor.rate.getTargetValue() * mainPhasor.samplesPerBeat;

    // x - floor(x) keeps a negative (pre-roll) position in 0..1; rounding can
    // still land on 1, and a broken position must not reach the tables.
    float phase = cycles - std::floor (cycles);

    if (! (phase >= 0.0f && phase < 1.0f))
        phase = 0.0f;

    mainPhasor.phase = phase;
}

QvMod2_LfoEngine::Settings QvMod2_LfoEngine::readSettings() const noexcept
{
    const auto& p = *lfoParams;
    return { p.wave.load(), p.rate.load(), p.sync.load(), p.startPhase.load(),
             p.invert.load(), p.offset.load(), p.jitter.load(), p.square.load(),
             p.saturate.load(), p.width.load(), p.smoothing.load() };
}

void QvMod2_LfoEngine::updateLfoRate (const Settings& s) noexcept
{
    mainPhasor.syncToHost = s.sync;

    const float hz = s.sync ? syncRateToHz (s.rate, mainPhasor.bpm) * syncRateTrim
                            : std::exp (logMinRate + (logMaxRate - logMinRate) * s.rate);

    mainPhasor.rate.setCurrentAndTargetValue (std::abs (hz));
}

void QvMod2_LfoEngine::setJitterAmount (float amount) noexcept
{
    const float jitterRate = juce::jmax (std::pow (amount, 2.5f) * 100.0f, 0.0001f);
    jitterPhasor.rate.setTargetValue (std::abs (jitterRate));
    jitterGain = jitterRate * 0.0066666f;
}

void QvMod2_LfoEngine::processModulation (juce::dsp::AudioBlock<float>& out, float ppq, bool isPlaying, int numSamples)
{
    const int n = juce::jmin (numSamples, (int) out.getNumSamples());

    if (n <= 0 || out.getNumChannels() == 0)
        return;

    const Settings s = readSettings();
    lfoParams->changed.store (false);

    float* output = out.getChannelPointer (0);
    const int capacity = phaseBlock.getNumSamples();

    if (capacity == 0)
    {
        juce::FloatVectorOperations::clear (output, n);
        return;
    }

    // The phasor's sync flag is the previous block's, so locking starts one
    // block after the switch is turned on.
    if (isPlaying && s.sync)
        syncToHostPosition (ppq);

    const bool render = outputRead || ! phaseCarriesAllState (s);

    // A block longer than prepared is rendered in prepared-size pieces.
    for (int start = 0; start < n; start += capacity)
    {
        if (render)
            renderBlock (output + start, s, juce::jmin (capacity, n - start));
        else
            advancePhaseOnly (s, juce::jmin (capacity, n - start));
    }
}

bool QvMod2_LfoEngine::phaseCarriesAllState (const Settings& s) noexcept
{
    // Sample-and-hold draws at each wrap and is cheap anyway.
    return juce::isPositiveAndBelow (s.wave, numTableWaves) && s.jitter <= 0.0f && s.smoothing <= 0.0f;
}

// What renderBlock does to the state of a table wave without jitter or
// smoothing: the phase offset, the phase (its block end is computed from the
// block length, not accumulated) and the rate.
void QvMod2_LfoEngine::advancePhaseOnly (const Settings& s, int n) noexcept
{
    if (s.startPhase != mainPhasor.phaseOffset)
        mainPhasor.phaseOffset = juce::jlimit (0.0f, 0.9999f, s.startPhase);

    if (mainPhasor.rate.isSmoothing())
    {
        float* phases = phaseBlock.getWritePointer (0);
        generatePhase (mainPhasor, juce::dsp::AudioBlock<float> (&phases, 1, (size_t) n), n);
    }
    else
    {
        advanceSteadyPhase (mainPhasor, n);
    }

    updateLfoRate (s);
}

void QvMod2_LfoEngine::renderBlock (float* out, const Settings& s, int n) noexcept
{
    if (s.startPhase != mainPhasor.phaseOffset)
        mainPhasor.phaseOffset = juce::jlimit (0.0f, 0.9999f, s.startPhase);

    float* phases = phaseBlock.getWritePointer (0);
    generatePhase (mainPhasor, juce::dsp::AudioBlock<float> (&phases, 1, (size_t) n), n);

    updateLfoRate (s);

    if (juce::isPositiveAndBelow (s.wave, numTableWaves))
        waveTables[(size_t) s.wave].processUnchecked (phases, out, (size_t) n);
    else
        renderSampleAndHold (out, n);

    juce::dsp::AudioBlock<float> outBlock (&out, 1, (size_t) n);

    if (s.invert)
    {
        juce::FloatVectorOperations::fill (phases, 1.0f, n);
        juce::FloatVectorOperations::subtract (out, phases, out, n);
    }

    if (s.square)
        juce::FloatVectorOperations::multiply (out, out, n);

    if (s.saturate)
    {
        juce::FloatVectorOperations::multiply (out, 2.0f, n);
        saturationShaper.process (juce::dsp::ProcessContextReplacing<float> (outBlock));
    }

    if (s.jitter > 0.0f)
    {
        setJitterAmount (s.jitter);
        addJitter (out, n);
    }

    if (s.offset != 0.0f)
        juce::FloatVectorOperations::add (out, s.offset, n);

    if (s.smoothing > 0.0f)
    {
        const float timeInSamples = (s.smoothing * s.smoothing * s.smoothing * 0.597f + 0.003f) * outputSmoother.sampleRate;
        const float coefficient = 1.0f / juce::jmax (timeInSamples, 10.0f);
        outputSmoother.coefRise = coefficient;
        outputSmoother.coefFall = coefficient;
        processSlewSmoother (outputSmoother, outBlock, n);
    }

    if (s.width != 1.0f)
    {
        juce::FloatVectorOperations::multiply (out, s.width, n);
        juce::FloatVectorOperations::add (out, (1.0f - s.width) * 0.5f, n);
    }

    juce::FloatVectorOperations::clip (out, out, 0.0f, 1.0f, n);
}

void QvMod2_LfoEngine::renderSampleAndHold (float* out, int n) noexcept
{
    const float current = mainPhasor.phase;

    if (lastPhase > current)
    {
        // Samples since the wrap; the new value starts that far into the block.
        const float sinceWrap = std::fmod (current, 1.0f) / (mainPhasor.invSampleRate * mainPhasor.rate.getTargetValue());
        int k = 0;

        if (sinceWrap > 0.0f)
            k = sinceWrap >= (float) (n - 1) ? n - 1 : (int) sinceWrap;

        const float value = random.nextFloat();
        juce::FloatVectorOperations::fill (out, value, n);
        juce::FloatVectorOperations::fill (out, heldValue, k);
        heldValue = value;
    }
    else
    {
        juce::FloatVectorOperations::fill (out, heldValue, n);
    }

    lastPhase = current;
}

void QvMod2_LfoEngine::addJitter (float* out, int n) noexcept
{
    float* jitterPhases = jitterPhaseBlock.getWritePointer (0);
    float* accumulated = jitterBlock.getWritePointer (0);

    generatePhase (jitterPhasor, juce::dsp::AudioBlock<float> (&jitterPhases, 1, (size_t) n), n);

    if (jitterLastPhase > jitterPhasor.phase)
    {
        jitterStart = jitterTarget;
        jitterTarget = (jitterRandom.nextFloat() - 0.5f) * 2.0f;
    }

    for (int i = 0; i < n; ++i)
    {
        const float ramp = jitterStart + (jitterTarget - jitterStart) * jitterPhases[i];
        accumulated[i] += std::isnan (ramp) ? 0.0f : ramp;
    }

    // Leaky per-index accumulation: each block's sample i carries the previous
    // block's value at i plus the new ramp, scaled by the jitter gain.
    juce::FloatVectorOperations::multiply (accumulated, jitterGain, n);
    jitterLastPhase = jitterPhasor.phase;
    juce::FloatVectorOperations::add (out, accumulated, n);
}
