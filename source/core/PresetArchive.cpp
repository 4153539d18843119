/*
 * Reads and writes preset zip archives. readFirstEntry refuses a missing or oversized file before
 * opening it, inflates at most one byte past the entry cap and passes the bytes to parseEntryText
 * for the XML parser; packLooseFile builds a one-entry archive in a temporary file and replaces
 * the target only if every write step succeeds.
 */
#include <JuceHeader.h>

#include "core/PresetArchive.h"
#include "core/SafeXmlParser.h"

namespace PresetArchive
{
    namespace
    {
        // Entry text as written by this plug-in (UTF-8) or by an editor that
        // saved it as UTF-16 with a byte-order mark.
        std::unique_ptr<juce::XmlElement> parseEntryText (const juce::MemoryBlock& bytes)
        {
            const auto* data = static_cast<const juce::uint8*> (bytes.getData());
            const auto size = bytes.getSize();

            // FF FE or FE FF at the start is a UTF-16 byte-order mark in either byte order, and
            // JUCE's string conversion reads that mark; any other text takes the UTF-8 path.
            const bool utf16 = size >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff));
            if (utf16)
                return SafeXmlParser::parse (juce::String::createStringFromData (data, (int) size));

            return SafeXmlParser::parseUtf8AfterMark (data, size);
        }
    }

    bool hasPlausibleArchiveSize (const juce::File& archive)
    {
        const auto size = archive.getSize();
        // A missing file reports size 0 and is refused as well; the largest size accepted is
        // 1,114,112 bytes.
        return size > 0 && size <= maxArchiveBytes;
    }

    std::unique_ptr<juce::XmlElement> readFirstEntry (const juce::File& archive)
    {
        if (! archive.existsAsFile() || ! hasPlausibleArchiveSize (archive))
            return {};

        juce::ZipFile zip (archive);
        if (zip.getNumEntries() < 1)
            return {};

        if (const auto* entry = zip.getEntry (0); entry == nullptr || entry->uncompressedSize > maxEntryBytes)
            return {};

        std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (0));
        if (stream == nullptr)
            return {};

        // The size in the header may lie; read one byte past the cap to tell.
        juce::MemoryBlock bytes;
        stream->readIntoMemoryBlock (bytes, (ssize_t) maxEntryBytes + 1);
        // An entry whose header claims 100 bytes but inflates to 2 MB stops at 1,048,577 bytes and
        // is refused here.
        if ((juce::int64) bytes.getSize() > maxEntryBytes || bytes.isEmpty())
            return {};

        return parseEntryText (bytes);
    }

    bool packLooseFile (const juce::File& looseFile, const juce::File& archive)
    {
        if (! looseFile.existsAsFile())
            return false;

        juce::TemporaryFile temp (archive, juce::TemporaryFile::useHiddenFile);

        {
            juce::FileOutputStream out (temp.getFile(), outputBufferBytes);
            if (out.failedToOpen())
                return false;

            juce::ZipFile::Builder builder;
            builder.addFile (looseFile, compressionLevel, looseFile.getFileName());

            if (! builder.writeToStream (out, nullptr))
                return false;

            out.flush();
            if (out.getStatus().failed())
                return false;
        }

        // The output stream was closed when its scope ended, before this move; after an early
        // return the TemporaryFile deletes its own file.
        return temp.overwriteTargetFileWithTemporary();
    }
}
