#include <JuceHeader.h>

#include "core/KeptText.h"
#include "core/PluginSettingState.h"
#include "core/SafeXmlParser.h"
#include "core/SettingsFileRewrite.h"
#include "core/UserHome.h"
#include "text/NumberReading.h"

namespace
{
    const char* const keyPresetLocation = "presetLocation";
    const char* const keyFxUnitPresetLocation = "presetLocation_fxunit";
    const char* const keyOpenGl = "openglonoff";
    const char* const keyWindowWidth = "window_width";
    const char* const keyWindowHeight = "window_height";
    const char* const keyWindowScale = "window_scalefactor";
    const char* const keyCornerResizer = "resize_rightcorner";
    const char* const keyWidthMode = "resize_widthmode";
    const char* const keyPopupDisplay = "popupdispstate";

    double clampScale (double scale)
    {
        // A NaN fails both comparisons of a plain clamp; it never reaches the file.
        if (! (scale >= PluginSettingState::minWindowScale))
            return PluginSettingState::minWindowScale;

        return juce::jmin (scale, (double) PluginSettingState::maxWindowScale);
    }

    // The file's numbers as the framework's getters read them, through the
    // bounded readers: the file may have been edited by hand.
    int readInt (const juce::PropertiesFile& file, const char* key, int fallback)
    {
        return file.containsKey (key) ? readLeadingInteger (file.getValue (key)) : fallback;
    }

    bool readBool (const juce::PropertiesFile& file, const char* key, bool fallback)
    {
        return file.containsKey (key) ? readLeadingInteger (file.getValue (key)) != 0 : fallback;
    }

    // The text JUCE's loader keeps for one entry: its child element written
    // out, or else its "val" attribute.
    juce::String storedText (const juce::XmlElement& entry)
    {
        if (const auto* child = entry.getFirstChildElement())
            return child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

        return entry.getStringAttribute ("val");
    }

    // JUCE's saver parses every value it writes as XML once more (to store XML
    // as elements), with no limits and DOCTYPE entities expanded. Every value
    // of the file is written again by the next save, also those this plug-in
    // never reads, so one that starts as markup must pass the same checks.
    bool isSafeToParseAgain (const juce::String& text)
    {
        if (! SettingsFileRewrite::startsAsMarkup (text))
            return true;

        return SafeXmlParser::check (text.toRawUTF8(), text.getNumBytesAsUTF8()) == SafeXmlParser::Refusal::none;
    }

    // A folder is stored as a plain value that reads back as it was: within
    // the reader's limit once written, and no markup (which JUCE's saver
    // would store as an element).
    bool isStorableFolder (const juce::String& path)
    {
        return ! SettingsFileRewrite::startsAsMarkup (path) && KeptText::fits (path);
    }

    // A folder below the user's documents folder; none (File()) without a home.
    juce::File documentsChild (const char* relativePath)
    {
        const auto home = UserHome::current();
        return home == juce::File() ? juce::File() : UserHome::documentsFolder (home).getChildFile (relativePath);
    }
}

PluginSettingState::PluginSettingState()
    : fxUnitPresetFolder (defaultFxUnitPresetFolder().getFullPathName())
{
}

// With no home there is no default folder (File()): a save then says that the
// folder is missing rather than making one at the root.
juce::File PluginSettingState::defaultPresetFolder()
{
    return documentsChild ("Zantrel/QV-KORVEL");
}

juce::File PluginSettingState::defaultFxUnitPresetFolder()
{
    return documentsChild ("Zantrel/QV-KORVEL_FxUnit");
}

juce::PropertiesFile::Options PluginSettingState::settingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "QV-KORVEL";
    options.filenameSuffix = "ini";
    options.folderName = "Zantrel";
    options.doNotSave = false;
   #if JUCE_LINUX || JUCE_BSD
    // JUCE's Linux default is a visible folder in home; keep the file in the
    // user's application-data folder like on the other systems (an absolute
    // folder name replaces the default parent). With no home there is no
    // settings file: it is neither read nor saved.
    const auto home = UserHome::current();
    options.folderName = home == juce::File() ? juce::String()
                                              : UserHome::configFolder (home).getChildFile ("Zantrel").getFullPathName();
    options.doNotSave = home == juce::File();
   #endif
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

bool PluginSettingState::isReadableSettingsFile (const juce::File& file)
{
    if (! file.exists())
        return true;   // first start: defaults, written on the first save

    // Only XML as saveSettings writes it: JUCE's loader would also inflate a
    // compressed file without bound.
    const auto xml = SafeXmlParser::parseFile (file);
    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return false;

    juce::StringPairArray entries (false);   // keyed as JUCE's loader keys them

    for (const auto* entry : xml->getChildWithTagNameIterator ("VALUE"))
    {
        const auto text = storedText (*entry);
        if (! isSafeToParseAgain (text))
            return false;

        if (const auto name = entry->getStringAttribute ("name"); name.isNotEmpty())
            entries.set (name, text);
    }

    // Nor a file that the next save would write in a form read no more.
    return SettingsFileRewrite::readsBack (entries, { keyPresetLocation, keyFxUnitPresetLocation, keyOpenGl,
                                                      keyWindowWidth, keyWindowHeight, keyWindowScale,
                                                      keyCornerResizer, keyWidthMode, keyPopupDisplay });
}

