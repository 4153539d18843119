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

        // JUCE's parser returns an element whose start tag was cut off at the
        // end of the text, attributes so far included; a whole document ends
        // with a closing '>' ('>' inside values is always escaped).
        if (! text.trimEnd().endsWithChar ('>'))
            return {};

        juce::XmlDocument document (text);
        return document.getDocumentElement();
    }
}
