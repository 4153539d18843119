#pragma once

#include <JuceHeader.h>
#include "gui/toolkit/GuiBase.h"
#include "gui/toolkit/ButtonLooks.h"
#include <array>

class QvkorvelAudioProcessorEditor;

// The bar at the top of the main panel: version, "Menu", the preset name
// (opens the preset menu), previous/next preset, "Save", "Save As", "Undo" and
// "Redo". Every button forwards to the editor it sits in, or to the undo manager.
class QvPluginMenuPanel : public QvKORVEL_GuiBase
{
public:
    QvPluginMenuPanel();
    ~QvPluginMenuPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;

    // Binds the preset name shown on the preset button (the main panel does this once).
    void bindPresetName (juce::Value& presetNameValue);

    // Opens the "Overwrite existing file?" window in a call-out box.
    void onSave();

    void calcLayout() override;

    enum ButtonIndex { version, menu, preset, prev, next, save, saveAs, undo, redo, numButtons };

    juce::TextButton& getButton (ButtonIndex which) noexcept       { return *buttons[(size_t) which]; }
    juce::Rectangle<int> getBarArea (ButtonIndex which) const       { return barAreas[(size_t) which]; }

    juce::Value presetName;

private:
    QvkorvelAudioProcessorEditor* findEditor() const;
    void setUpButtons();

    juce::SharedResourcePointer<QvCLAF_PresetButton> presetButtonLook;
    juce::Component::SafePointer<juce::CallOutBox> openCallOut;
    juce::Rectangle<int> innerArea;
    std::array<juce::Rectangle<int>, numButtons> barAreas;

    juce::TextButton versionButton, menuButton, presetButton, prevButton, nextButton,
                     saveButton, saveAsButton, undoButton, redoButton;
    const std::array<juce::TextButton*, numButtons> buttons { &versionButton, &menuButton, &presetButton, &prevButton,
                                                              &nextButton, &saveButton, &saveAsButton, &undoButton,
                                                              &redoButton };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvPluginMenuPanel)
};

// "Overwrite existing file?" with "Overwrite" and "Save as new", shown by "Save".
class QvOverWritePresetWndw : public QvKORVEL_GuiBase
{
public:
    QvOverWritePresetWndw (QvPluginMenuPanel* owner, const juce::String& message,
                           juce::Colour boxColour, juce::Colour textColour);
    ~QvOverWritePresetWndw() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override {}

    void buttonChosen (juce::Button* button);

    juce::TextButton& getChoiceButton (int which) noexcept      { return choiceButtons[which]; }
    juce::Rectangle<int> getMessageArea() const noexcept        { return messageArea; }

private:
    juce::SharedResourcePointer<QvCLAF_FlatButton> flatButtonLook;
    juce::Rectangle<int> messageArea, windowArea;
    juce::Array<juce::Rectangle<int>> buttonAreas;
    juce::String message;
    juce::Colour boxColour, textColour;
    juce::TextButton choiceButtons[2];
    juce::Component::SafePointer<QvPluginMenuPanel> owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvOverWritePresetWndw)
};
