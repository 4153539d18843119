/*
 * Queues incoming presets and saves the current state as preset archives. Preset XML, from checked
 * text or from an archive's first entry, is stored under stateLock as the one pending element; a
 * fade-out is requested, and a timer applies that element a short delay later. Saving writes the
 * state text to a loose entry file beside the target, packs it into a zip archive and then deletes
 * the loose file. If that fails, the preset name, path and folder are set back.
 */
#include <JuceHeader.h>

#include "core/PluginProcessor.h"
#include "core/PresetArchive.h"
#include "core/ProcessorTimerId.h"
#include "core/SafeXmlParser.h"

namespace
{
    constexpr int applyPendingPresetDelayMs = 30;

    // Name, file and folder of the current preset, put back when a save fails
    // so the editor does not point at an archive that was never written.
    struct PresetIdentity
    {
        juce::String name, filePath, fileFolder;
    };
}

//==============================================================================
void QvkorvelAudioProcessor::queuePresetChange (std::unique_ptr<juce::XmlElement> xml)
{
    if (xml == nullptr)
        return;

    {
        const juce::ScopedLock sl (stateLock);
        pendingPresetXml = std::move (xml);   // only the latest queued element is applied
    }

    // Restarting the timer means two presets queued within the delay cause only one apply, of the
    // later element.
    presetChangePending = true;
    requestPresetFade (false);
    startTimer (applyPendingPresetTimer, applyPendingPresetDelayMs);
}

bool QvkorvelAudioProcessor::queuePresetFromXmlText (const juce::String& text)
{
    auto xml = SafeXmlParser::parse (text);
    if (xml == nullptr)
        return false;

    queuePresetChange (std::move (xml));
    return true;
}

bool QvkorvelAudioProcessor::loadPresetFile (const juce::File& archive)
{
    // Only the archive's first entry is read; a null result covers both an unreadable archive and
    // XML that fails the parser's checks.
    auto xml = PresetArchive::readFirstEntry (archive);
    if (xml == nullptr)
        return false;

    queuePresetChange (std::move (xml));
    return true;
}

//==============================================================================
std::unique_ptr<juce::FileChooser> QvkorvelAudioProcessor::showSavePresetChooser (const juce::File& start) const
{
    return std::make_unique<juce::FileChooser> ("save preset as...", start,
                                                "*.qvpreset; *.zip", true);
}

bool QvkorvelAudioProcessor::savePresetAsFile (const juce::FileChooser& chooser)
{
    return savePresetAsFile (chooser.getResult());
}

bool QvkorvelAudioProcessor::savePresetAsFile (const juce::File& chosen)
{
    const auto path = chosen.getFullPathName();
    if (path.isEmpty())
        return false;   // cancelled

    // A chosen archive name is checked without its archive extension, since the saved archive's
    // name comes from the loose file's name.
    const auto withoutZip = path.endsWith (PresetArchive::archiveExtension) ? path.dropLastCharacters (4) : path;
    const auto checkedPath = juce::File::createLegalPathName (withoutZip);
    if (checkedPath.isEmpty() || ! juce::File::isAbsolutePath (checkedPath)
        || ! juce::File (checkedPath).getParentDirectory().hasWriteAccess())
        return false;

    auto looseFile = chosen;
    if (looseFile.getFileExtension() == PresetArchive::archiveExtension)
        looseFile = juce::File (path.dropLastCharacters (4));

    // A name without the entry extension gets it appended, so "Bass" becomes "Bass" plus that
    // extension, and the archive later lands on "Bass.zip".
    if (! looseFile.getFileExtension().equalsIgnoreCase (PresetArchive::entryExtension))
        looseFile = juce::File (looseFile.getFullPathName() + PresetArchive::entryExtension);

    if (! looseFile.exists() && ! looseFile.create())
        return false;

    // The state lock is held across the temporary identity change, so a host reading the state
    // under the same lock never sees a half-set name and path.
    const juce::ScopedLock sl (stateLock);
    const PresetIdentity previous { getPresetName(), presetFilePath, presetFileFolder };

    // The element written below carries this name and the loose file's path.
    setPresetFilePath (looseFile.getFullPathName());
    presetFileFolder = looseFile.getParentDirectory().getFullPathName();
    setPresetName (looseFile.getFileNameWithoutExtension());

    const bool written = writePresetArchive (looseFile);

    if (written)
    {
        // After a successful save, the stored path names the archive rather than the loose file,
        // which is gone by now.
        setPresetFilePath (looseFile.withFileExtension ("zip").getFullPathName());
    }
    else
    {
        setPresetName (previous.name);
        setPresetFilePath (previous.filePath);
        presetFileFolder = previous.fileFolder;
    }

    return written;
}

bool QvkorvelAudioProcessor::writePresetArchive (const juce::File& looseFile)
{
    const auto archive = looseFile.withFileExtension ("zip");
    const auto text = stateToXmlText();

    // An existing archive is replaced only by a complete new one.
    const bool written = looseFile.replaceWithText (text, false, false, nullptr)
                         && PresetArchive::packLooseFile (looseFile, archive);

    // The loose file is deleted on failure too, so only the archive stays on disk.
    if (looseFile.existsAsFile())
        looseFile.deleteFile();

    return written;
}

bool QvkorvelAudioProcessor::saveCurrentPreset()
{
    const juce::ScopedLock sl (stateLock);

    if (presetFilePath.isEmpty())
        return false;

    // The stored path names the archive, so the loose entry is rebuilt beside it with the entry
    // extension and packed again.
    const auto looseFile = juce::File (presetFilePath).withFileExtension ("qvpreset");
    const auto previousName = getPresetName();

    setPresetName (looseFile.getFileNameWithoutExtension());

    if (writePresetArchive (looseFile))
        return true;

    setPresetName (previousName);
    return false;
}
