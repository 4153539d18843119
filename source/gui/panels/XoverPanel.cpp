#include "gui/panels/XoverPanel.h"
#include "gui/panels/ModUnitWidgets.h"

#include <cmath>

//==============================================================================
QvKORVEL_XoverModKnobPanel::QvKORVEL_XoverModKnobPanel()
{
    for (auto& knob : modKnobs)
    {
        addAndMakeVisible (knob);
        knob.depthSlider.setColour (juce::Slider::backgroundColourId, palette->get (2).darker (0.1f));
    }
}

void QvKORVEL_XoverModKnobPanel::attachParams (juce::AudioProcessorValueTreeState& state, int split)
{
    for (int i = 0; i < 2; ++i)
        modKnobs[(size_t) i].attachParams (state, split, i, 0, 0);
}

void QvKORVEL_XoverModKnobPanel::calcLayout()
{
    const int a = juce::jmax (0, getWidth() - 2), b = juce::jmax (0, getHeight() - 2);
    const int c = juce::jmin (a, (int) (0.45f * (float) a));
    const int m = juce::jmin (a - c, c);
    modKnobs[0].setBounds (1, 1, c, b);
    modKnobs[1].setBounds (a - m + 1, 1, m, b);
}

void QvKORVEL_XoverModKnobPanel::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (2).darker (0.1f));
}

//==============================================================================
QvKORVEL_XoverPanel::QvKORVEL_XoverPanel()
{
    const juce::String tooltips[] = { "CrossOver Frequency(Low/Mid)  :  sets the vrossover frequency",
                                      "CrossOver Frequency(Mid/High)  :  sets the vrossover frequency" };

    for (int i = 0; i < 2; ++i)
    {
        auto& slider = freqSliders[(size_t) i];
        addAndMakeVisible (slider);
        slider.setLookAndFeel (&xfreqKnobLook.get());
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, palette->get (2).brighter (0.2f));
        slider.setColour (juce::Slider::backgroundColourId, palette->get (2).darker (0.1f));
        slider.setColour (juce::Slider::trackColourId, juce::Colour (0xffeeeeee));
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdddddd));
        slider.onValueChange = [this, i] { xoverFreqText (i); };
        slider.setTooltip (tooltips[i]);
    }

    const auto setUpLabel = [this] (juce::Label& label, const juce::String& text)
    {
        addAndMakeVisible (label);
        label.setText (text, juce::dontSendNotification);
        label.setLookAndFeel (&xpointLabelLook.get());
        label.setEditable (false);
        label.setInterceptsMouseClicks (false, false);
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, juce::Colour (0xff909090));
        label.setColour (juce::Label::backgroundColourId, palette->get (2).darker (0.1f));
    };

    setUpLabel (nameLabels[0], "Low/Mid");
    setUpLabel (nameLabels[1], "Mid/High");
    // Stand-ins until attachParams writes the bound values.
    setUpLabel (valueLabels[0], "254.9Hz");
    setUpLabel (valueLabels[1], "4427.1Hz");

    for (auto& label : valueLabels)
        label.setColour (juce::Label::backgroundColourId, palette->get (2).darker (0.35f));

    for (auto& panel : modPanels)
        addAndMakeVisible (panel);
}

QvKORVEL_XoverPanel::~QvKORVEL_XoverPanel()
{
    attachments.clear();

    for (auto& slider : freqSliders)
        slider.setLookAndFeel (nullptr);

    for (auto* label : { &nameLabels[0], &nameLabels[1], &valueLabels[0], &valueLabels[1] })
        label->setLookAndFeel (nullptr);
}

void QvKORVEL_XoverPanel::attachParams (juce::AudioProcessorValueTreeState& state)
{
    const char* ids[] = { "xover_lowmid", "xover_midhigh" };

    for (int i = 0; i < 2; ++i)
        if (state.getParameter (ids[i]) != nullptr)
            attachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, ids[i], freqSliders[(size_t) i]));

    modPanels[0].attachParams (state, FxModKnob::lowMidCrossover);
    modPanels[1].attachParams (state, FxModKnob::midHighCrossover);

    // An attachment only calls back when it moves the slider; a parameter that
    // holds the slider's starting value would otherwise keep the stand-in text.
    xoverFreqText (0);
    xoverFreqText (1);
}

float QvKORVEL_XoverPanel::readoutFrequency (int index, float value) noexcept
{
    const float lo = index == 0 ? 50.0f : 1400.0f;
    const float hi = index == 0 ? 1300.0f : 14000.0f;
    const float hz = std::exp (std::log (lo) + (std::log (hi) - std::log (lo)) * value);
    return std::floor (100.0f * hz) * 0.01f;
}

juce::String QvKORVEL_XoverPanel::frequencyText (float hz)
{
    return modunitwidgets::hertzText ((double) hz);
}

void QvKORVEL_XoverPanel::xoverFreqText (int index)
{
    if (index < 0 || index > 1)
        return;

    const auto value = (float) freqSliders[(size_t) index].getValue();
    valueLabels[(size_t) index].setText (frequencyText (readoutFrequency (index, value)), juce::dontSendNotification);
}

