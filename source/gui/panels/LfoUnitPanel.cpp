/*
 * Builds one LFO unit's controls: a wave selector, four rotary knobs, four option buttons, a
 * vertical width slider and a smooth knob, all placed by proportions of the panel size.
 * attachParams must run before the controls follow parameters; it binds them by the prefix of the
 * numbered unit and gives the Rate knob text from rateText, which reads the Sync button at that
 * moment. Value popups need the editor as parent, so they are enabled for the four knobs on the
 * first layout inside an editor, and setPopupDisplay switches them afterwards. paint draws the
 * inner area that calcLayout computed.
 */
#include "gui/panels/LfoUnitPanel.h"
#include "gui/panels/ModUnitWidgets.h"
#include "gui/panels/PluginEditor.h"

#include <cmath>

LfoUnitPanel::LfoUnitPanel()
{
    using namespace modunitwidgets;
    const auto unitColour = palette->get (15);
    const auto outline = palette->get (2).brighter (0.15f);

    addAndMakeVisible (waveSelector);

    // The names are in the knobs' index order 0–3.
    const char* names[] = { "Rate", "Phase", "Offset", "Jitter" };

    for (int i = 0; i < 4; ++i)
        setUpRotaryKnob (*this, knobs[(size_t) i], names[i], &knobLook.get(), unitColour, palette->get (2), outline);

    knobs[rateKnob].setTooltip ("Rate: sets the lfo speed");
    knobs[phaseKnob].setTooltip ("Phase: sets the phase(start) position of waveform");
    knobs[offsetKnob].setTooltip ("Offset: shifts the lfo output up or down");
    knobs[jitterKnob].setTooltip ("Jitter: adds random variation to the lfo speed");
    // Shown from the start without a parent component; the editor becomes the parent once the
    // panel is inside one.
    knobs[rateKnob].setPopupDisplayEnabled (true, true, nullptr, 2000);

    const auto offColour = palette->get (1).darker (0.05f);
    // Captions and tooltips are indexed by option button index.
    const char* texts[] = { "Sync", "Phi", "Exp", "Sat" };
    const char* tips[] = { "Rate Sync: trun on this, lfo will be synced to host bpm",
                           "Invert: inverts output signal",
                           "Square Root: turn on this, lfo output will be applied square root",
                           "Saturat: turn on this, lfo output will be saturated" };

    for (int i = 0; i < numButtons; ++i)
        setUpOptionButton (*this, optionButtons[(size_t) i], texts[i], &buttonLook.get(), unitColour, offColour, tips[i]);

    setUpVerticalSlider (*this, knobs[widthSlider], "Width", &sliderLook.get(), unitColour, palette->get (2));
    knobs[widthSlider].setTooltip ("Width :  ");
    setUpCaptionLabel (*this, widthLabel, "Width", &labelLook.get(), palette->get (2));

    setUpRotaryKnob (*this, knobs[smoothKnob], "smooth", &knobLook.get(), unitColour, palette->get (2), outline);
    // Set up like the other knobs, then given its own look.
    knobs[smoothKnob].setLookAndFeel (&smoothLook.get());
    knobs[smoothKnob].setTooltip ("Smooth :  sets the smoothess of lfo outputs");
}

LfoUnitPanel::~LfoUnitPanel()
{
    // Attachments are removed first, so they detach while the controls still exist.
    sliderAttachments.clear();
    buttonAttachments.clear();
    modunitwidgets::clearLooks (*this);
}

