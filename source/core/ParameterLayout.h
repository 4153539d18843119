#pragma once

#include <JuceHeader.h>

// Where each of the 613 host parameters sits and how its ID is spelled. The
// indexes and IDs are a contract with stored sessions and presets; IDs are
// joined from the pieces below and always compared as whole strings.
namespace QvParamLayout
{
    constexpr int numParameters = 613;

    //==============================================================================
    // Three band blocks of 163 entries: eight band controls, then five FX units.
    constexpr int numBands = 3;
    constexpr int bandBlockSize = 163;
    constexpr int unitsPerBand = 5;
    constexpr int firstUnitOffset = 8;

    // Offsets inside a band block.
    constexpr int bandLimOffset  = 0;
    constexpr int bandMuteOffset = 1;
    constexpr int bandSoloOffset = 2;
    constexpr int bandBypOffset  = 3;
    constexpr int bandInOffset   = 4;
    constexpr int bandWidOffset  = 5;
    constexpr int bandPanOffset  = 6;
    constexpr int bandOutOffset  = 7;

    // Offsets inside a 31-entry FX-unit block.
    constexpr int unitBlockSize = 31;
    constexpr int unitOnOffOffset = 0;
    constexpr int unitFxTypeOffset = 1;
    constexpr int unitFirstKnobOffset = 2;
    constexpr int unitFirstButtonOffset = 6;
    constexpr int unitSliderOffset = 10;
    constexpr int unitFirstModSrcOffset = 11;
    constexpr int unitFirstModDepOffset = 21;
    constexpr int numKnobs = 4;
    constexpr int numButtons = 4;
    constexpr int numModControls = 5;   // knobs 1-4, then the slider
    constexpr int numModSlots = 2;

    constexpr int bandStart (int band) noexcept                 { return bandBlockSize * band; }
    constexpr int bandUnitStart (int band, int unit) noexcept   { return bandStart (band) + firstUnitOffset + unitBlockSize * unit; }

    // control 1-5 and slot 1-2, as in the IDs "modsrc11" .. "moddep52".
    constexpr int modSourceOffset (int control, int slot) noexcept { return unitFirstModSrcOffset + 2 * (control - 1) + (slot - 1); }
    constexpr int modDepthOffset (int control, int slot) noexcept  { return unitFirstModDepOffset + 2 * (control - 1) + (slot - 1); }

    //==============================================================================
    // The master block. It has no solo and no width, so six band controls.
    constexpr int masterLim = 489;
    constexpr int masterMute = 490;
    constexpr int masterByp = 491;
    constexpr int masterIn = 492;
    constexpr int masterPan = 493;
    constexpr int masterOut = 494;
    constexpr int masterFxStart = 495;
    constexpr int xoverLowMid = 526;
    constexpr int xoverMidHigh = 527;
    constexpr int eqOnOff = 528;
    constexpr int eqLowFreq = 529;
    constexpr int eqLowGain = 530;
    constexpr int eqMidFreq = 531;
    constexpr int eqMidGain = 532;
    constexpr int eqHighFreq = 533;
    constexpr int eqHighGain = 534;
    constexpr int modWindowSelect = 535;
    constexpr int lfoStart = 536;
    constexpr int lfoBlockSize = 11;
    constexpr int numLfos = 4;
    constexpr int envStart = 580;
    constexpr int envBlockSize = 10;
    constexpr int numEnvFollowers = 2;
    constexpr int macroStart = 600;
    constexpr int numMacros = 4;
    constexpr int xoverModStart = 604;   // eight entries, after the macros
    constexpr int macroDispOnOff = 612;

    constexpr int lfoStartOf (int lfo) noexcept  { return lfoStart + lfoBlockSize * lfo; }
    constexpr int envStartOf (int env) noexcept  { return envStart + envBlockSize * env; }

    //==============================================================================
    // ID pieces.
    inline constexpr const char* bandPrefixes[numBands] = { "low_", "mid_", "high_" };
    inline constexpr const char* bandControlSuffixes[firstUnitOffset] = { "lim", "mute", "solo", "byp", "in", "wid", "pan", "out" };
    inline constexpr const char* masterControlPrefix = "master_bandctrl_";
    inline constexpr const char* masterFxPrefix = "master_fx_";
    inline constexpr const char* lfoSuffixes[lfoBlockSize] = { "wave", "rate", "ph", "offst", "jit", "sync", "inv", "squ", "sat", "wid", "smth" };
    inline constexpr const char* envSuffixes[envBlockSize] = { "hp", "lp", "atk", "rel", "gain", "smth", "amp", "delay", "inv", "sc" };
    inline constexpr const char* eqIds[7] = { "eq_onoff", "eq_low_freq", "eq_low_gain", "eq_mid_freq", "eq_mid_gain", "eq_high_freq", "eq_high_gain" };
    inline constexpr const char* xoverModIds[8] = { "xover_lowmid_modsrc1", "xover_lowmid_modsrc2", "xover_lowmid_moddep1", "xover_lowmid_moddep2",
                                                    "xover_midhigh_modsrc1", "xover_midhigh_modsrc2", "xover_midhigh_moddep1", "xover_midhigh_moddep2" };

    // The band mute and solo entries, declared to the host as meta parameters
    // because changing one makes the plug-in change others.
    inline constexpr int metaParameterIndexList[6] = { 1, 2, 164, 165, 327, 328 };

    // "low_bandctrl_", "mid_bandctrl_", "high_bandctrl_"
    juce::String bandControlPrefix (int band);

    // "low_unit1_" .. "high_unit5_"; unit is 0-4.
    juce::String unitPrefix (int band, int unit);

    // Suffix of an FX-unit control by its offset 0-30 in the unit block:
    // "onoff", "fxtype", "knob1".., "button1".., "slider", "modsrc11".., "moddep11"..
    juce::String unitControlSuffix (int offset);

    // "lfo_unit1_" .. "lfo_unit4_"; lfo is 0-3.
    juce::String lfoPrefix (int lfo);

    // "env_unit1_", "env_unit2_"; env is 0-1.
    juce::String envPrefix (int env);
}
