// Writes the seed corpus of every fuzz target from the plug-in's own output:
// real host chunks, pasted state text, preset archives, settings files and
// FX-unit presets.
//     qvk_fuzz_corpus <folder>   ->   <folder>/<target name>/seed-N
#include "FuzzHarness.h"

#include "common/TestPaths.h"

#include "core/FxUnitPresetFile.h"
#include "core/PresetArchive.h"

namespace
{
    struct Seeds
    {
        juce::File folder;
        int count = 0;

        void add (const void* data, size_t size)
        {
            folder.createDirectory();
            folder.getChildFile ("seed-" + juce::String (++count)).replaceWithData (data, size);
        }

        void add (const juce::MemoryBlock& block) { add (block.getData(), block.getSize()); }
        void add (const juce::String& text)      { add (text.toRawUTF8(), text.getNumBytesAsUTF8()); }
    };

    // The chunk a host stores: "VC2!", the text's length, the text and a zero byte.
    juce::MemoryBlock chunkHolding (const juce::String& text)
    {
        const auto size = text.getNumBytesAsUTF8();
        juce::MemoryOutputStream chunk;
        chunk.write ("VC2!", 4);
        chunk.writeInt ((int) size);
        chunk.write (text.toRawUTF8(), size);
        chunk.writeByte (0);
        return chunk.getMemoryBlock();
    }

    // A preset archive holding the text as its entry.
    juce::MemoryBlock archiveHolding (const juce::String& text)
    {
        const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
        const auto loose = temp.getNonexistentChildFile ("qvk-seed", PresetArchive::entryExtension);
        const auto archive = temp.getNonexistentChildFile ("qvk-seed", PresetArchive::archiveExtension);
        loose.replaceWithText (text);

        juce::MemoryBlock bytes;
        if (PresetArchive::packLooseFile (loose, archive))
            archive.loadFileAsData (bytes);

        loose.deleteFile();
        archive.deleteFile();
        return bytes;
    }

    // A few instances that differ the way real sessions do: defaults, a solo,
    // a renamed preset with moved controls.
    void shapeInstance (QvkorvelAudioProcessor& p, int variant)
    {
        if (variant >= 1)
            p.setParameterValue (2, 1.0f);   // low band solo

        if (variant >= 2)
        {
            p.setPresetName ("Seed \xc3\xa9 <&> \"quoted\"");
            juce::Random random (variant);

            for (int i = 0; i < 40; ++i)
                if (auto* parameter = p.getParameters()[random.nextInt (p.getParameters().size())])
                    parameter->setValueNotifyingHost (random.nextFloat());
        }
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }

    const auto root = testpaths::fromBytes (argv[1]);
    if (root == juce::File())
    {
        std::fprintf (stderr, "%s: the corpus folder's name is empty or not UTF-8\n", argv[0]);
        return 2;
    }

    fuzzing::useTemporaryHome();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    Seeds chunks { root.getChildFile ("hostchunk") }, pasted { root.getChildFile ("clipboard") },
          archives { root.getChildFile ("presetarchive") }, settings { root.getChildFile ("settingsfile") },
          fxUnitPresets { root.getChildFile ("fxunitpreset") };

    // FX-unit presets of a few types, with and without a preset name.
    for (int type : { 0, 1, 13, 22 })
    {
        FxUnitPresetValues values;
        values.fxType = type;
        values.knobs[1].value = 0.25 * type / 22.0;
        values.knobs[2].mod[1] = { 0.8, 3.0 };
        values.buttons[0] = type % 2 == 1;
        values.mix.value = 0.5;
        fxUnitPresets.add (FxUnitPresetFile::toDocumentText (values, type > 10 ? std::optional<juce::String> ("Lead") : std::nullopt));
    }

    // Numbers whose exponents overflow an int: once read with the framework's
    // number reader, which took them to undefined behaviour.
    fxUnitPresets.add (juce::String ("<r fxindex=\"7E5803759315\"/>"));

    {
        QvkorvelAudioProcessor processor;
        auto xml = processor.createStateXml();
        xml->setAttribute (processor.getParameterIds()[10], "7E5803759315");
        xml->setAttribute (processor.getParameterIds()[11], "1e4294967296");
        xml->setAttribute ("bandViewPos1", "-7E5803759315");

        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
        chunks.add (chunk);
        pasted.add (xml->toString());

        processor.saveSettings();
        const auto settingsFile = PluginSettingState::settingsFileOptions().getDefaultFile();
        if (auto stored = juce::parseXML (settingsFile))
        {
            for (auto* value : stored->getChildIterator())
                if (value->getStringAttribute ("name") == "window_scalefactor")
                    value->setAttribute ("val", "7E5803759315");
                else if (value->getStringAttribute ("name") == "window_width")
                    value->setAttribute ("val", "-2147483648");

            settings.add (stored->toString());
        }
    }

