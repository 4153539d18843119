/*
 * Runs an FX slot's preset menu and the files, choosers and alerts behind it. showFxPresetMenuAt
 * takes the shared folder from the processor and builds the menu; scanFxPresetFolder fills
 * fxPresetFiles so that each preset item id minus firstPresetItem is that file's index.
 * handleFxPresetMenuResult then sends the pick to saving, opening or choosing the folder, or
 * loading. buildFxUnitState and applyFxUnitState translate between the controls that
 * fxPresetControls hands over and FxUnitPresetValues. fxPresetFolder, currentFxPresetFile,
 * currentFxPresetFolder and fxPresetNameValue carry state between these steps, and every step that
 * reaches the desktop goes through a virtual launch or show method.
 */
#include "gui/panels/FxUnitMenuHandler.h"
#include "gui/panels/FxModKnob.h"
#include "gui/panels/PluginEditor.h"
#include "core/PluginProcessor.h"
#include "core/PresetFolderScan.h"
#include "gui/panels/SaveAsStart.h"

namespace
{
    using SafeOwner = juce::Component::SafePointer<juce::Component>;
}

// The owner's address is kept for finding the editor and for making the safe pointers the
// asynchronous answers check; the given folder holds until a menu opens.
QvFxUnitMenuHandler::QvFxUnitMenuHandler (juce::Component& owner, const juce::String& presetFolder)
    : fxPresetFolder (presetFolder), ownerPanel (&owner)
{
}

QvFxUnitMenuHandler::~QvFxUnitMenuHandler() = default;

// The base does nothing, so without an override a chosen folder changes only this handler's own
// fxPresetFolder.
void QvFxUnitMenuHandler::fxPresetFolderChanged()
{
}

