/*
 * Runs the phaser. The LFO base, as a friend, reaches updateParams and renderWet. updateParams
 * sets ramp targets, steps the LFO rate and the tone ramps. renderWet fills lfoWork with the
 * shaped, depth-scaled sweep. It then passes each of the first two channels through six allpass
 * stages, whose shared coefficient is recomputed every 32 samples from the sweep. The output is
 * fed back through a soft clip and a high-pass/low-pass pair.
 */
#include "fx/nodes/Phaser.h"

#include "dsp/SoftClip.h"
#include "dsp/ToneFilter.h"

#include <cmath>
#include <type_traits>

namespace
{
// The LFO rate range in Hz, used by both stepLfoRate and setLfoRate.
constexpr float lowestRateHz = 0.05f, highestRateHz = 10.0f;

void flushTiny (float& s, float threshold)
{
    // The negated test also catches NaN, since any comparison with NaN is false.
    if (! (std::abs (s) > threshold))   // NaN included
        s = 0.0f;
}

// The coefficient countdown after numSamples steps of "decrement, and back
// to 32 once below 1".
int countdownAfter (int countdown, int numSamples)
{
    // Example: countdown 5 over 10 samples reloads at sample 5 and then counts down 31 to 27, and
    // 32 − (10 − 5) % 32 = 27. A countdown of 0 or 1 reloads on the first sample.
    const int firstReload = juce::jmax (countdown, 1);
    if (numSamples < firstReload)
        return countdown - numSamples;
    return 32 - (numSamples - firstReload) % 32;
}
} // namespace

QvFxNode_Phaser::QvFxNode_Phaser()
    : shapeTable (squaredTriangle, 0.0f, 1.0f, 128)
{
}

void QvFxNode_Phaser::prepare (const juce::dsp::ProcessSpec& spec)
{
    const double fs = spec.sampleRate;
    prepareLfoNode (spec, 300.0f, 13000.0f, 250.0f);

    snapRamp (rateRamp, fs, 0.0005);
    snapRamp (depthRamp, fs, 0.01);
    snapRamp (widthRamp, fs, 0.0005);
    snapRamp (feedbackRamp, fs, 0.0005);
    snapRamp (lpRamp, fs, 0.0005);
    snapRamp (hpRamp, fs, 0.0005);

    const float nyquist = (float) fs * 0.5f;
    // The sweep is normalised to Nyquist. At 48 kHz it spans 0.0167 to 0.333. jmax keeps the top
    // at or above the bottom.
    sweepLow = 400.0f / nyquist;
    sweepHigh = juce::jmax (8000.0f / nyquist, sweepLow);

    // The sweep starts where a new node's does, not where the last one was.
    for (auto& channel : stages)
        for (auto& stage : channel)
        {
            stage = PhaserStage {};
            stage.sampleRate = (float) fs;
            stage.invSampleRate = 1.0f / stage.sampleRate;
            // Keeps g consistent with the default f until the first countdown reload sets both
            // from the sweep.
            stage.g = stageCoefficient (stage.f);
        }
    feedback[0] = feedback[1] = 0.0f;
}

void QvFxNode_Phaser::reset()
{
    for (auto& channel : stages)
        for (auto& stage : channel)
            stage.state = 0.0f;
    feedback[0] = feedback[1] = 0.0f;

    // The tone filters are cleared only when they exist.
    if (hpToneFilter != nullptr)
    {
        clearToneStates (*hpToneFilter);
        clearToneStates (*lpToneFilter);
    }
}

void QvFxNode_Phaser::setToneTargets (float cutoff, bool highPassMode)
{
    if (highPassMode)
    {
        // In high-pass mode the low-pass opens fully to 1; in low-pass mode the high-pass drops to
        // 0.
        lpRamp.setTargetValue (1.0f);
        hpRamp.setTargetValue (cutoff);
    }
    else
    {
        hpRamp.setTargetValue (0.0f);
        lpRamp.setTargetValue (cutoff);
    }
}

void QvFxNode_Phaser::updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                                    int numSamples)
{
    widthRamp.setTargetValue (params.button2 > 0.0f ? 0.9f : 0.0f);

    const float rate = modulatedKnob (params.knob1, modLaneKnob1, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f);
    stepLfoRate (rateRamp, rate, lowestRateHz, highestRateHz);

    depthRamp.setTargetValue (modulatedKnob (params.knob2, modLaneKnob2, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f));
    // The feedback knob has a floor of 0.001.
    feedbackRamp.setTargetValue (modulatedKnob (params.knob3, modLaneKnob3, modBlock, modulatedFlags, numSamples, 0.001f, 1.0f));

    // The cutoff is left unclamped here; the tone mapping clamps it.
    setToneTargets (modulatedKnob (params.knob4, modLaneKnob4, modBlock, modulatedFlags, numSamples, -1.0e9f, 1.0e9f),
                    params.button4 != 0.0f);

    stepToneRamps (hpRamp, lpRamp);
    // Cleared after stepToneRamps, so that call still sees the first update.
    firstUpdate = false;
}

void QvFxNode_Phaser::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                             const FxModBlock& modBlock, const FxNodeParams* params,
                                             const bool* modulatedFlags, int numSamples)
{
    processWetAtQuarterLevel (*this, context, modBlock, params, modulatedFlags, numSamples, 4.0f);
}