    // State text that once took the host down, through each door that reads a
    // state: attributes named "base64:..." (JUCE's value-set conversion
    // allocated the byte count they claim), and markup that JUCE's parser read
    // otherwise than the checker (past an unfinished escape it skips the
    // closing quote; at a stray quote it ends the element).
    {
        QvkorvelAudioProcessor processor;
        auto realWithClaim = processor.stateToXmlText();
        realWithClaim = realWithClaim.replaceFirstOccurrenceOf ("<QVKORVEL", "<QVKORVEL base64:junk=\"2147483647.\"");

        const juce::String texts[] = {
            "<QVKORVEL base64:=\"-1.\"/>",
            realWithClaim,
            "<QVKORVEL presetName=\"x\"><B a=\"&#x\" b=\"<A><A><A><A>\"><B \"<A><A>\"></QVKORVEL>",
            "<QVKORVEL presetName=\"&#x\" &lt; &lt; &lt; x=\"\" low_bandctrl_in=\"1\"/>",
        };

        for (const auto& text : texts)
        {
            chunks.add (chunkHolding (text));
            pasted.add (text);
            archives.add (archiveHolding (text));
        }
    }

    // Texts that the reader takes but that come out longer once written: a
    // quote, "<", ">" or "&" escaped, characters beyond ASCII as numbers.
    // Each (as it stands in a value) as often as fits into the reader's limit
    // once written, and once more. And a text run joined across comments.
    {
        const struct { const char* unit; int fitting; } units[] = {
            { "\"", 1365 }, { "\xc3\xa9", 1365 }, { "\xe2\x82\xac", 1170 }, { "\xf0\x9f\x8e\xb9", 910 },
            { "&lt;", 2048 }, { "&amp;", 1638 }, { ">", 2048 },
        };

        for (const auto& u : units)
        {
            for (int count : { u.fitting, u.fitting + 1 })
            {
                const auto run = juce::String::repeatedString (juce::String::fromUTF8 (u.unit), count);
                const auto text = "<QVKORVEL presetName='" + run + "' fxHideStates1='" + run + "' low_bandctrl_in='0.75'/>";
                chunks.add (chunkHolding (text));
                pasted.add (text);
                archives.add (archiveHolding (text));
                fxUnitPresets.add ("<qvkorv fxindex='3' presetname='" + run + "'/>");
                settings.add ("<PROPERTIES><VALUE name='presetLocation' val='/" + run + "'/></PROPERTIES>");
            }
        }

        const auto x = juce::String::repeatedString ("x", 4096);
        const auto joined = "<QVKORVEL presetName='Joined'><a>" + x + "<!---->" + x + "<!---->x</a></QVKORVEL>";
        chunks.add (chunkHolding (joined));
        pasted.add (joined);
        settings.add ("<PROPERTIES><VALUE name='k'><a>" + x + "<!---->" + x + "<!---->x</a></VALUE></PROPERTIES>");
    }

    for (int variant = 0; variant < 3; ++variant)
    {
        QvkorvelAudioProcessor processor;
        shapeInstance (processor, variant);

        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        chunks.add (chunk);

        const auto text = processor.stateToXmlText();
        pasted.add (text);

        const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
        const auto loose = temp.getNonexistentChildFile ("qvk-seed", PresetArchive::entryExtension);
        const auto archive = temp.getNonexistentChildFile ("qvk-seed", PresetArchive::archiveExtension);
        loose.replaceWithText (text);

        if (PresetArchive::packLooseFile (loose, archive))
        {
            juce::MemoryBlock bytes;
            archive.loadFileAsData (bytes);
            archives.add (bytes);
        }

        loose.deleteFile();
        archive.deleteFile();

        processor.windowScaleFactor = 1.0f + (float) variant * 0.25f;
        processor.saveSettings();

        juce::MemoryBlock settingsBytes;
        if (PluginSettingState::settingsFileOptions().getDefaultFile().loadFileAsData (settingsBytes))
            settings.add (settingsBytes);
    }

    // Names that are not UTF-8 (a Latin-1 "\xe0", overlong forms, a cut-off
    // sequence) beside valid ones: preset folder entries, one path per line
    // ("/" ends a folder), and the text/uri-list of a drop, %-escaped and raw.
    {
        Seeds folders { root.getChildFile ("presetfolder") }, drops { root.getChildFile ("editordrop") };

        for (const char* entries : { "Alpha.zip\nVoil\xe0 - Warm Pad.zip\nLeads/Saw.zip\nLeads/\xc1\x81\xc1\x81.zip\n",
                                     "Pads \xe0 Voir/\nPads \xe0 Voir/Inside.zip\nCaf\xc3\xa9.qvkorv\n\xe2\x82.qvkorv\n",
                                     "a/b/c/d/e/deep.zip\n.hidden.zip\n\xed\xa0\x80.zip\n\xf4\x90\x80\x80/x.zip\n" })
            folders.add (entries, std::strlen (entries));

        for (const char* uriList : { "file:///tmp/Voil%E0%20-%20Warm%20Pad.zip\r\n",
                                     "file:///tmp/notes.%E0%20lire%20with%20a%20long%20tail\r\nfile:///tmp/b.zip\r\n",
                                     "file:///tmp/notes.\xe0 lire with a long tail\r\n",
                                     "file:///tmp/x.%C1%81%C1%81%C1%81%C1%81\r\n",
                                     "%ED%ED%ED%CC\r\nfile:///tmp/Caf%C3%A9.zip\r\n" })
            drops.add (uriList, std::strlen (uriList));
    }

    std::printf ("corpus written to %s\n", root.getFullPathName().toRawUTF8());
    return 0;
}
