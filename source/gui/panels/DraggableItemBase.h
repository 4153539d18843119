#pragma once

#include <JuceHeader.h>
#include "gui/toolkit/ColourPalette.h"

// A modulation source's drag handle. Dragging it starts a drag, in the nearest
// drag-and-drop container among its parents, whose description is the source's
// name ("lfo1" ... "macro4"); a modulation knob takes the source from it.
class DraggableItemBase : public juce::Component,
                          public juce::DragAndDropContainer,
                          public juce::SettableTooltipClient
{
public:
    DraggableItemBase (const juce::String& name, juce::Colour colour);

    const juce::String& getItemName() const noexcept { return itemName; }

    // The part of the item its drag image shows: a tenth of the width off each side, a pixel off top and bottom.
    static juce::Rectangle<int> dragImageArea (int width, int height) noexcept;
    juce::Image createDragImage();

    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::SharedResourcePointer<ColourPalette> palette;
    juce::String itemName;
    juce::Colour itemColour { 0xff000000 };
    juce::Rectangle<int> bounds;
    juce::Rectangle<float> boundsF, iconArea;
    juce::Path icon;
    juce::Image dragImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DraggableItemBase)
};
