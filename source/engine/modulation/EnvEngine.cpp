/*
 * Turns one audio input into a control signal, block by block. processModulation or processPair
 * first refresh the ramps and coefficients from the shared EnvParamStore through updateParams.
 * Each piece then goes through three stages: beginBlock folds the input to mono and copies the
 * filter, delay and follower state into a BlockLoop; step runs each sample; endBlock writes the
 * state back and applies gain, clip, amp and inversion. prepare must run first, because it sizes
 * the work buffer and the delay ring. Without a prepared capacity the output is cleared instead.
 */
#include "engine/modulation/EnvEngine.h"

#include "dsp/ExpSkew.h"
#include "dsp/ToneFilter.h"

#include <algorithm>

namespace
{

// Per-sample weight of the pre-smoother in step. Each sample moves pre that fraction of the way
// toward the rectified input.
constexpr float preSmootherCoefficient = 0.01980198f;
constexpr float denormalFloor = 1.0e-8f;

// Zeroes any state within 1e-8 of zero, so decaying recursions settle to exact zero between blocks
// instead of lingering at tiny values.
void flushTiny (float& state) noexcept
{
    if (state >= -denormalFloor && state <= denormalFloor)
        state = 0.0f;
}

// The gain ramp's target: 0..16 dB over the setting.
float gainFromSetting (float gain) noexcept { return juce::Decibels::decibelsToGain (gain * 16.0f); }

// The delay ramp's target in seconds: up to 0.499 s, on a 1.5 power law.
float delayFromSetting (float delay) noexcept { return std::pow (delay, 1.5f) * 0.499f; }

} // namespace

void QvMod2_EnvEngine::OnePoleFilter::setSampleRate (float rate) noexcept
{
    // The rate is floored at 1 kHz so invSampleRate stays finite; an unprepared 0 Hz rate becomes
    // 1000.
    sampleRate = juce::jmax (rate, 1000.0f);
    invSampleRate = 1.0f / sampleRate;
}

void QvMod2_EnvEngine::OnePoleFilter::setCutoff (float hz) noexcept
{
    cutoff = hz;
    // Prewarped one-pole gain: g = tan(pi x fc / fs) and G = g / (1 + g). For fc at a quarter of
    // fs, g = 1 and G = 0.5.
    const float g = std::tan (juce::MathConstants<float>::pi * hz * invSampleRate);
    coefficient = g / (1.0f + g);
}

QvMod2_EnvEngine::QvMod2_EnvEngine (EnvParamStore* store, int index)
    : QvMod2_EngineBase (index),
      envParams (store)
{
    initialise();
}

void QvMod2_EnvEngine::initialise()
{
    setRampLengths (processSpec.sampleRate);
    gainRamp.setCurrentAndTargetValue (1.0f);
    ampRamp.setCurrentAndTargetValue (1.0f);
    highPassRamp.setCurrentAndTargetValue (0.0f);
    lowPassRamp.setCurrentAndTargetValue (1.0f);
    delayRamp.setCurrentAndTargetValue (0.0f);
}

void QvMod2_EnvEngine::setRampLengths (double sampleRate) noexcept
{
    // Four ramps take half a millisecond of steps, e.g. floor(48000 x 0.0005) = 24, and the delay
    // ramp always takes four. Gain and amp step per sample in endBlock, while the filter and delay
    // ramps step once per piece in updateParams.
    const int steps = (int) std::floor (sampleRate * 0.0005);
    gainRamp.reset (steps);
    ampRamp.reset (steps);
    highPassRamp.reset (steps);
    lowPassRamp.reset (steps);
    delayRamp.reset (4);
}

float QvMod2_EnvEngine::filterRate() const noexcept
{
    return juce::jmax ((float) processSpec.sampleRate, 1000.0f);
}

void QvMod2_EnvEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    const float fs = (float) spec.sampleRate;

    workBlock.setSize (2, juce::jmax ((int) spec.maximumBlockSize, 1));
    workBlock.clear();

    follower.setSampleRate (fs);
    follower.setAttackTime (0.0015f);
    follower.setReleaseTime (0.0055f);

    // The ring holds half a second at the floored rate, e.g. 24000 samples at 48 kHz, with one
    // spare element after it. Writing starts on that spare slot, so the first wrap in step returns
    // to zero.
    delayLength = juce::jmax ((int) (filterRate() * 0.5f), 1);
    delayLine.assign ((size_t) delayLength + 1, 0.0f);
    delayWritePosition = delayLength;
    delaySamples = 0;

    // The filters get their rate before landOnControls computes cutoffs from it. reset runs last
    // and clears the freshly sized delay line.
    setRampLengths (spec.sampleRate);
    highPass.setSampleRate (fs);
    lowPass.setSampleRate (fs);
    landOnControls();
    reset();
}

