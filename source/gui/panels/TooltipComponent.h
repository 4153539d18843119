#pragma once

#include <JuceHeader.h>

// The editor's tooltip line: a label that always shows the tooltip of the
// control under the mouse, in place of pop-up tooltip windows.
class TooltipComponent : public juce::Label,
                         private juce::Timer
{
public:
    TooltipComponent();
    ~TooltipComponent() override;

    static juce::String getTipFor (juce::Component* component);

    static constexpr int pollIntervalMs = 123;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipComponent)
};
