/*
 * Lays out four rotary macro knobs in one centred row on a rounded two-tone panel. attachParams
 * binds knob k-1 to parameter "macro"+k. The destructor removes the attachments before clearing
 * the knobs' looks, so no attachment touches a knob that has been stripped.
 */
#include "gui/panels/MacroPanel.h"
#include "gui/panels/ModUnitWidgets.h"

MacroPanel::MacroPanel()
{
    for (int i = 0; i < numMacros; ++i)
    {
        auto& knob = knobs[(size_t) i];
        modunitwidgets::setUpRotaryKnob (*this, knob, "Macro" + juce::String (i + 1), &macroKnobLook.get(), palette->get (17),
                                         palette->get (4).brighter (0.07f), palette->get (2).brighter (0.15f));
        knob.setTooltip ("Macro Knob" + juce::String (i + 1));
    }
}

MacroPanel::~MacroPanel()
{
    attachments.clear();
    modunitwidgets::clearLooks (*this);
}

void MacroPanel::attachParams (juce::AudioProcessorValueTreeState& state)
{
    attachments.clear();

    // A missing parameter is skipped and its knob stays unbound, so attachment positions need not
    // match knob positions. The state's undo manager, which may be null, goes to every attachment.
    for (int k = 1; k <= numMacros; ++k)
        if (auto* parameter = state.getParameter ("macro" + juce::String (k)))
            attachments.add (new juce::SliderParameterAttachment (*parameter, knobs[(size_t) k - 1], state.undoManager));
}

void MacroPanel::calcLayout()
{
    area = getLocalBounds();
    areaF = area.toFloat();
    outerArea = areaF.reduced (1.0f);
    // The inner inset is 1.2% of the width but never less than one pixel, so the border band stays
    // visible on narrow panels.
    innerArea = outerArea.reduced (juce::jmax (0.012f * outerArea.getWidth(), 1.0f));

    const auto rowF = innerArea.reduced (0.01f * innerArea.getWidth(), 0.07f * innerArea.getHeight());
    const juce::Rectangle<int> row { juce::roundToInt (rowF.getX()), juce::roundToInt (rowF.getY()),
                                     juce::roundToInt (rowF.getWidth()), juce::roundToInt (rowF.getHeight()) };
    // Example for a row 400 wide: kw is 84, g is 10 and the group spans 4*84 + 3*10 = 366. x0
    // therefore sits 17 pixels in, and the knobs start at offsets 17, 111, 205 and 299.
    const int kw = (int) (0.21f * (float) row.getWidth());
    const int g = (int) (0.13f * (float) kw);
    const int x0 = row.getX() + (int) (0.5f * (float) (row.getWidth() - 4 * kw - 3 * g));

    // Cleared on each layout, so knobAreas always holds exactly numMacros entries, matching knobs
    // by index.
    knobAreas.clearQuick();

    for (int i = 0; i < numMacros; ++i)
        knobAreas.add ({ x0 + i * (kw + g), row.getY(), kw, row.getHeight() });
}

void MacroPanel::resized()
{
    calcLayout();

    for (int i = 0; i < numMacros; ++i)
        knobs[(size_t) i].setBounds (knobAreas[i]);
}

void MacroPanel::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (1));
    g.setColour (palette->get (4));
    g.fillRoundedRectangle (outerArea, 4.0f);
    g.setColour (palette->get (4).brighter (0.07f));
    g.fillRoundedRectangle (innerArea, 4.0f);
    g.setColour (palette->get (4).brighter (0.29f));
    g.drawRoundedRectangle (innerArea, 4.0f, 1.0f);
}
