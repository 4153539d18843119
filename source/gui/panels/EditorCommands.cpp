#include "gui/panels/PluginEditor.h"
#include "gui/panels/MainPanel.h"
#include "core/PluginProcessor.h"
#include "core/PresetArchive.h"
#include "gui/panels/SaveAsStart.h"
#include "core/SafeXmlParser.h"

namespace
{
    constexpr int busyAfterPickMs = 200;
}

juce::String QvkorvelAudioProcessorEditor::aboutText()
{
    return juce::String ("QV-KORVEL ") + JucePlugin_VersionString + " by Zantrel"
           + "\n "
           + "\nVST is a trademark of Steinberg Media Technologies GmbH"
           + "\nAudio Units is a trademark of Apple Inc";
}

void QvkorvelAudioProcessorEditor::mainMenuItemChosen (int itemId)
{
    using namespace MainMenuItemId;

    if (itemId < 0)
        return;

    if (isResizeItem (itemId))
    {
        const auto scale = resizeItemScale (itemId);
        const auto size = EditorSize::forScale (scale);
        setEditorSizeKeepingPosition (size.getWidth(), size.getHeight());
        processor->setWindowScaleFactor (scale);
        return;
    }

    switch (itemId)
    {
        case SavePreset:              savePreset (0); return;
        case SavePresetAs:            savePreset (1); return;
        case CopyPresetToClipboard:   copyToClipboard(); return;
        case PasteFromClipboard:      pasteFromClipboard(); return;
        case InitializeAllParams:     initializeAllParameters(); return;
        case Reserved4: case Reserved5: case Reserved17: return;
        case SetPresetFolder:         processor->choosePresetFolder(); return;

        case OpenPresetFolder:
        {
            const auto folderPath = processor->presetFolderValue.toString();
            const juce::File folder (folderPath);

            if (folderPath.isNotEmpty() && juce::File::isAbsolutePath (folderPath) && folder.isDirectory())
                openPresetFolder (folder);
            else
                showAlert (presetsFolderNotFoundText);
            return;
        }

        case VisitMakerSite:          openMakerLink (0); return;
        case OpenManualPage:          openMakerLink (1); return;
        case BugReport:               openMakerLink (2); return;
        case About:                   showMessageWindow (aboutText()); return;

        case ResetWindowSize:
        {
            const float widthFactor = processor->resizeWidthMode ? 1.5f : 1.0f;
            setEditorSizeKeepingPosition ((int) ((float) editorBaseWidth * widthFactor), editorBaseHeight);
            return;
        }

        case UseCornerResizer:
        {
            const bool enable = ! processor->useCornerResizer;
            processor->useCornerResizer = enable;
            processor->saveSettings();
            setCornerResizerEnabled (enable);
            resized();
            return;
        }

        case PopupParamValueDisplay:
        {
            processor->popupDisplayState = ! processor->popupDisplayState;
            processor->saveSettings();

            if (mainPanel != nullptr)
                mainPanel->setPopupDisplay (processor->popupDisplayState);
            return;
        }

        default:
            break;
    }

    if (itemId >= firstCommand)
        return;

    // A preset-menu item or a preset step.
    if (presetLoadBusy)
        return;

    presetLoadBusy = true;
    stopTimer (presetBusyPoll);
    loadPresetByIndex (itemId);
    startTimer (presetBusyPoll, busyAfterPickMs);
}

void QvkorvelAudioProcessorEditor::setEditorSizeKeepingPosition (int width, int height)
{
    setBounds (getX(), getY(), width, height);
}

//==============================================================================
bool QvkorvelAudioProcessorEditor::loadPresetFile (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return false;

    // Recorded before the load, so that the arrows move on past a file that does not load.
    stepPosition = { path, currentPresetFilePath() };

    const juce::File file (path);
    auto xml = PresetArchive::readFirstEntry (file);

    // Only a state element is a preset: a zip holding anything else must not
    // become the file a later "Save" replaces.
    if (xml == nullptr || ! xml->hasTagName (processor->stateTag))
        return false;

    processor->queuePresetChange (std::move (xml));
    processor->setPresetFilePath (path);
    stepPosition.fromPresetFile = path;
    return true;
}

juce::String QvkorvelAudioProcessorEditor::currentPresetFilePath() const
{
    const juce::ScopedLock sl (processor->stateLock);
    return processor->presetFilePath;
}

void QvkorvelAudioProcessorEditor::loadPresetByIndex (int itemId)
{
    juce::String path;
    const auto file = presetFileForItem (itemId, path);

    if (path.isNotEmpty() && file.existsAsFile())
        loadPresetFile (path);
}

void QvkorvelAudioProcessorEditor::stepPreset (bool next)
{
    const auto current = currentPresetFilePath();
    const auto folder = processor->presetFolderValue.toString();

    // A file picked since the current preset was loaded or saved is where the step starts.
    const auto from = stepPosition.path.isNotEmpty() && stepPosition.fromPresetFile == current ? stepPosition.path : current;

    presetPaths.clear();
    juce::PopupMenu scratch;
    buildPresetMenu (scratch, folder, current);

    const auto id = presetStepItemId (presetPaths, from, next);
    if (id >= 1 && id <= presetPaths.size())
        mainMenuItemChosen (id);
}

