#include "gui/panels/EnvFUnitPanel.h"
#include "gui/panels/ModUnitWidgets.h"
#include "gui/panels/PluginEditor.h"

EnvFUnitPanel::EnvFUnitPanel()
{
    using namespace modunitwidgets;
    const auto unitColour = palette->get (16);
    const auto outline = palette->get (2).brighter (0.15f);
    const char* names[] = { "EnvHP", "EnvLP", "EnvAtk", "EnvRel", "EnvGain", "EnvSmth" };

    for (int i = hpKnob; i <= smoothKnob; ++i)
        setUpRotaryKnob (*this, knobs[(size_t) i], names[i], &knobLook.get(), unitColour, palette->get (2), outline);

    const auto offColour = palette->get (1).darker (0.05f);
    setUpOptionButton (*this, optionButtons[invertButton], "Phi", &buttonLook.get(), unitColour, offColour,
                       "Invert On/Off  :  turn on this, output signal will be inverted");
    setUpOptionButton (*this, optionButtons[sidechainButton], "SC", &buttonLook.get(), unitColour, offColour,
                       "Side Chain On/Off  :  turn on this, envelope follower reacts to side chain input");

    // Both sliders carry the name "Amp"; their labels tell them apart.
    setUpVerticalSlider (*this, knobs[ampSlider], "Amp", &sliderLook.get(), unitColour, palette->get (2));
    setUpVerticalSlider (*this, knobs[delaySlider], "Amp", &sliderLook.get(), unitColour, palette->get (2));
    setUpCaptionLabel (*this, ampLabel, "Amp", &labelLook.get(), palette->get (2));
    setUpCaptionLabel (*this, delayLabel, "Delay", &labelLook.get(), palette->get (2));
}

EnvFUnitPanel::~EnvFUnitPanel()
{
    sliderAttachments.clear();
    buttonAttachments.clear();
    modunitwidgets::clearLooks (*this);
}

void EnvFUnitPanel::attachParams (juce::AudioProcessorValueTreeState& state, int unitIndex)
{
    const auto prefix = "env_unit" + juce::String (unitIndex + 1);
    sliderAttachments.clear();
    buttonAttachments.clear();

    const char* const sliderSuffixes[] = { "_hp", "_lp", "_atk", "_rel", "_gain", "_smth", "_amp", "_delay" };
    const char* const buttonSuffixes[] = { "_inv", "_sc" };
    modunitwidgets::attachEach (state, prefix, sliderSuffixes, knobs, sliderAttachments);
    modunitwidgets::attachEach (state, prefix, buttonSuffixes, optionButtons, buttonAttachments);
}

void EnvFUnitPanel::setPopupDisplay (bool on)
{
    // HP and Delay never show a pop-up.
    if (auto* editor = findParentComponentOfClass<QvkorvelAudioProcessorEditor>())
        for (int i = lpKnob; i <= ampSlider; ++i)
            knobs[(size_t) i].setPopupDisplayEnabled (on, on, editor, 2000);
}

void EnvFUnitPanel::calcLayout()
{
    const float wf = (float) getWidth();
    area = getLocalBounds();
    areaF = area.toFloat();

    const float m1 = juce::jlimit (1.0f, 3.0f, 0.005f * wf);
    const float m2 = juce::jlimit (1.0f, 3.5f, 1.5f * m1);
    outerArea = areaF.reduced (m1, m2);
    innerArea = outerArea.reduced (juce::jlimit (1.3f, 3.5f, 0.003f * outerArea.getWidth()));

    const int g = (int) (0.03f * innerArea.getWidth());
    const int sw = (int) (0.133f * innerArea.getWidth());
    const int iy = juce::roundToInt (innerArea.getY()), ih = juce::roundToInt (innerArea.getHeight());
    juce::Rectangle<int> leftColumn { g, iy, sw, ih };
    juce::Rectangle<int> rightColumn { (int) (innerArea.getWidth() + innerArea.getX() - (float) g - (float) sw), iy, sw, ih };

    const int x0 = sw + 2 * g;
    const int right = rightColumn.getX() - (int) (1.35f * (float) g);
    const int kbw = juce::jmax (0, right - x0);
    const int bc = juce::jmin (kbw, (int) (0.19f * (float) kbw));
    const int bg = juce::jmin (bc, (int) (0.05f * (float) bc));

    const int kh = (int) (0.43f * (float) ih);
    const int kw = (int) (0.3f * (float) (kbw - bc));
    const int gv = (int) (0.13f * (float) kh), gh = (int) (0.1f * (float) kw);
    const int ky = iy + (int) (0.5f * (float) (ih - 2 * kh - gv));
    knobAreas.clearQuick();
    knobAreas.add ({ x0, ky, kw, kh });
    knobAreas.add ({ x0, ky + kh + gv, kw, kh });

    for (int i = 2; i < 6; ++i)
        knobAreas.add (knobAreas[i - 2].translated (kw + gh, 0));

    const int bx = x0 + bg + kbw - bc, bw = bc - bg;
    const int bh = (int) (0.25f * (float) ih), gb = (int) (0.38f * (float) bh);
    const int by = iy + (int) (0.5f * (float) (ih - 2 * bh - gb));
    buttonAreas.clearQuick();
    buttonAreas.add ({ bx, by, bw, bh });
    buttonAreas.add ({ bx, by + bh + gb, bw, bh });

    const auto splitColumn = [] (juce::Rectangle<int> column, juce::Rectangle<int>& label, juce::Rectangle<int>& slider)
    {
        const int t = (int) (0.07f * (float) column.getHeight());
        column = column.withTrimmedTop (t).withTrimmedBottom (t);
        label = column.removeFromTop (juce::jmin (column.getHeight(), (int) (0.18f * (float) column.getHeight())));
        slider = column;
        int h = label.getHeight();
        label.removeFromBottom (juce::jmin (h, (int) (0.3f * (float) h)));
        h = label.getHeight();
        label.removeFromTop (juce::jmin (h, (int) (0.13f * (float) h)));
    };

    splitColumn (leftColumn, delayLabelArea, delayArea);
    splitColumn (rightColumn, ampLabelArea, ampArea);
}

void EnvFUnitPanel::resized()
{
    calcLayout();
    // Top row HP, LP, Gain; bottom row Atk, Rel, Smth.
    knobs[hpKnob].setBounds (knobAreas[0]);
    knobs[lpKnob].setBounds (knobAreas[2]);
    knobs[attackKnob].setBounds (knobAreas[1]);
    knobs[releaseKnob].setBounds (knobAreas[3]);
    knobs[gainKnob].setBounds (knobAreas[4]);
    knobs[smoothKnob].setBounds (knobAreas[5]);

    for (int i = 0; i < numButtons; ++i)
        optionButtons[(size_t) i].setBounds (buttonAreas[i]);

    delayLabel.setBounds (delayLabelArea);
    knobs[delaySlider].setBounds (delayArea);
    ampLabel.setBounds (ampLabelArea);
    knobs[ampSlider].setBounds (ampArea);
}

void EnvFUnitPanel::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (4));
    g.setColour (palette->get (2));
    g.fillRoundedRectangle (innerArea, 4.0f);
}
