#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/MessageLoop.h"
#include "core/PluginProcessor.h"
#include "fx/FxTypeTable.h"
#include "gui/panels/FxUnitMainPanel.h"

#include <map>

namespace
{
    using Slot = QvKORVEL_FxUnit_MainPanel;

    juce::RangedAudioParameter& param (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    {
        auto* p = state.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Sets a parameter as a host does: through its normalised value.
    void setFromHost (juce::AudioProcessorValueTreeState& state, const juce::String& id, float plainValue)
    {
        auto& p = param (state, id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    float plain (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    {
        auto& p = param (state, id);
        return p.convertFrom0to1 (p.getValue());
    }

    // Every parameter's normalised value, by ID.
    std::map<juce::String, float> snapshot (juce::AudioProcessor& processor)
    {
        std::map<juce::String, float> values;
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                values[ranged->getParameterID()] = ranged->getValue();
        return values;
    }

    // The IDs whose values differ between two snapshots.
    juce::StringArray changedIds (const std::map<juce::String, float>& before, const std::map<juce::String, float>& after)
    {
        juce::StringArray ids;
        for (const auto& [id, value] : before)
            if (after.at (id) != value)
                ids.add (id);
        return ids;
    }

    struct SlotRig
    {
        explicit SlotRig (int band = 0, int unit = 0)
            : state (*processor.getValueTreeState()),
              slot (state, band, unit, {}, processor.loadingValue)
        {
            slot.setSize (276, 155);
        }

        QvkorvelAudioProcessor processor;
        juce::AudioProcessorValueTreeState& state;
        Slot slot;
    };
}

//==============================================================================
TEST (FxSlotPanel, EverySlotBindsItsOwnUnit)
{
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();
    juce::Value loading;

    struct Case { int band, unit; const char* prefix; const char* description; };
    const Case cases[] = { { 0, 0, "low_unit1_", "low1" }, { 1, 2, "mid_unit3_", "mid3" },
                           { 2, 4, "high_unit5_", "high5" }, { 3, 0, "master_fx_", "master1" } };

    for (const auto& c : cases)
    {
        Slot slot (state, c.band, c.unit, {}, loading);
        const juce::String prefix (c.prefix);
        EXPECT_EQ (slot.getSlotDescription(), c.description);

        setFromHost (state, prefix + "fxtype", 22.0f);
        EXPECT_EQ (slot.getFxType(), 22) << c.prefix;

        setFromHost (state, prefix + "onoff", 0.0f);
        EXPECT_FALSE (slot.powerButton.getToggleState());
        setFromHost (state, prefix + "onoff", 1.0f);
        EXPECT_TRUE (slot.powerButton.getToggleState());

        for (int k = 0; k < 4; ++k)
        {
            const auto n = juce::String (k + 1);
            setFromHost (state, prefix + "knob" + n, 0.25f);
            EXPECT_FLOAT_EQ ((float) slot.knobPanels[(size_t) k].knob.getValue(), 0.25f) << c.prefix << k;
            setFromHost (state, prefix + "button" + n, 1.0f);
            EXPECT_TRUE (slot.optionButtons[(size_t) k].getToggleState()) << c.prefix << k;
            setFromHost (state, prefix + "button" + n, 0.0f);
            setFromHost (state, prefix + "moddep" + n + "2", 0.75f);
            EXPECT_FLOAT_EQ ((float) slot.knobPanels[(size_t) k].modKnobs[1].depthSlider.getValue(), 0.75f);
        }

        setFromHost (state, prefix + "slider", 0.3f);
        EXPECT_NEAR (slot.mixSlider.slider.getValue(), 0.3, 1.0e-6);
        setFromHost (state, prefix + "modsrc51", 4.0f);
        EXPECT_EQ (slot.mixSlider.modKnobs[0].getSource(), 4);
    }
}
