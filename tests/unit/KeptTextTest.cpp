#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/KeptText.h"
#include "core/SafeXmlParser.h"

#include <cstring>
#include <vector>

namespace
{
    // The bytes JUCE's writer gives the text inside an attribute value.
    std::size_t bytesJuceWrites (const juce::String& text)
    {
        juce::XmlElement element ("a");
        element.setAttribute ("v", text);
        const auto written = element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        return written.getNumBytesAsUTF8() - std::strlen ("<a v=\"\"/>");
    }
}

// Every ASCII character and the characters at each end of the 2-, 3- and
// 4-byte UTF-8 ranges, alone and in one text.
TEST (KeptText, WrittenLengthIsWhatJucesWriterWrites)
{
    std::vector<juce::juce_wchar> characters;

    for (juce::juce_wchar c = 1; c < 128; ++c)
        characters.push_back (c);

    for (juce::juce_wchar c : { 0x80, 0xe9, 0x7ff, 0x800, 0x20ac, 0xfffd, 0xffff, 0x10000, 0x1f3b9, 0x10ffff })
        characters.push_back (c);

    juce::String all;

    for (auto c : characters)
    {
        const auto text = juce::String::charToString (c);
        EXPECT_EQ (KeptText::writtenBytes (text), bytesJuceWrites (text)) << "U+" << juce::String::toHexString ((int) c);
        all += text;
    }

    EXPECT_EQ (KeptText::writtenBytes (all), bytesJuceWrites (all));
    EXPECT_EQ (KeptText::writtenBytes ({}), 0u);
}

// A text is cut after its last whole character that fits, whatever the
// character's length in UTF-8 and once written.
TEST (KeptText, TextIsCutAfterItsLastWholeCharacterThatFits)
{
    const struct { juce::juce_wchar character; std::size_t written; } cases[] = {
        { 'a', 1 }, { '"', 6 }, { '<', 4 }, { '&', 5 }, { '\n', 5 }, { 0xe9, 6 }, { 0x20ac, 7 }, { 0x1f3b9, 9 },
    };

    for (const auto& c : cases)
    {
        const auto one = juce::String::charToString (c.character);
        const auto fitting = (int) (SafeXmlParser::maxTextBytes / c.written);

        for (int count : { fitting - 1, fitting, fitting + 1, 3 * fitting })
        {
            const auto text = juce::String::repeatedString (one, count);
            const auto kept = KeptText::bounded (text);

            EXPECT_EQ (kept, juce::String::repeatedString (one, juce::jmin (count, fitting))) << (int) c.character << " x " << count;
            EXPECT_EQ (KeptText::fits (text), count <= fitting);
            EXPECT_TRUE (KeptText::fits (kept));
        }
    }

    // A cut falls between characters, never inside one.
    const auto ascii = juce::String::repeatedString ("a", (int) SafeXmlParser::maxTextBytes - 8);
    const auto piano = juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9");
    EXPECT_EQ (KeptText::bounded (ascii + piano), ascii);
    EXPECT_EQ (KeptText::bounded (ascii.dropLastCharacters (1) + piano + "b"), ascii.dropLastCharacters (1) + piano);
}