//==============================================================================
void QvKORVEL_XoverPanel::calcLayout()
{
    const int w = getWidth(), h = getHeight();
    const float wf = (float) w, hf = (float) h;
    area = getLocalBounds();
    areaF = area.toFloat();

    const float c = juce::jlimit (1.0f, 3.0f, hf * 0.03f);
    outlineArea = { c, c, juce::jmax (0.0f, wf - 2.0f * c), juce::jmax (0.0f, hf - 2.0f * c) };
    outlineArea.setHeight (outlineArea.getHeight() - juce::jmin (outlineArea.getHeight(), c));

    const auto& r = outlineArea;
    const float yt = 0.18f * r.getHeight(), yb = r.getY() + r.getHeight();
    const float x1 = 0.332f * r.getWidth(), x2 = r.getWidth() - x1, d = 0.03f * r.getWidth();

    crossoverPath.clear();
    crossoverPath.startNewSubPath (r.getX(), yt);
    crossoverPath.lineTo (x1 - d, yt);
    crossoverPath.lineTo (x1 + d, yb);
    crossoverPath.startNewSubPath (x1 - d, yb);
    crossoverPath.lineTo (x1 + d, yt);
    crossoverPath.lineTo (x2 - d, yt);
    crossoverPath.lineTo (x2 + d, yb);
    crossoverPath.startNewSubPath (x2 - d, yb);
    crossoverPath.lineTo (x2 + d, yt);
    crossoverPath.lineTo (r.getX() + r.getWidth(), yt);

    strokeThickness = juce::jlimit (1.0f, 2.5f, hf * 0.027f);

    const int a = (int) (0.125f * hf), g = (int) (0.04f * wf), b = (int) (0.93f * hf);
    const int top = (int) ((float) a + yt);
    const int s = juce::jmax (0, b - top);
    knobAreas[0] = { (int) x1 - s - g, juce::jmin (top, b), s, s };
    knobAreas[1] = { (int) x2 + g, juce::jmin (top, b), s, s };

    const int n = (int) (0.05f * wf);
    const int left = (int) (x1 + (float) n), right = (int) (x2 - (float) n);
    const int ny = (int) yt + (int) (0.25f * hf), nb = (int) yb - (int) (0.14f * hf);
    const juce::Rectangle<int> box { juce::jmin (left, right), juce::jmin (ny, nb), juce::jmax (0, right - left), juce::jmax (0, nb - ny) };
    const int gap = (int) (0.02f * wf);
    const int half = (int) ((float) (box.getWidth() - gap) * 0.5f);
    nameLabelAreas[0] = { box.getX(), box.getY(), half, box.getHeight() };
    nameLabelAreas[1] = { box.getX() + half + gap, box.getY(), half, box.getHeight() };

    const int m = (int) (0.03f * wf);
    const int vt = (int) ((float) (int) (0.196f * hf) + yt);
    const int vb = (int) (yb - (float) (int) (0.1f * hf));
    const int k1 = knobAreas[0].getX();
    valueLabelAreas[0] = { juce::jmin (m, k1 - m), juce::jmin (vt, vb), juce::jmax (0, k1 - 2 * m), juce::jmax (0, vb - vt) };
    valueLabelAreas[1] = valueLabelAreas[0].withX (knobAreas[1].getRight() + (int) (0.025f * wf));

    const int q = (int) (0.25f * (float) valueLabelAreas[0].getWidth());
    const int q1 = juce::jmin (valueLabelAreas[0].getWidth(), q);
    const int q2 = juce::jmin (valueLabelAreas[1].getWidth(), q);
    valueLabelAreas[0].setWidth (valueLabelAreas[0].getWidth() - q1);
    valueLabelAreas[1] = valueLabelAreas[1].withTrimmedLeft (q2);

    const auto& readout = valueLabelAreas[0];
    modPanels[0].setBounds (k1 - (int) (0.3f * (float) q1) - q1, readout.getY(), q1, readout.getHeight());
    modPanels[1].setBounds (knobAreas[1].getRight() + (int) (0.3f * (float) q2), readout.getY(), q2, readout.getHeight());
}

void QvKORVEL_XoverPanel::resized()
{
    calcLayout();

    for (size_t i = 0; i < 2; ++i)
    {
        freqSliders[i].setBounds (knobAreas[i]);
        valueLabels[i].setBounds (valueLabelAreas[i]);
        nameLabels[i].setBounds (nameLabelAreas[i]);
    }
}

void QvKORVEL_XoverPanel::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (0));
    g.setColour (palette->get (2).darker (0.1f));
    g.fillRoundedRectangle (outlineArea, 4.0f);
    g.setColour (palette->get (2).brighter (0.05f));
    g.drawRoundedRectangle (outlineArea, 4.0f, 1.0f);
    g.setColour (juce::Colour (0xff909090));
    g.strokePath (crossoverPath, juce::PathStrokeType (strokeThickness));
}
