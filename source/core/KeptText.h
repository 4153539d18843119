#pragma once

#include <JuceHeader.h>

#include <cstddef>

// Texts the plug-in takes from outside (a state, a preset, the settings file,
// a chosen path) and writes out again as XML. JUCE's writer escapes on the
// way out: a quote becomes "&quot;", a control character or any character
// beyond ASCII "&#N;", so a text can come out six times as long as it went
// in, past the reader's limit on one text (SafeXmlParser::maxTextBytes). A
// kept text is bounded by the length of its written form, so that whatever
// the plug-in accepts, it writes in a form it accepts again.
namespace KeptText
{
    // Bytes of the text as JUCE's writer puts it into an attribute value; a
    // text node takes no more (it keeps line breaks as they are).
    std::size_t writtenBytes (const juce::String& text) noexcept;

    // Whether its written form is within the reader's limit.
    bool fits (const juce::String& text) noexcept;

    // The text up to its last whole character whose written form still fits.
    juce::String bounded (const juce::String& text);
}
