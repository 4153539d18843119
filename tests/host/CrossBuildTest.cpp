#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/AudioTestHelpers.h"
#include "common/HostedPlugin.h"
#include "common/MessageLoop.h"
#include "common/TestPaths.h"
#include "host/CrossBuildSnapshot.h"

using hosting::Format;
using namespace crossbuild;

// The 64-bit and the 32-bit builds must be interchangeable in a host session:
// the same parameter list, the same state chunk for the same values, and the
// same sound. A run writes what it sees into the folder named by
// QVK_SNAPSHOT_OUT and checks itself against another build's snapshot in the
// folder named by QVK_SNAPSHOT_REF (without one, against itself).
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int measuredBlocks = 16;

    // Parameter changes start timers (the preset's modified mark); waiting
    // after every block lets each block find them finished, so two runs go
    // through the same states at the same blocks. The host renders offline,
    // so FX type switches land on the same samples in every run and build.
    constexpr int settleBlocks = 12;
    constexpr int settleMilliseconds = 150;

    // Pseudo-random values drawn in parameter order, the same in every build, on a
    // step of a stepped parameter as a host sends them; every band and the master
    // play.
    float testValue (const juce::AudioProcessorParameter& p, juce::Random& random)
    {
        const auto value = random.nextFloat();
        const auto name = p.getName (128);

        if (name.endsWith (" Mute") || name.endsWith (" Solo") || name.endsWith (" Bypass"))
            return 0.0f;

        if (name.endsWith (" OnOff"))
            return 1.0f;

        // The LFOs' jitter and their last wave, sample-and-hold, draw from
        // randomly seeded generators and so sound different in every run.
        if (name.startsWith ("LFO ") && name.endsWith (" Jitter"))
            return 0.0f;

        if (name.startsWith ("LFO ") && name.endsWith (" Wave"))
            return value * 6.0f / 7.0f;

        const auto intervals = (float) (p.getNumSteps() - 1);

        return p.isDiscrete() && intervals > 0.0f ? std::round (value * intervals) / intervals : value;
    }

    bool isWrapperBypass (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter* p)
    {
        return p == plugin.getBypassParameter();
    }

    juce::String describeParameters (juce::AudioPluginInstance& plugin)
    {
        juce::String text;

        for (auto* p : plugin.getParameters())
        {
            juce::StringArray fields { juce::String (p->getParameterIndex()), p->getName (128), p->getLabel(),
                                       number (p->getDefaultValue()), juce::String (p->getNumSteps()),
                                       juce::String ((int) p->isDiscrete()), juce::String ((int) p->isBoolean()) };

            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                fields.add (hosted->getParameterID());

            for (float v : { 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f })
                fields.add (p->getText (v, 128));

            text << fields.joinIntoString ("|") << "\n";
        }

        return text;
    }

    juce::String describeValues (juce::AudioPluginInstance& plugin)
    {
        juce::String text;

        for (auto* p : plugin.getParameters())
            text << p->getParameterIndex() << "|" << number (p->getValue()) << "|" << p->getCurrentValueAsText() << "\n";

        return text;
    }

    void settle (juce::AudioPluginInstance& plugin)
    {
        juce::AudioBuffer<float> silence (plugin.getTotalNumInputChannels(), blockSize);
        juce::MidiBuffer midi;

        for (int i = 0; i < settleBlocks; ++i)
        {
            silence.clear();
            plugin.processBlock (silence, midi);
            testhelpers::runMessageLoopFor (settleMilliseconds);
        }
    }

    // The output for a fixed noise input; without a plug-in, the input itself.
    juce::MemoryBlock render (juce::AudioPluginInstance* plugin, int numChannels, int numOutputs)
    {
        juce::MemoryBlock output;
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;

        for (int b = 0; b < measuredBlocks; ++b)
        {
            testhelpers::fillNoise (buffer, 0.5f, 100 + b);

            if (plugin != nullptr)
                plugin->processBlock (buffer, midi);

            for (int ch = 0; ch < numOutputs; ++ch)
                output.append (buffer.getReadPointer (ch), sizeof (float) * (size_t) blockSize);
        }

        return output;
    }

    // Measured from a restart: the FX nodes of a restored state play from its
    // first block, those of parameters set one by one from the end of their
    // switch, and a restart has all of them start from silence alike.
    juce::MemoryBlock render (juce::AudioPluginInstance& plugin)
    {
        plugin.releaseResources();
        plugin.prepareToPlay (sampleRate, blockSize);
        return render (&plugin, juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                       plugin.getTotalNumOutputChannels());
    }

    std::unique_ptr<juce::AudioPluginInstance> loadPrepared (Format format)
    {
        juce::String error;
        auto plugin = hosting::load (format, sampleRate, blockSize, error);

        if (plugin == nullptr)
        {
            ADD_FAILURE() << error;
            return nullptr;
        }

        plugin->enableAllBuses();
        plugin->setNonRealtime (true);
        plugin->prepareToPlay (sampleRate, blockSize);
        return plugin;
    }

    float rmsDifference (const juce::MemoryBlock& audio, const juce::MemoryBlock& reference)
    {
        const auto* a = static_cast<const float*> (audio.getData());
        const auto* r = static_cast<const float*> (reference.getData());
        const auto count = juce::jmin (audio.getSize(), reference.getSize()) / sizeof (float);
        double sum = 0.0;

        for (size_t i = 0; i < count; ++i)
            sum += ((double) a[i] - r[i]) * ((double) a[i] - r[i]);

        return count > 0 ? (float) std::sqrt (sum / (double) count) : 0.0f;
    }

    struct CrossBuildTest : ::testing::TestWithParam<Format> {};
}

