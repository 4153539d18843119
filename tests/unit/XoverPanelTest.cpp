/*
 * Unit tests for the crossover strip panel: two split knobs, their readout and name labels, and
 * one modulation panel per knob. Parameter tests build a processor and bind the panel through
 * attachParams before they read labels or move sliders. Readout text is checked through the live
 * binding and through the static readoutFrequency and frequencyText helpers.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "gui/panels/XoverPanel.h"

namespace
{
    void setPlain (juce::AudioProcessorValueTreeState& state, const char* id, float plain)
    {
        // The id must exist in the state, since the returned pointer is dereferenced.
        auto& parameter = *state.getParameter (id);
        // Normalises the plain value, then sets it as the host would, so attached listeners fire.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plain));
    }
}

// The readouts show the frequency the crossover uses from the first paint on,
// also when the parameter holds the knob's starting value 0.
TEST (XoverPanel, ReadoutsAreWrittenFromTheBoundValuesAtOnce)
{
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();

    setPlain (state, "xover_lowmid", 0.0f);
    setPlain (state, "xover_midhigh", 1.0f);

    QvKORVEL_XoverPanel panel;
    panel.attachParams (state);
    // The labels hold text right after attachParams, before any paint or further parameter change.
    EXPECT_EQ (panel.valueLabels[0].getText(), "50 Hz");
    EXPECT_EQ (panel.valueLabels[1].getText(), "14000 Hz");

    setPlain (state, "xover_lowmid", 0.5f);
    setPlain (state, "xover_midhigh", 0.5f);
    // With no repaint in between, the labels follow the parameter: sqrt(50 × 1300) ≈ 254.951 is
    // floored to 254.95, and sqrt(1400 × 14000) ≈ 4427.188 to 4427.18.
    EXPECT_EQ (panel.valueLabels[0].getText(), "254.95 Hz");
    EXPECT_EQ (panel.valueLabels[1].getText(), "4427.18 Hz");
}

TEST (XoverPanel, ReadoutsFollowTheCrossoverMappingFlooredToHundredthsOfAHertz)
{
    struct Case { int index; float value; const char* text; };
    const Case cases[] = {
        { 0, 0.0f, "50 Hz" }, { 0, 0.5f, "254.95 Hz" }, { 0, 1.0f, "1300 Hz" }, { 0, 0.25f, "112.9 Hz" },
        { 1, 0.0f, "1399.99 Hz" }, { 1, 0.5f, "4427.18 Hz" }, { 1, 1.0f, "14000 Hz" }, { 1, 0.75f, "7872.78 Hz" },
    };

    for (const auto& c : cases)
    {
        const float lo = c.index == 0 ? 50.0f : 1400.0f, hi = c.index == 0 ? 1300.0f : 14000.0f;
        // Log-linear reference, lo × (hi/lo)^value; for index 0 at 0.25 this is 50 × 26^0.25 ≈
        // 112.906, shown as "112.9".
        const float exact = std::exp (std::log (lo) + (std::log (hi) - std::log (lo)) * c.value);
        const float shown = QvKORVEL_XoverPanel::readoutFrequency (c.index, c.value);

        EXPECT_LE (shown, exact) << c.value;
        // The shown value must sit less than one hundredth below the exact one, a floor to 0.01
        // Hz. The expected 1399.99 shows a result just under 1400 being floored, not rounded.
        EXPECT_GT (shown, exact - 0.0101f) << c.value;
        EXPECT_EQ (QvKORVEL_XoverPanel::frequencyText (shown), c.text) << c.index << " " << c.value;
    }
}

TEST (XoverPanel, LaysOutTheStripOfTheEditor)
{
    QvKORVEL_XoverPanel panel;
    panel.setSize (861, 46);

    // At 861 × 46 the outline and stroke are fractional, so they are compared with tolerances;
    // integer child bounds must match exactly.
    EXPECT_NEAR (panel.outlineArea.getX(), 1.38f, 1.0e-4f);
    EXPECT_NEAR (panel.outlineArea.getWidth(), 858.24f, 1.0e-3f);
    EXPECT_NEAR (panel.outlineArea.getHeight(), 41.86f, 1.0e-3f);
    EXPECT_NEAR (panel.strokeThickness, 1.242f, 1.0e-4f);
    EXPECT_EQ (panel.freqSliders[0].getBounds(), juce::Rectangle<int> (220, 12, 30, 30));
    EXPECT_EQ (panel.freqSliders[1].getBounds(), juce::Rectangle<int> (607, 12, 30, 30));
    EXPECT_EQ (panel.nameLabels[0].getBounds(), juce::Rectangle<int> (327, 18, 93, 19));
    EXPECT_EQ (panel.nameLabels[1].getBounds(), juce::Rectangle<int> (437, 18, 93, 19));
    EXPECT_EQ (panel.valueLabels[0].getBounds(), juce::Rectangle<int> (25, 16, 128, 23));
    EXPECT_EQ (panel.valueLabels[1].getBounds(), juce::Rectangle<int> (700, 16, 128, 23));
    EXPECT_EQ (panel.modPanels[0].getBounds(), juce::Rectangle<int> (166, 16, 42, 23));
    EXPECT_EQ (panel.modPanels[1].getBounds(), juce::Rectangle<int> (649, 16, 42, 23));
    // These bounds are relative to the 42 × 23 mod panel.
    EXPECT_EQ (panel.modPanels[1].modKnobs[0].getBounds(), juce::Rectangle<int> (1, 1, 18, 21));
    EXPECT_EQ (panel.modPanels[1].modKnobs[1].getBounds(), juce::Rectangle<int> (23, 1, 18, 21));
}

TEST (XoverPanel, BindsTheSplitKnobsAndTheirModulationSlots)
{
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();
    QvKORVEL_XoverPanel panel;
    panel.attachParams (state);

    // Synchronous notification lets the attachment write the parameter before the check.
    panel.freqSliders[1].setValue (0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (state.getParameter ("xover_midhigh")->getValue(), 0.25f);

    // A drag dropped on the second low/mid slot sets xover_lowmid_modsrc2.
    auto& knob = panel.modPanels[0].modKnobs[1];
    // The drop carries the drag description, no source component and a default position.
    knob.itemDropped ({ juce::var ("env1"), nullptr, {} });
    auto& source = *state.getParameter ("xover_lowmid_modsrc2");
    EXPECT_EQ (source.convertFrom0to1 (source.getValue()), 5.0f);

    // Lit and unlit again: back to the knob's own colour, not the panel's.
    knob.itemDragEnter ({ juce::var ("lfo1"), nullptr, {} });
    knob.itemDragExit ({ juce::var ("lfo1"), nullptr, {} });
    juce::SharedResourcePointer<ColourPalette> palette;
    EXPECT_EQ (knob.depthSlider.findColour (juce::Slider::backgroundColourId), palette->get (2));

    // A drag to 0.48 snaps to the centre; 0.47 stays.
    EXPECT_EQ (panel.freqSliders[0].snapValue (0.48, juce::Slider::absoluteDrag), 0.5);
    // 0.48 lies close enough to 0.5 to snap, while 0.4699 passes unchanged.
    EXPECT_EQ (panel.freqSliders[0].snapValue (0.4699, juce::Slider::absoluteDrag), 0.4699);
}
