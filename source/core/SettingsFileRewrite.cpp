#include <JuceHeader.h>

#include "core/SafeXmlParser.h"
#include "core/SettingsFileRewrite.h"

namespace SettingsFileRewrite
{
    bool startsAsMarkup (const juce::String& text)
    {
        return *text.getCharPointer().findEndOfWhitespace() == '<';
    }

    namespace
    {
        // As PropertiesFile::saveAsXml stores one entry.
        void addEntry (juce::XmlElement& document, const juce::String& name, const juce::String& text)
        {
            auto* entry = document.createNewChildElement ("VALUE");
            entry->setAttribute ("name", name);

            if (startsAsMarkup (text))
                if (auto element = juce::parseXML (text))
                {
                    entry->addChildElement (element.release());
                    return;
                }

            entry->setAttribute ("val", text);
        }
    }

    bool readsBack (const juce::StringPairArray& entries, const juce::StringArray& ownKeys)
    {
        juce::XmlElement document ("PROPERTIES");

        for (int i = 0; i < entries.size(); ++i)
            addEntry (document, entries.getAllKeys()[i], entries.getAllValues()[i]);

        // Counted beside the file's own entries: a save replaces one of those
        // or adds it.
        const auto longest = juce::String::repeatedString ("x", (int) SafeXmlParser::maxTextBytes);

        for (const auto& key : ownKeys)
            addEntry (document, key, longest);

        juce::MemoryOutputStream written;
        document.writeTo (written);
        return SafeXmlParser::check (static_cast<const char*> (written.getData()), written.getDataSize())
                   == SafeXmlParser::Refusal::none;
    }
}
