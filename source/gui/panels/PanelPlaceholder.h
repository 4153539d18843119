#pragma once

#include <JuceHeader.h>

// Holds the place of a page of the main panel that is not built yet: an
// outlined empty area of that page's size.
class PanelPlaceholder : public juce::Component
{
public:
    explicit PanelPlaceholder (const juce::String& name) { setName (name); setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colour (0xff373736));   // palette entry 5
        g.drawRect (getLocalBounds().reduced (2), 1);
    }
};
