#pragma once

#include <JuceHeader.h>
#include "core/UiState.h"
#include "gui/panels/FxUnitMainPanel.h"
#include "gui/toolkit/GuiBase.h"

#include <array>

// A band's FX chain: its five slot panels stacked in processing order inside
// the band page's scrolling view. The band page lays it out; the chain only
// places each slot into the rectangle of its position.
class QvKORVEL_FxPanelMain : public QvKORVEL_GuiBase,
                             public QvFxSlotChain
{
public:
    static constexpr int numSlots = QvUiState::numOrderEntries;
    using Order = std::array<int, numSlots>;

    // bandIndex: 0 low, 1 mid, 2 high, 3 master. The two texts are the band's
    // stored order and collapse lists; an unreadable one keeps the defaults.
    QvKORVEL_FxPanelMain (int bandIndex, juce::AudioProcessorValueTreeState& state,
                          const juce::String& fxOrder, const juce::String& fxHideStates,
                          const juce::String& fxPresetFolder, juce::Value& presetLoadingValue);
    ~QvKORVEL_FxPanelMain() override;

    // A slot of this chain was dropped on another: the dragged slot takes the
    // target's position. Both are slot names such as "low2".
    void moveFxUnit (juce::String targetName, juce::String draggedName) override;

    // Lays the band page out again (after a collapse or a new order).
    void refreshLayout() override;

    // Strict: a text that is not a valid list keeps the current order or states.
    bool setOrderText (const juce::String& text);
    bool setHideStatesText (const juce::String& text);

    // Slot rectangles by display position, in the chain's coordinates. Fixed
    // cells: an empty one keeps its position (a RectangleList would drop it).
    using SlotAreas = std::array<juce::Rectangle<int>, numSlots>;
    void setSlotAreas (const SlotAreas& areas) { slotAreas = areas; }

    QvKORVEL_FxUnit_MainPanel& getSlot (int unit) const     { return *slots.getUnchecked (unit); }
    bool isCollapsed (int unit) const                       { return slots[unit]->isCollapsed(); }
    const Order& getOrder() const noexcept                  { return fxOrder; }
    const juce::StringArray& getSlotNames() const noexcept  { return slotNames; }

    void setPopupDisplay (bool on);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    const int bandIndex;
    Order fxOrder { 0, 1, 2, 3, 4 };
    juce::StringArray slotNames;
    SlotAreas slotAreas;
    juce::OwnedArray<QvKORVEL_FxUnit_MainPanel> slots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvKORVEL_FxPanelMain)
};