juce::File QvFxUnitMenuHandler::folderFromSetting (const juce::String& path)
{
    // A relative or empty text gives the empty File, e.g. "presets" → File(); that is no
    // directory, so the menu lists no presets and "Open Preset Folder" shows the not-found alert.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

//==============================================================================
void QvFxUnitMenuHandler::showFxPresetMenuAt (juce::Button& menuButton)
{
    // Outside an editor nothing is shown and the folder is not refreshed.
    auto* editor = ownerPanel->findParentComponentOfClass<QvkorvelAudioProcessorEditor>();

    if (editor != nullptr)
    {
        // A folder chosen in another slot, or read from the settings, holds for every slot.
        fxPresetFolder = editor->getProcessor().fxUnitPresetFolder;

        // Menu sizes follow the panel width, e.g. width 400 gives a minimum menu width of 36 and
        // an item height of 32.
        const auto width = ownerPanel->getWidth();
        const auto options = juce::PopupMenu::Options()
                                 .withMinimumWidth ((int) (0.09 * width))
                                 .withStandardItemHeight ((int) (0.08 * width))
                                 .withMaximumNumColumns (8)
                                 .withTargetComponent (&menuButton)
                                 .withParentComponent (editor);

        launchFxPresetMenu (buildFxPresetMenu(), options, [this, owner = SafeOwner (ownerPanel)] (int result)
        {
            if (owner != nullptr)
                handleFxPresetMenuResult (result, owner.getComponent());
        });
    }

    // The menu is asynchronous, so this runs right after the launch, and it also runs when no
    // editor was found.
    menuButton.setState (juce::Button::buttonNormal);
}

juce::PopupMenu QvFxUnitMenuHandler::buildFxPresetMenu()
{
    juce::PopupMenu menu;
    menu.addItem (saveAsItem, "Save as...");
    menu.addSeparator();
    scanFxPresetFolder (menu, fxPresetFolder);
    menu.addSeparator();
    menu.addItem (openFolderItem, "Open Preset Folder");
    menu.addItem (setFolderItem, "Set Preset Folder");
    return menu;
}

void QvFxUnitMenuHandler::scanFxPresetFolder (juce::PopupMenu& menu, const juce::String& folderPath)
{
    // Cleared before the folder check, so a missing folder leaves no ids from an earlier scan that
    // could still load a file.
    fxPresetFiles.clear();

    const auto folder = folderFromSetting (folderPath);
    if (! folder.isDirectory())
        return;

    const auto pattern = "*" + fxPresetExtension;

    auto addItem = [this] (juce::PopupMenu& target, const juce::File& file)
    {
        // The id uses the count before the path is appended, so id − firstPresetItem is the file's
        // index: the third file found gets 1006 and sits at index 2. Sub-folder files are numbered
        // first, then the top files.
        target.addItem (firstPresetItem + fxPresetFiles.size(), file.getFileNameWithoutExtension());
        fxPresetFiles.add (file.getFullPathName());
    };

    // Folders sit side by side, each listing only its own files.
    const auto listing = PresetFolderScan::scan (folder, pattern, PresetFolderScan::PathOrder::fileOrder);

    for (const auto& sub : listing.subFolders)
    {
        juce::PopupMenu subMenu;
        for (const auto& file : sub.presets)
            addItem (subMenu, file);

        // The sub-menu is added enabled even when its folder holds no presets.
        menu.addSubMenu (sub.folder.getFileName(), subMenu, true);
    }

    for (const auto& file : listing.topPresets)
        addItem (menu, file);
}

void QvFxUnitMenuHandler::handleFxPresetMenuResult (int result, juce::Component* panel)
{
    // saveItem is not among the items buildFxPresetMenu adds, but it is handled here for callers
    // that pass it directly.
    switch (result)
    {
        case saveItem:
        case saveAsItem:
            saveFxUnitPreset (result, panel);
            return;

        case openFolderItem:
        {
            const auto folder = folderFromSetting (fxPresetFolder);
            if (folder.isDirectory())
                openFxPresetFolder (folder);
            else
                showFxPresetAlert (panel, folderNotFoundText);
            return;
        }

        case setFolderItem:
            chooseFxPresetFolder();
            return;

        default:
            // Ids from 1 to 999 also end here and do nothing; a load that fails is not reported.
            if (result >= firstPresetItem)
                loadFxUnitPreset (result - firstPresetItem);
            return;   // 0: dismissed
    }
}

void QvFxUnitMenuHandler::chooseFxPresetFolder()
{
    // The chooser opens at the parent of the current folder, so the folder itself can be picked
    // again.
    launchFxPresetChooser ("Select Preset Folder", folderFromSetting (fxPresetFolder).getParentDirectory(), "*",
                           juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                           [this, owner = SafeOwner (ownerPanel)] (const juce::File& chosen)
    {
        if (owner != nullptr)
            storeFxPresetFolder (chosen);
    });
}

void QvFxUnitMenuHandler::storeFxPresetFolder (const juce::File& chosen)
{
    const auto path = chosen.getFullPathName();
    // A cancelled chooser returns an empty File, whose full path is empty.
    if (path.isEmpty())
        return;   // cancelled

    fxPresetFolder = path;
    // Notified only after the member is set, so an override reads the new folder.
    fxPresetFolderChanged();
}

//==============================================================================
FxUnitPresetValues QvFxUnitMenuHandler::buildFxUnitState()
{
    const auto controls = fxPresetControls();
    FxUnitPresetValues values;

    // No type box, or a box with nothing selected (index −1), is both recorded as noType.
    values.fxType = controls.typeBox != nullptr ? controls.typeBox->getSelectedItemIndex() : FxUnitPresetValues::noType;
    if (values.fxType < 0)
        values.fxType = FxUnitPresetValues::noType;

    // Fields for missing controls keep the defaults of FxUnitPresetValues.
    auto readControl = [&] (juce::Slider* slider, const std::array<FxModKnob*, 2>& modKnobs, FxUnitPresetValues::Control& control)
    {
        if (slider != nullptr)
            control.value = slider->getValue();

        for (size_t s = 0; s < 2; ++s)
        {
            if (auto* mod = modKnobs[s])
            {
                control.mod[s].depth = mod->depthSlider.getValue();
                control.mod[s].source = mod->sourceSlider.getValue();
            }
        }
    };

    for (size_t k = 0; k < 4; ++k)
    {
        readControl (controls.knobs[k], controls.modKnobs[k], values.knobs[k]);
        // A missing button is stored as off.
        values.buttons[k] = controls.buttons[k] != nullptr && controls.buttons[k]->getToggleState();
    }

    // The mix uses the fifth pair of mod knobs, after the four knobs.
    readControl (controls.mix, controls.modKnobs[4], values.mix);
    return values;
}

void QvFxUnitMenuHandler::applyFxUnitState (const FxUnitPresetValues& values)
{
    const auto controls = fxPresetControls();
    // Started before any control changes, including the type, and finished only after the last
    // one, so the panel sees the whole apply as one bracket.
    fxPresetApplyStarted();

    // The type goes first: whatever a type change does to the other controls,
    // the preset's values are set after it and stay.
    if (auto* box = controls.typeBox; box != nullptr && juce::isPositiveAndBelow (values.fxType, box->getNumItems()))
        box->setSelectedItemIndex (values.fxType, juce::sendNotificationSync);

    // Sliders keep a value within their range.
    auto applyControl = [] (juce::Slider* slider, const std::array<FxModKnob*, 2>& modKnobs, const FxUnitPresetValues::Control& control)
    {
        if (slider != nullptr)
            slider->setValue (control.value, juce::sendNotificationSync);

        for (size_t s = 0; s < 2; ++s)
        {
            if (auto* mod = modKnobs[s])
            {
                mod->depthSlider.setValue ((double) (float) control.mod[s].depth, juce::sendNotificationSync);
                mod->sourceSlider.setValue (control.mod[s].source, juce::sendNotificationSync);
                // Called after both sliders are set, so the source display shows the new source.
                mod->refreshSourceDisplay();
            }
        }
    };

    for (size_t k = 0; k < 4; ++k)
    {
        applyControl (controls.knobs[k], controls.modKnobs[k], values.knobs[k]);

        if (auto* button = controls.buttons[k])
            button->setToggleState (values.buttons[k], juce::sendNotificationSync);
    }

    applyControl (controls.mix, controls.modKnobs[4], values.mix);
    // Only reached after every control was set; there is no early return between the two calls.
    fxPresetApplyFinished();
}

//==============================================================================
std::unique_ptr<juce::FileChooser> QvFxUnitMenuHandler::showSaveFxPresetChooser (const juce::File& start, const juce::String& pattern)
{
    // A blank pattern becomes "*"; the last argument asks for the platform's native dialog.
    return std::make_unique<juce::FileChooser> (saveChooserTitle, start,
                                                pattern.containsNonWhitespaceChars() ? pattern : juce::String ("*"), true);
}

void QvFxUnitMenuHandler::saveFxUnitPreset (int itemId, juce::Component* component)
{
    // One safe pointer is shared by both asynchronous paths below.
    SafeOwner owner (ownerPanel);

    // "Save" without a current file falls through to the "Save as" path.
    if (itemId == saveItem && currentFxPresetFile.isNotEmpty())
    {
        askFxPresetOverwrite (component, [this, owner] (bool overwrite)
        {
            // The failure alert appears only after the user answered yes and the write failed.
            if (owner != nullptr && overwrite && ! overwriteCurrentFxPreset())
                showFxPresetAlert (owner.getComponent(), saveFailedText);
        });
        return;
    }

    // Prefers the folder of the last file saved from this slot (loading does not set it), else the
    // slot's preset folder; a relative text gives the empty File and stops here with an alert.
    const auto folder = folderFromSetting (currentFxPresetFolder.isNotEmpty() ? currentFxPresetFolder : fxPresetFolder);
    if (folder == juce::File())
    {
        showFxPresetAlert (component, folderNotFoundText);
        return;
    }

    const auto start = saveAsStartIn (folder, suggestedFxPresetName(), fxPresetExtension);

    const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::warnAboutOverwriting;

    // The pattern limits the chooser to preset files.
    launchFxPresetChooser (saveChooserTitle, start, "*" + fxPresetExtension, flags, [this, owner] (const juce::File& chosen)
    {
        if (owner == nullptr || chosen.getFullPathName().isEmpty())
            return;   // panel gone, or cancelled

        if (! writeFxUnitPreset (chosen))
            showFxPresetAlert (owner.getComponent(), saveFailedText);
    });
}

juce::String QvFxUnitMenuHandler::suggestedFxPresetName()
{
    // With no name and, say, type item 3 selected, the box's text is suggested; with item 0 the
    // empty name is returned as it is.
    const auto name = fxPresetNameValue.toString();

    // Item 0 is the empty unit, whose placeholder text names no type.
    if (name.trim().isEmpty())
        if (auto* box = fxPresetControls().typeBox; box != nullptr && box->getSelectedItemIndex() > 0)
            return box->getText();

    return name;
}

bool QvFxUnitMenuHandler::writeFxUnitPreset (const juce::File& chosen)
{
    // A disabled panel may be half way through a change: nothing is written, and no file is made.
    if (! ownerPanel->isEnabled() || ! juce::File::isAbsolutePath (chosen.getFullPathName()))
        return false;

    // The stored name is taken from the file after the extension is applied, not from the text the
    // user typed.
    const auto file = FxUnitPresetFile::withPresetExtension (chosen);
    const auto name = file.getFileNameWithoutExtension();

    if (! FxUnitPresetFile::write (file, buildFxUnitState(), name))
        return false;

    // Set only after a write that succeeded: a later "Save" then overwrites this file, and the
    // next "Save as" starts in its folder.
    currentFxPresetFile = file.getFullPathName();
    currentFxPresetFolder = file.getParentDirectory().getFullPathName();
    fxPresetNameValue = name;
    return true;
}

bool QvFxUnitMenuHandler::overwriteCurrentFxPreset()
{
    // With no current file the empty path is not absolute, so nothing is written.
    if (! ownerPanel->isEnabled() || ! juce::File::isAbsolutePath (currentFxPresetFile))
        return false;

    return FxUnitPresetFile::write (juce::File (currentFxPresetFile), buildFxUnitState(), std::nullopt);
}

juce::File QvFxUnitMenuHandler::presetFileForIndex (int index, juce::String& path) const
{
    // Each check returns the empty File and leaves `path` untouched; the existence check catches a
    // file removed after the menu was scanned.
    if (! juce::isPositiveAndBelow (index, fxPresetFiles.size()))
        return {};

    const auto& entry = fxPresetFiles[index];
    if (! juce::File::isAbsolutePath (entry))
        return {};

    const juce::File file (entry);
    if (! file.existsAsFile())
        return {};

    path = entry;
    return file;
}

bool QvFxUnitMenuHandler::loadFxUnitPreset (int index)
{
    juce::String path;
    const auto file = presetFileForIndex (index, path);
    if (file == juce::File())
        return false;

    // A failed read returns before any control, the current file or the name changes.
    const auto loaded = FxUnitPresetFile::read (file);
    if (! loaded.has_value())
        return false;

    // The current file is set before the values are applied, the name after.
    currentFxPresetFile = path;
    applyFxUnitState (loaded->values);
    fxPresetNameValue = loaded->presetName;
    return true;
}

//==============================================================================
void QvFxUnitMenuHandler::launchFxPresetMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                                              std::function<void (int)> onResult)
{
    menu.showMenuAsync (options, std::move (onResult));
}

