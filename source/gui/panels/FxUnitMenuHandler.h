#pragma once

#include <JuceHeader.h>
#include "core/FxUnitPresetFile.h"

#include <array>
#include <functional>
#include <memory>

class FxModKnob;

// The controls of an FX slot that an FX-unit preset reads and sets; a control
// left null is skipped.
struct FxUnitPresetControls
{
    juce::ComboBox* typeBox = nullptr;                       // item index = FX type
    std::array<juce::Slider*, 4> knobs {};
    std::array<juce::Button*, 4> buttons {};
    juce::Slider* mix = nullptr;
    std::array<std::array<FxModKnob*, 2>, 5> modKnobs {};    // knobs 1-4, then the mix
};

// Base of an FX slot panel: the slot's preset menu, its FX-unit preset files
// and the choosers and alerts around them. Message thread only. Every
// asynchronous answer (menu, chooser, question) holds a safe pointer to the
// owning panel and does nothing once the panel has gone.
class QvFxUnitMenuHandler
{
public:
    enum MenuItemId
    {
        saveItem = 1000,
        saveAsItem = 1001,
        openFolderItem = 1002,
        setFolderItem = 1003,
        firstPresetItem = 1004
    };

    static constexpr const char* folderNotFoundText = "Preset folder not found";
    static constexpr const char* overwriteQuestionText = "Overwrite existing file?";
    static constexpr const char* saveFailedText = "Preset could not be saved";
    static constexpr const char* saveChooserTitle = "save preset as...";

    QvFxUnitMenuHandler (juce::Component& owner, const juce::String& presetFolder);
    virtual ~QvFxUnitMenuHandler();

    // Called after the slot's folder was chosen; the panel stores it in the settings.
    virtual void fxPresetFolderChanged();

    //==============================================================================
    // Opens the menu at `menuButton` with the folder of the settings; nothing
    // (the button returns to normal) outside an editor.
    void showFxPresetMenuAt (juce::Button& menuButton);

    // The whole menu for the folder in fxPresetFolder.
    juce::PopupMenu buildFxPresetMenu();

    // Fills fxPresetFiles and adds their items: one sub-menu per folder below
    // `folder` (by full path, within the scan's bounds), then the folder's own files.
    void scanFxPresetFolder (juce::PopupMenu& menu, const juce::String& folder);

    void handleFxPresetMenuResult (int result, juce::Component* panel);

    //==============================================================================
    FxUnitPresetValues buildFxUnitState();
    void applyFxUnitState (const FxUnitPresetValues& values);

    // 1000 overwrites the current file after asking, 1001 (or 1000 without a
    // current file) asks for a new one. Failures show an alert over `component`.
    void saveFxUnitPreset (int itemId, juce::Component* component);

    // Result of the save chooser and of the overwrite question. False when
    // nothing was written: a disabled panel, or a write that failed.
    bool writeFxUnitPreset (const juce::File& chosen);
    bool overwriteCurrentFxPreset();

    void storeFxPresetFolder (const juce::File& chosen);

    // The existing file of fxPresetFiles[index], or an empty file.
    juce::File presetFileForIndex (int index, juce::String& path) const;

    // False (and nothing changed) when the file is missing or is no preset.
    bool loadFxUnitPreset (int index);

    // The name "Save as..." suggests: the current preset's name, else the
    // unit's type name; empty for an empty unit, which saves as "Preset".
    juce::String suggestedFxPresetName();

    static std::unique_ptr<juce::FileChooser> showSaveFxPresetChooser (const juce::File& start, const juce::String& pattern);

    juce::StringArray fxPresetFiles;
    juce::Value fxPresetNameValue { juce::var (juce::String()) };
    const juce::String fxPresetExtension { FxUnitPresetFile::extension };
    juce::String fxPresetFolder;
    juce::String currentFxPresetFile;
    juce::String currentFxPresetFolder;
    juce::Component* const ownerPanel;
    std::unique_ptr<juce::FileChooser> fxPresetChooser;

protected:
    virtual FxUnitPresetControls fxPresetControls() = 0;

    // Around applying a preset, so that the panel keeps the loaded values
    // through the type change.
    virtual void fxPresetApplyStarted()  {}
    virtual void fxPresetApplyFinished() {}

    // The ways out to the desktop, which a test replaces.
    virtual void launchFxPresetMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                                     std::function<void (int)> onResult);
    // Makes the chooser (kept in fxPresetChooser, replacing an open one) and launches it at
    // `start`: a folder, or a file whose folder it opens with the name suggested.
    virtual void launchFxPresetChooser (const juce::String& title, const juce::File& start, const juce::String& pattern,
                                        int chooserFlags, std::function<void (const juce::File&)> onResult);
    virtual void askFxPresetOverwrite (juce::Component* over, std::function<void (bool)> onAnswer);
    virtual void showFxPresetAlert (juce::Component* over, const juce::String& message);
    virtual void openFxPresetFolder (const juce::File& folder);

private:
    // A folder only when the text is a full path.
    static juce::File folderFromSetting (const juce::String& path);

    void chooseFxPresetFolder();

    JUCE_DECLARE_NON_COPYABLE (QvFxUnitMenuHandler)
};
