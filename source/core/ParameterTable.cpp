/*
 * Fills parallel per-index arrays of ID, name, range, default and value-to-text function for all
 * 613 host parameters, read back by index through the getters. The constructor runs
 * fillParameterTable, which sizes every array, records the band mute and solo indexes as meta,
 * then writes the three band blocks, the master block and the modulation sources; together these
 * write each index 0-612 once. Each block walks its layout offsets, joining IDs from
 * QvParamLayout's pieces and names from the tables here, through setEntry.
 */
#include "core/ParameterTable.h"
#include "core/ParameterLayout.h"
#include "core/ParamValueTexts.h"

using namespace QvParamLayout;

namespace
{
    // Continuous ranges have interval 0, switches interval 1 over 0..1, and a selector of n covers
    // 0..n in whole steps, so n + 1 choices.
    juce::NormalisableRange<float> continuousRange()      { return { 0.0f, 1.0f, 0.0f }; }
    juce::NormalisableRange<float> switchRange()          { return { 0.0f, 1.0f, 1.0f }; }
    juce::NormalisableRange<float> selectorRange (int n)  { return { 0.0f, static_cast<float> (n), 1.0f }; }

    constexpr int numFxTypes = 23;
    constexpr int numModSources = 11;   // none, LFO 1-4, envelope followers 1-2, macros 1-4
    constexpr int numLfoWaves = 8;
    constexpr int numWindowSources = 7;

    const char* const bandWords[numBands] = { "Low", "Mid", "High" };

    // Every name says which band it belongs to: a host that restores
    // parameters by name cannot tell two entries of one name apart.
    const char* const bandControlNames[firstUnitOffset] = { "Dummy", "Mute", "Solo", "Bypass", "In", "Width", "Pan", "Out" };

    // Each name starts with a space because it is appended straight to a prefix such as "LFO
    // Unit1".
    const char* const lfoNames[lfoBlockSize] = { " Wave", " Rate", " Phase", " Offset", " Jitter", " Sync", " Inv", " Square", " Saturate", " Width", " Smth" };
    const char* const envNames[envBlockSize] = { " HP", " LP", " Atk", " Rel", " Gain", " Smth", " Amp", " Delay", " Inv", " SC" };
}

ParameterTable::ParameterTable()
{
    fillParameterTable();
}

// ids and names are StringArrays, which give an empty string for an index outside 0-612; the
// vector getters expect an index inside it.
juce::String ParameterTable::getId (int index) const                          { return ids[index]; }
juce::String ParameterTable::getName (int index) const                        { return names[index]; }
juce::NormalisableRange<float> ParameterTable::getRange (int index) const     { return ranges[static_cast<size_t> (index)]; }
float ParameterTable::getDefaultValue (int index) const                       { return defaults[static_cast<size_t> (index)]; }

ParameterTable::ValueToTextFunction ParameterTable::getValueToTextFunction (int index) const
{
    return valueToTextFunctions[static_cast<size_t> (index)];
}

void ParameterTable::setEntry (int index, const juce::String& id, const juce::String& name,
                               juce::NormalisableRange<float> range, float defaultValue,
                               ValueToTextFunction valueToText)
{
    const auto i = static_cast<size_t> (index);
    // StringArray::set appends when the index is past the end, which is why fillParameterTable
    // first fills both arrays with 613 empty strings.
    ids.set (index, id);
    names.set (index, name);
    ranges[i] = range;
    defaults[i] = defaultValue;

    // A null function keeps the emptyText set by fillParameterTable, so such entries show an empty
    // value text.
    if (valueToText != nullptr)
        valueToTextFunctions[i] = std::move (valueToText);
}

