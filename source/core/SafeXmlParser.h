#pragma once

#include <JuceHeader.h>

// Parses state and preset text from outside the plug-in. JUCE's parser expands
// entities declared in a DOCTYPE (and may read SYSTEM files), so a small
// document could blow up; such text is refused before it reaches the parser.
namespace SafeXmlParser
{
    bool hasDocumentTypeDeclaration (const juce::String& text);

    // Documents nested deeper than this, or with more attributes in all, are refused.
    constexpr int maxNestingDepth = 64;
    constexpr int maxAttributes = 10000;
    bool exceedsLimits (const juce::String& text, int maxDepth, int maxAttributes);

    // The document element, or nothing when the text is not a whole XML
    // document (also one cut short), holds a DOCTYPE or entity declaration or
    // is too deeply nested or holds too many attributes.
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
}
