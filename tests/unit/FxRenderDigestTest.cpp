#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/RenderSummary.h"
#include "common/TestPaths.h"
#include "fx/FxTypeTable.h"
#include "fx/NodeFactory.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

// Every FX type rendered with fixed knobs, input and modulation at a few sample
// rates and block patterns, compared bit for bit with tests/data/fx-render-digests.txt.
// Restructuring code under the nodes must not change a single sample.
//
// Speed work that changes the order of a sum may move the last bits: such a
// type's renders must still match tests/data/fx-render-reference.txt (energy,
// peak and sampled values per channel) within 1e-6, and only then get new digests.
//
// A deliberate change of a node's sound regenerates its lines (the others stay):
//   QVK_UPDATE_RENDER_DIGESTS=11,13 build/test/qvk_unit_tests --gtest_filter='FxRenderDigest.*'
// and, for a change of sound rather than of the last bits, QVK_UPDATE_RENDER_REFERENCE
// the same way. The value is "all" or a comma list of FX type numbers (the first
// column of the files). Commit the rewritten files together with the change.
namespace
{
const char* const typeNames[numFxTypes] = {
    "none",        "simple-delay",  "ping-pong",  "reverse-delay", "multi-tap", "haas",
    "svf",         "hp-lp",         "formant",    "comb",          "chorus",    "flanger",
    "phaser",      "tremolo-pan",   "pitch",      "freq-shifter",  "lo-fi",     "drive",
    "clipper",     "compressor",    "gate",       "env-shaper",    "plate-reverb"
};

constexpr int loFiType = 16;

struct RenderConfig
{
    const char* name;
    double rate;
    int maxBlock;
    std::vector<int> blockPattern;   // block sizes used in turn, each at most maxBlock
    FxNodeParams params;
    bool modulated;
    bool applyParamsFirst;           // the way a unit starts a node it switched to
};

std::vector<RenderConfig> renderConfigs()
{
    return {
        { "44k-512", 44100.0, 512, { 512 },
          { 0.3f, 0.6f, 0.45f, 0.7f, 0.0f, 1.0f, 0.0f, 0.0f }, false, false },
        { "48k-odd-mod", 48000.0, 67, { 67, 1, 13 },
          { 0.8f, 0.25f, 0.9f, 0.15f, 1.0f, 0.0f, 1.0f, 1.0f }, true, false },
        { "96k-mixed-edge", 96000.0, 1024, { 1024, 3, 256, 777 },
          { 1.0f, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f }, false, true },
        { "22k-short-mod", 22050.0, 128, { 128, 100 },
          { 0.1f, 0.5f, 0.3f, 0.6f, 0.0f, 0.0f, 1.0f, 0.0f }, true, false },
    };
}

// Long enough for the longest delay settings used here to come back.
constexpr int renderLength = 48000;

// Loud tone and noise for the first quarter, then silence for the tails.
juce::AudioBuffer<float> renderInput (double rate)
{
    juce::AudioBuffer<float> input (2, renderLength);
    input.clear();
    juce::Random random (17);

    for (int i = 0; i < renderLength / 4; ++i)
    {
        const auto tone = 0.6f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / rate);
        input.setSample (0, i, tone + 0.3f * (2.0f * random.nextFloat() - 1.0f));
        input.setSample (1, i, 0.8f * tone + 0.3f * (2.0f * random.nextFloat() - 1.0f));
    }

    return input;
}

// Slow, different movement on the four knob lanes, in 0..1.
void fillModulation (juce::AudioBuffer<float>& lanes, int start, int n, double rate)
{
    lanes.clear();
    for (int lane = modLaneKnob1; lane <= modLaneKnob4; ++lane)
        for (int i = 0; i < n; ++i)
        {
            const auto t = (double) (start + i) / rate;
            lanes.setSample (lane, i, 0.5f + 0.45f * (float) std::sin (juce::MathConstants<double>::twoPi * (lane + 1) * 1.7 * t));
        }
}

juce::AudioBuffer<float> render (int type, const RenderConfig& config)
{
    // The dithered lo-fi quantiser draws from a generator seeded by the clock,
    // so lo-fi renders keep it off.
    auto params = config.params;
    if (type == loFiType)
        params.button1 = 0.0f;

    auto node = makeFxNode (type);
    node->setTempo (120.0f);
    node->prepare ({ config.rate, (juce::uint32) config.maxBlock, 2 });
    if (config.applyParamsFirst)
        node->applyParamsNow (params);

    auto audio = renderInput (config.rate);
    juce::AudioBuffer<float> lanes (numModLanes, config.maxBlock);
    lanes.clear();

    size_t turn = 0;
    for (int start = 0; start < renderLength;)
    {
        const int n = juce::jmin (config.blockPattern[turn++ % config.blockPattern.size()], renderLength - start);
        bool flags[numModulatedControls] = { false, false, false, false, false };

        if (config.modulated)
        {
            fillModulation (lanes, start, n, config.rate);
            for (int k = 0; k < 4; ++k)
                flags[k] = true;
        }

        juce::dsp::AudioBlock<float> block (audio.getArrayOfWritePointers(), 2, (size_t) start, (size_t) n);
        const juce::dsp::ProcessContextReplacing<float> context (block);
        node->processWithModulation (context, FxModBlock (lanes), &params, flags, n);
        start += n;
    }

    return audio;
}