void QvFxNode_Phaser::renderWet (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples)
{
    // Feedback 0.001 gives k ≈ 0.32 and feedback 1 gives k ≈ 0.997, so some feedback always
    // remains.
    const float k = std::sqrt (juce::jmax (feedbackRamp.getNextValue(), 0.0f)) * 0.697f + 0.3f;
    runLfo (widthRamp, numSamples);
    shapeSweep (shapeTable, depthRamp, numSamples);
    const float* sweep[2] = { lfoWork.getChannelPointer (0), lfoWork.getChannelPointer (1) };

    for (auto& channel : stages)
        for (auto& stage : channel)
            flushTiny (stage.state, 1.0e-8f);

    auto& block = context.getOutputBlock();
    const int channels = juce::jmin ((int) block.getNumChannels(), 2);
    // Tone coefficients are read once, so the tone cutoff stays fixed within a block.
    const float hpG = hpToneFilter->g, lpG = lpToneFilter->g;
    const int startCountdown = controlCountdown;

    // Both channels in one loop, their recursions overlapping, with every
    // state in a local. The coefficient countdown is shared: the second
    // channel carries on from where the first one's block leaves it.
    auto run = [&] (auto numChannelsConstant)
    {
        // A compile-time channel count lets the inner channel loops be unrolled.
        constexpr int numChannels = decltype (numChannelsConstant)::value;
        // For a mono block, both pointers refer to channel 0.
        float* samples[2] = { block.getChannelPointer (0), block.getChannelPointer ((size_t) (numChannels - 1)) };
        float state[2][numStages] {}, f[2] {}, g[2] {}, fb[2] {}, hpState[2] {}, lpState[2] {};
        int countdown[2] = { startCountdown, countdownAfter (startCountdown, numSamples) };

        for (int c = 0; c < numChannels; ++c)
        {
            // The stages of a chain always share their coefficient.
            f[c] = stages[c][0].f;
            g[c] = stages[c][0].g;
            for (int st = 0; st < numStages; ++st)
                state[c][st] = stages[c][st].state;
            fb[c] = feedback[c];
            hpState[c] = hpToneFilter->state[c];
            lpState[c] = lpToneFilter->state[c];
        }

        for (int n = 0; n < numSamples; ++n)
        {
            for (int c = 0; c < numChannels; ++c)
            {
                // fb holds this channel's feedback from the previous sample.
                float x = samples[c][n] + fb[c];

                if (--countdown[c] < 1)
                {
                    countdown[c] = 32;
                    // Example at 48 kHz: a sweep value of 0.5 gives f ≈ 0.175 and g ≈ 0.825 /
                    // 1.175 ≈ 0.70.
                    f[c] = sweepLow + (sweepHigh - sweepLow) * sweep[c][n];
                    g[c] = stageCoefficient (f[c]);

                    // A stage with a small coefficient rings down within a long
                    // block; flushing per segment keeps denormals out.
                    for (auto& s : state[c])
                        flushTiny (s, 1.0e-8f);
                }

                // Each stage uses one state and two multiplies, and its output y becomes the next
                // stage's input.
                for (auto& s : state[c])
                {
                    const float y = s - g[c] * x;
                    s = g[c] * y + x;
                    x = y;
                }

                samples[c][n] = x;

                // The clipped output, filtered by the tone pair, becomes the next sample's
                // feedback.
                fb[c] = tonePairSample (softClipRational (x * k), hpState[c], lpState[c], hpG, lpG);
            }
        }

        for (int c = 0; c < numChannels; ++c)
        {
            for (int st = 0; st < numStages; ++st)
            {
                stages[c][st].f = f[c];
                stages[c][st].g = g[c];
                stages[c][st].state = state[c][st];
            }
            feedback[c] = fb[c];
            hpToneFilter->state[c] = hpState[c];
            lpToneFilter->state[c] = lpState[c];
            // The tone states are flushed with a much smaller threshold than the stage states.
            flushTiny (hpToneFilter->state[c], 1.0e-15f);
            flushTiny (lpToneFilter->state[c], 1.0e-15f);
        }

        // In stereo this is channel 1's end count, so the next block starts where the chained
        // count left off.
        controlCountdown = countdown[numChannels - 1];
    };

    // Only the first two channels are processed. A block with no channels is left untouched.
    if (channels == 2)
        run (std::integral_constant<int, 2>());
    else if (channels == 1)
        run (std::integral_constant<int, 1>());

    for (auto& fb : feedback)
        flushTiny (fb, 1.0e-8f);
}

void QvFxNode_Phaser::applyParamsNow (FxNodeParams params)
{
    // Rate, depth and feedback jump to the knob values, while width keeps gliding.
    rateRamp.setCurrentAndTargetValue (params.knob1);
    depthRamp.setCurrentAndTargetValue (params.knob2);
    feedbackRamp.setCurrentAndTargetValue (params.knob3);
    widthRamp.setTargetValue (params.button2 > 0.0f ? 0.9f : 0.0f);
    setToneTargets (params.knob4, params.button4 != 0.0f);
    hpRamp.setCurrentAndTargetValue (hpRamp.getTargetValue());
    lpRamp.setCurrentAndTargetValue (lpRamp.getTargetValue());

    // The LFO and tone filters are retuned only when FxNodeLfo is set.
    if (FxNodeLfo != nullptr)
    {
        setLfoRate (params.knob1, lowestRateHz, highestRateHz);
        tuneToneKnobs (hpRamp.getTargetValue(), lpRamp.getTargetValue());
    }
}
