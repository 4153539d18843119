/*
 * Checks ParameterTable, which supplies each parameter's ID, name, default, range and
 * value-to-text function, against a 613-entry table built separately in the anonymous namespace.
 * expectedTable builds the entries in index order using the toggle, selector and knob helpers and
 * addUnit. endTexts turns each entry's text kind into the readings expected at 0 and 1. The tests
 * then compare every entry, spot-check the index layout and the uniqueness of IDs and names, and
 * check which indexes report as meta parameters.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/ParameterTable.h"

#include <vector>

// The expected table is written out here from the layout rules, independently
// of the code under test: every ID, name, range and default of the 613 entries.
namespace
{
    // Picks the expected range. Continuous and toggle entries both end at 1 and differ only in
    // step, 0 versus 1. Selector entries end at their own selectorMax with step 1.
    enum class RangeKind { continuous, toggle, selector };

    // Names the text rule the entry's value-to-text function must follow. endTexts maps each kind
    // to its readings at 0 and 1, and none means both readings are empty.
    enum class TextKind
    {
        none, bipolarDb, unipolarDb, widthPercent, percent, plainNumber, pan,
        bipolarPercent, lfoRate, envAttack, envRelease, eqLow, eqMid, eqHigh
    };

    struct ExpectedEntry
    {
        std::string id, name;
        RangeKind range = RangeKind::continuous;
        // Read only for selector entries, where it becomes the range end; the helpers leave it 0
        // for the other kinds.
        int selectorMax = 0;
        float defaultValue = 0.0f;
        TextKind text = TextKind::none;
    };

    // Toggles default to off unless a default is passed, as for each unit's onoff, which defaults
    // to 1.
    ExpectedEntry toggle (std::string id, std::string name, float def = 0.0f)
    {
        return { std::move (id), std::move (name), RangeKind::toggle, 0, def, TextKind::none };
    }

    // Selectors always default to 0. Their range runs from 0 to max in steps of 1, so max 22 gives
    // 23 whole-number values.
    ExpectedEntry selector (std::string id, std::string name, int max)
    {
        return { std::move (id), std::move (name), RangeKind::selector, max, 0.0f, TextKind::none };
    }

    ExpectedEntry knob (std::string id, std::string name, float def, TextKind text = TextKind::none)
    {
        return { std::move (id), std::move (name), RangeKind::continuous, 0, def, text };
    }

    // Appends the 31 entries of one unit in index order: onoff, fxtype, four knobs, four buttons,
    // slider, then ten modsrc and ten moddep slots. IDs join the prefix directly (low_unit1_ +
    // knob1), while names add a space (Low Unit1 + " Knob1").
    void addUnit (std::vector<ExpectedEntry>& t, const std::string& id, const std::string& name)
    {
        t.push_back (toggle (id + "onoff", name + " OnOff", 1.0f));
        t.push_back (selector (id + "fxtype", name + " FxType", 22));

        for (auto k : { "1", "2", "3", "4" })
            t.push_back (knob (id + "knob" + k, name + " Knob" + k, 0.5f));

        for (auto k : { "1", "2", "3", "4" })
            t.push_back (toggle (id + "button" + k, name + " Button" + k));

        t.push_back (knob (id + "slider", name + " Slider", 0.5f));

        // The slots are walked in this order. Unit 1 of the low band starts at index 8, so its
        // modsrc11 lands at 19, modsrc51 at 27 and moddep11 at 29, which the landmark test checks.
        const char* slots[] = { "11", "12", "21", "22", "31", "32", "41", "42", "51", "52" };

        for (auto s : slots)
            t.push_back (selector (id + "modsrc" + s, name + " ModSrc" + s, 10));

        for (auto s : slots)
            t.push_back (knob (id + "moddep" + s, name + " ModDep" + s, 0.5f));
    }

    // Position in the returned vector is the parameter index. Each band takes 8 controls plus 5
    // units of 31, which is 163 entries. That puts the mid and high bands at 163 and 326 and the
    // master strip at 489.
    std::vector<ExpectedEntry> expectedTable()
    {
        std::vector<ExpectedEntry> t;
        const std::string prefixes[] = { "low_", "mid_", "high_" };
        const std::string words[] = { "Low", "Mid", "High" };

        for (int b = 0; b < 3; ++b)
        {
            const auto id = prefixes[b] + "bandctrl_";
            const auto name = words[b] + "Band ";
            // The band entry under the lim ID is named Dummy, while the master one is named Limit;
            // the test pins both names exactly.
            t.push_back (toggle (id + "lim", name + "Dummy"));
            t.push_back (toggle (id + "mute", name + "Mute"));
            t.push_back (toggle (id + "solo", name + "Solo"));
            t.push_back (toggle (id + "byp", name + "Bypass"));
            t.push_back (knob (id + "in", name + "In", 0.5f, TextKind::bipolarDb));
            t.push_back (knob (id + "wid", name + "Width", 0.5f, TextKind::widthPercent));
            t.push_back (knob (id + "pan", name + "Pan", 0.5f, TextKind::pan));
            t.push_back (knob (id + "out", name + "Out", 0.5f, TextKind::bipolarDb));

            for (int u = 1; u <= 5; ++u)
                addUnit (t, prefixes[b] + "unit" + std::to_string (u) + "_", words[b] + " Unit" + std::to_string (u));
        }

        // The master strip has six controls and no solo. Its unit follows at 495 to 525, and the
        // later sections fill 526 to 612.
        t.push_back (toggle ("master_bandctrl_lim", "Master Limit"));
        t.push_back (toggle ("master_bandctrl_mute", "Master Mute"));
        t.push_back (toggle ("master_bandctrl_byp", "Master Bypass"));
        t.push_back (knob ("master_bandctrl_in", "Master In", 0.5f, TextKind::bipolarDb));
        t.push_back (knob ("master_bandctrl_pan", "Master Pan", 0.5f, TextKind::pan));
        t.push_back (knob ("master_bandctrl_out", "Master Out", 0.5f, TextKind::bipolarDb));
        addUnit (t, "master_fx_", "Master FX");
        t.push_back (knob ("xover_lowmid", "Xover Low/Mid", 0.5f));
        t.push_back (knob ("xover_midhigh", "Xover Mid/High", 0.5f));
        t.push_back (toggle ("eq_onoff", "EQ On/Off"));
        t.push_back (knob ("eq_low_freq", "EQ Low Freq", 0.5f, TextKind::eqLow));
        t.push_back (knob ("eq_low_gain", "EQ Low Gain", 0.5f, TextKind::bipolarDb));
        t.push_back (knob ("eq_mid_freq", "EQ Mid Freq", 0.5f, TextKind::eqMid));
        t.push_back (knob ("eq_mid_gain", "EQ Mid Gain", 0.5f, TextKind::bipolarDb));
        t.push_back (knob ("eq_high_freq", "EQ High Freq", 0.5f, TextKind::eqHigh));
        t.push_back (knob ("eq_high_gain", "EQ High Gain", 0.5f, TextKind::bipolarDb));
        // A single selector with max 6, at index 535, sits between the EQ and the LFOs.
        t.push_back (selector ("mod_wndwsel", "Mod Window", 6));

        // Four LFOs of 11 entries each occupy 536 to 579. Phase, Jitter and Smth default to 0,
        // Width to 1, and Rate and Offset to 0.5.
        for (int n = 1; n <= 4; ++n)
        {
            const auto id = "lfo_unit" + std::to_string (n) + "_";
            const auto name = "LFO Unit" + std::to_string (n);
            t.push_back (selector (id + "wave", name + " Wave", 7));
            t.push_back (knob (id + "rate", name + " Rate", 0.5f, TextKind::lfoRate));
            t.push_back (knob (id + "ph", name + " Phase", 0.0f, TextKind::percent));
            t.push_back (knob (id + "offst", name + " Offset", 0.5f, TextKind::bipolarPercent));
            t.push_back (knob (id + "jit", name + " Jitter", 0.0f, TextKind::percent));
            t.push_back (toggle (id + "sync", name + " Sync"));
            t.push_back (toggle (id + "inv", name + " Inv"));
            t.push_back (toggle (id + "squ", name + " Square"));
            t.push_back (toggle (id + "sat", name + " Saturate"));
            t.push_back (knob (id + "wid", name + " Width", 1.0f, TextKind::percent));
            t.push_back (knob (id + "smth", name + " Smth", 0.0f, TextKind::percent));
        }

        // Follower 2 shows the same readings as follower 1; the release shows its time.
        for (int n = 1; n <= 2; ++n)
        {
            // Two followers of 10 entries each occupy 580 to 599. HP defaults to 0, LP and Amp to
            // 1, and Delay has no text.
            const auto id = "env_unit" + std::to_string (n) + "_";
            const auto name = "Env Unit" + std::to_string (n);
            t.push_back (knob (id + "hp", name + " HP", 0.0f, TextKind::plainNumber));
            t.push_back (knob (id + "lp", name + " LP", 1.0f, TextKind::plainNumber));
            t.push_back (knob (id + "atk", name + " Atk", 0.5f, TextKind::envAttack));
            t.push_back (knob (id + "rel", name + " Rel", 0.5f, TextKind::envRelease));
            t.push_back (knob (id + "gain", name + " Gain", 0.0f, TextKind::unipolarDb));
            t.push_back (knob (id + "smth", name + " Smth", 0.0f, TextKind::percent));
            t.push_back (knob (id + "amp", name + " Amp", 1.0f, TextKind::plainNumber));
            t.push_back (knob (id + "delay", name + " Delay", 0.0f));
            t.push_back (toggle (id + "inv", name + " Inv"));
            t.push_back (toggle (id + "sc", name + " SC"));
        }

        // The macros sit at 600 to 603, default to 0 and show no text.
        for (int n = 1; n <= 4; ++n)
            t.push_back (knob ("macro" + std::to_string (n), "Macro" + std::to_string (n), 0.0f));

        // Each crossover gets two source selectors and two depth knobs, at 604 to 611, named with
        // the short XOver L/M and M/H forms.
        for (auto [x, name] : { std::pair<std::string, std::string> { "xover_lowmid_", "XOver L/M Mod " },
                                { "xover_midhigh_", "XOver M/H Mod " } })
        {
            t.push_back (selector (x + "modsrc1", name + "Src1", 10));
            t.push_back (selector (x + "modsrc2", name + "Src2", 10));
            t.push_back (knob (x + "moddep1", name + "Dep1", 0.5f));
            t.push_back (knob (x + "moddep2", name + "Dep2", 0.5f));
        }

        // The last entry, index 612; the 613-entry assertion depends on the table ending here.
        t.push_back (toggle ("macrodisp_onoff", "Macro Disp On/Off"));
        return t;
    }

    // Each text kind is told apart by its readings at both ends of the range.
    std::pair<std::string, std::string> endTexts (TextKind kind)
    {
        // The two end readings are enough to tell the kinds apart: percent and widthPercent share
        // 0% but differ at 1, and bipolarDb and unipolarDb differ at 0.
        switch (kind)
        {
            case TextKind::none:           return { "", "" };
            case TextKind::bipolarDb:      return { "-16dB", "+16dB" };
            case TextKind::unipolarDb:     return { "+0dB", "+16dB" };
            case TextKind::widthPercent:   return { "0%", "200%" };
            case TextKind::percent:        return { "0%", "100%" };
            case TextKind::plainNumber:    return { "0", "100" };
            case TextKind::pan:            return { "L : 100", "R : 100" };
            case TextKind::bipolarPercent: return { "-100%", "+100%" };
            case TextKind::lfoRate:        return { "0.01Hz", "20Hz" };
            case TextKind::envAttack:      return { "10ms", "249.8ms" };
            case TextKind::envRelease:     return { "15ms", "799.1ms" };
            case TextKind::eqLow:          return { "25Hz", "500Hz" };
            case TextKind::eqMid:          return { "220Hz", "5500Hz" };
            case TextKind::eqHigh:         return { "1500Hz", "16000Hz" };
        }

        // Reached only for a value outside the listed enumerators.
        return {};
    }
}

TEST (ParameterTable, EveryEntryMatchesTheLayout)
{
    const auto expected = expectedTable();
    // Guards the reference itself, so a miscounted layout fails here instead of showing up as
    // shifted IDs at every later index.
    ASSERT_EQ (expected.size(), 613u);

    const ParameterTable table;

    for (int i = 0; i < 613; ++i)
    {
        // Tags every failure in this loop with its index, so one shifted entry is easy to find.
        SCOPED_TRACE ("index " + std::to_string (i));
        const auto& e = expected[static_cast<size_t> (i)];

        EXPECT_EQ (table.getId (i).toStdString(), e.id);
        EXPECT_EQ (table.getName (i).toStdString(), e.name);
        EXPECT_EQ (table.getDefaultValue (i), e.defaultValue);

        // Every range starts at 0 with skew 1 and no symmetric skew. Continuous entries run 0 to 1
        // unstepped, toggles 0 to 1 in steps of 1, and selectors 0 to selectorMax in steps of 1.
        const auto range = table.getRange (i);
        EXPECT_EQ (range.start, 0.0f);
        EXPECT_EQ (range.end, e.range == RangeKind::selector ? static_cast<float> (e.selectorMax) : 1.0f);
        EXPECT_EQ (range.interval, e.range == RangeKind::continuous ? 0.0f : 1.0f);
        EXPECT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);

        // Only the two ends are checked here; the sweep test on the processor covers each text
        // across the whole range.
        const auto toText = table.getValueToTextFunction (i);
        const auto [atZero, atOne] = endTexts (e.text);
        EXPECT_EQ (toText (0.0f).toStdString(), atZero);
        EXPECT_EQ (toText (1.0f).toStdString(), atOne);
    }
}

TEST (ParameterTable, LandmarksOfTheIndexLayout)
{
    const ParameterTable table;
    // Pairs of index and ID spot-check the section starts, the unit boundaries and the last entry.
    // 488 and 525 are the final moddep52 of the high band and of the master unit.
    const std::pair<int, const char*> landmarks[] = {
        { 0, "low_bandctrl_lim" },      { 163, "mid_bandctrl_lim" },    { 326, "high_bandctrl_lim" },
        { 489, "master_bandctrl_lim" }, { 612, "macrodisp_onoff" },     { 488, "high_unit5_moddep52" },
        { 525, "master_fx_moddep52" },  { 27, "low_unit1_modsrc51" },   { 29, "low_unit1_moddep11" },
        { 10, "low_unit1_knob1" },      { 497, "master_fx_knob1" },     { 604, "xover_lowmid_modsrc1" },
        { 1, "low_bandctrl_mute" },     { 164, "mid_bandctrl_mute" },   { 328, "high_bandctrl_solo" },
    };

    for (const auto& [index, id] : landmarks)
        EXPECT_EQ (table.getId (index), id) << "index " << index;

    // IDs are compared whole, and hosts find parameters by their names (a
    // preset restored by name, a generic editor's list): neither may repeat.
    juce::StringArray ids, names;
    // addIfNotAlreadyThere drops repeats, so a count below 613 means some ID or name occurs twice.
    for (int i = 0; i < 613; ++i)
    {
        ids.addIfNotAlreadyThere (table.getId (i));
        names.addIfNotAlreadyThere (table.getName (i));
    }
    EXPECT_EQ (ids.size(), 613);
    EXPECT_EQ (names.size(), 613);
}

TEST (ParameterTable, OnlyBandMuteAndSoloAreMetaParameters)
{
    const ParameterTable table;
    // These are the mute and solo of the three bands: 1 and 2 plus the band starts 163 and 326.
    // The master mute at 490 is not among them.
    const juce::Array<int> expected { 1, 2, 164, 165, 327, 328 };

    EXPECT_EQ (table.metaParameterIndexes(), expected);

    // Checks that the per-index query agrees with the list at all 613 indexes.
    for (int i = 0; i < 613; ++i)
        EXPECT_EQ (table.isMetaParameter (i), expected.contains (i)) << "index " << i;
}