// The filters take the mapping of a prepare, whose low-pass differs from the
// one a moving setting follows.
void QvMod2_EnvEngine::landOnControls() noexcept
{
    const auto& s = *envParams;
    // Every ramp jumps straight to its current setting, so a new stream starts without gliding
    // from the values initialise set.
    gainRamp.setCurrentAndTargetValue (gainFromSetting (s.gain.load()));
    ampRamp.setCurrentAndTargetValue (s.amp.load());
    highPassRamp.setCurrentAndTargetValue (s.highPass.load());
    lowPassRamp.setCurrentAndTargetValue (s.lowPass.load());
    delayRamp.setCurrentAndTargetValue (delayFromSetting (s.delay.load()));

    highPass.setCutoff (expInterpolate (20.0f, 1000.0f, highPassRamp.getCurrentValue()));
    lowPass.setCutoff (expInterpolate (200.0f, juce::jmin (lowPass.sampleRate * 0.409f, 15000.0f), lowPassRamp.getTargetValue()));
}

void QvMod2_EnvEngine::reset()
{
    resetState();
}

void QvMod2_EnvEngine::resetState() noexcept
{
    workBlock.clear();
    std::fill (delayLine.begin(), delayLine.end(), 0.0f);
    preSmoother = envelope = outputSmootherState = 0.0f;

    for (auto* filter : { &highPass, &lowPass })
        filter->state[0] = filter->state[1] = 0.0f;
}

void QvMod2_EnvEngine::updateParams() noexcept
{
    auto& s = *envParams;
    s.changed.store (false);

    highPassRamp.setTargetValue (s.highPass.load());
    lowPassRamp.setTargetValue (s.lowPass.load());

    // The delay glides one ramp step per block.
    delayRamp.setTargetValue (delayFromSetting (s.delay.load()));
    // Converts the delay in seconds to samples, minus one. At 48 kHz a full setting gives about
    // 0.499 x 48000 - 1 = 23951. A setting of 0 gives -1, which is clamped to 0, and step then
    // reads back the sample it just wrote.
    const int delayInSamples = (int) (delayRamp.getNextValue() * filterRate()) - 1;
    delaySamples = juce::jlimit (0, delayLength - 1, delayInSamples);

    follower.setAttackTime (expSkew20 (s.attack.load()) * 0.24f + 0.01f);
    follower.setReleaseTime (expSkew20 (s.release.load()) * 0.785f + 0.015f);

    gainRamp.setTargetValue (gainFromSetting (s.gain.load()));
    ampRamp.setTargetValue (s.amp.load());

    const float smoothing = s.smoothing.load();
    // With smoothing off, U is 0 and smoothed follows env exactly. At full smoothing U = 0.98 +
    // 0.019909978 = 0.999909978. Since F = 1 - U, the smoother keeps unity gain for a steady
    // envelope.
    outputSmootherU = smoothing != 0.0f ? std::pow (smoothing, 0.1f) * 0.019909978f + 0.98f : 0.0f;
    outputSmootherF = 1.0f - outputSmootherU;

    sidechainSelected = s.sidechain.load();
    invertOutput = s.invert.load();

    // Filter settings glide one ramp step per block.
    if (highPassRamp.isSmoothing())
        highPass.setCutoff (expInterpolate (20.0f, 1000.0f, highPassRamp.getNextValue()));

    if (lowPassRamp.isSmoothing())
    {
        // The top is 0.409 x fs capped at 15 kHz: 18037 Hz at 44.1 kHz becomes 15000, while 32 kHz
        // gives 13088.
        const float top = juce::jmin ((float) processSpec.sampleRate * 0.409f, 15000.0f);
        lowPass.setCutoff (expInterpolate (100.0f, top, lowPassRamp.getNextValue()));
    }
}

