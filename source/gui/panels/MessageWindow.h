#pragma once

#include <JuceHeader.h>
#include "gui/toolkit/GuiBase.h"

// The program's own message box: covers its area with black, shows one text
// in a coloured box and hides itself when clicked. The editor owns it.
class QvMessageWindow : public QvKORVEL_GuiBase
{
public:
    QvMessageWindow (const juce::String& messageText, juce::Colour boxColour, juce::Colour textColour);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    const juce::String& getMessageText() const noexcept     { return messageText; }
    juce::Rectangle<int> getBoxArea() const noexcept        { return boxArea; }
    juce::Rectangle<int> getTextArea() const noexcept       { return textArea; }

private:
    juce::String messageText;
    juce::Colour boxColour, textColour;
    juce::Rectangle<int> textArea, boxArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvMessageWindow)
};
