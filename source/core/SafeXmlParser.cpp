#include <JuceHeader.h>

#include "core/SafeXmlParser.h"

#include <cstring>
#include <filesystem>

namespace SafeXmlParser
{
    bool isValidUtf8 (const char* data, std::size_t size) noexcept
    {
        const auto* p = reinterpret_cast<const unsigned char*> (data);
        const auto* end = p + size;

        while (p < end)
        {
            const auto lead = *p++;

            if (lead == 0)
                return false;

            if (lead < 0x80)
                continue;

            int extra = 0;
            unsigned char low = 0x80, high = 0xbf;   // range of the first continuation byte

            if (lead >= 0xc2 && lead <= 0xdf)      extra = 1;
            else if (lead == 0xe0)                 { extra = 2; low = 0xa0; }
            else if (lead == 0xed)                 { extra = 2; high = 0x9f; }   // no surrogates
            else if (lead >= 0xe1 && lead <= 0xef) extra = 2;
            else if (lead == 0xf0)                 { extra = 3; low = 0x90; }
            else if (lead >= 0xf1 && lead <= 0xf3) extra = 3;
            else if (lead == 0xf4)                 { extra = 3; high = 0x8f; }
            else                                   return false;

            if (end - p < extra || p[0] < low || p[0] > high)
                return false;

            for (int i = 1; i < extra; ++i)
                if ((p[i] & 0xc0) != 0x80)
                    return false;

            p += extra;
        }

        return true;
    }

    namespace
    {
        bool startsWith (const char* p, const char* end, const char* prefix) noexcept
        {
            const auto length = std::strlen (prefix);
            return (std::size_t) (end - p) >= length && std::memcmp (p, prefix, length) == 0;
        }

