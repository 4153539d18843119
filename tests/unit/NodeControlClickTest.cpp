#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/ClickMeasure.h"
#include "fx/FxTypeTable.h"
#include "fx/NodeFactory.h"

#include <cmath>

// A knob or button thrown from one end to the other while a 1 kHz sine at 0.5
// plays: the node's output may move to its new sound, but its largest sample
// step over the change stays within 1.5 times the largest step it makes
// settled, before and after (no swell), and within twice the steps around it
// (no click).
namespace
{
constexpr float allowedRatio = 1.5f;
constexpr float allowedLocalRatio = 2.0f;

struct ControlJump
{
    int type;
    int control;   // knobs 0-3, then buttons 4-7
    const char* name;
};

float& controlOf (FxNodeParams& p, int control)
{
    float* controls[] = { &p.knob1, &p.knob2, &p.knob3, &p.knob4, &p.button1, &p.button2, &p.button3, &p.button4 };
    return *controls[control];
}

FxNodeParams defaultParams (int type)
{
    auto& table = acquireFxTypeTable();
    const float* row = table.defaultRow (type);
    const FxNodeParams p { row[0], row[1], row[2], row[3] };
    releaseFxTypeTable();
    return p;
}

struct JumpRun
{
    juce::AudioBuffer<float> out;
    int jumpAt = 0;
};

// Settles three seconds at `from`, then jumps to `to` at a block boundary and
// plays 2.5 s more.
JumpRun runJump (const ControlJump& jump, double rate, int blockSize, float from, float to)
{
    auto params = defaultParams (jump.type);
    controlOf (params, jump.control) = from;

    auto node = makeFxNode (jump.type);
    node->setTempo (120.0f);
    node->prepare ({ rate, (juce::uint32) blockSize, 2 });

    JumpRun run;
    run.jumpAt = (int) (3.0 * rate) / blockSize * blockSize;
    run.out.setSize (2, run.jumpAt + (int) (2.5 * rate));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < run.out.getNumSamples(); ++i)
            run.out.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / rate));

    juce::AudioBuffer<float> lanes (numModLanes, blockSize);
    lanes.clear();
    bool flags[numModulatedControls] = {};

    clicktest::runInBlocks (run.out, blockSize,
                            [&] (juce::dsp::AudioBlock<float>& block)
                            {
                                node->processWithModulation (juce::dsp::ProcessContextReplacing<float> (block),
                                                             FxModBlock (lanes), &params, flags, (int) block.getNumSamples());
                            },
                            [&] (int start)
                            {
                                if (start == run.jumpAt)
                                    controlOf (params, jump.control) = to;
                            });
    return run;
}
} // namespace

TEST (NodeControlClicks, ThrowingAControlStepsNoFurtherThanTheSettledSound)
{
    const ControlJump jumps[] = {
        { 4, 1, "multi-tap Spread" },
        { 9, 6, "comb XFB" },
        { 10, 5, "chorus Width" },
        { 11, 3, "flanger Delay" },
        { 11, 1, "flanger Depth" },
        { 6, 0, "SVF Type" },
        { 10, 1, "chorus Depth" },
        { 9, 3, "comb Tone" },
        { 9, 0, "comb Delay 1" },
        { 9, 1, "comb Delay 2" },
    };

    struct Setting { double rate; int blockSize; };
    for (const auto setting : { Setting { 48000.0, 256 }, Setting { 48000.0, 512 }, Setting { 44100.0, 512 },
                                Setting { 96000.0, 128 } })
        for (const auto& jump : jumps)
            for (const bool up : { true, false })
            {
                const auto run = runJump (jump, setting.rate, setting.blockSize, up ? 0.0f : 1.0f, up ? 1.0f : 0.0f);
                const int settle = (int) (0.5 * setting.rate), end = run.out.getNumSamples();
                const float settled = juce::jmax (clicktest::largestStep (run.out, run.jumpAt - settle, run.jumpAt),
                                                  clicktest::largestStep (run.out, end - settle, end));
                const auto change = clicktest::largestStepAt (run.out, run.jumpAt, run.jumpAt + (int) (1.0 * setting.rate));
                const float local = clicktest::localRatio (run.out, change);

                const auto where = [&]
                {
                    return testing::Message() << jump.name << (up ? " 0 -> 1" : " 1 -> 0") << " at " << setting.rate
                                              << " Hz, blocks of " << setting.blockSize << ": step of " << change.size
                                              << " " << (change.index - run.jumpAt) * 1000.0 / setting.rate
                                              << " ms after the throw, " << change.size / settled
                                              << " x the settled step, " << local << " x the steps around it";
                };
                EXPECT_LE (change.size, allowedRatio * settled) << where();
                EXPECT_LE (local, allowedLocalRatio) << where();
            }
}
