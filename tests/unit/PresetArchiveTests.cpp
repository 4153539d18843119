#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/TempFolderFixture.h"
#include "core/PresetArchive.h"
#include "core/SafeXmlParser.h"

namespace
{
    const char* const stateText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<QVKORVEL presetName=\"Song\"/>\r\n";

    struct PresetArchiveTest : testhelpers::TempFolderFixture
    {
        // Writes an archive entry by entry, each (name, bytes, compression level).
        juce::File writeZip (const juce::String& name,
                             std::initializer_list<std::tuple<juce::String, juce::MemoryBlock, int>> entries)
        {
            auto zipFile = folder.getChildFile (name);
            juce::ZipFile::Builder builder;

            for (auto& [entryName, bytes, level] : entries)
                builder.addEntry (new juce::MemoryInputStream (bytes, true), level, entryName, juce::Time::getCurrentTime());

            juce::FileOutputStream out (zipFile);
            EXPECT_TRUE (builder.writeToStream (out, nullptr));
            return zipFile;
        }

        static juce::MemoryBlock bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }
    };
}

TEST_F (PresetArchiveTest, PacksOneEntryNamedAfterTheLooseFileAndReadsItBack)
{
    auto loose = folder.getChildFile ("Song.qvpreset");
    ASSERT_TRUE (loose.replaceWithText (stateText));
    auto archive = folder.getChildFile ("Song.zip");

    ASSERT_TRUE (PresetArchive::packLooseFile (loose, archive));

    juce::ZipFile zip (archive);
    ASSERT_EQ (zip.getNumEntries(), 1);
    EXPECT_EQ (zip.getEntry (0)->filename, "Song.qvpreset");
    EXPECT_EQ (zip.getEntry (0)->uncompressedSize, (juce::int64) juce::String (stateText).getNumBytesAsUTF8());

    auto xml = PresetArchive::readFirstEntry (archive);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "QVKORVEL");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Song");

    // Only the finished archive remains: no temporary file beside it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.zip"), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 2);
}

TEST_F (PresetArchiveTest, ReadsTheFirstEntryStoredOrDeflatedWhateverItsName)
{
    const auto text = bytesOf (stateText);
    const auto other = bytesOf ("<other/>");

    for (int level : { 0, 1, 9 })
    {
        auto zip = writeZip ("a" + juce::String (level) + ".zip", { { "whatever.txt", text, level }, { "b.qvpreset", other, level } });
        auto xml = PresetArchive::readFirstEntry (zip);
        ASSERT_NE (xml, nullptr) << level;
        EXPECT_EQ (xml->getTagName(), "QVKORVEL");
    }

    // A first entry that is not XML gives nothing, even with a preset after it.
    auto zip = writeZip ("notxml.zip", { { "readme", bytesOf ("hello"), 1 }, { "Song.qvpreset", text, 1 } });
    EXPECT_EQ (PresetArchive::readFirstEntry (zip), nullptr);

    // UTF-16 text with a byte-order mark reads as well.
    juce::MemoryOutputStream utf16;
    utf16.writeText (stateText, true, true, nullptr);
    auto wide = writeZip ("wide.zip", { { "Song.qvpreset", utf16.getMemoryBlock(), 1 } });
    EXPECT_NE (PresetArchive::readFirstEntry (wide), nullptr);
}

