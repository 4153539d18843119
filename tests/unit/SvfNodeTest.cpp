#include <gtest/gtest.h>

#include "common/SingleNodeRig.h"
#include "fx/nodes/SVF.h"

#include <complex>

namespace
{
// Analog prototype of the morphing state-variable filter through the bilinear
// transform, prewarped at the cutoff.
double svfDb (double type, double reso, double f, double fc, double fs)
{
    const double pi = juce::MathConstants<double>::pi;
    const std::complex<double> s (0.0, std::tan (pi * f / fs) / std::tan (pi * fc / fs));
    const double r = std::max (1.0 - (std::pow (reso, 0.43) * 0.9075 + 0.03), 0.005);
    const auto d = s * s + 2.0 * r * s + 1.0;

    double lp = 0.0, bp = 0.0, hp = 0.0;
    if (type < 0.5)       { lp = std::sqrt (1.0 - 2.0 * type); bp = std::sqrt (2.0 * type); }
    else if (type < 1.0)  { const double u = (type - 0.5) * 2.0; bp = std::sqrt (1.0 - u); hp = std::sqrt (u); }
    else                  { hp = 1.0; }

    return 20.0 * std::log10 (std::abs ((lp + bp * s + hp * s * s) / d));
}
} // namespace

TEST (SvfNode, MagnitudeFollowsTypeCutoffAndResonance)
{
    struct Case { double rate; float type, cutoff, reso; double freqRatio; };
    const Case cases[] = {
        { 48000.0, 0.0f,  0.5f, 0.0f, 0.25 }, { 48000.0, 0.0f,  0.5f, 0.0f, 4.0 },   // low-pass
        { 48000.0, 0.5f,  0.5f, 0.0f, 1.0 },  { 48000.0, 0.5f,  0.5f, 0.0f, 5.0 },   // band-pass
        { 48000.0, 1.0f,  0.5f, 0.0f, 0.25 }, { 48000.0, 1.0f,  0.5f, 0.0f, 3.0 },   // high-pass
        { 48000.0, 0.25f, 0.5f, 0.0f, 1.0 },  { 48000.0, 0.75f, 0.4f, 0.0f, 2.0 },   // equal-power blends
        { 48000.0, 0.0f,  0.5f, 1.0f, 1.0 },  { 48000.0, 0.5f,  0.6f, 1.0f, 1.0 },   // R = 0.0625: strong peak
        { 44100.0, 0.0f,  0.3f, 0.5f, 2.0 },
        { 192000.0, 1.0f, 0.7f, 0.3f, 0.5 },
        { 22050.0, 0.5f,  0.8f, 0.2f, 1.0 },
    };

    for (const auto& c : cases)
    {
        singlenode::NodeRig rig (std::make_unique<QvFxNode_SVF>(), c.rate);
        rig.params.knob1 = c.type;
        rig.params.knob2 = c.cutoff;
        rig.params.knob3 = c.reso;

        const double hi = std::min (20000.0, c.rate * 0.5);
        const double fc = singlenode::expMap (c.cutoff, 35.0, hi);
        const double f = fc * c.freqRatio;
        const auto out = rig.runSine (f, 1.5, 0.05f);
        const double expected = svfDb (c.type, c.reso, f, fc, c.rate);

        EXPECT_NEAR (singlenode::tailGainDb (out, 0, 0.05f), expected, 0.3)
            << c.rate << " Hz, type " << c.type << " cutoff " << c.cutoff << " reso " << c.reso << " at " << f;
    }
}

TEST (SvfNode, CutoffRangeEndsAndRemovedModulation)
{
    // Cutoff 0 sits at 35 Hz: a 35 Hz sine through the band-pass is at its peak of 1 / 2R.
    const double peakDb = svfDb (0.5, 0.0, 1.0, 1.0, 48000.0);
    {
        singlenode::NodeRig rig (std::make_unique<QvFxNode_SVF>(), 44100.0);
        rig.params = { 0.5f, 0.0f, 0.0f, 0.0f };
        EXPECT_NEAR (singlenode::tailGainDb (rig.runSine (35.0, 2.0), 0), peakDb, 0.3);
    }

    // Full cutoff modulation on a knob at 0 lifts the band-pass to 0.99 of the range;
    // once the modulation is gone the cutoff glides back to 35 Hz.
    singlenode::NodeRig rig (std::make_unique<QvFxNode_SVF>(), 48000.0);
    rig.params = { 0.5f, 0.0f, 0.0f, 0.0f };
    rig.modulate (modLaneKnob2, 1.0f);
    const double fcModulated = singlenode::expMap (0.99, 35.0, 20000.0);
    EXPECT_NEAR (singlenode::tailGainDb (rig.runSine (fcModulated, 1.0), 0), peakDb, 0.3);

    rig.flags[modLaneKnob2] = false;
    EXPECT_NEAR (singlenode::tailGainDb (rig.runSine (35.0, 2.0), 0), peakDb, 0.3);
}

TEST (SvfNode, ResetRestartsTheGlideFromTheBottom)
{
    singlenode::NodeRig rig (std::make_unique<QvFxNode_SVF>(), 48000.0, 32);
    rig.params = { 0.0f, 1.0f, 0.0f, 0.0f };   // low-pass fully open
    rig.runSine (5000.0, 0.5);

    rig.node->reset();
    // Right after reset the low-pass sits near 35 Hz: a 5 kHz tone is cut hard in the first block.
    const auto first = rig.runSine (5000.0, 32.0 / 48000.0);
    EXPECT_LT (first.getMagnitude (0, 0, 32), 0.05f);
}
