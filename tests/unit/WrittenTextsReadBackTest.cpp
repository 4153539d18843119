#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorRig.h"
#include "common/HostStateForms.h"
#include "common/MessageLoop.h"
#include "common/SettingsFolderFixture.h"
#include "core/FxUnitPresetFile.h"
#include "core/PluginProcessor.h"
#include "core/PresetArchive.h"
#include "core/SafeXmlParser.h"

#include <string>
#include <vector>

// JUCE's writer escapes what it writes: a quote, '<', '>', '&', and every
// character beyond ASCII come out longer than they may stand in the text
// read. Whatever the plug-in takes in, on every route, the state, preset or
// settings file it then writes is taken again by a fresh instance, with the
// same values and texts, and written again byte for byte.
namespace
{
    constexpr auto readerLimit = SafeXmlParser::maxTextBytes;

    struct EscapeEdge
    {
        const char* name;
        std::string asRead;        // one character as it stands in a single-quoted value
        juce::juce_wchar character;
        std::size_t written;       // its length once written

        juce::String text (int count) const   { return juce::String::repeatedString (juce::String::charToString (character), count); }
        std::string input (int count) const   { return hosting::repeated (asRead, count); }
        // How many fit into the reader's limit once written, and as read in.
        int fitting() const                   { return (int) (readerLimit / written); }
        int mostRead() const                  { return (int) (readerLimit / asRead.size()); }
        juce::String kept (int count) const   { return text (juce::jmin (count, fitting())); }
    };

    const EscapeEdge escapeEdges[] = {
        { "quote", "\"", '"', 6 },
        { "2-byte UTF-8", "\xc3\xa9", 0xe9, 6 },
        { "3-byte UTF-8", "\xe2\x82\xac", 0x20ac, 7 },
        { "4-byte UTF-8", "\xf0\x9f\x8e\xb9", 0x1f3b9, 9 },
        { "<", "&lt;", '<', 4 },
        { ">", ">", '>', 4 },
        { "&", "&amp;", '&', 5 },
    };

    // Just within what a text may be written as, just past it, and the most
    // the reader takes in (for '<' and '&' one past is already too long to read).
    std::vector<int> countsAtTheEdge (const EscapeEdge& edge)
    {
        return { edge.fitting(), edge.fitting() + 1, edge.mostRead() };
    }

    std::string traceOf (const EscapeEdge& edge, int count) { return std::string (edge.name) + " x " + std::to_string (count); }

    const juce::String valueKnobId ("low_unit1_knob1");

    juce::String stateHolding (const EscapeEdge& edge, int count)
    {
        const auto run = edge.input (count);
        const auto text = "<QVKORVEL presetName='" + run + "' fxHideStates1='" + run + "' low_unit1_knob1='0.3'/>";
        return juce::String::fromUTF8 (text.data(), (int) text.size());
    }

