/*
 * Loads the plug-in in each format and checks how its parameters look from the host. The checks
 * cover count and order, names, labels and IDs at sampled indexes, and the uniqueness of every ID.
 * They also cover default values and value texts, and how the VST3 module turns arbitrary text
 * into a value. The VST3 wrapper's extra bypass parameter is the one count difference between the
 * formats.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/HostedPlugin.h"

using hosting::Format;

namespace
{
    // Count of the plug-in's own parameters; the VST3 wrapper's added bypass is not among them.
    constexpr int numOwnParameters = 613;

    struct HostedParametersTest : ::testing::TestWithParam<Format>
    {
        std::unique_ptr<juce::AudioPluginInstance> plugin;

        void SetUp() override
        {
            juce::String error;
            plugin = hosting::load (GetParam(), 48000.0, 512, error);
            ASSERT_NE (plugin, nullptr) << error;
        }

        juce::AudioProcessorParameter* parameter (int index)
        {
            return plugin->getParameters()[index];
        }
    };

    // The VST3 client hashes the string ID, keeping it non-negative.
    juce::String vst3IdFor (const char* id)
    {
        // hashCode is a signed int; the cast and mask keep the low 31 bits, and the ID is that
        // number in decimal.
        const auto hash = static_cast<juce::uint32> (juce::String (id).hashCode()) & 0x7fffffffu;
        return juce::String (hash);
    }
}

TEST_P (HostedParametersTest, ExposesTheParametersInIndexOrder)
{
    const auto& params = plugin->getParameters();

    if (GetParam() == Format::vst3)
    {
        // The wrapper adds its own bypass after ours.
        ASSERT_EQ (params.size(), numOwnParameters + 1);
        EXPECT_EQ (plugin->getBypassParameter(), params[numOwnParameters]);
    }
    else
    {
        ASSERT_EQ (params.size(), numOwnParameters);
    }

    // The samples span band, master, EQ, LFO, envelope, macro and crossover controls; for each
    // one, name and label must both equal the given name.
    const struct { int index; const char* id; const char* name; } samples[] = {
        { 0, "low_bandctrl_lim", "LowBand Dummy" },    { 1, "low_bandctrl_mute", "LowBand Mute" },
        { 4, "low_bandctrl_in", "LowBand In" },        { 10, "low_unit1_knob1", "Low Unit1 Knob1" },
        { 29, "low_unit1_moddep11", "Low Unit1 ModDep11" }, { 163, "mid_bandctrl_lim", "MidBand Dummy" },
        { 167, "mid_bandctrl_in", "MidBand In" },      { 326, "high_bandctrl_lim", "HighBand Dummy" },
        { 488, "high_unit5_moddep52", "High Unit5 ModDep52" }, { 489, "master_bandctrl_lim", "Master Limit" },
        { 491, "master_bandctrl_byp", "Master Bypass" }, { 497, "master_fx_knob1", "Master FX Knob1" },
        { 531, "eq_mid_freq", "EQ Mid Freq" },         { 537, "lfo_unit1_rate", "LFO Unit1 Rate" },
        { 582, "env_unit1_atk", "Env Unit1 Atk" },     { 603, "macro4", "Macro4" },
        { 608, "xover_midhigh_modsrc1", "XOver M/H Mod Src1" }, { 612, "macrodisp_onoff", "Macro Disp On/Off" },
    };

    for (const auto& s : samples)
    {
        auto* p = plugin->getHostedParameter (s.index);
        EXPECT_EQ (p->getName (100), s.name) << "index " << s.index;
        EXPECT_EQ (p->getLabel(), s.name) << "index " << s.index;

        if (GetParam() == Format::vst3)
            EXPECT_EQ (p->getParameterID(), vst3IdFor (s.id)) << s.id;
        else
            EXPECT_EQ (p->getParameterID(), juce::String (s.index)) << s.id;
    }

    // Every host ID is distinct, so automation never lands on the wrong control.
    juce::StringArray hostIds;
    for (int i = 0; i < params.size(); ++i)
        hostIds.addIfNotAlreadyThere (plugin->getHostedParameter (i)->getParameterID());
    EXPECT_EQ (hostIds.size(), params.size());
}

TEST_P (HostedParametersTest, ShowsDefaultsAndValueTexts)
{
    // The texts show rounding and sign: at index 4, 0.501 gives +0dB and 0.499 gives -0.1dB, and
    // index 10 at 0.3 shows no text at all.
    const struct { int index; float value; const char* text; } cases[] = {
        { 4, 0.5f, "0dB" },       { 4, 0.501f, "+0dB" },     { 4, 0.499f, "-0.1dB" },
        { 6, 0.5f, "C" },         { 6, 0.0f, "L : 100" },    { 5, 0.5f, "100%" },
        { 531, 0.5f, "1100Hz" },  { 537, 0.5f, "0.447Hz" },  { 537, 1.0f, "20Hz" },
        { 582, 1.0f, "249.8ms" }, { 10, 0.3f, "" },
    };

    // VST2 has no defaults of its own: a fresh instance reports them as its values.
    const std::pair<int, float> defaults[] = {
        { 4, 0.5f }, { 8, 1.0f }, { 9, 0.0f }, { 545, 1.0f }, { 546, 0.0f }, { 600, 0.0f }, { 612, 0.0f },
    };

    // Defaults are read first, on the fresh instance, since the setValue calls below change the
    // values.
    for (const auto& [index, value] : defaults)
        EXPECT_FLOAT_EQ (parameter (index)->getValue(), value) << "index " << index;

    for (const auto& c : cases)
    {
        auto* p = parameter (c.index);
        p->setValue (c.value);
        EXPECT_EQ (p->getCurrentValueAsText(), c.text) << "index " << c.index << " at " << c.value;
    }
}

// The host's text for a parameter reaches the VST3 module's string-to-value
// call (JUCE's VST2 host reads texts itself; Vst2Protocol covers that format):
// any text gives a finite value within 0..1.
TEST (HostedParameterTexts, Vst3ReadsAnyTextToAFiniteValueWithinRange)
{
    juce::String error;
    auto plugin = hosting::load (Format::vst3, 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    for (int index : { 4, 10, 20, 612 })
    {
        auto* p = plugin->getParameters()[index];

        for (auto* text : { "nan", "-inf", "inf", "1e999999999999", "7E5803759315", "abc", "" })
        {
            // Each text must give a finite value in 0..1, including NaN, infinities, exponents
            // that overflow a float, letters and the empty string.
            const auto value = p->getValueForText (text);
            EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << index << " \"" << text << "\": " << value;
        }
    }

    // A plain number still reads through: 0.25 maps to 0.25 at index 10.
    EXPECT_FLOAT_EQ (plugin->getParameters()[10]->getValueForText ("0.25"), 0.25f);
}

INSTANTIATE_TEST_SUITE_P (BothFormats, HostedParametersTest,
                          ::testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& info) { return hosting::formatName (info.param).toStdString(); });