        bool startsWithIgnoringCase (const char* p, const char* end, const char* prefix) noexcept
        {
            const auto length = std::strlen (prefix);

            if ((std::size_t) (end - p) < length)
                return false;

            for (std::size_t i = 0; i < length; ++i)
                if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) p[i])
                      != juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) prefix[i]))
                    return false;

            return true;
        }

        // Position just past `terminator`, or nothing when the text ends first.
        const char* skipPast (const char* p, const char* end, const char* terminator) noexcept
        {
            const auto length = std::strlen (terminator);

            for (; (std::size_t) (end - p) >= length; ++p)
                if (std::memcmp (p, terminator, length) == 0)
                    return p + length;

            return nullptr;
        }

        bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    }

    bool hasDocumentTypeDeclaration (const char* data, std::size_t size) noexcept
    {
        // Markup '<' never occurs unescaped inside attribute values or text, so
        // these can only be declarations.
        const auto* end = data + size;

        for (const auto* p = data; p < end; ++p)
            if (*p == '<' && (startsWithIgnoringCase (p, end, "<!DOCTYPE") || startsWithIgnoringCase (p, end, "<!ENTITY")))
                return true;

        return false;
    }

    Refusal check (const char* data, std::size_t size) noexcept
    {
        if (size > maxDocumentBytes)
            return Refusal::tooLarge;

        if (! isValidUtf8 (data, size))
            return Refusal::notUtf8;

        if (hasDocumentTypeDeclaration (data, size))
            return Refusal::declaration;

        const auto* p = data;
        const auto* end = data + size;
        int depth = 0, attributes = 0;
        bool inBody = false;   // past the document element's start tag

        while (p < end)
        {
            if (*p != '<')
            {
                const auto* textStart = p;

                while (p < end && *p != '<')
                    ++p;

                if ((std::size_t) (p - textStart) > maxTextBytes)
                    return Refusal::textTooLong;

                continue;
            }

            const auto* markupStart = p;

            if (startsWith (p, end, "<!--") || startsWith (p, end, "<![CDATA["))
            {
                p = skipPast (p, end, startsWith (p, end, "<!--") ? "-->" : "]]>");

                if (p == nullptr)
                    return Refusal::unterminated;

                if ((std::size_t) (p - markupStart) > maxTextBytes)
                    return Refusal::textTooLong;
            }
            else if (startsWith (p, end, "<?"))
            {
                // JUCE's parser hangs on an instruction inside an element; only
                // the prolog (the XML declaration) may hold one.
                if (inBody)
                    return Refusal::instructionInBody;

                p = skipPast (p, end, "?>");

                if (p == nullptr)
                    return Refusal::unterminated;

                if ((std::size_t) (p - markupStart) > maxTextBytes)
                    return Refusal::textTooLong;
            }
            else if (startsWith (p, end, "</"))
            {
                --depth;
                p = skipPast (p, end, ">");

                if (p == nullptr)
                    return Refusal::unterminated;

                if ((std::size_t) (p - markupStart) > maxTextBytes)
                    return Refusal::textTooLong;
            }
            else
            {
                // A start tag: read to its end, quoted values included, and see
                // whether it closes itself. Each name and value is capped.
                char quote = 0, last = 0;
                const auto* runStart = ++p;

                for (; p < end; ++p)
                {
                    const auto c = *p;

                    // An instruction inside a tag, quoted or not, is no XML a
                    // writer makes ('<' is escaped in values), and JUCE's parser
                    // can lose its way from there into the hang above.
                    if (c == '<' && p + 1 < end && p[1] == '?')
                        return Refusal::instructionInBody;

                    if (quote != 0)
                    {
                        if (c == quote)
                        {
                            quote = 0;
                            runStart = p + 1;
                        }
                    }
                    else if (c == '"' || c == '\'')
                    {
                        quote = c;
                        runStart = p + 1;
                    }
                    else if (c == '>')
                    {
                        break;
                    }
                    else if (isSpace (c) || c == '=')
                    {
                        runStart = p + 1;

                        if (c == '=' && ++attributes > maxAttributes)
                            return Refusal::tooManyAttributes;
                    }

                    // (runStart may sit just past p, when c ended the run)
                    if ((std::size_t) (p + 1 - runStart) > maxTextBytes)
                        return Refusal::textTooLong;

                    if (! isSpace (c))
                        last = c;
                }

                if (p == end)
                    return Refusal::unterminated;

                ++p;
                inBody = true;

                if (last != '/' && ++depth > maxNestingDepth)
                    return Refusal::tooDeep;
            }
        }

        return Refusal::none;
    }

    std::unique_ptr<juce::XmlElement> parseUtf8 (const void* data, std::size_t size)
    {
        if (data == nullptr || size == 0)
            return {};

        const auto* text = static_cast<const char*> (data);

        if (check (text, size) != Refusal::none)
            return {};

        // JUCE's parser returns an element whose start tag was cut off at the
        // end of the text, attributes so far included; a whole document ends
        // with a closing '>' ('>' inside values is always escaped).
        auto last = size;

        while (last > 0 && isSpace (text[last - 1]))
            --last;

        if (last == 0 || text[last - 1] != '>')
            return {};

        juce::XmlDocument document (juce::String::fromUTF8 (text, (int) size));
        return document.getDocumentElement();
    }

    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        // A String may hold any bytes (clipboard text arrives as it came), so
        // only its raw bytes up to the terminator are trusted.
        const auto* raw = text.toRawUTF8();
        return parseUtf8 (raw, std::strlen (raw));
    }

    std::unique_ptr<juce::XmlElement> parseUtf8AfterMark (const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const juce::uint8*> (data);
        const bool utf8Mark = bytes != nullptr && size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf;
        const std::size_t skip = utf8Mark ? 3 : 0;
        return parseUtf8 (bytes + skip, size - skip);
    }

    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
    {
        const auto cap = (juce::int64) maxDocumentBytes;

        std::error_code error;
        if (! std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error) || file.getSize() > cap)
            return {};

        juce::FileInputStream in (file);
        if (! in.openedOk())
            return {};

        // The size may have changed since it was checked; read one byte past the cap to tell.
        juce::MemoryBlock bytes;
        in.readIntoMemoryBlock (bytes, (ssize_t) cap + 1);
        if ((juce::int64) bytes.getSize() > cap)
            return {};

        return parseUtf8AfterMark (bytes.getData(), bytes.getSize());
    }
}
