/*
 * Builds the popup menus and turns their results into integer ids. Main-menu items carry
 * MainMenuItemId commands. Preset items carry ids 1..n that index presetPaths, and showPresetMenu
 * rebuilds that list each time it runs. presetFileForItem therefore answers against the last built
 * preset menu. Both menus open asynchronously and report through menuResultCallback to
 * mainMenuItemChosen, which does nothing here.
 */
#include "gui/panels/MainMenuHandler.h"
#include "core/PresetFolderScan.h"

namespace
{
    // Addresses in a reserved example domain: the maker's pages are not named here.
    const char* const makerLinks[3] = {
        "https://example.com/zantrel",
        "https://example.com/zantrel/qv-korvel/manual",
        "https://example.com/zantrel/contact"
    };

    // Sixteen texts for the sixteen ids Resize50..Resize200. Text i goes with id Resize50 + i, so
    // "100%" is Resize50 + 5.
    const char* const resizeItemTexts[MainMenuItemId::numResizeItems] = {
        "50%", "60%", "70%", "80%", "90%", "100%", "110%", "120%",
        "130%", "140%", "150%", "160%", "170%", "180%", "190%", "200%"
    };

}

QvMainMenuHandler::QvMainMenuHandler()
{
    for (int i = 0; i < 3; ++i)
        MakerLinkButtons[i].setURL (juce::URL (makerLinks[i]));
}

QvMainMenuHandler::~QvMainMenuHandler() = default;

// Every accepted choice from either menu ends here, and here it is ignored.
void QvMainMenuHandler::mainMenuItemChosen (int)
{
}

//==============================================================================
juce::PopupMenu QvMainMenuHandler::buildMainMenu (bool cornerResizerOn, bool popupDisplayOn) const
{
    using namespace MainMenuItemId;
    juce::PopupMenu menu;

    menu.addItem (CopyPresetToClipboard, "Copy Preset to Clipboard");
    menu.addItem (PasteFromClipboard, "Paste From Clipboard");
    menu.addSeparator();
    menu.addItem (InitializeAllParams, "Initialize All Param Values");
    menu.addSeparator();
    // The tick only shows the setting passed in; choosing the item merely sends its id.
    menu.addItem (PopupParamValueDisplay, "Popup Param Value Display", true, popupDisplayOn);
    menu.addSeparator();
    menu.addItem (SetPresetFolder, "Set Preset Folder Location");
    menu.addItem (OpenPresetFolder, "Open Preset Folder");
    menu.addSeparator();
    menu.addItem (UseCornerResizer, "Use Corner Resizer", true, cornerResizerOn);

    juce::PopupMenu resizeMenu;
    for (int i = 0; i < numResizeItems; ++i)
        resizeMenu.addItem (Resize50 + i, resizeItemTexts[i]);

    menu.addSubMenu ("Resize", resizeMenu);
    menu.addSeparator();
    menu.addItem (ResetWindowSize, "Reset Window Size");
    menu.addSeparator();
    menu.addItem (VisitMakerSite, "Visit Zantrel");
    menu.addItem (OpenManualPage, "Go to Manual Page");
    menu.addItem (BugReport, "Bug Report");
    menu.addSeparator();
    menu.addItem (About, "About");
    return menu;
}

// Sizes follow the editor width: at 1000 pixels the menu is at least 200 wide with items 24 high.
juce::PopupMenu::Options QvMainMenuHandler::menuOptions (juce::Rectangle<int> editorBounds, juce::Component* button,
                                                         juce::Component* parent, int maxColumns)
{
    const auto width = (float) editorBounds.getWidth();

    return juce::PopupMenu::Options()
        .withMinimumWidth ((int) (width * 0.2f))
        .withStandardItemHeight ((int) (width * 0.024f))
        .withMaximumNumColumns (maxColumns)
        .withTargetComponent (button)
        .withParentComponent (parent);
}

std::function<void (int)> QvMainMenuHandler::menuResultCallback (juce::Component* parent)
{
    // The parent owns this handler (it is the editor), so a live parent means a live handler.
    return [this, safeParent = juce::Component::SafePointer<juce::Component> (parent)] (int result)
    {
        // A result of 0 means the menu was dismissed, so it never reaches mainMenuItemChosen.
        if (safeParent != nullptr && result > 0)
            mainMenuItemChosen (result);
    };
}