TEST_F (PresetArchiveTest, BadArchivesGiveNothing)
{
    auto missing = folder.getChildFile ("missing.zip");
    auto garbage = folder.getChildFile ("garbage.zip");
    ASSERT_TRUE (garbage.replaceWithText ("PK\x03\x04 this is not really a zip"));
    auto empty = writeZip ("empty.zip", {});

    // An entry just over the inflate cap, which deflates to very little.
    juce::MemoryBlock huge ((size_t) PresetArchive::maxEntryBytes + 1, true);
    auto bomb = writeZip ("bomb.zip", { { "Song.qvpreset", huge, 9 } });
    EXPECT_LT (bomb.getSize(), 100000);

    // The same entry with sizes that claim 100 bytes: the cap still holds while inflating.
    juce::MemoryBlock lying;
    bomb.loadFileAsData (lying);
    auto* bytes = static_cast<juce::uint8*> (lying.getData());
    for (size_t i = 0; i + 46 < lying.getSize(); ++i)
        if (juce::ByteOrder::littleEndianInt (bytes + i) == 0x02014b50)   // central directory header
            std::memcpy (bytes + i + 24, "\x64\0\0\0", 4);
    auto liar = folder.getChildFile ("liar.zip");
    ASSERT_TRUE (liar.replaceWithData (lying.getData(), lying.getSize()));
    ASSERT_EQ (juce::ZipFile (liar).getEntry (0)->uncompressedSize, 100);

    auto entity = writeZip ("entity.zip", { { "Song.qvpreset",
        bytesOf ("<?xml version=\"1.0\"?><!DOCTYPE q [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><QVKORVEL presetName=\"&b;\"/>"), 1 } });

    for (auto& file : { missing, garbage, empty, bomb, liar, entity })
        EXPECT_EQ (PresetArchive::readFirstEntry (file), nullptr) << file.getFileName();
}

TEST_F (PresetArchiveTest, FailedPackLeavesTheOldArchive)
{
    auto archive = folder.getChildFile ("Song.zip");
    ASSERT_TRUE (archive.replaceWithText ("old archive"));

    // The loose file is missing: nothing to pack, the old archive stays.
    EXPECT_FALSE (PresetArchive::packLooseFile (folder.getChildFile ("Song.qvpreset"), archive));
    EXPECT_EQ (archive.loadFileAsString(), "old archive");

    // The target folder cannot be created (a file is in its way).
    auto blocker = folder.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    auto loose = folder.getChildFile ("Song.qvpreset");
    ASSERT_TRUE (loose.replaceWithText (stateText));
    EXPECT_FALSE (PresetArchive::packLooseFile (loose, blocker.getChildFile ("Song.zip")));
}

TEST (SafeXmlParser, RefusesDeclarationsAndNonXml)
{
    const struct { const char* text; bool parses; } cases[] = {
        { "<QVKORVEL a=\"1\"/>", true },
        { "<?xml version=\"1.0\"?>\r\n<QVKORVEL\r\n  a=\"&lt;!DOCTYPE\"/>", true },
        { "<!DOCTYPE x><QVKORVEL/>", false },
        { "<?xml version=\"1.0\"?><!doctype x [<!ENTITY e \"v\">]><QVKORVEL a=\"&e;\"/>", false },
        { "just some words", false },
        { "<QVKORVEL a=\"1\">", false },
        { "<QVKORVEL a=\"1\" b=\"2", false },    // cut off inside the start tag
        { "<QVKORVEL a=\"1\"", false },
        { "<QVKORVEL a=\"1\"/>\r\n  ", true },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SafeXmlParser::parse (c.text) != nullptr, c.parses) << c.text;
}

TEST (SafeXmlParser, DeeplyNestedOrOverlyLongDocumentsAreRefused)
{
    auto nested = [] (int depth, const juce::String& inner)
    {
        return juce::String::repeatedString ("<c a=\"/>\">", depth) + inner + juce::String::repeatedString ("</c>", depth);
    };

    const struct { juce::String text; bool parses; } cases[] = {
        { "<QVKORVEL a=\"1\">" + nested (62, "<leaf/>") + "</QVKORVEL>", true },
        { "<QVKORVEL a=\"1\">" + nested (63, "") + "</QVKORVEL>", true },
        { "<QVKORVEL a=\"1\">" + nested (64, "") + "</QVKORVEL>", false },
        { "<QVKORVEL a=\"1\"><!-- <c><c><c> -->" + nested (62, "<![CDATA[<c><c>]]>") + "</QVKORVEL>", true },
        { "<QVKORVEL a=\"1\">" + nested (200000, "") + "</QVKORVEL>", false },
        { "<QVKORVEL" + juce::String::repeatedString (" a=\"=\"", 10000) + "/>", true },
        { "<QVKORVEL" + juce::String::repeatedString (" a=\"=\"", 10001) + "/>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SafeXmlParser::parse (c.text) != nullptr, c.parses) << c.text.substring (0, 80);
}
