/*
 * Drives four LFO engines, two envelope followers and a macro engine into one shared
 * modulation-signal buffer across many sample rates and block sizes. It checks that every sample
 * is finite and within 0..1, and that processing allocates nothing. ModulationRig builds parameter
 * stores with seeded settings and creates engines over them; it must be prepared before process.
 * process writes the LFOs to channels 0 to 3, the followers to 4 and 5, and the macros to 6 to 9
 * of the view it is given. expectValidSignals then scans modSourceChannelCount channels of that
 * view.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/AllocationGuard.h"
#include "common/AudioTestHelpers.h"
#include "engine/modulation/EnvEngine.h"
#include "engine/modulation/LfoEngine.h"
#include "engine/modulation/MacroEngine.h"
#include "engine/modulation/ModSignalBuffer.h"

#include <array>
#include <memory>

namespace
{
// The seven engines wired to a modulation-source buffer the way the main
// engine drives them, with settings that stress every stage.
struct ModulationRig
{
    explicit ModulationRig (int variant)
    {
        // Seeding with the variant makes each rig repeatable while still varying settings between
        // variants.
        juce::Random random (variant);

        for (int i = 0; i < 4; ++i)
        {
            buildLfoUnitIds (lfoStores[(size_t) i], i);
            const juce::String p = "lfo_unit" + juce::String (i + 1);
            // The wave index cycles through 8 values as the variant and the unit change.
            setLfoParam (lfoStores[(size_t) i], p + "_wave", (float) ((variant + i) % 8));
            // Three extremes are always covered: the first LFO runs at full rate, the fourth at
            // full jitter, and the third at full smoothing.
            setLfoParam (lfoStores[(size_t) i], p + "_rate", i == 0 ? 1.0f : random.nextFloat());
            setLfoParam (lfoStores[(size_t) i], p + "_sync", (float) (i % 2));
            setLfoParam (lfoStores[(size_t) i], p + "_ph", random.nextFloat());
            // Bits of variant switch invert, squaring and saturation. For example, variant 5
            // (binary 101) gives squaring 1, invert 0 and saturation 1.
            setLfoParam (lfoStores[(size_t) i], p + "_inv", (float) ((variant >> 1) & 1));
            setLfoParam (lfoStores[(size_t) i], p + "_offst", random.nextFloat());
            setLfoParam (lfoStores[(size_t) i], p + "_jit", i == 3 ? 1.0f : random.nextFloat());
            setLfoParam (lfoStores[(size_t) i], p + "_squ", (float) (variant & 1));
            setLfoParam (lfoStores[(size_t) i], p + "_sat", (float) ((variant >> 2) & 1));
            setLfoParam (lfoStores[(size_t) i], p + "_wid", random.nextFloat());
            setLfoParam (lfoStores[(size_t) i], p + "_smth", i == 2 ? 1.0f : random.nextFloat() * 0.2f);
            // Each engine holds a pointer to its store. Stores are declared before engines, so
            // engines are destroyed first and never outlive their stores.
            lfos[(size_t) i] = std::make_unique<QvMod2_LfoEngine> (&lfoStores[(size_t) i], i);
        }

        for (int j = 0; j < 2; ++j)
        {
            buildEnvUnitIds (envStores[(size_t) j], j);
            const juce::String p = "env_unit" + juce::String (j + 1);
            for (const char* suffix : { "_hp", "_lp", "_atk", "_rel", "_gain", "_smth", "_amp" })
                setEnvParam (envStores[(size_t) j], p + suffix, random.nextFloat());
            // The first follower always gets full delay.
            setEnvParam (envStores[(size_t) j], p + "_delay", j == 0 ? 1.0f : random.nextFloat());
            setEnvParam (envStores[(size_t) j], p + "_inv", (float) (variant & 1));
            // The sidechain setting is 0 for the first follower and 1 for the second.
            setEnvParam (envStores[(size_t) j], p + "_sc", (float) j);
            envs[(size_t) j] = std::make_unique<QvMod2_EnvEngine> (&envStores[(size_t) j], j);
        }

        buildMacroIds (macroStore);
        macros = std::make_unique<QvMod2_MacroEngine> (&macroStore);
    }

    void prepare (double sampleRate, int maximumBlock)
    {
        const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) maximumBlock, 2 };
        // The signal buffer is sized to the same maximum block that the engines are prepared with.
        signals.allocate (maximumBlock);

        for (auto& lfo : lfos)
        {
            // Tempo 137 is set before prepare; the test advances ppq at the same tempo.
            lfo->setTempo (137.0f);
            lfo->prepare (spec);
        }

        for (auto& env : envs)
            env->prepare (spec);

        macros->prepare (spec);
    }

    void process (juce::dsp::AudioBlock<float> main, juce::dsp::AudioBlock<float> sidechain,
                  juce::dsp::AudioBlock<float> view, float ppq, int n)
    {
        for (int i = 0; i < 4; ++i)
        {
            auto channel = view.getSingleChannelBlock ((size_t) i);
            lfos[(size_t) i]->processModulation (channel, ppq, true, n);
        }

        for (int j = 0; j < 2; ++j)
        {
            auto channel = view.getSingleChannelBlock ((size_t) (4 + j));
            // Followers receive both audio blocks along with the ppq position.
            envs[(size_t) j]->processModulation (channel, main, sidechain, ppq, true, n);
        }

        // Channels 6 to 9 take the four macro outputs.
        auto macroChannels = view.getSubsetChannelBlock (6, 4);
        macros->processModulation (macroChannels, ppq, true, n);
    }

    std::array<LfoParamStore, 4> lfoStores;
    std::array<EnvParamStore, 2> envStores;
    MacroParamStore macroStore;
    std::array<std::unique_ptr<QvMod2_LfoEngine>, 4> lfos;
    std::array<std::unique_ptr<QvMod2_EnvEngine>, 2> envs;
    std::unique_ptr<QvMod2_MacroEngine> macros;
    ModSignalBuffer signals;
};

// Every channel finite and within its documented range.
void expectValidSignals (const juce::dsp::AudioBlock<float>& view, int n, const std::string& where)
{
    // All modSourceChannelCount channels are read, so the view must have at least that many.
    for (int ch = 0; ch < modSourceChannelCount; ++ch)
        for (int i = 0; i < n; ++i)
        {
            const float v = view.getSample (ch, i);
            ASSERT_TRUE (std::isfinite (v)) << where << " channel " << ch << " sample " << i;
            // ASSERT leaves this helper at the first bad sample, and the caller checks
            // HasFatalFailure to leave the test.
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << where << " channel " << ch << " sample " << i << " value " << v;
        }
}
} // namespace

TEST (ModEngineRobustness, EverySampleRateAndBlockSizeGivesFiniteInRangeSignalsWithoutAllocating)
{
    const double sampleRates[] = { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    const int blockSizes[] = { 1, 3, 64, 441, 4096 };
    int variant = 0;

    for (const double rate : sampleRates)
    {
        for (const int blockSize : blockSizes)
        {
            // Each of the 35 rate and block combinations gets its own variant, from 1 to 35.
            ModulationRig rig (++variant);
            rig.prepare (rate, blockSize);

            juce::AudioBuffer<float> main (2, blockSize), side (1, blockSize);
            auto view = rig.signals.getView();
            float ppq = -2.0f;   // starts in a pre-roll

            // About 0.3 s, with loud noise that stops halfway and macros on the move.
            const int blocks = juce::jmax (1, (int) (0.3 * rate) / blockSize);

            for (int b = 0; b < blocks; ++b)
            {
                const bool loud = b < blocks / 2;
                // Noise level 4 runs for the first half and silence for the second. Main and side
                // use different seeds.
                testhelpers::fillNoise (main, loud ? 4.0f : 0.0f, b);
                testhelpers::fillNoise (side, loud ? 1.0f : 0.0f, b + 7);
                // One of the four macros moves each block. For example, block 5 sets macro2 to
                // 1.0.
                setMacroParam (rig.macroStore, "macro" + juce::String (1 + b % 4), (float) (b % 3) * 0.5f);

                {
                    // Only process runs inside the guard; buffer filling and parameter changes
                    // stay outside it.
                    allocation::Guard guard;
                    rig.process (juce::dsp::AudioBlock<float> (main), juce::dsp::AudioBlock<float> (side), view, ppq, blockSize);
                    ASSERT_EQ (guard.count(), 0u) << rate << " Hz, block " << blockSize;
                }

                // ppq advances by block seconds × 137 / 60. At 48000 Hz, 64 samples give about
                // 0.00304 beats.
                ppq += (float) (blockSize / rate * 137.0 / 60.0);

                expectValidSignals (view, blockSize, std::to_string (rate) + " Hz, block " + std::to_string (blockSize));
                // Ends the nested loops once an assert has failed.
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

TEST (ModEngineRobustness, BlocksLongerThanPreparedStayInBounds)
{
    ModulationRig rig (3);
    rig.prepare (48000.0, 64);

    // The host breaks its promise: 4096 samples into engines prepared for 64.
    ModSignalBuffer bigSignals;
    bigSignals.allocate (4096);
    juce::AudioBuffer<float> main (2, 4096), side (1, 4096);
    testhelpers::fillNoise (main, 1.0f);
    testhelpers::fillNoise (side, 1.0f, 2);

    for (int b = 0; b < 8; ++b)
    {
        // macro1 flips between 0 and 1 each block, while ppq jumps by one beat per block.
        setMacroParam (rig.macroStore, "macro1", (float) (b % 2));
        {
            allocation::Guard guard;
            rig.process (juce::dsp::AudioBlock<float> (main), juce::dsp::AudioBlock<float> (side), bigSignals.getView(), (float) b, 4096);
            ASSERT_EQ (guard.count(), 0u);
        }
        expectValidSignals (bigSignals.getView(), 4096, "long block " + std::to_string (b));
    }

    // A shorter input than the block: the follower reads silence past its end.
    juce::AudioBuffer<float> shortMain (2, 100);
    testhelpers::fillNoise (shortMain, 1.0f);
    rig.process (juce::dsp::AudioBlock<float> (shortMain), juce::dsp::AudioBlock<float> (side), rig.signals.getView(), 0.0f, 64);
    expectValidSignals (rig.signals.getView(), 64, "short input");
}
