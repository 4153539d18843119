#pragma once

#include <JuceHeader.h>

// JUCE's settings file is written back whole on every save: each entry as a
// "VALUE" element with its name and value escaped once more, a value that
// reads as XML stored as an element. An entry that passed the reader can so
// come back longer than the reader takes, and a file it refuses is never
// read or written again.
namespace SettingsFileRewrite
{
    // Whether JUCE's saver asks its parser about this value, to store it as an
    // element: only a text that starts as markup (after white space); on any
    // other the parser gives up at the first character.
    bool startsAsMarkup (const juce::String& text);

    // Whether the file that JUCE's saver writes from these entries (name and
    // stored text, as its loader keeps them) passes the safe parser, with room
    // for each of `ownKeys` to be set to any text that KeptText::fits. Texts
    // that read as XML must already have passed SafeXmlParser::check.
    bool readsBack (const juce::StringPairArray& entries, const juce::StringArray& ownKeys);
}
