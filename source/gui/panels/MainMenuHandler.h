#pragma once

#include <JuceHeader.h>
#include "gui/panels/MainMenuItemId.h"

// Base of the editor: builds and shows the main menu and the preset menu,
// keeps the preset files of the last built preset menu and receives every
// command as one integer id through mainMenuItemChosen.
class QvMainMenuHandler
{
public:
    QvMainMenuHandler();
    virtual ~QvMainMenuHandler();

    virtual void mainMenuItemChosen (int itemId);

    juce::PopupMenu buildMainMenu (bool cornerResizerOn, bool popupDisplayOn) const;

    // Menus open asynchronously inside `parent` (the editor); a choice that
    // arrives after the parent has gone is dropped, and so is a dismissal (0).
    void showMainMenu (juce::Rectangle<int> editorBounds, juce::Component* button,
                       bool cornerResizerOn, bool popupDisplayOn, juce::Component* parent);
    void showPresetMenu (juce::Rectangle<int> editorBounds, juce::Component* button,
                         const juce::String& folderPath, const juce::String& currentPath,
                         juce::Component* parent);

    // Appends the folder's preset files to the menu and to presetPaths (the
    // caller clears presetPaths first): one sub-menu per folder below it, by
    // full path, then the folder's own files, within the scan's bounds (the
    // preset arrows step through the same list).
    void buildPresetMenu (juce::PopupMenu& menu, const juce::String& folderPath, const juce::String& currentPath);

    // The existing file of a preset-menu item, or an empty file; `path` is
    // filled only on success.
    juce::File presetFileForItem (int itemId, juce::String& path) const;

    // The preset item a step from `currentPath` lands on (wrapping at both
    // ends), or 0 when there is nothing to step to.
    static int presetStepItemId (const juce::StringArray& paths, const juce::String& currentPath, bool next);

    // What a menu's asynchronous result does: a choice above 0 reaches
    // mainMenuItemChosen while `parent` still exists; anything else is dropped.
    std::function<void (int)> menuResultCallback (juce::Component* parent);

    // Menu text of a preset file: its name without the last extension.
    static juce::String presetItemText (const juce::File& file);

    juce::StringArray presetPaths;
    juce::HyperlinkButton MakerLinkButtons[3];
    juce::String presetFileFilter { "*.zip" };

private:
    void addPresetItem (juce::PopupMenu& menu, const juce::File& file, const juce::String& currentPath);
    static juce::PopupMenu::Options menuOptions (juce::Rectangle<int> editorBounds, juce::Component* button,
                                                 juce::Component* parent, int maxColumns);

    JUCE_DECLARE_NON_COPYABLE (QvMainMenuHandler)
};
