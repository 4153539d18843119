#pragma once

#include <JuceHeader.h>

// Corner-mark paths in a 100 x 100 frame that the knob and slider looks stroke
// around a control while the mouse is over it: long marks for the captioned
// knobs, longer ones for the modulation ring, wide ones for the mix slider.
struct KnobArcPathSet
{
    KnobArcPathSet();

    juce::Path captionedKnobMarks;   // first: arms of 10
    juce::Path modRingMarks;         // second: arms of 20
    juce::Path unusedMarks;          // third: empty, never drawn
    juce::Path sliderMarks;          // fourth: vertical arms of 10, horizontal of 15
};
