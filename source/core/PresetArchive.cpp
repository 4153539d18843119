#include <JuceHeader.h>

#include "core/PresetArchive.h"
#include "core/SafeXmlParser.h"

namespace PresetArchive
{
    bool hasPlausibleArchiveSize (const juce::File& archive)
    {
        const auto size = archive.getSize();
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
        if ((juce::int64) bytes.getSize() > maxEntryBytes || bytes.isEmpty())
            return {};

        return SafeXmlParser::parse (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()));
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

        return temp.overwriteTargetFileWithTemporary();
    }
}
