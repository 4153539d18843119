#include <JuceHeader.h>

#include "core/SafeXmlParser.h"

namespace SafeXmlParser
{
    bool hasDocumentTypeDeclaration (const juce::String& text)
    {
        // Markup '<' never occurs unescaped inside attribute values, so these
        // substrings can only be declarations.
        return text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY");
    }

    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        if (text.isEmpty() || hasDocumentTypeDeclaration (text))
            return {};

        juce::XmlDocument document (text);
        return document.getDocumentElement();
    }
}
