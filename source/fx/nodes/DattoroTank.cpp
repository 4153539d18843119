/*
 * Runs the plate's feedback tank one sample at a time. Each half takes its input plus the other
 * half's feedback through a modulated allpass into a tapped line, then through the damping
 * low-pass, a 2 Hz DC blocker, the decay gain and a fixed allpass into a second line. The end of
 * that second line, scaled by decay again, becomes the other half's feedback. Both outputs are
 * built from taps read before each line is written. The decay and damping ramps step once per
 * block, and the constructor runs prepare with the default spec.
 */
#include "fx/nodes/DattoroTank.h"

DattoroTank::DattoroTank()
{
    damping.cutoff = 6500.0f;
    // Passes the member's own default of 44100 Hz, which prepare then copies onto itself.
    prepare (spec);
}

void DattoroTank::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    const auto fs = (float) spec.sampleRate;

    // Lengths are fixed sample counts that do not scale with the rate, so the tank's delay times
    // in seconds change with the sample rate.
    modulatedA.prepare (683, 0.7f, fs);
    modulatedB.prepare (929, 0.7f, fs);
    allpassA.resize (1801, 0.51f);
    allpassB.resize (2657, 0.51f);
    line1.resize (4451);
    line2.resize (3719);
    line3.resize (4217);
    line4.resize (3163);

    prepareOnePole (damping, spec);
    // Pole of a 2 Hz high-pass, about 2.85e-4 per sample at 44100 Hz; the 1000 Hz floor keeps a
    // zero rate from dividing by zero.
    dcCoefficient = 1.0f - std::exp (-juce::MathConstants<float>::twoPi * 2.0f / juce::jmax (fs, 1000.0f));
    noderamp::prepare (decayRamp, spec.sampleRate, 0.0007);
    noderamp::prepare (dampingRamp, spec.sampleRate, 0.0004);
    // The filter follows the ramp only while it moves, and the ramp has just
    // landed: tuned now, or a prepare in mid-glide left the damping where the
    // glide was.
    updateDamping();
    reset();
}

void DattoroTank::reset()
{
    fbA = fbB = 0.0f;
    modulatedA.clear();
    modulatedB.clear();
    allpassA.clear();
    allpassB.clear();
    for (auto* line : { &line1, &line2, &line3, &line4 })
        line->clear();
    damping.state[0] = damping.state[1] = 0.0f;
    dcState[0] = dcState[1] = 0.0f;
}

void DattoroTank::updateDamping()
{
    const float d = dampingRamp.getNextValue();
    // The top stays below Nyquist so the damping one-pole stays stable at low rates.
    const float top = noderamp::toneTop (spec.sampleRate, 15000.0f, 200.0f);
    // Linear map of d between 200 Hz and top: with a top of 15000 Hz, d = 0.5 gives 7600 Hz.
    setToneCutoff (damping, (top - 200.0f) * d + 200.0f);
}

void DattoroTank::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    const int numSamples = (int) block.getNumSamples();
    const bool stereo = block.getNumChannels() >= 2;
    auto* left = block.getChannelPointer (0);
    auto* right = stereo ? block.getChannelPointer (1) : nullptr;

    if (dampingRamp.isSmoothing())
        updateDamping();
    if (decayRamp.isSmoothing())
        decayRamp.getNextValue();

    const float k = decayRamp.getCurrentValue();
    // Decay gain and filter coefficient are read once, so both hold for the whole block.
    const float G = damping.g;

    for (int n = 0; n < numSamples; ++n)
    {
        const float inA = left[n];
        const float inB = stereo ? right[n] : inA;

        const float yA = modulatedA.process (inA + fbA);
        const float l1Main = line1.main();
        // Taps are read before the write, so they see the line as it stood at the previous sample.
        const float l1t353 = line1.read (353), l1t3623 = line1.read (3623), l1t1987 = line1.read (1987);
        line1.write (yA);

        const float yB = modulatedB.process (inB + fbB);
        const float l3Main = line3.main();
        const float l3t263 = line3.read (263), l3t2971 = line3.read (2971), l3t2111 = line3.read (2111);
        line3.write (yB);

        float damped[2] = { l1Main, l3Main };
        for (int h = 0; h < 2; ++h)
        {
            // Trapezoidal one-pole low-pass on each half's line output, run inline on the filter's
            // own two states.
            const float v = (damped[h] - damping.state[h]) * G;
            damped[h] = damping.state[h] + v;
            damping.state[h] = plate::flushTiny (damped[h] + v);

            dcState[h] = plate::flushTiny (dcState[h] + (damped[h] - dcState[h]) * dcCoefficient);
            damped[h] -= dcState[h];
        }

        const float halfA = allpassA.process (damped[0] * k);
        const float l2Main = line2.main();
        const float l2t1063 = line2.read (1063), l2t2671 = line2.read (2671);
        line2.write (halfA);

        const float halfB = allpassB.process (damped[1] * k);
        const float l4Main = line4.main();
        const float l4t127 = line4.read (127), l4t1997 = line4.read (1997);
        line4.write (halfB);

        // Cross-coupling: half A's second line feeds half B's input on the next sample, and half
        // B's feeds half A.
        fbB = l2Main * k;
        fbA = l4Main * k;

        left[n] = 0.6f * (l3t263 + l3t2971 + l4t1997 - l2t1063 - l1t1987);
        if (stereo)
            right[n] = 0.6f * (l1t353 + l1t3623 + l2t2671 - l4t127 - l3t2111);
    }

    // Feedback that has died away is zeroed so that silence leaves nothing circulating in the
    // loop.
    if (std::abs (fbA) <= 1.0e-8f)
        fbA = 0.0f;
    if (std::abs (fbB) <= 1.0e-8f)
        fbB = 0.0f;
}
