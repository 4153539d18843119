#pragma once

#include <JuceHeader.h>

#include "core/PluginProcessor.h"

#include <initializer_list>
#include <utility>

// The processor set-ups the speed figures are quoted for; the benchmarks time
// them and the render reference test keeps their sound.
namespace processorloads
{
enum class Load
{
    defaults,   // a fresh instance
    heavy,      // each band: drive, chorus, simple delay; master: plate reverb; limiter, EQ, four LFO routes
    full        // each band: multi-tap, phaser, reverse delay, comb, clipper; master: multi-tap; limiter, EQ, four LFO routes
};

inline const char* loadName (Load load)
{
    return load == Load::defaults ? "defaults" : load == Load::heavy ? "heavy" : "full";
}

// FX type numbers as the fxtype parameter counts them.
enum FxType
{
    simpleDelay = 1, reverseDelay = 3, multiTap = 4, comb = 9, chorus = 10,
    phaser = 12, drive = 17, clipper = 18, plateReverb = 22
};

inline void setPlain (QvkorvelAudioProcessor& processor, const juce::String& id, float plain)
{
    auto* parameter = processor.getValueTreeState()->getParameter (id);
    jassert (parameter != nullptr);

    if (parameter != nullptr)
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

inline void setUnitTypes (QvkorvelAudioProcessor& processor, std::initializer_list<int> types, int masterType)
{
    for (auto* band : { "low", "mid", "high" })
    {
        int unit = 1;
        for (int type : types)
            setPlain (processor, juce::String (band) + "_unit" + juce::String (unit++) + "_fxtype", (float) type);
    }

    setPlain (processor, "master_fx_fxtype", (float) masterType);
}

// LFO n drives one knob slot somewhere: two band units, one more, and the master unit.
inline void routeFourLfos (QvkorvelAudioProcessor& processor)
{
    const std::pair<const char*, int> routes[] = {
        { "low_unit1_", 1 }, { "mid_unit2_", 2 }, { "high_unit3_", 3 }, { "master_fx_", 4 }
    };

    for (const auto& [prefix, lfo] : routes)
    {
        setPlain (processor, juce::String (prefix) + "modsrc11", (float) lfo);
        setPlain (processor, juce::String (prefix) + "moddep11", 0.8f);
    }
}

inline void applyLoad (QvkorvelAudioProcessor& processor, Load load)
{
    if (load == Load::defaults)
        return;

    if (load == Load::heavy)
        setUnitTypes (processor, { drive, chorus, simpleDelay }, plateReverb);
    else
        setUnitTypes (processor, { multiTap, phaser, reverseDelay, comb, clipper }, multiTap);

    setPlain (processor, "master_bandctrl_lim", 1.0f);
    setPlain (processor, "eq_onoff", 1.0f);
    routeFourLfos (processor);
}

} // namespace processorloads