    juce::MemoryBlock savedChunk (QvkorvelAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    void restoreChunk (QvkorvelAudioProcessor& p, const juce::MemoryBlock& chunk)
    {
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    juce::String uiStateText (QvkorvelAudioProcessor& p, const juce::String& key)
    {
        return p.getValueTreeState()->state.getChildWithName ("uistate").getProperty (key).toString();
    }

    void expectHolds (QvkorvelAudioProcessor& p, const juce::String& name, const juce::String& hideStates)
    {
        EXPECT_EQ (p.getPresetName(), name);
        EXPECT_EQ (uiStateText (p, "fxHideStates1"), hideStates);
        EXPECT_FLOAT_EQ (testhelpers::plainValue (p, valueKnobId), 0.3f);
    }
}

TEST (WrittenTextsReadBack, StateTextsAtTheEdgeRestoreThroughTheHostChunkAndAPaste)
{
    for (const auto& edge : escapeEdges)
    {
        for (int count : countsAtTheEdge (edge))
        {
            SCOPED_TRACE (traceOf (edge, count));
            const auto input = stateHolding (edge, count);
            const auto kept = edge.kept (count);
            const auto read = count <= edge.mostRead();

            QvkorvelAudioProcessor source;
            restoreChunk (source, hosting::pluginChunk (input.toStdString()));
            EXPECT_EQ (source.getPresetName(), read ? kept : "Preset");

            if (! read)
                continue;

            expectHolds (source, kept, kept);
            const auto saved = savedChunk (source);

            QvkorvelAudioProcessor restored;
            restoreChunk (restored, saved);
            expectHolds (restored, kept, kept);
            EXPECT_EQ (savedChunk (restored), saved);

            QvkorvelAudioProcessor pasted;
            ASSERT_TRUE (pasted.loadPresetFromXmlText (input));
            const auto copied = pasted.stateToXmlText();

            QvkorvelAudioProcessor pastedAgain;
            ASSERT_TRUE (pastedAgain.loadPresetFromXmlText (copied));
            expectHolds (pastedAgain, kept, kept);
            EXPECT_EQ (pastedAgain.stateToXmlText(), copied);
        }
    }
}

// Texts changed after they were taken in (the preset's modified mark, flags
// set in the empty places of a flag list) or set by any caller: none is
// written longer than the reader takes, and a fresh instance restores what
// was written. The current preset's path is written whole or not at all: it
// is kept for saving, and never read back.
TEST (WrittenTextsReadBack, EveryTextWrittenStaysWithinTheReadersLimit)
{
    const auto limit = (int) readerLimit;

    {
        QvkorvelAudioProcessor source;
        ASSERT_TRUE (source.loadPresetFromXmlText ("<QVKORVEL presetName='" + juce::String::repeatedString ("a", limit)
                                                   + "' fxHideStates1='" + juce::String::repeatedString ("_", limit) + "'/>"));
        source.markPresetModified();

        for (int slot = 0; slot < 5; ++slot)
            source.setFxHideState (0, slot, slot % 2 == 0);

        ASSERT_EQ (uiStateText (source, "fxHideStates1"), "1_0_1_0_1" + juce::String::repeatedString ("_", limit - 4));

        const auto saved = savedChunk (source);
        QvkorvelAudioProcessor restored;
        restoreChunk (restored, saved);
        EXPECT_EQ (restored.getPresetName(), juce::String::repeatedString ("a", limit));
        EXPECT_EQ (uiStateText (restored, "fxHideStates1"), "1_0_1_0_1" + juce::String::repeatedString ("_", limit - 9));
        EXPECT_EQ (savedChunk (restored), saved);
    }

    {
        QvkorvelAudioProcessor source;
        source.setPresetName (juce::String::repeatedString ("\"", 2000));
        const auto saved = savedChunk (source);

        QvkorvelAudioProcessor restored;
        restoreChunk (restored, saved);
        EXPECT_EQ (restored.getPresetName(), juce::String::repeatedString ("\"", escapeEdges[0].fitting()));
        EXPECT_EQ (savedChunk (restored), saved);
    }

    for (const auto& edge : escapeEdges)
    {
        for (int count : { edge.fitting(), edge.fitting() + 1 })
        {
            SCOPED_TRACE (traceOf (edge, count));
            QvkorvelAudioProcessor source;
            const auto path = edge.text (count);
            source.setPresetFilePath (path);

            const auto saved = savedChunk (source);
            const auto xml = QvkorvelAudioProcessor::readHostChunk (saved.getData(), (int) saved.getSize());
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (xml->getStringAttribute ("lastPresetFolder"), count <= edge.fitting() ? path : juce::String());
            EXPECT_EQ (source.presetFilePath, path);
        }
    }
}

namespace
{
    struct WrittenFilesReadBack : testhelpers::SettingsFolderFixture
    {
        static juce::MemoryBlock bytesOf (const juce::File& file)
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            return bytes;
        }

        // Loads the settings file into a new instance and has JUCE write it back whole.
        static juce::String folderAfterLoadingAndSaving()
        {
            PluginSettingState settings;
            settings.loadSettings();
            settings.saveSettings();

            if (auto* stored = settings.appProperties.getUserSettings())
                stored->save();

            return settings.presetFolderValue.toString();
        }
    };
}

// The archive's entry is the state's text; the name becomes the file's.
TEST_F (WrittenFilesReadBack, StateTextsAtTheEdgeRestoreThroughAPresetArchive)
{
    for (const auto& edge : escapeEdges)
    {
        for (int count : countsAtTheEdge (edge))
        {
            if (count > edge.mostRead())
                continue;

            SCOPED_TRACE (traceOf (edge, count));
            QvkorvelAudioProcessor source;
            ASSERT_TRUE (source.loadPresetFromXmlText (stateHolding (edge, count)));
            ASSERT_TRUE (source.savePresetAsFile (folder.getChildFile ("Edge.qvpreset")));

            const auto xml = PresetArchive::readFirstEntry (folder.getChildFile ("Edge.zip"));
            ASSERT_NE (xml, nullptr);

            QvkorvelAudioProcessor restored;
            restored.applyPresetXml (xml.get());
            expectHolds (restored, "Edge", edge.kept (count));

            source.setPresetFilePath ({});   // the archive's path: never read back
            EXPECT_EQ (savedChunk (restored), savedChunk (source));
        }
    }
}

TEST_F (WrittenFilesReadBack, FxUnitPresetNamesAtTheEdgeReadBackAfterSaving)
{
    for (const auto& edge : escapeEdges)
    {
        for (int count : countsAtTheEdge (edge))
        {
            SCOPED_TRACE (traceOf (edge, count));
            const auto file = folder.getChildFile ("Edge.qvkorv");
            const auto input = "<qvkorv fxindex='3' knobUnit2_mainknob='0.25' presetname='" + edge.input (count) + "'/>";
            file.replaceWithData (input.data(), input.size());

            const auto loaded = FxUnitPresetFile::read (file);
            ASSERT_EQ (loaded.has_value(), count <= edge.mostRead());

            if (! loaded.has_value())
                continue;

            EXPECT_EQ (loaded->presetName, edge.kept (count));

            const auto saved = folder.getChildFile ("Saved.qvkorv");
            ASSERT_TRUE (FxUnitPresetFile::write (saved, loaded->values, loaded->presetName));
            const auto again = FxUnitPresetFile::read (saved);
            ASSERT_TRUE (again.has_value());
            EXPECT_EQ (again->presetName, loaded->presetName);
            EXPECT_EQ (again->values, loaded->values);
            EXPECT_EQ (again->values.knobs[1].value, 0.25);

            const auto savedBytes = bytesOf (saved);
            ASSERT_TRUE (FxUnitPresetFile::write (saved, again->values, again->presetName));
            EXPECT_EQ (bytesOf (saved), savedBytes);
        }
    }
}

// A folder from the file is written back as it came, so the file is taken
// only when that can be read again; refused, it gives the defaults and stays
// untouched. A chosen folder is stored only when it can be read again, and
// serves the session either way.
TEST_F (WrittenFilesReadBack, SettingsFoldersAtTheEdgeReadBackAfterSaving)
{
    const auto defaultFolder = PluginSettingState::defaultPresetFolder().getFullPathName();

    for (const auto& edge : escapeEdges)
    {
        // A folder's path starts with '/'.
        const auto fitting = (int) ((readerLimit - 1) / edge.written);
        const auto folderOf = [&] (int count) { return "/" + edge.text (count); };

        for (int count : { fitting, fitting + 1, (int) ((readerLimit - 1) / edge.asRead.size()) })
        {
            SCOPED_TRACE (traceOf (edge, count) + " in the file");
            const auto taken = count <= fitting;
            const auto input = "<PROPERTIES><VALUE name='presetLocation' val='/" + edge.input (count) + "'/>"
                               "<VALUE name='window_width' val='1000'/></PROPERTIES>";
            settingsFile().getParentDirectory().createDirectory();
            settingsFile().replaceWithData (input.data(), input.size());

            EXPECT_EQ (folderAfterLoadingAndSaving(), taken ? folderOf (count) : defaultFolder);

            if (! taken)
            {
                EXPECT_EQ (bytesOf (settingsFile()), juce::MemoryBlock (input.data(), input.size()));
                continue;
            }

            const auto written = bytesOf (settingsFile());
            EXPECT_EQ (folderAfterLoadingAndSaving(), folderOf (count));
            EXPECT_EQ (bytesOf (settingsFile()), written);

            PluginSettingState reloaded;
            reloaded.loadSettings();
            EXPECT_EQ (reloaded.getWindowSize().width, 1000);
        }

        for (int count : { fitting, fitting + 1 })
        {
            SCOPED_TRACE (traceOf (edge, count) + " chosen");
            settingsFile().deleteFile();
            {
                PluginSettingState settings;
                settings.loadSettings();
                settings.setPresetFolder (folderOf (count));
                EXPECT_EQ (settings.presetFolderValue.toString(), folderOf (count));
                ASSERT_TRUE (settingsFile().existsAsFile());
            }

            PluginSettingState reloaded;
            reloaded.loadSettings();
            EXPECT_EQ (reloaded.presetFolderValue.toString(), count <= fitting ? folderOf (count) : defaultFolder);
        }
    }

    // Nor is text that JUCE's saver would store as an element.
    {
        PluginSettingState settings;
        settings.loadSettings();
        settings.setPresetFolder ("<a/>");
        settings.setPresetFolder ("/b");
        settings.setPresetFolder (" <a/>");
    }

    PluginSettingState reloaded;
    reloaded.loadSettings();
    EXPECT_EQ (reloaded.presetFolderValue.toString(), "/b");
}

// The state with every text at its bound (some 90 kB: the name, the path and
// the seven texts of the UI state that are kept as they are), copied and
// pasted into another editor: the paste's size limit must hold it.
TEST_F (WrittenFilesReadBack, StateWithEveryTextAtItsBoundPastesIntoAnotherEditor)
{
    QvkorvelAudioProcessor source;
    auto xml = source.createStateXml();
    const auto longest = escapeEdges[0].text (escapeEdges[0].fitting());

    for (int i = 0; i < xml->getNumAttributes(); ++i)
        if (const auto name = xml->getAttributeName (i); ! source.getParameterIds().contains (name) && name != "pluginVersion")
            xml->setAttribute (name, longest);

    xml->setAttribute (valueKnobId, 0.3);
    source.applyPresetXml (xml.get());
    source.setPresetFilePath (longest);

    testhelpers::RecordingEditor copying (source);
    copying.mainMenuItemChosen (MainMenuItemId::CopyPresetToClipboard);
    EXPECT_GT (copying.clipboard.getNumBytesAsUTF8(), 9 * readerLimit) << "not every text at its bound";
    EXPECT_LE (copying.clipboard.getNumBytesAsUTF8(), (size_t) QvkorvelAudioProcessorEditor::maxPasteBytes);

    QvkorvelAudioProcessor target;
    testhelpers::RecordingEditor pasting (target);
    pasting.clipboard = copying.clipboard;
    pasting.mainMenuItemChosen (MainMenuItemId::PasteFromClipboard);
    EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return target.getPresetName() == longest; }, 3000));
    expectHolds (target, longest, longest);
}

