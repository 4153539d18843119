#include <JuceHeader.h>

#include "core/PlainFileRead.h"
#include "core/SafeXmlParser.h"
#include "text/Utf8Check.h"

#include <cstdint>
#include <cstring>

namespace SafeXmlParser
{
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

    namespace
    {
        bool isNameChar (char c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == ':' || c == '.' || c == '-';
        }

        int digitValue (char c, bool hex) noexcept
        {
            if (c >= '0' && c <= '9')               return c - '0';
            if (hex && c >= 'a' && c <= 'f')        return c - 'a' + 10;
            if (hex && c >= 'A' && c <= 'F')        return c - 'A' + 10;
            return -1;
        }

        // Position just past the entity that starts at p ('&'), or nothing when
        // it is not one JUCE's parser reads exactly as written. Its readEntity
        // carries on after a malformed escape, skipping the character after it
        // (a closing quote too), and reads an unknown name up to the next ';'
        // anywhere in the text: either would make it see quotes and tags where
        // this scan does not. It also turns any numeric code into a character,
        // so codes that are no character are refused here.
        const char* skipEntity (const char* p, const char* end) noexcept
        {
            ++p;

            for (auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
                if (startsWith (p, end, name))
                    return p + std::strlen (name);

            if (p == end || *p != '#')
                return nullptr;

            const bool hex = ++p < end && *p == 'x';
            p += hex ? 1 : 0;

            // The parser's own limits on digits (leading zeros included).
            const int maxDigits = hex ? 8 : 12;
            std::uint64_t code = 0;
            int digits = 0;

            for (; p < end && *p != ';'; ++p)
            {
                const auto digit = digitValue (*p, hex);

                if (digit < 0 || ++digits > maxDigits)
                    return nullptr;

                code = code * (hex ? 16 : 10) + (std::uint64_t) digit;
            }

            if (p == end || digits == 0 || code == 0 || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
                return nullptr;

            return p + 1;
        }

        // Text outside markup, with its entities; nothing when one is malformed.
        const char* skipText (const char* p, const char* end) noexcept
        {
            while (p < end && *p != '<')
            {
                if (*p != '&')
                    ++p;
                else if ((p = skipEntity (p, end)) == nullptr)
                    return nullptr;
            }

            return p;
        }

        struct StartTag
        {
            Refusal refusal = Refusal::none;
            const char* end = nullptr;   // just past its '>'
            bool closesItself = false;
        };

        // A start tag from p ('<') in the one form the parser and this scan read
        // alike: a name, then name="value" pairs (either quote) separated by
        // white space, then '>' or "/>". Anything else (a stray quote, a name
        // without a value, a comment inside the tag) makes the parser stop the
        // element there and read the rest as the parent's content.
        StartTag scanStartTag (const char* p, const char* end, int& attributes) noexcept
        {
            auto refuse = [] (Refusal r) { return StartTag { r, nullptr, false }; };

            auto skipName = [&] (const char*& q)
            {
                const auto* start = q;

                while (q < end && isNameChar (*q))
                    ++q;

                if (q == start)
                    return Refusal::malformed;

                return (std::size_t) (q - start) > maxTextBytes ? Refusal::textTooLong : Refusal::none;
            };

            auto skipSpace = [&] (const char*& q)
            {
                while (q < end && isSpace (*q))
                    ++q;
            };

            if (auto r = skipName (++p); r != Refusal::none)
                return refuse (r);

            for (;;)
            {
                skipSpace (p);

                if (p == end)
                    return refuse (Refusal::unterminated);

                if (*p == '>')
                    return { Refusal::none, p + 1, false };

                if (*p == '/')
                {
                    if (p + 1 < end && p[1] == '>')
                        return { Refusal::none, p + 2, true };

                    return refuse (p + 1 < end ? Refusal::malformed : Refusal::unterminated);
                }

                if (auto r = skipName (p); r != Refusal::none)
                    return refuse (r);

                skipSpace (p);

                if (p == end)
                    return refuse (Refusal::unterminated);

                if (*p != '=')
                    return refuse (Refusal::malformed);

                if (++attributes > maxAttributes)
                    return refuse (Refusal::tooManyAttributes);

                skipSpace (++p);

                if (p == end)
                    return refuse (Refusal::unterminated);

                const auto quote = *p;

                if (quote != '"' && quote != '\'')
                    return refuse (Refusal::malformed);

                const auto* valueStart = ++p;

                while (p < end && *p != quote)
                {
                    // '<' is always escaped in a value; an instruction there
                    // once led the parser into a hang.
                    if (*p == '<')
                        return refuse (p + 1 < end && p[1] == '?' ? Refusal::instructionInBody : Refusal::malformed);

                    if (*p != '&')
                        ++p;
                    else if ((p = skipEntity (p, end)) == nullptr)
                        return refuse (Refusal::badEntity);

                    if ((std::size_t) (p - valueStart) > maxTextBytes)
                        return refuse (Refusal::textTooLong);
                }

                if (p == end)
                    return refuse (Refusal::unterminated);

                ++p;
            }
        }
    }

    // The parser recurses once per open element and builds one object per
    // element, attribute and text run; text is checked here in the parser's
    // own units, so these limits hold for what it builds.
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
        int depth = 0, attributes = 0, elements = 0;
        bool inBody = false;   // past the document element's start tag

        // The parser joins the text on either side of a comment into one text
        // node, so a run is counted from one tag to the next, comments left out.
        std::size_t textRunBytes = 0;

        while (p < end)
        {
            if (*p != '<')
            {
                const auto* textStart = p;
                p = skipText (p, end);

                if (p == nullptr)
                    return Refusal::badEntity;

                if ((textRunBytes += (std::size_t) (p - textStart)) > maxTextBytes)
                    return Refusal::textTooLong;

                continue;
            }

            const auto* markupStart = p;
            const bool comment = startsWith (p, end, "<!--");

            if (! comment)
                textRunBytes = 0;

            // The parser looks for each terminator after the opening sequence.
            if (comment)
            {
                p = skipPast (p + 4, end, "-->");
            }
            else if (startsWith (p, end, "<![CDATA["))
            {
                p = skipPast (p + 9, end, "]]>");

                if (++elements > maxElements)
                    return Refusal::tooManyElements;
            }
            else if (startsWith (p, end, "<?"))
            {
                // JUCE's parser hangs on an instruction inside an element; only
                // the prolog (the XML declaration) may hold one.
                if (inBody)
                    return Refusal::instructionInBody;

                p = skipPast (p + 2, end, "?>");
            }
            else if (startsWith (p, end, "</"))
            {
                // The parser skips to the '>' whatever the name; one close tag
                // too many would let the count below start from less than zero.
                if (--depth < 0)
                    return Refusal::malformed;

                p = skipPast (p + 2, end, ">");
            }
            else
            {
                const auto tag = scanStartTag (p, end, attributes);

                if (tag.refusal != Refusal::none)
                    return tag.refusal;

                p = tag.end;
                inBody = true;

                if (++elements > maxElements)
                    return Refusal::tooManyElements;

                if (! tag.closesItself && ++depth > maxNestingDepth)
                    return Refusal::tooDeep;

                continue;
            }

            if (p == nullptr)
                return Refusal::unterminated;

            if ((std::size_t) (p - markupStart) > maxTextBytes)
                return Refusal::textTooLong;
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
        const auto bytes = readPlainFile (file, maxDocumentBytes);
        return bytes.has_value() ? parseUtf8AfterMark (bytes->getData(), bytes->getSize()) : nullptr;
    }
}
