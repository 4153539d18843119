#include "gui/panels/EqPanel.h"
#include "gui/panels/PluginEditor.h"

#include <cmath>

QvKORVEL_3BandEqPanel::QvKORVEL_3BandEqPanel()
{
    const auto knobBackground = palette->get (2).darker (0.3f);
    const juce::String tooltips[] = {
        "Low Freq :  adjusts cutoff frequency for low band", "Low Gain :  sets the gain for low band",
        "Mid Freq :  adjusts cutoff frequency for mid band", "Mid Gain :  sets the gain for mid band",
        "High Freq :  adjusts cutoff frequency for high band", "High Gain :  sets the gain for high band" };

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& knob = knobs[i];
        addAndMakeVisible (knob);
        knob.setName (knobNames[i]);
        knob.setLookAndFeel (&eqKnobLook.get());
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        knob.setRotaryParameters (1.2f * juce::MathConstants<float>::pi, 2.8f * juce::MathConstants<float>::pi, true);
        knob.setColour (juce::Slider::rotarySliderOutlineColourId, palette->get (2).brighter (0.06f));
        knob.setColour (juce::Slider::backgroundColourId, knobBackground);
        knob.setColour (juce::Slider::trackColourId, juce::Colour (0xffdddddd));
        knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdddddd));
        knob.setTooltip (tooltips[i]);
    }

    for (size_t j = 0; j < bandLabels.size(); ++j)
    {
        auto& label = bandLabels[j];
        addAndMakeVisible (label);
        label.setText (labelTexts[j], juce::dontSendNotification);
        label.setEditable (false);
        label.setLookAndFeel (&eqLabelLook.get());
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, juce::Colour (0xff757575));
        label.setColour (juce::Label::backgroundColourId, knobBackground);
    }

    addAndMakeVisible (powerButton);
    powerButton.setButtonText ("Power");
    powerButton.setLookAndFeel (&powerLook.get());
    powerButton.setClickingTogglesState (true);
    powerButton.setTooltip ("EQ On/Off  :");
    powerButton.setColour (juce::TextButton::buttonOnColourId, palette->get (0).brighter (0.01f));
    powerButton.setColour (juce::TextButton::buttonColourId, palette->get (5));
    powerButton.setColour (juce::TextButton::textColourOffId, palette->get (0).brighter (0.3f));
    powerButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));

    // The attachment sets the button with a click notification, so automation
    // and preset loads reach this too.
    powerButton.onClick = [this] { updateKnobsEnabled(); };
    updateKnobsEnabled();
}

QvKORVEL_3BandEqPanel::~QvKORVEL_3BandEqPanel()
{
    powerAttachment.reset();
    knobAttachments.clear();

    for (auto& knob : knobs)
        knob.setLookAndFeel (nullptr);

    for (auto& label : bandLabels)
        label.setLookAndFeel (nullptr);

    powerButton.setLookAndFeel (nullptr);
}

void QvKORVEL_3BandEqPanel::attachParams (juce::AudioProcessorValueTreeState& state)
{
    const char* ids[] = { "eq_low_freq", "eq_low_gain", "eq_mid_freq", "eq_mid_gain", "eq_high_freq", "eq_high_gain" };

    for (size_t i = 0; i < knobs.size(); ++i)
        if (state.getParameter (ids[i]) != nullptr)
            knobAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, ids[i], knobs[i]));

    powerAttachment.reset();

    if (state.getParameter ("eq_onoff") != nullptr)
        powerAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, "eq_onoff", powerButton);

    // The attachment only notifies when it changes the button's state.
    updateKnobsEnabled();
}

void QvKORVEL_3BandEqPanel::updateKnobsEnabled()
{
    const bool on = powerButton.getToggleState();

    for (auto& knob : knobs)
        knob.setEnabled (on);
}

