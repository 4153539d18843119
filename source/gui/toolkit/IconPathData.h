#pragma once

#include <JuceHeader.h>

// The editor's fixed icons, all filled shapes. Each is drawn in a design box
// whose width-to-height ratio is the icon's own; callers only ever fit an icon
// into an area of their choosing, proportions kept.
namespace IconPathData
{
enum Id
{
    upDownArrowIcon,
    lockClosedIcon,
    lockOpenIcon,
    diceIcon,
    eraserIcon,
    menuIcon,
    powerIcon,
    arrowRightIcon,
    arrowDownIcon,
    chevronLeftIcon,
    chevronRightIcon,
    undoIcon,
    redoIcon,
    infoIcon,
    syncIcon,
    phiIcon,
    expIcon,
    satIcon,
    scIcon,
    plusDiscIcon,
    moveIcon,
    numIcons
};

// Width divided by height of the icon's bounds.
float getAspectRatio (Id icon) noexcept;

// The icon in its design box: height 100, width 100 x its ratio.
juce::Path getIcon (Id icon);

// The icon scaled into the area, proportions kept and centred; an empty path
// when the area has no width or height.
juce::Path getFittedIcon (Id icon, juce::Rectangle<float> area);

// Fits the icon into the area and fills it with the current colour.
void fillIcon (juce::Graphics& g, Id icon, juce::Rectangle<float> area);
} // namespace IconPathData