TEST_P (CrossBuildTest, SameParametersStateAndSoundAsOtherBuild)
{
    const auto format = GetParam();
    Snapshot own;
    juce::MemoryBlock dry;

    {
        auto plugin = loadPrepared (format);
        ASSERT_NE (plugin, nullptr);

        juce::Random random (0x51ab);

        for (auto* p : plugin->getParameters())
        {
            const auto value = testValue (*p, random);

            if (! isWrapperBypass (*plugin, p))
                p->setValueNotifyingHost (value);
        }

        settle (*plugin);
        own.parameters = describeParameters (*plugin);
        plugin->getStateInformation (own.state);
        own.output = render (*plugin);
        dry = render (nullptr, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
        plugin->releaseResources();
    }

    const auto silence = juce::MemoryBlock (own.output.getSize(), true);
    EXPECT_GT (rmsDifference (own.output, silence), 1.0e-3f) << "the fixed settings should not silence the plug-in";
    EXPECT_GT (rmsDifference (own.output, dry), 1.0e-3f) << "the fixed settings should change the sound";

    const auto ref = testpaths::fromEnvironment ("QVK_SNAPSHOT_REF");
    Snapshot other;

    if (ref != juce::File())
    {
        ASSERT_TRUE (read (other, ref, format)) << "no snapshot of the other build in " << ref.getFullPathName();

        EXPECT_TRUE (sameLines (own.parameters, other.parameters)) << "parameter list";
        EXPECT_TRUE (sameBytes (own.state, other.state)) << "state chunk";
        EXPECT_TRUE (sameSound (own.output, other.output)) << "output";
    }

    // The other build's chunk (alone, this build's own) restores here to the
    // same chunk and sound.
    const auto& chunk = ref != juce::File() ? other.state : own.state;
    auto restored = loadPrepared (format);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (chunk.getData(), (int) chunk.getSize());
    settle (*restored);

    juce::MemoryBlock stateAfterRestore;
    restored->getStateInformation (stateAfterRestore);
    EXPECT_TRUE (sameBytes (stateAfterRestore, chunk)) << "chunk after restoring it";
    EXPECT_TRUE (sameSound (render (*restored), ref != juce::File() ? other.output : own.output))
        << "output after restoring the chunk";

    // A host may keep a value as it sent it while the plug-in rounds it, so the
    // values compared are the ones a host reads back after a restore.
    own.values = describeValues (*restored);
    restored->releaseResources();

    if (ref != juce::File())
        EXPECT_TRUE (sameLines (own.values, other.values)) << "parameter values after restoring the chunk";

    if (auto out = testpaths::fromEnvironment ("QVK_SNAPSHOT_OUT"); out != juce::File())
        write (own, out, format);
}

INSTANTIATE_TEST_SUITE_P (BothFormats, CrossBuildTest,
                          ::testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& info) { return hosting::formatName (info.param).toStdString(); });