void QvkorvelAudioProcessorEditor::openPresetMenu (juce::Button* button)
{
    const auto current = currentPresetFilePath();
    const auto folder = processor->presetFolderValue.toString();

    if (folder.isNotEmpty())
        showPresetMenu (getLocalBounds(), button, folder, current, this);

    if (button != nullptr)
        button->setState (juce::Button::buttonNormal);

    repaint();
}

//==============================================================================
void QvkorvelAudioProcessorEditor::savePreset (int mode)
{
    const auto current = currentPresetFilePath();

    if (mode == 0 && current.isNotEmpty())
    {
        // The archive is rebuilt beside the old one and moved over it only
        // when complete, so a failed save keeps the old preset.
        if (! processor->saveCurrentPreset())
            showMessageWindow ("Preset could not be saved!\n" + juce::File (current).getFileName());

        return;
    }

    const auto start = saveAsStartFile();
    if (start == juce::File())
    {
        showAlert (presetsFolderNotFoundText);
        return;
    }

    saveChooserStart = start;
    saveChooser = processor->showSavePresetChooser (saveChooserStart);

    const int chooserFlags = juce::FileBrowserComponent::saveMode
                      | juce::FileBrowserComponent::canSelectFiles
                      | juce::FileBrowserComponent::warnAboutOverwriting;

    juce::Component::SafePointer<QvkorvelAudioProcessorEditor> safeThis (this);
    launchSaveChooser (*saveChooser, chooserFlags, [safeThis] (const juce::FileChooser& chooser)
    {
        if (safeThis != nullptr)
            safeThis->onSaveChooserResult (chooser);
    });
}

juce::File QvkorvelAudioProcessorEditor::saveAsStartFile()
{
    auto folderPath = processor->presetFileFolder;
    if (folderPath.isEmpty())
        folderPath = processor->presetFolderValue.toString();

    const auto folder = juce::File::isAbsolutePath (folderPath) ? juce::File (folderPath) : PluginSettingState::defaultPresetFolder();

    // The name without its modified mark.
    return saveAsStartIn (folder, processor->getPresetName().trimCharactersAtEnd ("*"), PresetArchive::archiveExtension);
}

void QvkorvelAudioProcessorEditor::onSaveChooserResult (const juce::FileChooser& chooser)
{
    const auto chosen = chooser.getResult();
    if (chosen.getFullPathName().isEmpty())
        return;   // cancelled

    if (! processor->savePresetAsFile (chosen))
        showMessageWindow ("Preset could not be saved!\n" + chosen.getFileName());
}

void QvkorvelAudioProcessorEditor::launchSaveChooser (juce::FileChooser& chooser, int chooserFlags,
                                                      std::function<void (const juce::FileChooser&)> onResult)
{
    chooser.launchAsync (chooserFlags, std::move (onResult));
}

void QvkorvelAudioProcessorEditor::showAlert (const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, {}, message, "OK", this);
}

void QvkorvelAudioProcessorEditor::openPresetFolder (const juce::File& folder)
{
    folderOpener.open (folder);
}

void QvkorvelAudioProcessorEditor::openMakerLink (int index)
{
    if (juce::isPositiveAndBelow (index, 3))
        MakerLinkButtons[index].triggerClick();
}

//==============================================================================
void QvkorvelAudioProcessorEditor::copyToClipboard()
{
    writeClipboard (processor->stateToXmlText());
}

ClipboardText QvkorvelAudioProcessorEditor::readClipboard()
{
    return readSystemClipboard ((size_t) maxPasteBytes, maxPasteReadMs);
}

void QvkorvelAudioProcessorEditor::writeClipboard (const juce::String& text)
{
    juce::SystemClipboard::copyTextToClipboard (text);
}

void QvkorvelAudioProcessorEditor::pasteFromClipboard()
{
    const auto clipboard = readClipboard();

    // The clipboard is outside input: the same limits as a host chunk, and
    // only a state element is queued. A refusal is said, never silent.
    if (clipboard.cutShort)
    {
        showMessageWindow (pasteCutShortText);
    }
    else if (clipboard.tooLarge || clipboard.text.getNumBytesAsUTF8() > (size_t) maxPasteBytes)
    {
        showMessageWindow (pasteTooLargeText);
    }
    else if (clipboard.text.isEmpty())
    {
        showMessageWindow (pasteNoTextText);
    }
    else
    {
        auto xml = SafeXmlParser::parse (clipboard.text);

        if (xml != nullptr && xml->hasTagName (processor->stateTag))
            processor->queuePresetChange (std::move (xml));
        else
            showMessageWindow (pasteNoPresetText);
    }

    startTimer (presetBusyPoll, busyAfterPickMs);
}

void QvkorvelAudioProcessorEditor::initializeAllParameters()
{
    processor->pushAllParameterValues();
    processor->setPresetName ("init*");
    processor->setPresetFilePath ({});
}
