#pragma once

#include <JuceHeader.h>

#include <array>

// Set-up shared by the LFO, envelope-follower and macro panels: every control
// of those panels is one of these four kinds.
namespace modunitwidgets
{
    inline void setUpRotaryKnob (juce::Component& panel, juce::Slider& knob, const juce::String& name,
                                 juce::LookAndFeel* look, juce::Colour unitColour, juce::Colour background,
                                 juce::Colour outline)
    {
        panel.addAndMakeVisible (knob);
        knob.setName (name);
        knob.setLookAndFeel (look);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        knob.setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
        knob.setColour (juce::Slider::rotarySliderOutlineColourId, outline);
        knob.setColour (juce::Slider::trackColourId, unitColour);
        knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdddddd));
        knob.setColour (juce::Slider::backgroundColourId, background);
    }

    inline void setUpVerticalSlider (juce::Component& panel, juce::Slider& slider, const juce::String& name,
                                     juce::LookAndFeel* look, juce::Colour unitColour, juce::Colour background)
    {
        panel.addAndMakeVisible (slider);
        slider.setName (name);
        slider.setSliderStyle (juce::Slider::LinearVertical);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        slider.setLookAndFeel (look);
        slider.setColour (juce::Slider::backgroundColourId, background);
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff232323));
        slider.setColour (juce::Slider::trackColourId, unitColour);
        slider.setColour (juce::Slider::thumbColourId, unitColour);
    }

    inline void setUpOptionButton (juce::Component& panel, juce::Button& button, const juce::String& text,
                                   juce::LookAndFeel* look, juce::Colour unitColour, juce::Colour offColour,
                                   const juce::String& tooltip)
    {
        panel.addAndMakeVisible (button);
        button.setButtonText (text);
        button.setLookAndFeel (look);
        button.setClickingTogglesState (true);
        button.setColour (juce::TextButton::buttonOnColourId, unitColour);
        button.setColour (juce::TextButton::buttonColourId, offColour);
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffa5a5a5));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff202020));
        button.setTooltip (tooltip);
    }

    inline void setUpCaptionLabel (juce::Component& panel, juce::Label& label, const juce::String& text,
                                   juce::LookAndFeel* look, juce::Colour background)
    {
        panel.addAndMakeVisible (label);
        label.setText (text, juce::dontSendNotification);
        label.setEditable (false);
        label.setLookAndFeel (look);
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, juce::Colour (0xffdddddd));
        label.setColour (juce::Label::backgroundColourId, background);
    }

    // Binds each widget to the parameter prefix + its suffix, in order; a suffix
    // the state does not hold leaves its widget unbound.
    template <typename Attachment, typename Widget, size_t N>
    void attachEach (juce::AudioProcessorValueTreeState& state, const juce::String& prefix,
                     const char* const (&suffixes)[N], std::array<Widget, N>& widgets,
                     juce::OwnedArray<Attachment>& attachments)
    {
        for (size_t i = 0; i < N; ++i)
            if (state.getParameter (prefix + suffixes[i]) != nullptr)
                attachments.add (new Attachment (state, prefix + suffixes[i], widgets[i]));
    }

    // Clears the looks before the shared look-and-feel objects can go.
    inline void clearLooks (juce::Component& panel)
    {
        for (auto* child : panel.getChildren())
            child->setLookAndFeel (nullptr);
    }

    // "0.44 Hz": at most six significant digits, no trailing zeros, a '.' whatever the locale.
    inline juce::String hertzText (double hz)
    {
        const int wholeDigits = juce::jmax (1, (int) std::floor (std::log10 (juce::jmax (1.0, hz))) + 1);
        auto text = juce::String (hz, juce::jlimit (0, 2, 6 - wholeDigits));

        if (text.containsChar ('.'))
            text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

        return text + " Hz";
    }
}
