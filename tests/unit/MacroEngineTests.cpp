/*
 * Tests the macro modulation engine: a MacroParamStore holds four macro values keyed by id, and
 * QvMod2_MacroEngine reads that store to render each macro as one channel of a four-channel
 * modulation buffer. The Macros fixture fills the store's ids, prepares the engine, then renders
 * fixed-size blocks and joins one channel across them. The tests cover which ids the store takes,
 * the per-sample linear glide and hold, a glide restarted mid-way, and silence at defaults.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "engine/modulation/MacroEngine.h"

#include <vector>

namespace
{
struct Macros
{
    // The default maxBlock of 100 is also the render block size, so two blocks are the 200 samples
    // used below.
    explicit Macros (double sampleRate = 48000.0, int maxBlock = 100)
        : engine (&store), out (4, maxBlock), blockSize (maxBlock)
    {
        buildMacroIds (store);
        engine.prepare ({ sampleRate, (juce::uint32) maxBlock, 2 });
    }

    // Renders numBlocks blocks and returns one macro's channel.
    std::vector<float> render (int macro, int numBlocks)
    {
        std::vector<float> result;
        juce::dsp::AudioBlock<float> view (out);

        for (int b = 0; b < numBlocks; ++b)
        {
            // Each call writes all four macro channels of out; only the one asked for is kept.
            engine.processModulation (view, 0.0f, false, blockSize);
            result.insert (result.end(), out.getReadPointer (macro), out.getReadPointer (macro) + blockSize);
        }

        return result;
    }

    MacroParamStore store;
    QvMod2_MacroEngine engine;
    juce::AudioBuffer<float> out;
    int blockSize;
};
} // namespace

TEST (MacroEngine, StoreAnswersOnlyToItsIds)
{
    MacroParamStore store;
    buildMacroIds (store);
    ASSERT_EQ (store.ids, juce::StringArray ({ "macro1", "macro2", "macro3", "macro4" }));

    EXPECT_TRUE (setMacroParam (store, "macro3", 0.3f));
    EXPECT_FLOAT_EQ (store.values[2].load(), 0.3f);
    EXPECT_FALSE (setMacroParam (store, "macro5", 1.0f));
    EXPECT_FALSE (setMacroParam (store, "lfo_unit1_rate", 1.0f));
}

TEST (MacroEngine, GlidesLinearlyAcrossBlocksThenHolds)
{
    // steps is the glide length in samples: at 48 kHz sample i holds (i + 1) / 479, reaching
    // exactly 1.0 at index 478.
    const struct { double sampleRate; int steps; } cases[] = { { 48000.0, 479 }, { 44100.0, 440 }, { 96000.0, 959 } };

    for (const auto& c : cases)
    {
        Macros macros (c.sampleRate);
        setMacroParam (macros.store, "macro2", 1.0f);

        // 12 blocks of 100 give 1200 samples, longer than the 959-step glide at 96 kHz.
        const auto channel = macros.render (1, 12);

        for (int i = 0; i < c.steps; ++i)
            ASSERT_NEAR (channel[(size_t) i], (float) (i + 1) / (float) c.steps, 5.0e-5f) << c.sampleRate << " at " << i;

        EXPECT_EQ (channel[(size_t) c.steps - 1], 1.0f);
        for (size_t i = (size_t) c.steps; i < channel.size(); ++i)
            ASSERT_EQ (channel[i], 1.0f) << i;

        for (int other : { 0, 2, 3 })
            for (float v : macros.render (other, 1))
                ASSERT_EQ (v, 0.0f);
    }
}

TEST (MacroEngine, ChangeWithinARampRestartsItFromThePresentValue)
{
    Macros macros;
    setMacroParam (macros.store, "macro1", 1.0f);
    const auto firstPart = macros.render (0, 2);   // 200 of 479 steps
    const float reached = firstPart.back();
    EXPECT_NEAR (reached, 200.0f / 479.0f, 1.0e-5f);

    setMacroParam (macros.store, "macro1", 0.0f);
    const auto back = macros.render (0, 5);

    // The return glide again takes 479 steps, whatever its distance: step i is reached x (1 - (i +
    // 1) / 479).
    for (int i = 0; i < 479; ++i)
        ASSERT_NEAR (back[(size_t) i], reached - reached * (float) (i + 1) / 479.0f, 1.0e-5f) << i;

    EXPECT_EQ (back[478], 0.0f);
}

TEST (MacroEngine, DefaultsGiveSilentChannels)
{
    Macros macros;
    for (int m = 0; m < 4; ++m)
        for (float v : macros.render (m, 3))
            ASSERT_EQ (v, 0.0f);
}