void QvMod2_EnvEngine::processModulation (juce::dsp::AudioBlock<float>& out,
                                          const juce::dsp::AudioBlock<float>& main,
                                          const juce::dsp::AudioBlock<float>& sidechain,
                                          float, bool, int numSamples)
{
    const int n = juce::jmin (numSamples, (int) out.getNumSamples());

    if (n <= 0 || out.getNumChannels() == 0)
        return;

    float* output = out.getChannelPointer (0);
    const int capacity = workBlock.getNumSamples();

    // Before prepare the work buffer has no samples, so the output is silenced rather than
    // followed.
    if (capacity == 0)
    {
        juce::FloatVectorOperations::clear (output, n);
        return;
    }

    // A block longer than prepared is followed in prepared-size pieces.
    for (int start = 0; start < n; start += capacity)
    {
        // With capacity 512 and n = 1200, the pieces are 512, 512 and 176 samples, and each gets
        // one parameter update. start is also the read offset into the source block.
        updateParams();
        renderBlock (output + start, sidechainSelected ? sidechain : main, start, juce::jmin (capacity, n - start));
    }
}

void QvMod2_EnvEngine::loadMonoInput (const juce::dsp::AudioBlock<float>& source, int sourceOffset, int n) noexcept
{
    float* mono = workBlock.getWritePointer (1);
    juce::FloatVectorOperations::clear (mono, n);

    // A source with no channels (a sidechain bus the host left inactive) or
    // fewer samples than the block reads as silence.
    const int channels = juce::jmin ((int) source.getNumChannels(), 2);
    // A 300-sample source read at offset 256 for n = 128 yields 44 real samples; the other 84 stay
    // at the cleared zero.
    const int available = juce::jlimit (0, n, (int) source.getNumSamples() - sourceOffset);

    if (channels == 0 || available == 0)
        return;

    const float* left = source.getChannelPointer (0) + sourceOffset;

    if (channels == 2)
    {
        const float* right = source.getChannelPointer (1) + sourceOffset;

        // The stereo sum is scaled by 0.9 x 0.707, about 0.636, while a mono input is scaled by
        // 0.9 alone.
        for (int i = 0; i < available; ++i)
            mono[i] = (left[i] + right[i]) * 0.9f * 0.707f;
    }
    else
    {
        for (int i = 0; i < available; ++i)
            mono[i] = 0.9f * left[i];
    }
}

// High-pass, low-pass, rectifier, delay, pre-smoother, attack/release
// follower and output smoother, one sample at a time through all of them:
// their recursions overlap instead of each waiting for its own chain. The
// states and coefficients live in this struct's locals for the block.
struct QvMod2_EnvEngine::BlockLoop
{
    const float* mono;
    float* out;
    float hpG, lpG, attackCoefficient, releaseCoefficient, smootherU, smootherF;
    float hp, lp, pre, env, smoothed;
    float* ring;
    int writePosition, delaySamples, delayLength;

    inline void step (int i) noexcept
    {
        const float x = mono[i];
        const float y = tonePairSample (x, hp, lp, hpG, lpG);
        float rectified = std::abs (y);

        if (ring != nullptr)
        {
            ring[writePosition] = rectified;

            // The read comes after the write, so a delay of 0 returns the current value. With the
            // write at 10 and a delay of 15 in a 24000 ring, the read lands on 10 - 15 + 24000 =
            // 23995.
            int readPosition = writePosition - delaySamples;
            if (readPosition < 0)
                readPosition += delayLength;

            // The write position starts on the spare sample, so the wrap test
            // must catch it too.
            if (++writePosition >= delayLength)
                writePosition = 0;

            rectified = ring[readPosition];
        }

        pre = (1.0f - preSmootherCoefficient) * pre + preSmootherCoefficient * rectified;
        const float target = pre * 2.25f;
        // The attack coefficient applies while env is below its target, and the release
        // coefficient applies otherwise. Each sample moves env the fraction 1 - c toward the
        // target: with c = 0.5, env goes from 0 toward a target of 1 as 0.5, then 0.75.
        const float c = env < target ? attackCoefficient : releaseCoefficient;
        env = c * (env - target) + target;

        smoothed = smoothed * smootherU + env * smootherF;
        out[i] = smoothed;
    }
};