// A settings value held as an element is kept as its single-line text. JUCE's
// single-line writer indented an element that follows a text with no line
// break to write: found by fuzzing, a crash as the file was read.
TEST_F (WrittenFilesReadBack, SettingsValuesHeldAsElementsReadAndWriteBack)
{
    const char* const elements[] = {
        "<a>t<b><c/></b></a>",
        "<a><b/>t<c>u<d e=\"&quot;\"/>v</c>w</a>",
        "<a>t<b>u<c><d/></c></b></a>",
    };

    for (auto* element : elements)
    {
        SCOPED_TRACE (element);
        const auto input = "<PROPERTIES><VALUE name='kept'>" + std::string (element) + "</VALUE>"
                           "<VALUE name='window_width' val='1000'/></PROPERTIES>";
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithData (input.data(), input.size());

        folderAfterLoadingAndSaving();
        const auto written = bytesOf (settingsFile());
        EXPECT_NE (written, juce::MemoryBlock (input.data(), input.size()));

        PluginSettingState reloaded;
        reloaded.loadSettings();
        EXPECT_EQ (reloaded.getWindowSize().width, 1000);
        ASSERT_NE (reloaded.appProperties.getUserSettings(), nullptr);
        EXPECT_EQ (reloaded.appProperties.getUserSettings()->getValue ("kept"), element);

        folderAfterLoadingAndSaving();
        EXPECT_EQ (bytesOf (settingsFile()), written);
    }
}