//==============================================================================
void ParameterTable::fillParameterTable()
{
    const auto size = static_cast<size_t> (numParameters);
    ids.clear();
    names.clear();

    for (int i = 0; i < numParameters; ++i)
    {
        ids.add ({});
        names.add ({});
    }

    // assign sizes the vectors so setEntry can write by index; each entry starts as a continuous
    // range, default 0 and empty text until its block overwrites it.
    ranges.assign (size, continuousRange());
    defaults.assign (size, 0.0f);
    valueToTextFunctions.assign (size, ValueToTextFunction (emptyText));

    metaIndexes.clear();

    // Band 0 gives 1 and 2, band 1 gives 164 and 165, band 2 gives 327 and 328, matching
    // metaParameterIndexList.
    for (int band = 0; band < numBands; ++band)
    {
        metaIndexes.add (bandStart (band) + bandMuteOffset);
        metaIndexes.add (bandStart (band) + bandSoloOffset);
    }

    for (int band = 0; band < numBands; ++band)
        fillBandBlock (band);

    fillMasterBlock();
    fillModulationSources();
}

void ParameterTable::fillBandBlock (int band)
{
    const auto start = bandStart (band);
    const auto idPrefix = bandControlPrefix (band);
    // Names join the band word and "Band " with no space, so band 1, offset 5 is named "MidBand
    // Width" with ID "mid_bandctrl_wid".
    const auto namePrefix = juce::String (bandWords[band]) + "Band ";

    for (int offset = 0; offset < firstUnitOffset; ++offset)
    {
        const auto id = idPrefix + bandControlSuffixes[offset];
        const auto name = namePrefix + bandControlNames[offset];

        // Offsets 0-3 (lim, mute, solo, byp) are switches defaulting off; in and out default to
        // 0.5, shown as 0dB, width 0.5 as 100% and pan 0.5 as "C".
        if (offset < bandInOffset)
            setEntry (start + offset, id, name, switchRange(), 0.0f);
        else if (offset == bandWidOffset)
            setEntry (start + offset, id, name, continuousRange(), 0.5f, widthPercentText);
        else if (offset == bandPanOffset)
            setEntry (start + offset, id, name, continuousRange(), 0.5f, panValueToText);
        else
            setEntry (start + offset, id, name, continuousRange(), 0.5f, bipolarDbText);
    }

    // Example: band 1, unit 2, knob 2 becomes "Mid Unit3 Knob2" with ID "mid_unit3_knob2" at 163 +
    // 8 + 62 + 3 = 236.
    for (int unit = 0; unit < unitsPerBand; ++unit)
        fillUnitBlock (bandUnitStart (band, unit), unitPrefix (band, unit),
                       juce::String (bandWords[band]) + " Unit" + juce::String (unit + 1));
}

void ParameterTable::fillUnitBlock (int start, const juce::String& idPrefix, const juce::String& namePrefix)
{
    // Units start switched on with FX type 0, on a range 0-22 for the 23 types.
    setEntry (start + unitOnOffOffset, idPrefix + "onoff", namePrefix + " OnOff", switchRange(), 1.0f);
    setEntry (start + unitFxTypeOffset, idPrefix + "fxtype", namePrefix + " FxType", selectorRange (numFxTypes - 1), 0.0f);

    for (int k = 1; k <= numKnobs; ++k)
        setEntry (start + unitFirstKnobOffset + k - 1, idPrefix + "knob" + juce::String (k),
                  namePrefix + " Knob" + juce::String (k), continuousRange(), 0.5f);

    for (int k = 1; k <= numButtons; ++k)
        setEntry (start + unitFirstButtonOffset + k - 1, idPrefix + "button" + juce::String (k),
                  namePrefix + " Button" + juce::String (k), switchRange(), 0.0f);

    setEntry (start + unitSliderOffset, idPrefix + "slider", namePrefix + " Slider", continuousRange(), 0.5f);

    // Each of the five modulated controls gets two slots; a slot's source and depth sit 10 apart,
    // e.g. control 5, slot 2 at offsets 20 and 30, sources selecting 0-10 and depths defaulting to
    // 0.5.
    for (int c = 1; c <= numModControls; ++c)
    {
        for (int s = 1; s <= numModSlots; ++s)
        {
            const auto cs = juce::String (c) + juce::String (s);
            setEntry (start + modSourceOffset (c, s), idPrefix + "modsrc" + cs, namePrefix + " ModSrc" + cs,
                      selectorRange (numModSources - 1), 0.0f);
            setEntry (start + modDepthOffset (c, s), idPrefix + "moddep" + cs, namePrefix + " ModDep" + cs,
                      continuousRange(), 0.5f);
        }
    }
}