QvMod2_EnvEngine::BlockLoop QvMod2_EnvEngine::beginBlock (float* out, const juce::dsp::AudioBlock<float>& source,
                                                          int sourceOffset, int n) noexcept
{
    // The mono input lands in channel 1 of workBlock, which the loop reads. States and
    // coefficients are copied into the loop, and endBlock overwrites the member states with the
    // loop's values.
    loadMonoInput (source, sourceOffset, n);

    return { workBlock.getReadPointer (1), out,
             highPass.coefficient, lowPass.coefficient,
             follower.attackDetector.coefficient, follower.releaseDetector.coefficient,
             outputSmootherU, outputSmootherF,
             highPass.state[0], lowPass.state[0], preSmoother, envelope, outputSmootherState,
             delayLine.empty() ? nullptr : delayLine.data(), delayWritePosition, delaySamples, delayLength };
}

void QvMod2_EnvEngine::endBlock (const BlockLoop& loop, int n) noexcept
{
    highPass.state[0] = loop.hp;
    lowPass.state[0] = loop.lp;
    delayWritePosition = loop.writePosition;
    preSmoother = loop.pre;
    envelope = loop.env;
    outputSmootherState = loop.smoothed;

    // Near-zero states are flushed once per block, outside the per-sample loop.
    for (auto* state : { &highPass.state[0], &highPass.state[1], &lowPass.state[0], &lowPass.state[1],
                         &preSmoother, &envelope, &outputSmootherState })
        flushTiny (*state);

    float* out = loop.out;
    // Gain of up to 16 dB (about 6.3x) is applied before the clip to 0..0.99999, and amp after it.
    // For example, 0.2 x 6.3 clips to 0.99999, and amp 0.5 then gives about 0.5.
    gainRamp.applyGain (out, n);
    juce::FloatVectorOperations::clip (out, out, 0.0f, outputCeiling, n);
    ampRamp.applyGain (out, n);

    if (invertOutput)
    {
        // Inversion comes last: with amp 0.5, a clipped 0.8 becomes 0.4 and then 0.6.
        for (int i = 0; i < n; ++i)
            out[i] = 1.0f - out[i];
    }
}

void QvMod2_EnvEngine::renderBlock (float* out, const juce::dsp::AudioBlock<float>& source, int sourceOffset, int n) noexcept
{
    auto loop = beginBlock (out, source, sourceOffset, n);

    for (int i = 0; i < n; ++i)
        loop.step (i);

    endBlock (loop, n);
}

void QvMod2_EnvEngine::processPair (QvMod2_EnvEngine& first, juce::dsp::AudioBlock<float>& firstOut,
                                    QvMod2_EnvEngine& second, juce::dsp::AudioBlock<float>& secondOut,
                                    const juce::dsp::AudioBlock<float>& main,
                                    const juce::dsp::AudioBlock<float>& sidechain, int numSamples)
{
    const int n = juce::jmin (numSamples, (int) firstOut.getNumSamples(), (int) secondOut.getNumSamples());
    const int capacity = first.workBlock.getNumSamples();

    // Falls back to two separate passes in three cases: either output is shorter than numSamples,
    // the engines were prepared with different capacities, or either output has no channels.
    if (n != numSamples || capacity == 0 || capacity != second.workBlock.getNumSamples()
        || firstOut.getNumChannels() == 0 || secondOut.getNumChannels() == 0)
    {
        first.processModulation (firstOut, main, sidechain, 0.0f, false, numSamples);
        second.processModulation (secondOut, main, sidechain, 0.0f, false, numSamples);
        return;
    }

    // The two followers' recursions are independent: in one loop they run
    // side by side instead of one waiting for the other's whole block.
    for (int start = 0; start < n; start += capacity)
    {
        const int length = juce::jmin (capacity, n - start);
        first.updateParams();
        second.updateParams();

        auto a = first.beginBlock (firstOut.getChannelPointer (0) + start,
                                   first.sidechainSelected ? sidechain : main, start, length);
        auto b = second.beginBlock (secondOut.getChannelPointer (0) + start,
                                    second.sidechainSelected ? sidechain : main, start, length);

        // Interleaving a and b leaves each result unchanged, because the two loops share only the
        // read-only input blocks.
        for (int i = 0; i < length; ++i)
        {
            a.step (i);
            b.step (i);
        }

        first.endBlock (a, length);
        second.endBlock (b, length);
    }
}
