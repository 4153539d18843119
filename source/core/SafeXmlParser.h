#pragma once

#include <JuceHeader.h>

// Parses state and preset text from outside the plug-in. JUCE's parser expands
// entities declared in a DOCTYPE (and may read SYSTEM files), so a small
// document could blow up; such text is refused before it reaches the parser.
namespace SafeXmlParser
{
    bool hasDocumentTypeDeclaration (const juce::String& text);

    // Documents nested deeper than this are refused.
    constexpr int maxNestingDepth = 64;
    bool exceedsNestingDepth (const juce::String& text, int maxDepth);

    // The document element, or nothing when the text is not a whole XML
    // document (also one cut short), holds a DOCTYPE or entity declaration or
    // is nested too deeply.
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
}