void PluginSettingState::loadSettings()
{
    // JUCE's own loader expands DOCTYPE entities and hangs on some documents,
    // so it only ever sees a file the safe parser accepted. A refused file
    // gives the defaults and is neither read nor overwritten; so does having
    // no home, which leaves no place for the file.
    const auto options = settingsFileOptions();
    settingsOpened = ! options.doNotSave && isReadableSettingsFile (options.getDefaultFile());

    if (! settingsOpened)
    {
        presetFolderValue = defaultPresetFolder().getFullPathName();   // the rest starts at its default
        return;
    }

    appProperties.setStorageParameters (options);

    auto* file = appProperties.getUserSettings();
    if (file == nullptr)
        return;

    const auto presetFolder = file->getValue (keyPresetLocation, defaultPresetFolder().getFullPathName());
    if (presetFolder.isNotEmpty())
        presetFolderValue = presetFolder;

    const auto fxFolder = file->getValue (keyFxUnitPresetLocation, fxUnitPresetFolder);
    if (fxFolder.isNotEmpty())
        fxUnitPresetFolder = fxFolder;

    openGlOn = readBool (*file, keyOpenGl, false);

    const auto width = readInt (*file, keyWindowWidth, defaultWindowSize.width);
    const auto height = readInt (*file, keyWindowHeight, defaultWindowSize.height);

    // Text that is not a number takes the default; a number is clamped.
    windowScaleFactor = (float) clampScale (readWholeNumber (file->getValue (keyWindowScale, "1")).value_or (1.0));
    useCornerResizer = readBool (*file, keyCornerResizer, true);

    // The stored pair is replaced only when the width differs: a file that
    // repeats the held width keeps the held height as well.
    if (width != windowSize.width)
        windowSize = { width, height };

    resizeWidthMode = readBool (*file, keyWidthMode, false);
    popupDisplayState = readBool (*file, keyPopupDisplay, false);
}

void PluginSettingState::saveSettings()
{
    // Before loadSettings, or with a refused file or no home, there is no file
    // to write; what the user set still serves this session.
    if (! settingsOpened)
        return;

    auto* file = appProperties.getUserSettings();
    if (file == nullptr)
        return;

    const auto size = getWindowSize();

    // A folder the file cannot hold readably serves this session only; the
    // file keeps the one it had.
    if (const auto presetFolder = presetFolderValue.toString(); isStorableFolder (presetFolder))
        file->setValue (keyPresetLocation, presetFolder);

    if (isStorableFolder (fxUnitPresetFolder))
        file->setValue (keyFxUnitPresetLocation, fxUnitPresetFolder);

    file->setValue (keyOpenGl, openGlOn);
    file->setValue (keyWindowWidth, size.width);
    file->setValue (keyWindowHeight, size.height);
    file->setValue (keyWindowScale, clampScale ((double) windowScaleFactor));
    file->setValue (keyCornerResizer, useCornerResizer);
    file->setValue (keyWidthMode, resizeWidthMode);
    file->setValue (keyPopupDisplay, popupDisplayState);
    file->saveIfNeeded();
}

void PluginSettingState::choosePresetFolder()
{
    const auto start = juce::File (presetFolderValue.toString()).getParentDirectory();
    presetFolderChooser = std::make_unique<juce::FileChooser> ("Select Preset Folder of QV-KORVEL", start, "", true);

    presetFolderChooser->launchAsync (juce::FileBrowserComponent::canSelectDirectories,
                                      [this] (const juce::FileChooser& chooser) { onPresetFolderChosen (chooser); });
}

void PluginSettingState::onPresetFolderChosen (const juce::FileChooser& chooser)
{
    setPresetFolder (chooser.getResult().getFullPathName());
}

void PluginSettingState::setPresetFolder (const juce::String& fullPath)
{
    if (fullPath.isEmpty())
        return;

    presetFolderValue = fullPath;
    saveSettings();
}

void PluginSettingState::markPresetModified()
{
    const juce::ScopedLock sl (stateLock);
    auto name = presetNameValue.toString();
    if (name.containsChar ('*'))
        return;

    if (name.isEmpty())
        name = "Preset";

    presetNameValue = name + "*";
}

void PluginSettingState::setPresetFilePath (const juce::String& path)
{
    const juce::ScopedLock sl (stateLock);
    presetFilePath = path;
}

void PluginSettingState::setPresetName (const juce::String& name)
{
    const juce::ScopedLock sl (stateLock);
    presetNameValue = name;
}

juce::String PluginSettingState::getPresetName() const
{
    const juce::ScopedLock sl (stateLock);
    return presetNameValue.toString();
}

void PluginSettingState::setUseCornerResizer (bool shouldUse)
{
    if (shouldUse == useCornerResizer)
        return;

    useCornerResizer = shouldUse;
    saveSettings();
}

void PluginSettingState::setWindowScaleFactor (float newScale)
{
    const bool eitherNaN = std::isnan (newScale) || std::isnan (windowScaleFactor);
    if (! eitherNaN && newScale == windowScaleFactor)
        return;

    windowScaleFactor = newScale;
    saveSettings();
}

PluginSettingState::WindowSize PluginSettingState::getWindowSize() const
{
    return windowSize.width < 1 ? defaultWindowSize : windowSize;
}

void PluginSettingState::setWindowSize (int width, int height)
{
    if (width != windowSize.width)
        windowSize = { width, height };
}