void QvMainMenuHandler::showMainMenu (juce::Rectangle<int> editorBounds, juce::Component* button,
                                      bool cornerResizerOn, bool popupDisplayOn, juce::Component* parent)
{
    if (parent == nullptr)
        return;

    buildMainMenu (cornerResizerOn, popupDisplayOn)
        .showMenuAsync (menuOptions (editorBounds, button, parent, 16), menuResultCallback (parent));
}

void QvMainMenuHandler::showPresetMenu (juce::Rectangle<int> editorBounds, juce::Component* button,
                                        const juce::String& folderPath, const juce::String& currentPath,
                                        juce::Component* parent)
{
    // With no folder the method returns before touching presetPaths, so ids from the previous menu
    // stay valid.
    if (parent == nullptr || folderPath.isEmpty())
        return;

    // Cleared before building because each item's id is presetPaths.size() + 1 at the moment it is
    // added.
    presetPaths.clear();
    juce::PopupMenu menu;
    buildPresetMenu (menu, folderPath, currentPath);

    menu.showMenuAsync (menuOptions (editorBounds, button, parent, 8), menuResultCallback (parent));
}

//==============================================================================
juce::String QvMainMenuHandler::presetItemText (const juce::File& file)
{
    const auto name = file.getFileName();
    const auto dot = name.lastIndexOfChar ('.');
    // Only the last extension is cut: "Lead.v2.zip" becomes "Lead.v2". A name whose only dot comes
    // first, such as ".zip", stays whole.
    return dot > 0 ? name.substring (0, dot) : name;
}

void QvMainMenuHandler::addPresetItem (juce::PopupMenu& menu, const juce::File& file, const juce::String& currentPath)
{
    const auto path = file.getFullPathName();
    const int id = presetPaths.size() + 1;

    // Only the first file matching the current path is ticked.
    bool ticked = false;
    // The match ignores case, and an earlier equal path cancels the tick, so at most one item is
    // ticked.
    if (path.equalsIgnoreCase (currentPath))
    {
        ticked = true;
        for (auto& earlier : presetPaths)
            if (earlier.equalsIgnoreCase (currentPath))
                ticked = false;
    }

    menu.addItem (id, presetItemText (file), true, ticked);
    presetPaths.add (path);
}

void QvMainMenuHandler::buildPresetMenu (juce::PopupMenu& menu, const juce::String& folderPath, const juce::String& currentPath)
{
    // The folder comes from the settings file: only a full path names one.
    if (! juce::File::isAbsolutePath (folderPath))
        return;

    const juce::File folder (folderPath);
    if (! folder.isDirectory())
        return;

    // Folders below the preset folder sit side by side at the first level.
    const auto listing = PresetFolderScan::scan (folder, presetFileFilter, PresetFolderScan::PathOrder::ignoringCase);

    // Sub-folder presets are numbered first as sub-menus, then the folder's own files follow. Ids
    // therefore run through the sub-menus before the top-level items.
    for (const auto& sub : listing.subFolders)
    {
        juce::PopupMenu subMenu;
        for (const auto& file : sub.presets)
            addPresetItem (subMenu, file, currentPath);

        menu.addSubMenu (sub.folder.getFileName(), subMenu, true);
    }

    for (const auto& file : listing.topPresets)
        addPresetItem (menu, file, currentPath);
}

juce::File QvMainMenuHandler::presetFileForItem (int itemId, juce::String& path) const
{
    // Ids are 1-based positions in the last built list; anything outside it yields an empty file.
    if (itemId < 1 || itemId > presetPaths.size())
        return {};

    const auto& candidate = presetPaths[itemId - 1];
    if (candidate.isEmpty())
        return {};

    const juce::File file (candidate);
    // A file removed since the menu was built yields an empty file and leaves `path` untouched.
    if (! file.existsAsFile())
        return {};

    path = candidate;
    return file;
}

// Example with three paths: from index 2, next wraps to 1, and from index 0, previous wraps to 3.
// From index 1, next gives 3 and previous gives 1. An unknown current path gives 1 in either
// direction, and an empty one gives 1 for next or 3 for previous.
int QvMainMenuHandler::presetStepItemId (const juce::StringArray& paths, const juce::String& currentPath, bool next)
{
    const int n = paths.size();
    if (n == 0)
        return 0;

    if (currentPath.isEmpty())
        return next ? 1 : n;

    const int i = paths.indexOf (currentPath, false);   // exact: a path differing in case is not found
    if (i < 0)
        return 1;

    if (next)
        return i == n - 1 ? 1 : i + 2;

    return i == 0 ? n : i;
}