void LfoUnitPanel::attachParams (juce::AudioProcessorValueTreeState& state, int unitIndex)
{
    // Unit index 0 gives "lfo_unit1" and ids such as "lfo_unit1_rate"; clearing first lets a
    // second call rebind the panel to another unit.
    const auto prefix = "lfo_unit" + juce::String (unitIndex + 1);
    sliderAttachments.clear();
    buttonAttachments.clear();

    waveSelector.attachParam (state, prefix + "_wave");

    const char* const sliderSuffixes[] = { "_rate", "_ph", "_offst", "_jit", "_wid", "_smth" };
    const char* const buttonSuffixes[] = { "_sync", "_inv", "_squ", "_sat" };
    modunitwidgets::attachEach (state, prefix, sliderSuffixes, knobs, sliderAttachments);
    modunitwidgets::attachEach (state, prefix, buttonSuffixes, optionButtons, buttonAttachments);

    // The attachment installs the parameter's own text; Rate shows its division or hertz instead.
    knobs[rateKnob].textFromValueFunction = [this] (double v) { return rateText (v); };
}

juce::String LfoUnitPanel::rateText (double value) const
{
    if (optionButtons[syncButton].getToggleState())
    {
        // The 0–1 value picks a division, clamped to the list: 0.5 → 13.49 → 13; 1.0 → 26 before
        // the clamp.
        const int division = juce::jlimit (0, numSyncNames - 1, (int) (value * 26.9999));
        return syncNames[(size_t) division];
    }

    // Exponential from 0.01 Hz at 0 to 20 Hz at 1, cut to two decimals: 0.5 → √0.2 ≈ 0.4472 →
    // 0.44.
    const double hz = std::exp (std::log (0.01) + (std::log (20.0) - std::log (0.01)) * value);
    return modunitwidgets::hertzText (std::floor (hz * 100.0) * 0.01);
}

juce::Component* LfoUnitPanel::findEditor() const
{
    return findParentComponentOfClass<QvkorvelAudioProcessorEditor>();
}

void LfoUnitPanel::setPopupDisplay (bool on)
{
    if (auto* editor = findEditor())
    {
        // Rate keeps its popup whatever `on` is; only the knobs from phaseKnob on follow the flag.
        knobs[rateKnob].setPopupDisplayEnabled (true, true, editor, 2000);

        for (int i = phaseKnob; i < numKnobs; ++i)
            knobs[(size_t) i].setPopupDisplayEnabled (on, on, editor, 2000);
    }
}