void ParameterTable::fillMasterBlock()
{
    // Unlike a band, the master has no solo or width entries; limit, mute and bypass are off
    // switches, while in, pan and out default to 0.5.
    setEntry (masterLim, "master_bandctrl_lim", "Master Limit", switchRange(), 0.0f);
    setEntry (masterMute, "master_bandctrl_mute", "Master Mute", switchRange(), 0.0f);
    setEntry (masterByp, "master_bandctrl_byp", "Master Bypass", switchRange(), 0.0f);
    setEntry (masterIn, "master_bandctrl_in", "Master In", continuousRange(), 0.5f, bipolarDbText);
    setEntry (masterPan, "master_bandctrl_pan", "Master Pan", continuousRange(), 0.5f, panValueToText);
    setEntry (masterOut, "master_bandctrl_out", "Master Out", continuousRange(), 0.5f, bipolarDbText);

    // "master_fx_" reuses the unit layout, so the master FX spans 495-525, e.g. "master_fx_slider"
    // at 505.
    fillUnitBlock (masterFxStart, masterFxPrefix, "Master FX");

    setEntry (xoverLowMid, "xover_lowmid", "Xover Low/Mid", continuousRange(), 0.5f);
    setEntry (xoverMidHigh, "xover_midhigh", "Xover Mid/High", continuousRange(), 0.5f);

    // The equaliser's upper limits are the floats nearest 5500.01 and 16000.01.
    setEntry (eqOnOff, "eq_onoff", "EQ On/Off", switchRange(), 0.0f);
    // Frequency texts are exponential between each band's limits, e.g. the low band at 0.5 shows
    // about 111.8 Hz.
    setEntry (eqLowFreq, "eq_low_freq", "EQ Low Freq", continuousRange(), 0.5f,
              [] (float v) { return logFrequencyText (v, 25.0f, 500.0f); });
    setEntry (eqLowGain, "eq_low_gain", "EQ Low Gain", continuousRange(), 0.5f, bipolarDbText);
    setEntry (eqMidFreq, "eq_mid_freq", "EQ Mid Freq", continuousRange(), 0.5f,
              [] (float v) { return logFrequencyText (v, 220.0f, 5500.01f); });
    setEntry (eqMidGain, "eq_mid_gain", "EQ Mid Gain", continuousRange(), 0.5f, bipolarDbText);
    setEntry (eqHighFreq, "eq_high_freq", "EQ High Freq", continuousRange(), 0.5f,
              [] (float v) { return logFrequencyText (v, 1500.0f, 16000.01f); });
    setEntry (eqHighGain, "eq_high_gain", "EQ High Gain", continuousRange(), 0.5f, bipolarDbText);

    setEntry (modWindowSelect, "mod_wndwsel", "Mod Window", selectorRange (numWindowSources - 1), 0.0f);

    // "macro1" to "macro4" sit at 600-603 and start at 0, unlike the other continuous controls
    // here.
    for (int m = 0; m < numMacros; ++m)
        setEntry (macroStart + m, "macro" + juce::String (m + 1), "Macro" + juce::String (m + 1), continuousRange(), 0.0f);

    // Each crossover's modulation entries name their crossover ("L/M" and
    // "M/H" as the crossover page's "Low/Mid" and "Mid/High"), short enough
    // for a host's automation lane.
    const char* const xoverModNames[8] = { "XOver L/M Mod Src1", "XOver L/M Mod Src2", "XOver L/M Mod Dep1", "XOver L/M Mod Dep2",
                                           "XOver M/H Mod Src1", "XOver M/H Mod Src2", "XOver M/H Mod Dep1", "XOver M/H Mod Dep2" };

    for (int i = 0; i < 8; ++i)
    {
        // i % 4 < 2 picks 0, 1, 4 and 5 as sources, with selector 0-10 and default 0; 2, 3, 6 and
        // 7 are depths at 0.5.
        const bool isSource = (i % 4) < 2;
        setEntry (xoverModStart + i, xoverModIds[i], xoverModNames[i],
                  isSource ? selectorRange (numModSources - 1) : continuousRange(),
                  isSource ? 0.0f : 0.5f);
    }

    setEntry (macroDispOnOff, "macrodisp_onoff", "Macro Disp On/Off", switchRange(), 0.0f);
}

