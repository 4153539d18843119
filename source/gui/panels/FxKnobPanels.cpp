#include "gui/panels/FxKnobPanels.h"
#include "gui/panels/PluginEditor.h"

#include <cmath>

juce::String fxUnitParameterPrefix (int band, int unit)
{
    static const char* const bands[] = { "low_", "mid_", "high_" };

    if (band == FxModKnob::masterUnit)
        return "master_fx_";

    if (band >= 0 && band < 3 && unit >= 0 && unit < 5)
        return juce::String (bands[band]) + "unit" + juce::String (unit + 1) + "_";

    return {};
}

namespace
{
    // Replaces the attachment; a store without the parameter leaves the control unbound.
    void bindSlider (std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                     juce::AudioProcessorValueTreeState& state, const juce::String& id, juce::Slider& slider)
    {
        attachment.reset();

        if (id.isNotEmpty() && state.getParameter (id) != nullptr)
            attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, slider);
    }
}

//==============================================================================
FxKnobPanel::FxKnobPanel()
{
    setupRotaryKnob (&knob, &fxKnobLook.get(), "Test", "FX Knob  :  ");
    knob.setColour (juce::Slider::backgroundColourId, palette->get (2));
    knob.setColour (juce::Slider::trackColourId, juce::Colour (0xff87ceeb));
    knob.setColour (juce::Slider::rotarySliderOutlineColourId, palette->get (2).brighter (0.16f));
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffececec));

    for (auto& m : modKnobs)
        addAndMakeVisible (m);
}

FxKnobPanel::~FxKnobPanel()
{
    knobAttachment.reset();
    knob.setLookAndFeel (nullptr);
}

juce::String FxKnobPanel::knobParameterId (int band, int unit, int knobIndex)
{
    const auto prefix = fxUnitParameterPrefix (band, unit);
    return prefix.isEmpty() ? juce::String() : prefix + "knob" + juce::String (knobIndex + 1);
}

void FxKnobPanel::attachParams (juce::AudioProcessorValueTreeState& state, int band, int unit, int knobIndex)
{
    bindSlider (knobAttachment, state, knobParameterId (band, unit, knobIndex), knob);

    for (int j = 0; j < 2; ++j)
        modKnobs[(size_t) j].attachParams (state, band, unit, knobIndex, j);
}

void FxKnobPanel::setPopupDisplay (bool on)
{
    auto* editor = findParentComponentOfClass<QvkorvelAudioProcessorEditor>();

    if (editor == nullptr)
        return;

    knob.setPopupDisplayEnabled (on, on, on ? editor : nullptr, 2000);

    for (auto& m : modKnobs)
        m.setPopupDisplay (on, editor);
}

void FxKnobPanel::setValueToText (std::function<juce::String (float)> toText)
{
    if (toText == nullptr)
    {
        knob.textFromValueFunction = nullptr;
        return;
    }

    knob.textFromValueFunction = [toText = std::move (toText)] (double value) { return toText ((float) value); };
}

void FxKnobPanel::calcLayout()
{
    area = getLocalBounds();
    areaF = area.toFloat();

    const int w = getWidth(), h = getHeight();
    const int k = (int) (1.17f * (float) w);
    knobArea = { 0, 0, w, k };

    const int h2 = (int) (0.962f * (float) h);
    const int yc = juce::jmin (h2, k) + juce::jmax (0, h2 - k) / 2;

    const int room = juce::jmax (0, h - k - 1);
    int s = juce::jmax (0, room - 2 * (int) (0.15f * (float) room));

    while (s > 0 && 2 * s >= w - 2)
        --s;

    const int y = yc - s / 2;
    const int g = (int) (((float) w - 2.1f * (float) s) * 0.5f);

    modKnobAreas.clearQuick();
    modKnobAreas.add ({ g, y, s, s });
    modKnobAreas.add ({ w - s - g, y, s, s });
}

void FxKnobPanel::resized()
{
    calcLayout();
    knob.setBounds (knobArea);

    for (int j = 0; j < 2; ++j)
        modKnobs[(size_t) j].setBounds (j < modKnobAreas.size() ? modKnobAreas[j] : juce::Rectangle<int>());
}

void FxKnobPanel::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (2));
}

//==============================================================================
MixLevSlider::MixLevSlider()
{
    addAndMakeVisible (slider);
    slider.setName ("Mix/Lev");
    slider.setTooltip ("Dry/Wet Mix Control :  controls the mix balance of dry and wet signal,  "
                       "all the way down = dry only,  all the way up = wet only");
    slider.setLookAndFeel (&mixLook.get());
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    slider.setRotaryParameters (1.2f * juce::MathConstants<float>::pi, 2.8f * juce::MathConstants<float>::pi, true);
    slider.setColour (juce::Slider::backgroundColourId, palette->get (2));
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff232323));
    slider.setColour (juce::Slider::trackColourId, juce::Colour (0xff87ceeb));
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xff87ceeb));

    for (auto& m : modKnobs)
        addAndMakeVisible (m);

    addAndMakeVisible (label);
    label.setText ("Mix", juce::dontSendNotification);
    label.setEditable (false);
    label.setLookAndFeel (&labelLook.get());
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colour (0xffdddddd));
    label.setColour (juce::Label::backgroundColourId, palette->get (2));
}

MixLevSlider::~MixLevSlider()
{
    sliderAttachment.reset();
    label.setLookAndFeel (nullptr);
    slider.setLookAndFeel (nullptr);
}

juce::String MixLevSlider::mixParameterId (int band, int unit)
{
    const auto prefix = fxUnitParameterPrefix (band, unit);
    return prefix.isEmpty() ? juce::String() : prefix + "slider";
}

void MixLevSlider::attachParams (juce::AudioProcessorValueTreeState& state, int band, int unit)
{
    bindSlider (sliderAttachment, state, mixParameterId (band, unit), slider);

    for (int j = 0; j < 2; ++j)
        modKnobs[(size_t) j].attachParams (state, band, unit, 4, j);
}

void MixLevSlider::calcLayout()
{
    area = getLocalBounds();
    areaF = area.toFloat();

    const int w = getWidth(), h = getHeight();
    const int s = juce::jmin ((int) (0.22f * (float) h), h);

    int k = s;
    while (k > 0 && 2 * k >= w - 1)
        --k;

    modKnobAreas.clearQuick();
    modKnobAreas.add ({ 0, h - k, k, k });
    modKnobAreas.add ({ w - k, h - k, k, k });

    int bottom = h - s;
    bottom -= juce::jmin ((int) (0.03f * (float) bottom), bottom);

    const int labelHeight = (int) (0.13f * (float) h);
    labelArea = { 0, 0, w, labelHeight };

    const int top = juce::jmin (labelHeight + 1, bottom);
    sliderArea = { 0, top, w, bottom - top };
}

void MixLevSlider::resized()
{
    calcLayout();
    slider.setBounds (sliderArea);

    for (int j = 0; j < 2; ++j)
        modKnobs[(size_t) j].setBounds (modKnobAreas[j]);

    label.setBounds (labelArea);
}

void MixLevSlider::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (2));
}
