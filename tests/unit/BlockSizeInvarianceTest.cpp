/*
 * Checks that several processing stages give the same output whether the host calls them one
 * sample at a time or in 512-sample blocks. The same noise goes through a fresh stage for each
 * block size, and the largest difference on either channel must stay below 1e-6. Every control
 * change falls on a multiple of 512, so both runs meet each change at the same sample, and any
 * difference left comes from how the stage handles block edges.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "engine/BandEngine.h"
#include "engine/Limiter.h"
#include "engine/ThreeBandCrossover.h"
#include "engine/ThreeBandEQ.h"
#include "fx/ModSlotTable.h"
#include "common/AudioTestHelpers.h"

#include <functional>

// Stages whose ramps move per sample (gains, fades, crossfades) and whose
// coefficients stand still must give the same output whatever the host's
// block size: a block edge must never show in the signal.
namespace
{
constexpr double rate = 48000.0;
constexpr int length = 8192;
// Also serves as the maximum block size given to each prepare call and as the length of the
// crossover's band buffer, so no call may ever pass more samples than this.
constexpr int maxBlock = 512;

// Called with each block and the position of its first sample; controls
// change only at multiples of maxBlock, where both block sizes have an edge.
using Stage = std::function<void (juce::dsp::AudioBlock<float>&, int)>;
using StageFactory = std::function<Stage()>;

// Works on a copy of the input, processed in place one sub-block at a time. With length 8192,
// block size 1 makes 8192 stage calls and block size 512 makes 16.
juce::AudioBuffer<float> runInBlocks (const juce::AudioBuffer<float>& input, int blockSize, const Stage& stage)
{
    auto output = input;
    juce::dsp::AudioBlock<float> all (output);

    for (int start = 0; start < length; start += blockSize)
    {
        // jmin shortens a final partial block; with 8192 = 16 × 512 there is none here.
        auto part = all.getSubBlock ((size_t) start, (size_t) juce::jmin (blockSize, length - start));
        stage (part, start);
    }

    return output;
}

// The tables are declared before the band engine, so they are built before the engine is given
// pointers to them.
struct BandRig
{
    std::array<ModSlotTable, QvKORVEL_BandEngine::numUnits> tables;
    QvKORVEL_BandEngine band { 0, { &tables[0], &tables[1], &tables[2], &tables[3], &tables[4] }, nullptr };
};

// The store is declared before the equaliser, which is built holding a pointer to it.
struct EqRig
{
    EqParamStore store;
    Qv3BandEQ eq { &store };
};
}

TEST (BlockSizeInvariance, SampleRampedStagesGiveTheSameOutputInBlocksOfOneAnd512)
{
    juce::AudioBuffer<float> input (2, length);
    testhelpers::fillNoise (input, 1.5f, 3);

    // Factories rather than stages, so the one-sample run and the 512-sample run each start from
    // their own newly prepared object and share no state.
    const std::pair<const char*, StageFactory> stages[] = {
        { "limiter", []
          {
              auto limiter = std::make_shared<QvLimiter>();
              limiter->prepare ({ rate, maxBlock, 2 });
              limiter->setLimiterThresholdDb (-0.1f);
              limiter->reset();
              // The block position is ignored because the limiter's controls never change during
              // the run.
              return Stage ([limiter] (juce::dsp::AudioBlock<float>& block, int)
                            { limiter->process (juce::dsp::ProcessContextReplacing<float> (block), (int) block.getNumSamples()); });
          } },
        { "band", []
          {
              auto rig = std::make_shared<BandRig>();
              rig->band.prepare ({ rate, maxBlock, 2 });
              return Stage ([rig] (juce::dsp::AudioBlock<float>& block, int start)
              {
                  auto& band = rig->band;
                  // The changes fall at 1024, 2048, 4096, 5120 and 6144, all multiples of 512, so
                  // in both runs each one takes effect at the start of a block.
                  if (start == 1024)
                  {
                      band.setBandParameter ("low_bandctrl_in", 0.8f);
                      band.setBandParameter ("low_bandctrl_wid", 0.9f);
                      band.setBandParameter ("low_bandctrl_pan", 0.2f);
                      band.setBandParameter ("low_unit2_slider", 0.9f);
                  }
                  if (start == 2048) band.setBandParameter ("low_unit3_onoff", 0.0f);
                  if (start == 4096) band.setMute (true);
                  if (start == 5120) band.setBandParameter ("low_bandctrl_byp", 1.0f);
                  if (start == 6144) band.setMute (false);
                  band.process (juce::dsp::ProcessContextReplacing<float> (block));
              });
          } },
        { "equaliser", []
          {
              auto rig = std::make_shared<EqRig>();
              // Sets every position below onPos, alternating 0.3 and 0.9, before prepare; onPos
              // itself is set to 1 at 1024 and back to 0 at 5120.
              for (int pos = 0; pos < EqParamStore::onPos; ++pos)
                  rig->store.setEqParam (pos, pos % 2 == 0 ? 0.3f : 0.9f);
              rig->eq.prepare ({ rate, maxBlock, 2 });
              return Stage ([rig] (juce::dsp::AudioBlock<float>& block, int start)
              {
                  if (start == 1024) rig->store.setEqParam (EqParamStore::onPos, 1.0f);
                  if (start == 5120) rig->store.setEqParam (EqParamStore::onPos, 0.0f);
                  rig->eq.process (juce::dsp::ProcessContextReplacing<float> (block));
              });
          } },
        { "crossover", []
          {
              auto crossover = std::make_shared<ThreeBandCrossover>();
              // Six channels hold the low, mid and high stereo pairs; each stage call uses only
              // the first n samples of them.
              auto bands = std::make_shared<juce::AudioBuffer<float>> (6, maxBlock);
              bands->clear();
              crossover->prepare ({ rate, maxBlock, 2 });

              // Splits settled first: their glide is counted in blocks.
              juce::dsp::AudioBlock<float> bandBlock (*bands);
              // Feeds the silent band buffer in as input, one sample per call, so the splits glide
              // to their targets on zeros before any measured audio.
              for (int i = 0; i < 100; ++i)
                  crossover->process (bandBlock.getSubsetChannelBlock (0, 2).getSubBlock (0, 1), bandBlock.getSubsetChannelBlock (0, 2).getSubBlock (0, 1),
                                      bandBlock.getSubsetChannelBlock (2, 2).getSubBlock (0, 1), bandBlock.getSubsetChannelBlock (4, 2).getSubBlock (0, 1),
                                      254.95f, 4427.19f, 1);

              // Low minus mid plus twice high: any band that differed would show.
              return Stage ([crossover, bands] (juce::dsp::AudioBlock<float>& block, int)
              {
                  juce::dsp::AudioBlock<float> all (*bands);
                  const auto n = block.getNumSamples();
                  auto low = all.getSubsetChannelBlock (0, 2).getSubBlock (0, n);
                  auto mid = all.getSubsetChannelBlock (2, 2).getSubBlock (0, n);
                  auto high = all.getSubsetChannelBlock (4, 2).getSubBlock (0, n);
                  crossover->process (block, low, mid, high, 254.95f, 4427.19f, (int) n);
                  // The combination is written back into the block, so runInBlocks compares it
                  // rather than the untouched input.
                  block.replaceWithSumOf (low, high.multiplyBy (2.0f)).subtract (mid);
              });
          } },
    };

    for (const auto& [name, makeStage] : stages)
    {
        const auto inOnes = runInBlocks (input, 1, makeStage());
        const auto inBlocks = runInBlocks (input, maxBlock, makeStage());

        float largestDifference = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                largestDifference = juce::jmax (largestDifference, std::abs (inOnes.getSample (ch, i) - inBlocks.getSample (ch, i)));

        // The stage name is printed so a failure shows which stage differed.
        EXPECT_LT (largestDifference, 1.0e-6f) << name;
    }
}
