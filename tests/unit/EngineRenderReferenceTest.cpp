/*
 * Renders fourteen named cases: the full processor under three loads at several rates and block
 * sizes, and the crossover, equaliser and limiter alone under varied block patterns. rendersummary
 * reduces each render to a summary vector. The test compares each vector with the entry of the
 * same name in the reference file. When the update variable is set, it skips comparing and writes
 * all fresh vectors back instead. fillInput gives every render the same seeded input, and inBlocks
 * cuts that input into blocks the stage processes in place.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/ProcessorLoads.h"
#include "common/RenderSummary.h"
#include "common/TestPaths.h"
#include "engine/EqParamStore.h"
#include "engine/Limiter.h"
#include "engine/ThreeBandCrossover.h"
#include "engine/ThreeBandEQ.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// The whole processor (three set-ups) and the crossover, equaliser and limiter
// alone, rendered with fixed settings and compared with
// tests/data/engine-render-reference.txt within 1e-6: speed work on the engine
// must not change the sound beyond the last bits of a float.
//
// A deliberate change of sound rewrites the file (all lines):
//   QVK_UPDATE_ENGINE_REFERENCE=1 build/test/qvk_unit_tests --gtest_filter='EngineRenderReference.*'
namespace
{
// Sampled values per channel in each summary; the same number is written into the file's header
// line.
constexpr int valuesPerChannel = 96;
// Bound on the largest per-value deviation that compare reports.
constexpr double tolerance = 1.0e-6;

// Tone and noise for the first three quarters, then silence for the tails.
void fillInput (juce::AudioBuffer<float>& audio, double rate, float gain)
{
    // Cleared first so the last quarter is exact silence; e.g. 48 kHz × 1.25 s = 60000 samples, of
    // which 45000 are loud and 15000 silent.
    audio.clear();
    // Fixed seed, so every render and every run draws the same noise. Noise is drawn per channel
    // inside the sample loop, so the channel count changes which values each channel receives.
    juce::Random random (23);
    const int loud = audio.getNumSamples() * 3 / 4;

    for (int i = 0; i < loud; ++i)
    {
        const auto t = (double) i / rate;
        // The tone peaks at 0.7, plus noise up to 0.25, so a sample reaches at most 0.95 × gain.
        // Channel 1 takes the tone at 0.8 so the channels differ.
        const auto tone = (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                                   + 0.2 * std::sin (juce::MathConstants<double>::twoPi * 3100.0 * t));
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            audio.setSample (ch, i, gain * ((ch == 1 ? 0.8f : 1.0f) * tone + 0.25f * (2.0f * random.nextFloat() - 1.0f)));
    }
}

std::vector<double> summary (const juce::AudioBuffer<float>& out)
{
    return rendersummary::summarise (out, valuesPerChannel);
}

// Runs a stage over the buffer in blocks taken in turn from the pattern.
void inBlocks (juce::AudioBuffer<float>& audio, const std::vector<int>& pattern,
               const std::function<void (juce::dsp::AudioBlock<float>&, int start)>& stage)
{
    juce::dsp::AudioBlock<float> all (audio);
    size_t turn = 0;

    for (int start = 0; start < audio.getNumSamples();)
    {
        // Sizes repeat through the pattern and the last block is cut to what is left: {1024, 1,
        // 77} gives 1024, 1, 77, 1024, …
        const int n = juce::jmin (pattern[turn++ % pattern.size()], audio.getNumSamples() - start);
        // A view on the same samples, so the stage works in place on the buffer being summarised.
        auto part = all.getSubBlock ((size_t) start, (size_t) n);
        stage (part, start);
        start += n;
    }
}

std::vector<double> renderProcessor (processorloads::Load load, double rate, int block)
{
    QvkorvelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
    processorloads::applyLoad (processor, load);
    // Offline, each FX type switch lands at its sample whatever the builder's speed.
    processor.setNonRealtime (true);

    // Three channels, 1.25 s long. At 22050 Hz with blocks of 64 this is 27562 samples: 430 full
    // blocks and a last block of 42.
    juce::AudioBuffer<float> audio (3, (int) (rate * 1.25));
    fillInput (audio, rate, 1.0f);
    juce::MidiBuffer midi;

    inBlocks (audio, { block }, [&] (juce::dsp::AudioBlock<float>& part, int start)
    {
        // Wraps audio's own channel pointers from start, so processBlock writes straight into
        // audio without copying.
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 3, start, (int) part.getNumSamples());
        processor.processBlock (view, midi);
    });

    // Keeps the first two channels' contents and drops the third before summarising.
    audio.setSize (2, audio.getNumSamples(), true);
    return summary (audio);
}

std::vector<double> renderCrossover (double rate, const std::vector<int>& pattern, bool moveSplits)
{
    ThreeBandCrossover crossover;
    crossover.prepare ({ rate, 1024, 2 });
    // Six channels take the crossover's three stereo outputs, one channel pair each, starting at
    // 0, 2 and 4.
    juce::AudioBuffer<float> input (2, (int) (rate * 0.5)), bands (6, input.getNumSamples());
    fillInput (input, rate, 1.0f);
    juce::dsp::AudioBlock<float> in (input), out (bands);

    inBlocks (input, pattern, [&] (juce::dsp::AudioBlock<float>& part, int start)
    {
        const auto n = part.getNumSamples();
        // From the first block that starts at or past one third of the input, the split
        // frequencies jump from 255 and 4427 Hz to 900 and 2500 Hz, so the moving cases cover a
        // change mid-stream.
        const bool moved = moveSplits && start >= input.getNumSamples() / 3;
        auto band = [&] (size_t first) { return out.getSubsetChannelBlock (first, 2).getSubBlock ((size_t) start, n); };
        crossover.process (part, band (0), band (2), band (4), moved ? 900.0f : 255.0f, moved ? 2500.0f : 4427.0f, (int) n);
    });

    return summary (bands);
}

std::vector<double> renderEqualiser (double rate, const std::vector<int>& pattern, const std::array<float, 6>& settings)
{
    EqParamStore store;
    // settings supplies positions 0 to onPos − 1; the on switch is set on its own afterwards.
    for (int pos = 0; pos < EqParamStore::onPos; ++pos)
        store.setEqParam (pos, settings[(size_t) pos]);
    store.setEqParam (EqParamStore::onPos, 1.0f);

    Qv3BandEQ eq (&store);
    eq.prepare ({ rate, 1024, 2 });
    juce::AudioBuffer<float> audio (2, (int) (rate * 0.5));
    fillInput (audio, rate, 1.0f);

    inBlocks (audio, pattern, [&] (juce::dsp::AudioBlock<float>& part, int start)
    {
        // Written again on every block from the halfway block on, always with the same value.
        if (start >= audio.getNumSamples() / 2)
            store.setEqParam (EqParamStore::midGainPos, 0.15f);   // one glide on the way
        eq.process (juce::dsp::ProcessContextReplacing<float> (part));
    });

    return summary (audio);
}

std::vector<double> renderLimiter (double rate, const std::vector<int>& pattern)
{
    QvLimiter limiter;
    limiter.prepare ({ rate, 1024, 2 });
    limiter.setLimiterThresholdDb (-0.1f);
    juce::AudioBuffer<float> audio (2, (int) (rate * 0.5));
    // Gain 4 drives peaks to about 3.8, far over the -0.1 dB threshold, so the limiter works
    // throughout the loud part.
    fillInput (audio, rate, 4.0f);

    inBlocks (audio, pattern, [&] (juce::dsp::AudioBlock<float>& part, int)
    {
        limiter.process (juce::dsp::ProcessContextReplacing<float> (part), (int) part.getNumSamples());
    });

    return summary (audio);
}

using Render = std::function<std::vector<double>()>;

std::vector<std::pair<std::string, Render>> renders()
{
    using processorloads::Load;
    // These names are the keys in the reference file; renaming one makes its comparison fail as
    // missing.
    return {
        { "processor-defaults-48k-512", [] { return renderProcessor (Load::defaults, 48000.0, 512); } },
        { "processor-heavy-48k-512",    [] { return renderProcessor (Load::heavy, 48000.0, 512); } },
        { "processor-full-48k-512",     [] { return renderProcessor (Load::full, 48000.0, 512); } },
        { "processor-defaults-44k-1",   [] { return renderProcessor (Load::defaults, 44100.0, 1); } },
        { "processor-heavy-96k-100",    [] { return renderProcessor (Load::heavy, 96000.0, 100); } },
        { "processor-full-22k-64",      [] { return renderProcessor (Load::full, 22050.0, 64); } },
        { "crossover-48k-512",          [] { return renderCrossover (48000.0, { 512 }, false); } },
        { "crossover-96k-odd-moving",   [] { return renderCrossover (96000.0, { 1024, 1, 77 }, true); } },
        { "crossover-192k-moving",      [] { return renderCrossover (192000.0, { 64 }, true); } },
        { "equaliser-48k-512",          [] { return renderEqualiser (48000.0, { 512 }, { 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f }); } },
        { "equaliser-192k-odd-extreme", [] { return renderEqualiser (192000.0, { 1, 300, 1024 }, { 0.0f, 1.0f, 0.3f, 0.0f, 1.0f, 0.9f }); } },
        { "equaliser-22k-64",           [] { return renderEqualiser (22050.0, { 64 }, { 0.2f, 0.35f, 0.9f, 0.8f, 0.1f, 0.4f }); } },
        { "limiter-48k-512",            [] { return renderLimiter (48000.0, { 512 }); } },
        { "limiter-44k-odd",            [] { return renderLimiter (44100.0, { 1, 33, 1024 }); } },
    };
}

juce::File referenceFile() { return testpaths::testData ("engine-render-reference.txt"); }
} // namespace

TEST (EngineRenderReference, ProcessorAndMasterModulesRenderAsRecorded)
{
    const char* update = std::getenv ("QVK_UPDATE_ENGINE_REFERENCE");
    // Any non-empty value turns rewriting on, "0" included.
    const bool regenerate = update != nullptr && *update != 0;
    const auto recorded = rendersummary::readFile (referenceFile());
    // Without rewriting, a missing or empty reference fails before any render runs.
    ASSERT_TRUE (regenerate || ! recorded.empty()) << "no reference in " << referenceFile().getFullPathName();

    std::vector<std::pair<std::string, std::vector<double>>> current;

    for (const auto& [name, render] : renders())
    {
        // Every render runs and is kept in order, also when rewriting.
        current.emplace_back (name, render());

        if (regenerate)
            continue;

        const auto found = recorded.find (name);
        // Stops the test at the first name not found in the file.
        ASSERT_NE (found, recorded.end()) << name << " missing from the reference";

        const auto deviation = rendersummary::compare (found->second, current.back().second);
        EXPECT_LE (deviation.largest, tolerance) << "render of " << name << " moved at value " << deviation.index;
    }

    if (! regenerate)
        return;

    // Writes every current entry under a two-line header; in rewrite mode this write is the only
    // check made.
    ASSERT_TRUE (rendersummary::writeFile (referenceFile(),
                                           "# Engine render reference: name : per channel mean square, peak, "
                                               + juce::String (valuesPerChannel) + " sampled values\n"
                                               "# Regenerate with QVK_UPDATE_ENGINE_REFERENCE=1 (see tests/unit/EngineRenderReferenceTest.cpp).\n",
                                           current));
}
