#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorPresetFixture.h"
#include "common/EditorRig.h"
#include "common/HostStateForms.h"

#include <functional>
#include <sys/resource.h>

using testhelpers::plainValue;

// JUCE's conversion of an element's attributes to a value set decodes each one
// named "base64:..." and allocates the byte count written before its first "."
// (and takes the name after the prefix as the value's name): -1 threw
// std::bad_alloc out of the host's call, 2^31-1 took 2 GB. A state's
// attributes are read by name and text, so such an attribute is one more
// unknown name at every entry.
namespace
{
    const juce::String knobId ("low_unit1_knob1");
    constexpr float savedKnob = 0.2f;

    // The text of a real state (the knob at 0.2, named "Saved") with one more
    // attribute first, ahead of the parameters.
    std::string stateTextWith (const std::string& attribute)
    {
        QvkorvelAudioProcessor source;
        source.setParameterValue (source.getParameterIds().indexOf (knobId), savedKnob);
        source.setPresetName ("Saved");

        auto text = source.stateToXmlText().toStdString();
        text.insert (text.find ("<QVKORVEL") + 9, " " + attribute);
        return text;
    }

    // What the whole process ever held at once, from the kernel's count.
    long peakResidentKilobytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    const char* const hostileAttributes[] = {
        "base64:=\"-1.\"",
        "base64:junk=\"2147483647.\"",
        "base64:low_unit1_knob1=\"8.AAAAAAAAAAA=\"",   // decoded, its name would be the knob's
    };

    struct StateAttributeNamesTest : testhelpers::EditorPresetFixture
    {
        juce::File archiveHolding (const std::string& text)
        {
            return testhelpers::writeZip (folder.getChildFile ("Saved.zip"), "Saved.qvpreset", juce::String::fromUTF8 (text.c_str()));
        }
    };
}

TEST_F (StateAttributeNamesTest, EveryEntryAppliesTheStateAndIgnoresBase64Attributes)
{
    const std::pair<const char*, std::function<void (const std::string&)>> entries[] = {
        { "host chunk", [&] (const std::string& text)
          {
              const auto chunk = hosting::pluginChunk (text);
              processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
          } },
        { "pasted text", [&] (const std::string& text)
          {
              editor->clipboard = juce::String::fromUTF8 (text.c_str());
              editor->mainMenuItemChosen (MainMenuItemId::PasteFromClipboard);
          } },
        { "preset archive", [&] (const std::string& text)
          {
              EXPECT_TRUE (editor->loadPresetFile (archiveHolding (text).getFullPathName()));
          } },
        { "dropped preset", [&] (const std::string& text)
          {
              editor->filesDropped ({ archiveHolding (text).getFullPathName() }, 0, 0);
          } },
    };

    for (auto* attribute : hostileAttributes)
    {
        const auto text = stateTextWith (attribute);

        for (const auto& [name, deliver] : entries)
        {
            SCOPED_TRACE (std::string (name) + ", " + attribute);
            processor.setParameterValue (processor.getParameterIds().indexOf (knobId), 0.9f);
            processor.setPresetName ("Before");

            deliver (text);
            waitUntilIdle();

            EXPECT_EQ (plainValue (processor, knobId), savedKnob);
            EXPECT_EQ (processor.getPresetName(), "Saved");
            EXPECT_FALSE (processor.stateToXmlText().contains ("base64"));
        }
    }
}

TEST (StateAttributeNames, AClaimOfTwoGigabytesTakesNoMemory)
{
    QvkorvelAudioProcessor processor;
    const auto chunk = hosting::pluginChunk (stateTextWith ("base64:junk=\"2147483647.\""));
    const auto peakBefore = peakResidentKilobytes();

    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    // A state applies in well under this; the claim alone would be 2 GB.
    constexpr long boundKilobytes = 256 * 1024;
    EXPECT_LT (peakResidentKilobytes() - peakBefore, boundKilobytes);
    EXPECT_EQ (plainValue (processor, knobId), savedKnob);
}
