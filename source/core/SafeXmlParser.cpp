#include <JuceHeader.h>

#include "core/SafeXmlParser.h"

#include <cstring>

namespace SafeXmlParser
{
    bool hasDocumentTypeDeclaration (const juce::String& text)
    {
        // Markup '<' never occurs unescaped inside attribute values, so these
        // substrings can only be declarations.
        return text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY");
    }

    bool exceedsLimits (const juce::String& text, int maxDepth, int maxAttributes)
    {
        auto p = text.getCharPointer();
        int depth = 0, attributes = 0;

        auto skipPast = [&p] (const char* end)
        {
            const auto found = p.indexOf (juce::CharPointer_ASCII (end));
            p += found < 0 ? (int) p.length() : found + (int) std::strlen (end);
        };

        while (! p.isEmpty())
        {
            if (*p != '<')
            {
                ++p;
                continue;
            }

            if (p.compareUpTo (juce::CharPointer_ASCII ("<!--"), 4) == 0)       skipPast ("-->");
            else if (p.compareUpTo (juce::CharPointer_ASCII ("<![CDATA["), 9) == 0) skipPast ("]]>");
            else if (p[1] == '?')                                                 skipPast ("?>");
            else if (p[1] == '/')                                                 { --depth; skipPast (">"); }
            else
            {
                // A start tag: read to its end, quoted values included, and see whether it closes itself.
                juce::juce_wchar quote = 0, last = 0;

                for (++p; ! p.isEmpty(); ++p)
                {
                    const auto c = *p;

                    if (quote != 0)             { if (c == quote) quote = 0; }
                    else if (c == '"' || c == '\'') quote = c;
                    else if (c == '>')          break;
                    else if (c == '=' && ++attributes > maxAttributes) return true;

                    if (! juce::CharacterFunctions::isWhitespace (c))
                        last = c;
                }

                if (! p.isEmpty())
                    ++p;

                if (last != '/' && ++depth > maxDepth)
                    return true;
            }
        }

        return false;
    }

    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        if (text.isEmpty() || hasDocumentTypeDeclaration (text))
            return {};

        // The framework's parser recurses once per nesting level, so a deep
        // document would exhaust the stack, and it pools every attribute name
        // in a sorted list, so very many names take quadratic time. The state
        // element has no children and 626 attributes.
        if (exceedsLimits (text, maxNestingDepth, maxAttributes))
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