void QvKORVEL_3BandEqPanel::setPopupDisplay (bool on)
{
    auto* editor = findParentComponentOfClass<QvkorvelAudioProcessorEditor>();

    if (editor == nullptr)
        return;

    for (auto& knob : knobs)
        knob.setPopupDisplayEnabled (on, on, editor, 2000);
}

void QvKORVEL_3BandEqPanel::calcLayout()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    area = getLocalBounds();
    areaF = area.toFloat();

    const float m = juce::jlimit (1.0f, 3.0f, 0.005f * w);
    const float my = juce::jlimit (1.0f, 3.5f, 1.5f * m);
    outerArea = { m, my, juce::jmax (0.0f, w - 2.0f * m), juce::jmax (0.0f, h - 2.0f * my) };

    const float e = juce::jlimit (1.3f, 3.5f, 0.003f * outerArea.getWidth());
    innerArea = outerArea.reduced (e);
    innerArea = innerArea.withTop (1.0f);

    const auto& b = innerArea;
    const float c = 0.035f * b.getHeight();
    const int y = (int) std::nearbyint (b.getY() + c);
    const int hh = (int) std::nearbyint (juce::jmax (0.0f, b.getHeight() - 2.0f * c));
    const int ww = (int) std::nearbyint (juce::jmax (0.0f, b.getWidth() - 2.0f * c));

    const int t = juce::jmin (hh, (int) (0.31f * (float) hh));
    const int ky = y + t;
    const int rest = hh - t;
    const int kh = rest - juce::jmin (rest, (int) (0.05f * (float) rest));
    const int lh = juce::jmax (0, t - 2);

    const int p = juce::jmax (0, (int) (0.29f * (float) ww));
    const int g1 = (int) (0.05f * (float) p);
    const int g2 = (int) (0.115f * (float) p);
    const int kw = (int) ((float) (p - juce::jmin (p, g1)) * 0.5f);

    const int x0 = (int) (b.getX() + (float) (int) ((float) (ww - 3 * p - 2 * g2) * 0.5f));
    const int gaps[] = { g1, g2, g1, g2, g1 };

    knobAreas.clearQuick();
    juce::Rectangle<int> knob (x0, ky, kw, kh);

    for (int i = 0; i < numKnobs; ++i)
    {
        knobAreas.add (knob);
        if (i < numKnobs - 1)
            knob.setX (knob.getRight() + gaps[i]);
    }

    const int left = (int) ((float) knobAreas.getFirst().getX() - b.getX());
    const int right = (int) (b.getRight() - (float) knobAreas.getLast().getRight());

    if (right - left > 0)
        for (auto& r : knobAreas)
            r.translate (1 + (int) (0.5f * (float) (right - left)), 0);

    const int pw = knobAreas[1].getRight() - knobAreas[0].getX();
    const int lw = juce::jmax (0, pw - 2 * (int) (0.2f * (float) pw));

    labelAreas.clearQuick();
    for (int j = 0; j < 3; ++j)
    {
        const auto& first = knobAreas.getReference (2 * j);
        const int pairWidth = knobAreas.getReference (2 * j + 1).getRight() - first.getX();
        const int centre = first.getX() + (int) (0.5f * (float) pairWidth);
        labelAreas.add ({ centre - lw / 2, y + 1, lw, lh });
    }

    const int side = juce::jmax (0, (int) (0.9f * (float) lh));
    powerArea = { (int) (b.getX() + (float) (int) (0.15f * (float) side)), y + 1, side, side };
}

void QvKORVEL_3BandEqPanel::resized()
{
    calcLayout();

    for (int i = 0; i < numKnobs; ++i)
        knobs[(size_t) i].setBounds (knobAreas[i]);

    for (int j = 0; j < 3; ++j)
        bandLabels[(size_t) j].setBounds (labelAreas[j]);

    powerButton.setBounds (powerArea);
}

void QvKORVEL_3BandEqPanel::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (4));
    g.setColour (palette->get (2).darker (0.3f));
    g.fillRoundedRectangle (innerArea, 4.0f);
}
