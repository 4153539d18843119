#pragma once

#include <JuceHeader.h>

#include <cstddef>

// Parses state, preset and settings text from outside the plug-in. JUCE's
// parser expands entities declared in a DOCTYPE (and may read SYSTEM files),
// reads past the end of text cut inside a UTF-8 sequence, never returns on a
// processing instruction followed by text inside an element, recurses once
// per nesting level, and carries on after malformed markup in ways of its
// own; such text is refused before it reaches the parser. What passes is
// read by the parser exactly as the checker reads it, byte for byte.
namespace SafeXmlParser
{
    // No real state, preset or settings file comes near these: a full state is
    // about 25 kB with 626 attributes, its longest value a file path.
    constexpr std::size_t maxDocumentBytes = 1024 * 1024;
    // One name, value or comment, or one text run as the parser joins it
    // across comments. What the plug-in writes stays within it (KeptText.h).
    constexpr std::size_t maxTextBytes = 8192;
    constexpr int maxNestingDepth = 64;
    constexpr int maxAttributes = 10000;
    // A settings file holds about ten elements; JUCE's settings loader stores
    // each after a search through those before it.
    constexpr int maxElements = 1000;

    bool hasDocumentTypeDeclaration (const char* data, std::size_t size) noexcept;

    // Why a document is refused before parsing, or `none`.
    enum class Refusal { none, tooLarge, notUtf8, declaration, tooDeep, tooManyAttributes,
                         tooManyElements, textTooLong, instructionInBody, unterminated,
                         malformed, badEntity };

    // Scans the markup of valid UTF-8 text for everything the parser must not
    // see: only well-formed tags and the entities &amp; &lt; &gt; &quot; &apos;
    // and &#N; / &#xN; of a character (not zero, not a surrogate, at most
    // U+10FFFF) pass.
    Refusal check (const char* data, std::size_t size) noexcept;

    // The document element, or nothing when the text is refused above or is not
    // a whole XML document (also one cut short).
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
    std::unique_ptr<juce::XmlElement> parseUtf8 (const void* data, std::size_t size);

    // parseUtf8 after a UTF-8 byte-order mark, when the text starts with one.
    std::unique_ptr<juce::XmlElement> parseUtf8AfterMark (const void* data, std::size_t size);

    // The document element of a file of at most maxDocumentBytes. Only a plain
    // file (or a link to one) is read: a named pipe would block the read, and a
    // device such as /dev/zero never ends.
    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);
}
