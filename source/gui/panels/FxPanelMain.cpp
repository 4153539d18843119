/*
 * Builds one band's chain of five FX slot panels, names each slot by band word and 1-based number
 * (such as "mid3"), and applies the stored order and collapse texts. A drop of one slot on another
 * reaches moveFxUnit through the QvFxSlotChain base. That rewrites fxOrder, reports it to the
 * processor and asks the band page to lay out again. resized puts slot fxOrder[p] into
 * slotAreas[p], so both arrays are indexed by display position.
 */
#include "gui/panels/FxPanelMain.h"
#include "gui/panels/BandUnitMainPanel.h"
#include "gui/panels/PluginEditor.h"
#include "core/PluginProcessor.h"

QvKORVEL_FxPanelMain::QvKORVEL_FxPanelMain (int band, juce::AudioProcessorValueTreeState& state,
                                            const juce::String& fxOrderText, const juce::String& fxHideStatesText,
                                            const juce::String& fxPresetFolder, juce::Value& presetLoadingValue)
    : bandIndex (band)
{
    // jlimit clamps the band, so an out-of-range index names the slots "low…" or "master…" rather
    // than reading past the array.
    const char* const bandWords[4] = { "low", "mid", "high", "master" };

    for (int unit = 0; unit < numSlots; ++unit)
        slotNames.add (bandWords[juce::jlimit (0, 3, band)] + juce::String (unit + 1));

    for (int unit = 0; unit < numSlots; ++unit)
        addAndMakeVisible (slots.add (new QvKORVEL_FxUnit_MainPanel (state, band, unit, fxPresetFolder, presetLoadingValue)));

    // Run after the slots exist, because setHideStatesText indexes slots.
    setOrderText (fxOrderText);
    setHideStatesText (fxHideStatesText);
}

QvKORVEL_FxPanelMain::~QvKORVEL_FxPanelMain() = default;

bool QvKORVEL_FxPanelMain::setOrderText (const juce::String& text)
{
    return QvUiState::parseFxOrder (text, fxOrder);
}

bool QvKORVEL_FxPanelMain::setHideStatesText (const juce::String& text)
{
    std::array<bool, QvUiState::numHideFlags> collapsed {};

    if (! QvUiState::parseHideFlags (text, collapsed))
        return false;

    // Only the first numSlots flags are used, one per unit index, not per display position.
    for (int unit = 0; unit < numSlots; ++unit)
        slots[unit]->setShowHideState (collapsed[(size_t) unit]);

    return true;
}

void QvKORVEL_FxPanelMain::setPopupDisplay (bool on)
{
    for (auto* slot : slots)
        slot->setPopupDisplay (on);
}

void QvKORVEL_FxPanelMain::moveFxUnit (juce::String targetName, juce::String draggedName)
{
    const auto target = slotNames.indexOf (targetName);
    const auto dragged = slotNames.indexOf (draggedName);

    // Only names of this chain move anything.
    if (target < 0 || dragged < 0 || target == dragged)
        return;

    juce::Array<int> order;

    // Example: with fxOrder {0,1,2,3,4}, dragging 3 onto 1 leaves {0,1,2,4}, and 1 sits at
    // position 1, giving {0,3,1,2,4}. Dragging 0 onto 2 gives {1,2,0,3,4}, because the position
    // comes from the old order.
    for (auto unit : fxOrder)
        if (unit != dragged)
            order.add (unit);

    const auto position = (int) (std::find (fxOrder.begin(), fxOrder.end(), target) - fxOrder.begin());
    order.insert (position, dragged);

    for (int p = 0; p < numSlots; ++p)
        fxOrder[(size_t) p] = order[p];

    // The processor hears of the new order only while the chain sits inside the editor.
    if (auto* editor = findParentComponentOfClass<QvkorvelAudioProcessorEditor>())
        editor->getProcessor().fxOrderChanged (bandIndex, fxOrder);

    refreshLayout();
}

void QvKORVEL_FxPanelMain::refreshLayout()
{
    if (auto* page = findParentComponentOfClass<QvKORVEL_BandUnitMainPanel>())
        page->resized();
}

void QvKORVEL_FxPanelMain::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (4));
}

void QvKORVEL_FxPanelMain::resized()
{
    for (int p = 0; p < numSlots; ++p)
        slots[fxOrder[(size_t) p]]->setBounds (slotAreas[(size_t) p]);
}
