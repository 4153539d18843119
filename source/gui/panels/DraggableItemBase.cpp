#include "gui/panels/DraggableItemBase.h"
#include "gui/toolkit/IconPathData.h"

DraggableItemBase::DraggableItemBase (const juce::String& name, juce::Colour colour)
    : itemName (name), itemColour (colour)
{
    setTooltip ("Drag&Drop Item  :  you can drag&drop this to mod depth knob for modulation assign");
    setMouseCursor (juce::MouseCursor::NoCursor);
}

juce::Rectangle<int> DraggableItemBase::dragImageArea (int width, int height) noexcept
{
    const int a = (int) (0.1f * (float) width);
    return { a, 1, juce::jmax (0, width - 2 * a), juce::jmax (0, height - 2) };
}

juce::Image DraggableItemBase::createDragImage()
{
    auto image = createComponentSnapshot (dragImageArea (getWidth(), getHeight()), true, 1.0f)
                     .convertedToFormat (juce::Image::ARGB);
    image.multiplyAllAlphas (0.6f);
    return image;
}

void DraggableItemBase::mouseDrag (const juce::MouseEvent& e)
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    if (container == nullptr || container->isDragAndDropActive())
        return;

    dragImage = createDragImage();
    juce::ignoreUnused (e);
    container->startDragging (juce::var (itemName), this, juce::ScaledImage (dragImage, 1.0));
}

void DraggableItemBase::resized()
{
    bounds = getLocalBounds();
    boundsF = bounds.toFloat();
    iconArea = boundsF;
    icon = IconPathData::getFittedIcon (IconPathData::moveIcon, iconArea);
}

void DraggableItemBase::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (1));
    const bool active = isMouseOverOrDragging();
    g.setColour (active ? itemColour.darker (0.3f) : itemColour);
    g.fillRect (bounds);
    g.setColour (palette->get (1));
    g.fillPath (icon);
}