// FNV-1a over the bits of every sample, channel after channel, plus a few
// samples in round-trip precision so a mismatch shows how far it is off.
std::string digestLine (int type, const RenderConfig& config, const juce::AudioBuffer<float>& out)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            std::uint32_t bits;
            const float x = out.getSample (ch, i);
            std::memcpy (&bits, &x, sizeof (bits));
            for (int b = 0; b < 4; ++b)
            {
                hash ^= (bits >> (8 * b)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }

    char text[512];
    std::snprintf (text, sizeof (text), "%d %s %s %016" PRIx64 " %.9g %.9g %.9g %.9g %.9g",
                   type, typeNames[type], config.name, hash,
                   (double) out.getSample (0, renderLength / 16), (double) out.getSample (1, renderLength / 8),
                   (double) out.getSample (0, renderLength / 4 - 1), (double) out.getSample (1, renderLength / 2),
                   (double) out.getSample (0, renderLength - 1));
    return text;
}

std::string keyOf (const std::string& line)
{
    // "type name config" identifies a line.
    std::size_t pos = 0;
    for (int field = 0; field < 3 && pos != std::string::npos; ++field)
        pos = line.find (' ', pos + 1);
    return line.substr (0, pos);
}

juce::File digestFile() { return testpaths::testData ("fx-render-digests.txt"); }
juce::File referenceFile() { return testpaths::testData ("fx-render-reference.txt"); }

constexpr int referenceValuesPerChannel = 100;
constexpr double referenceTolerance = 1.0e-6;

std::map<std::string, std::string> readDigests()
{
    std::map<std::string, std::string> lines;
    juce::StringArray fileLines;
    digestFile().readLines (fileLines);
    for (const auto& l : fileLines)
        if (l.isNotEmpty() && ! l.startsWith ("#"))
            lines[keyOf (l.toStdString())] = l.toStdString();
    return lines;
}

// Types named by the environment variable; empty when it is not set.
std::set<int> typesToRegenerate (const char* variable)
{
    std::set<int> types;
    const char* value = std::getenv (variable);
    if (value == nullptr || *value == 0)
        return types;

    if (juce::String (value).trim() == "all")
    {
        for (int t = 0; t < numFxTypes; ++t)
            types.insert (t);
        return types;
    }

    for (const auto& token : juce::StringArray::fromTokens (value, ",", ""))
        if (token.trim().containsOnly ("0123456789") && token.trim().getIntValue() < numFxTypes)
            types.insert (token.trim().getIntValue());
    return types;
}
} // namespace

TEST (FxRenderDigest, EveryTypeRendersExactlyAsRecorded)
{
    const auto regenerate = typesToRegenerate ("QVK_UPDATE_RENDER_DIGESTS");
    auto recorded = readDigests();
    ASSERT_TRUE (! recorded.empty() || ! regenerate.empty()) << "no digests in " << digestFile().getFullPathName();

    std::vector<std::string> current;
    for (int type = 0; type < numFxTypes; ++type)
        for (const auto& config : renderConfigs())
        {
            const auto line = digestLine (type, config, render (type, config));
            const auto key = keyOf (line);

            if (regenerate.count (type) != 0)
                recorded[key] = line;
            else
                EXPECT_EQ (recorded[key], line) << "render of " << key << " changed";

            current.push_back (key);
        }

    if (regenerate.empty())
        return;

    juce::String text ("# FX render digests: type name config fnv1a64-of-float-bits samples@n/16,n/8,n/4-1,n/2,n-1\n"
                       "# Regenerate with QVK_UPDATE_RENDER_DIGESTS (see tests/unit/FxRenderDigestTest.cpp).\n");
    for (const auto& key : current)
        text << recorded[key] << "\n";
    ASSERT_TRUE (digestFile().replaceWithText (text, false, false, "\n"));
}

TEST (FxRenderDigest, EveryTypeRendersWithinToleranceOfReference)
{
    const auto regenerate = typesToRegenerate ("QVK_UPDATE_RENDER_REFERENCE");
    auto recorded = rendersummary::readFile (referenceFile());
    ASSERT_TRUE (! recorded.empty() || ! regenerate.empty()) << "no reference in " << referenceFile().getFullPathName();

    std::vector<std::pair<std::string, std::vector<double>>> current;
    for (int type = 0; type < numFxTypes; ++type)
        for (const auto& config : renderConfigs())
        {
            const auto key = std::to_string (type) + " " + typeNames[type] + " " + config.name;
            const auto summary = rendersummary::summarise (render (type, config), referenceValuesPerChannel);

            if (regenerate.count (type) != 0)
                recorded[key] = summary;
            else
            {
                const auto deviation = rendersummary::compare (recorded[key], summary);
                EXPECT_LE (deviation.largest, referenceTolerance)
                    << "render of " << key << " moved at value " << deviation.index;
            }

            current.emplace_back (key, recorded[key]);
        }

    if (regenerate.empty())
        return;

    ASSERT_TRUE (rendersummary::writeFile (referenceFile(),
                                           "# FX render reference: type name config : per channel mean square, peak, "
                                               + juce::String (referenceValuesPerChannel) + " sampled values\n"
                                               "# Regenerate with QVK_UPDATE_RENDER_REFERENCE (see tests/unit/FxRenderDigestTest.cpp).\n",
                                           current));
}