void QvFxUnitMenuHandler::launchFxPresetChooser (const juce::String& title, const juce::File& start, const juce::String& pattern,
                                                 int chooserFlags, std::function<void (const juce::File&)> onResult)
{
    // The title picks the kind: the save title gets the chooser from showSaveFxPresetChooser, any
    // other a plain one. Assigning destroys an earlier chooser, and keeping it in the member holds
    // it alive while launchAsync runs, as JUCE requires.
    if (title == saveChooserTitle)
        fxPresetChooser = showSaveFxPresetChooser (start, pattern);
    else
        fxPresetChooser = std::make_unique<juce::FileChooser> (title, start, pattern);

    fxPresetChooser->launchAsync (chooserFlags, [onResult = std::move (onResult)] (const juce::FileChooser& c)
    {
        // A cancel yields an empty File, which the callbacks check by its empty path.
        onResult (c.getResult());
    });
}

void QvFxUnitMenuHandler::askFxPresetOverwrite (juce::Component* over, std::function<void (bool)> onAnswer)
{
    // Empty button texts give the framework's "OK" and "Cancel".
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, {}, overwriteQuestionText, {}, {}, over,
                                        juce::ModalCallbackFunction::create ([onAnswer = std::move (onAnswer)] (int result)
                                        {
                                            // The box returns 1 for OK and 0 for Cancel or close.
                                            onAnswer (result != 0);
                                        }));
}

void QvFxUnitMenuHandler::showFxPresetAlert (juce::Component* over, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, {}, message, "OK", over);
}

void QvFxUnitMenuHandler::openFxPresetFolder (const juce::File& folder)
{
    // The editor opens it and tells the user when nothing can.
    if (auto* editor = ownerPanel->findParentComponentOfClass<QvkorvelAudioProcessorEditor>())
        editor->openFolderInFileManager (folder);
}
