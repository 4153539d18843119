#pragma once

#include <JuceHeader.h>
#include "gui/panels/ClipboardText.h"
#include "gui/panels/EditorSize.h"
#include "gui/panels/FolderOpener.h"
#include "gui/panels/MainMenuHandler.h"
#include "gui/panels/TooltipComponent.h"
#include "gui/toolkit/ColourPalette.h"
#include "gui/toolkit/QvCLAF_Base.h"
#include "gui/toolkit/LabelLooks.h"

#include <array>

class QvkorvelAudioProcessor;
class LevelMeterFeed;
class WaveformFeed;
class QvKORVEL_MainPanel;
class QvMessageWindow;

// The plug-in's window: a thin frame around the main panel with the bottom
// tooltip strip, the window scaling, file drop of preset archives and every
// command of the main and preset menus. Message thread only.
class QvkorvelAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::MultiTimer,
                                     public juce::FileDragAndDropTarget,
                                     public QvMainMenuHandler,
                                     public juce::Value::Listener
{
public:
    enum EditorTimerId
    {
        presetBusyPoll = 0,
        windowSizeSave = 2
    };

    QvkorvelAudioProcessorEditor (QvkorvelAudioProcessor& processor,
                                  LevelMeterFeed* meter0, LevelMeterFeed* meter1, LevelMeterFeed* meter2, LevelMeterFeed* meter3,
                                  LevelMeterFeed* meter4, LevelMeterFeed* meter5, LevelMeterFeed* meter6, LevelMeterFeed* meter7,
                                  WaveformFeed* waveformFeed,
                                  std::array<std::array<int, 5>, 3>& fxOrders,
                                  std::array<juce::Value, 10>& modSignalValues,
                                  juce::Value& presetLoadingValue,
                                  juce::Value& guiRefreshValue);
    ~QvkorvelAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int timerID) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void valueChanged (juce::Value&) override;

    //==============================================================================
    void calcLayout();
    void setCornerResizerEnabled (bool shouldBeEnabled);
    void refreshFxOrderAndHide();

    // Commands of the main menu, the preset menu and the top bar.
    void mainMenuItemChosen (int itemId) override;
    bool loadPresetFile (const juce::String& path);
    void loadPresetByIndex (int itemId);
    void savePreset (int mode);
    void stepPreset (bool next);
    void openPresetMenu (juce::Button* button);

    // The program's own message box over the whole editor; one at a time.
    void showMessageWindow (const juce::String& text);
    void hideMessageWindow();

    // Shows a folder in the desktop's file manager; says so in the message
    // window when nothing can open it. Also used by the FX slots' menus.
    void openFolderInFileManager (const juce::File& folder)     { openPresetFolder (folder); }
    static constexpr const char* folderNotOpenedText = "Preset folder could not be opened!";

    // Where "Save As" starts: the folder of the last save, else the preset
    // folder (made when missing), with the current preset's name suggested.
    // File() when there is no folder at all: the save then alerts
    // presetsFolderNotFoundText, as "Open Preset Folder" does.
    juce::File saveAsStartFile();
    static constexpr const char* presetsFolderNotFoundText = "Presets folder not found!";

    QvkorvelAudioProcessor& getProcessor() noexcept     { return *processor; }
    QvKORVEL_MainPanel* getMainPanel() noexcept         { return mainPanel.get(); }
    QvMessageWindow* getMessageWindow() noexcept        { return aboutWindow.get(); }
    juce::FileChooser* getSaveChooser() noexcept        { return saveChooser.get(); }
    const juce::File& getSaveChooserStart() const noexcept { return saveChooserStart; }
    bool isPresetLoadBusy() const noexcept              { return presetLoadBusy; }
    juce::Label& getTooltipStrip() noexcept             { return tooltipStrip; }

    static constexpr int designWidth = EditorSize::baseWidth;
    static constexpr int designHeight = EditorSize::baseHeight;

    // Text of the "About" window; the first line names the product and its maker.
    static juce::String aboutText();

    // Clipboard text longer than this cannot be a state element; the X11
    // clipboard reader is given the same bound.
    static constexpr int maxPasteBytes = 1024 * 1024;

    // The longest the X11 clipboard reader waits for a paste's text, all
    // steps together: the paste, its message shown, ends well within 5 s of
    // the click however the clipboard's owner paces its answer.
    static constexpr int maxPasteReadMs = 4000;

    // What the message window says when a paste is refused.
    static constexpr const char* pasteTooLargeText = "Preset could not be pasted!\nThe clipboard text is larger than 1 MB.";
    static constexpr const char* pasteNoTextText = "Preset could not be pasted!\nThe clipboard holds no text.";
    static constexpr const char* pasteNoPresetText = "Preset could not be pasted!\nThe clipboard text is not a preset.";
    static constexpr const char* pasteCutShortText = "Preset could not be pasted!\nThe clipboard text did not arrive in time.";

protected:
    // The ways out to the desktop (choosers, alert boxes, the file browser,
    // the web browser, the clipboard), which a test replaces.
    virtual void launchSaveChooser (juce::FileChooser& chooser, int chooserFlags,
                                    std::function<void (const juce::FileChooser&)> onResult);
    virtual void showAlert (const juce::String& message);
    virtual void openPresetFolder (const juce::File& folder);
    virtual void openMakerLink (int index);
    virtual ClipboardText readClipboard();
    virtual void writeClipboard (const juce::String& text);

private:
    void onSaveChooserResult (const juce::FileChooser& chooser);
    void pasteFromClipboard();
    void copyToClipboard();
    void initializeAllParameters();
    void setEditorSizeKeepingPosition (int width, int height);

    void setUpLookColours();

    juce::SharedResourcePointer<QvCLAF_Base> baseLook;
    juce::SharedResourcePointer<QvCLAF_InfoSvgLabel> infoLabelLook;
    juce::SharedResourcePointer<QvCLAF_TooltipLabel> tooltipLook;
    juce::SharedResourcePointer<ColourPalette> palette;

    juce::Rectangle<int> fullArea;
    juce::Rectangle<float> fullAreaF;
    juce::Rectangle<int> mainArea, bottomStrip, infoArea, tooltipArea;

    juce::Label infoLabel;
    TooltipComponent tooltipStrip;
    std::unique_ptr<QvKORVEL_MainPanel> mainPanel;

    const int editorBaseWidth = EditorSize::baseWidth;
    const int editorBaseHeight = EditorSize::baseHeight;
    const float editorAspectRatio = EditorSize::aspectRatio;

    QvkorvelAudioProcessor* processor;
    bool presetLoadBusy = false;
    std::unique_ptr<QvMessageWindow> aboutWindow;
    juce::Value refreshValue;
    std::unique_ptr<juce::FileChooser> saveChooser;
    juce::File saveChooserStart;

    // Where the preset arrows step from: the archive last picked, stepped to or
    // dropped, even when it did not load, as long as the current preset file
    // is still the one it was picked from. A file that does not load thus
    // never becomes the file "Save" replaces, and the arrows still move on.
    struct StepPosition
    {
        juce::String path, fromPresetFile;
    };
    StepPosition stepPosition;
    juce::String currentPresetFilePath() const;

    FolderOpener folderOpener { [this] (const juce::File& folder)
                                { showMessageWindow (juce::String (folderNotOpenedText) + "\n" + folder.getFullPathName()); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvkorvelAudioProcessorEditor)
};
