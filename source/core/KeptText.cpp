/*
 * Predicts, character by character, how many bytes JUCE's XML writer produces for a text. It also
 * cuts a text to the part whose written form fits the safe parser's limit. writtenBytes() and
 * bounded() share writtenBytesOf, so the count and the cut agree.
 */
#include <JuceHeader.h>

#include "core/KeptText.h"
#include "core/SafeXmlParser.h"

#include <cstring>

namespace KeptText
{
    namespace
    {
        // The ASCII characters JUCE's writer copies as they are.
        bool isWrittenAsItIs (juce::juce_wchar c) noexcept
        {
            // c > 0 is needed because strchr also finds the string's terminating zero, which would
            // make character 0 count as plain.
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || (c > 0 && c < 128 && std::strchr (" .,;:-()_+=?!$#@[]/|*%~{}'\\", (int) c) != nullptr);
        }

        std::size_t writtenBytesOf (juce::juce_wchar c) noexcept
        {
            if (isWrittenAsItIs (c))
                return 1;

            switch (c)
            {
                case '&':   return 5;   // &amp;
                case '"':   return 6;   // &quot;
                case '<':
                case '>':   return 4;   // &lt; &gt;
                default:    break;
            }

            std::size_t digits = 1;

            for (auto code = (juce::uint32) c; code >= 10; code /= 10)
                ++digits;

            // Example: é (233) is written as "&#233;", three digits plus three, giving 6 bytes. A
            // line feed (10) gives 5.
            return digits + 3;   // &#N;
        }
    }

    std::size_t writtenBytes (const juce::String& text) noexcept
    {
        std::size_t total = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            total += writtenBytesOf (p.getAndAdvance());

        return total;
    }

    bool fits (const juce::String& text) noexcept
    {
        return writtenBytes (text) <= SafeXmlParser::maxTextBytes;
    }

    juce::String bounded (const juce::String& text)
    {
        const auto start = text.getCharPointer();
        std::size_t total = 0;

        for (auto p = start; ! p.isEmpty();)
        {
            const auto character = p;

            // character still points at the character that overflowed, so the cut ends just before
            // it and never splits a character.
            if ((total += writtenBytesOf (p.getAndAdvance())) > SafeXmlParser::maxTextBytes)
                return juce::String (start, character);
        }

        return text;
    }
}