void LfoUnitPanel::calcLayout()
{
    const int w = getWidth(), h = getHeight();
    const float wf = (float) w, hf = (float) h;
    area = getLocalBounds();
    areaF = area.toFloat();

    // The margins scale with width within limits: width 400 gives m1 = 2 and m2 = 3.
    const float m1 = juce::jlimit (1.0f, 3.0f, 0.005f * wf);
    const float m2 = juce::jlimit (1.0f, 3.5f, 1.5f * m1);
    outerArea = areaF.reduced (m1, m2);
    innerArea = outerArea.reduced (juce::jlimit (1.3f, 3.5f, 0.003f * outerArea.getWidth()));

    // jmax keeps the size from going negative on a very small panel.
    waveArea = { (int) (0.035f * wf), (int) (0.06f * hf),
                 juce::jmax (0, (int) (0.22f * wf)), juce::jmax (0, (int) (0.94f * hf) - (int) (0.06f * hf)) };

    knobBlock = { waveArea.getRight() + (int) (0.1f * (float) waveArea.getWidth()), (int) (0.02f * hf),
                  (int) (0.175f * wf), (int) (0.98f * hf) - (int) (0.02f * hf) };

    const int kw = knobBlock.getWidth();
    // Two rows of knobs, each 42.3% of the block height with a gap of 11% of a knob's height,
    // centred vertically; areas 0 and 1 form the left column, 2 and 3 the right.
    const int kh = (int) (0.423f * (float) knobBlock.getHeight());
    const int gv = (int) (0.11f * (float) kh), gh = (int) (0.1f * (float) kw);
    const int ky = knobBlock.getY() + (int) (0.5f * (float) (knobBlock.getHeight() - 2 * kh - gv));
    knobAreas.clearQuick();
    knobAreas.add ({ knobBlock.getX(), ky, kw, kh });
    knobAreas.add ({ knobBlock.getX(), ky + kh + gv, kw, kh });
    knobAreas.add (knobAreas[0].translated (kw + gh, 0));
    knobAreas.add (knobAreas[1].translated (kw + gh, 0));

    const int bh = (int) (0.18f * (float) knobBlock.getHeight());
    const int gb = (int) (0.25f * (float) bh);
    const int bw = (int) (0.72f * (float) knobBlock.getWidth());
    const int bx = knobAreas[2].getRight() + (int) (0.16f * (float) knobBlock.getWidth());
    // Four buttons of bh with three gaps of gb, centred in the block's height.
    const int by = knobBlock.getY() + (int) (0.5f * (float) (knobBlock.getHeight() - 3 * gb - 4 * bh));
    buttonAreas.clearQuick();

    for (int i = 0; i < numButtons; ++i)
        buttonAreas.add ({ bx, by + i * (bh + gb), bw, bh });

    // The width column runs from past the buttons to 96.3% of the width, trimmed 6% top and
    // bottom.
    const int left = buttonAreas[0].getRight() + (int) (0.26f * (float) buttonAreas[0].getWidth());
    const int right = (int) (0.963f * wf);
    juce::Rectangle<int> column { left, knobBlock.getY(), right - left, knobBlock.getHeight() };
    const int t = (int) (0.06f * (float) column.getHeight());
    column = column.withTrimmedTop (t).withTrimmedBottom (t);

    // The bottom 23.8% leaves the column; the smooth knob goes from there down to just above the
    // inner area's bottom, less its top 10%.
    const int s = juce::jmin (column.getHeight(), (int) (0.238f * (float) column.getHeight()));
    column.removeFromBottom (s);
    const int smoothBottom = (int) (innerArea.getBottom() - 0.02f * innerArea.getHeight());
    smoothArea = { column.getX(), column.getBottom(), column.getWidth(), smoothBottom - column.getBottom() };
    smoothArea.removeFromTop (juce::jmin (smoothArea.getHeight(), (int) (0.1f * (float) smoothArea.getHeight())));

    // The top 18% of what remains is the label, trimmed 16% below and 13% above; the rest is the
    // slider.
    const int l = juce::jmin (column.getHeight(), (int) (0.18f * (float) column.getHeight()));
    widthLabelArea = column.removeFromTop (l);
    widthArea = column;
    int lh = widthLabelArea.getHeight();
    widthLabelArea.removeFromBottom (juce::jmin (lh, (int) (0.16f * (float) lh)));
    lh = widthLabelArea.getHeight();
    widthLabelArea.removeFromTop (juce::jmin (lh, (int) (0.13f * (float) lh)));

    // Only one attempt: the flag clears even when no editor is found.
    if (firstLayout)
    {
        if (auto* editor = findEditor())
            for (int i = rateKnob; i <= jitterKnob; ++i)
                knobs[(size_t) i].setPopupDisplayEnabled (true, true, editor, 2000);

        firstLayout = false;
    }
}

void LfoUnitPanel::resized()
{
    // The areas must be current before any setBounds uses them.
    calcLayout();
    waveSelector.setBounds (waveArea);
    knobs[rateKnob].setBounds (knobAreas[0]);
    // Rate and Offset go in the left column, Phase and Jitter in the right.
    knobs[phaseKnob].setBounds (knobAreas[2]);
    knobs[offsetKnob].setBounds (knobAreas[1]);
    knobs[jitterKnob].setBounds (knobAreas[3]);

    for (int i = 0; i < numButtons; ++i)
        optionButtons[(size_t) i].setBounds (buttonAreas[i]);

    knobs[widthSlider].setBounds (widthArea);
    widthLabel.setBounds (widthLabelArea);
    knobs[smoothKnob].setBounds (smoothArea);
}

void LfoUnitPanel::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (4));
    g.setColour (palette->get (2));
    // innerArea comes from calcLayout, so it is empty until the first layout.
    g.fillRoundedRectangle (innerArea, 4.0f);
}