void ParameterTable::fillModulationSources()
{
    // One row per block offset; rows with an empty text function, such as the wave and the
    // switches, fall back to emptyText in setEntry.
    struct Entry
    {
        juce::NormalisableRange<float> range;
        float defaultValue;
        ValueToTextFunction text;
    };

    const Entry lfoEntries[lfoBlockSize] = {
        { selectorRange (numLfoWaves - 1), 0.0f, {} },   // wave
        { continuousRange(), 0.5f, lfoRateText },        // rate
        { continuousRange(), 0.0f, percentText },        // ph
        { continuousRange(), 0.5f, bipolarPercentToText }, // offst
        { continuousRange(), 0.0f, percentText },        // jit
        { switchRange(), 0.0f, {} },                     // sync
        { switchRange(), 0.0f, {} },                     // inv
        { switchRange(), 0.0f, {} },                     // squ
        { switchRange(), 0.0f, {} },                     // sat
        { continuousRange(), 1.0f, percentText },        // wid
        { continuousRange(), 0.0f, percentText },        // smth
    };

    // Both followers show the same readings; the release shows its time like the attack.
    const Entry envEntries[envBlockSize] = {
        { continuousRange(), 0.0f, plainNumberText },    // hp
        { continuousRange(), 1.0f, plainNumberText },    // lp
        { continuousRange(), 0.5f, envelopeTimeText },   // atk
        { continuousRange(), 0.5f, envelopeReleaseTimeText }, // rel
        { continuousRange(), 0.0f, unipolarDbText },     // gain
        { continuousRange(), 0.0f, percentText },        // smth
        { continuousRange(), 1.0f, plainNumberText },    // amp
        { continuousRange(), 0.0f, {} },                 // delay
        { switchRange(), 0.0f, {} },                     // inv
        { switchRange(), 0.0f, {} },                     // sc
    };

    for (int lfo = 0; lfo < numLfos; ++lfo)
    {
        // Example: lfo 2, k 1 writes index 536 + 22 + 1 = 559, ID "lfo_unit3_rate", name "LFO
        // Unit3 Rate".
        const auto namePrefix = "LFO Unit" + juce::String (lfo + 1);

        for (int k = 0; k < lfoBlockSize; ++k)
        {
            const auto& e = lfoEntries[k];
            setEntry (lfoStartOf (lfo) + k, lfoPrefix (lfo) + lfoSuffixes[k], namePrefix + lfoNames[k],
                      e.range, e.defaultValue, e.text);
        }
    }

    for (int env = 0; env < numEnvFollowers; ++env)
    {
        // Follower 1 occupies 590-599, ending with "env_unit2_sc", named "Env Unit2 SC", at 599.
        const auto namePrefix = "Env Unit" + juce::String (env + 1);

        for (int k = 0; k < envBlockSize; ++k)
        {
            const auto& e = envEntries[k];
            setEntry (envStartOf (env) + k, envPrefix (env) + envSuffixes[k], namePrefix + envNames[k],
                      e.range, e.defaultValue, e.text);
        }
    }
}
