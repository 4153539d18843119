#pragma once

#include <JuceHeader.h>
#include "fx/FxTypeTable.h"
#include "gui/panels/FxKnobPanels.h"
#include "gui/panels/FxUnitMenuHandler.h"
#include "gui/toolkit/ButtonLooks.h"
#include "gui/toolkit/ComboScrollLooks.h"
#include "gui/toolkit/GuiBase.h"
#include "gui/toolkit/ShadedButtonLooks.h"

#include <array>
#include <functional>
#include <memory>

// What a slot asks of the band's chain panel that holds it: the chain owns the
// order of its five slots and lays them out.
class QvFxSlotChain
{
public:
    virtual ~QvFxSlotChain() = default;

    // The slot named draggedName takes the place of the slot named targetName
    // (names are slot descriptions: "low1" .. "high5").
    virtual void moveFxUnit (juce::String targetName, juce::String draggedName) = 0;

    // A slot was collapsed or expanded: lay the band page out again.
    virtual void refreshLayout() = 0;
};

// The FX-type selector. A pick in its own menu is the only way a user changes
// the type, so it is reported apart from every other change of the selection
// (host automation, undo, presets), which must not reset the unit's values.
class QvFxTypeBox : public juce::ComboBox
{
public:
    QvFxTypeBox();

    // Fills the menu: "------------" at the top, the types by group in sub-menus.
    void addTypeItems();

    void showPopup() override;

    // Called with the picked item id (type + 1).
    std::function<void (int)> onUserPick;

protected:
    // Shows the menu; separate so that a test can stand in for the display.
    virtual void launchMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                             std::function<void (int)> callback);
};

// One FX unit in the editor: power, type, four knobs with their modulation
// knobs, four option buttons, mix, randomise/initialise, preset menu, drag
// handle and the arrow that collapses it to its header. Every control is bound
// to the unit's parameters; the panel only adds what follows a type change.
class QvKORVEL_FxUnit_MainPanel : public QvKORVEL_GuiBase,
                                  public juce::DragAndDropContainer,
                                  public juce::DragAndDropTarget,
                                  public QvFxUnitMenuHandler,
                                  public juce::MultiTimer
{
public:
    // bandIndex 0 low, 1 mid, 2 high, 3 master; unitIndex 0-4 (0 for the master).
    QvKORVEL_FxUnit_MainPanel (juce::AudioProcessorValueTreeState& state, int bandIndex, int unitIndex,
                               juce::String fxPresetFolder, juce::Value& presetLoading);
    ~QvKORVEL_FxUnit_MainPanel() override;

    // Applies the current type to captions, colours, popups and value texts.
    // Never writes a parameter: defaults are written only by a pick in the type
    // menu (pickFxType).
    void refreshForFxType();

    // The user's pick of item id (type + 1) in the type menu: sets the type and
    // writes its defaults, all as one undoable step. Picking the current type
    // changes nothing.
    void pickFxType (int itemId);

    // Writes a type's defaults: knobs and mix, modulation depths 0.5 and
    // sources none, option buttons off.
    void setFxTypeDefaults (int type);

    void updateSyncValueTexts();
    void updatePowerState();

    // true: "R" (random knob values and depths of assigned modulation slots);
    // false: "C" (type defaults and neutral depths of assigned slots).
    void randomizeFxParams (bool randomise);

    void refreshValuePopups();
    void setPopupDisplay (bool on);

    // Sets the collapsed flag without notification (restoring stored states).
    void setShowHideState (bool collapsed);
    bool isCollapsed() const                           { return showHideButton.getToggleState(); }

    int getFxType() const                              { return fxTypeBox.getSelectedItemIndex(); }
    int getBandIndex() const noexcept                  { return bandIndex; }
    int getUnitIndex() const noexcept                  { return unitIndex; }
    const juce::String& getSlotDescription() const noexcept { return slotDescription; }
    juce::Colour getCategoryColour() const noexcept    { return categoryColour; }
    bool isDragHover() const noexcept                  { return dragHover; }

    // The group colour of a type (type 0 and out-of-range: grey).
    juce::Colour colourForType (int type) const;

    void calcLayout() override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    bool shouldDrawDragImageWhenOver() override         { return true; }

    // Timer 0: started by the preset loader after it filled this slot; clears
    // the loading flag.
    using QvKORVEL_GuiBase::timerCallback;
    void timerCallback (int timerId) override;
    // The slot runs no single timer of its panel base; its timers are the numbered ones.
    using juce::MultiTimer::startTimer;
    using juce::MultiTimer::stopTimer;
    using juce::MultiTimer::isTimerRunning;

    juce::SharedResourcePointer<QvCLAF_PowerButton2> powerLook;
    juce::SharedResourcePointer<QvCLAF_UpDownButton> upDownLook;
    juce::SharedResourcePointer<QvCLAF_FxButton> fxButtonLook;
    juce::SharedResourcePointer<QvCLAF_MenuButton> menuButtonLook;
    juce::SharedResourcePointer<QvCLAF_FlatMenu> flatMenuLook;
    juce::SharedResourcePointer<QvCLAF_RcButton2> rcButtonLook;
    juce::SharedResourcePointer<QvCLAF_ShowHideArrowButton> showHideLook;

    juce::Rectangle<float> frameArea, headerArea;
    juce::Rectangle<int> titleBar, powerArea, dragArea;
    juce::Array<juce::Rectangle<int>> knobAreas;
    juce::Rectangle<int> bodyArea;
    juce::Array<juce::Rectangle<int>> optionAreas;
    juce::Rectangle<int> menuArea, typeBoxArea;
    juce::Array<juce::Rectangle<int>> rcAreas;
    juce::Rectangle<int> mixArea, arrowArea;
    juce::Path headerPath;

    juce::TextButton powerButton, dragButton, menuButton, showHideButton;
    std::array<FxKnobPanel, 4> knobPanels;
    std::array<juce::TextButton, 4> optionButtons;
    QvFxTypeBox fxTypeBox;
    juce::TextButton randomButton, initButton;
    MixLevSlider mixSlider;

    juce::Value presetLoadingValue;
    juce::Random random;

    // The preset folder of this slot: the one it was given, until its preset menu opens.
    const juce::String& getFxPresetFolder() const noexcept { return fxPresetFolder; }

    // The slot's preset menu, opened by its "Menu" button.
    void showFxPresetMenu();
    void fxPresetFolderChanged() override;

    juce::AudioProcessorValueTreeState& getState() noexcept { return state; }

protected:
    FxUnitPresetControls fxPresetControls() override;
    void fxPresetApplyStarted() override;
    void fxPresetApplyFinished() override;

private:
    juce::String parameterId (const juce::String& suffix) const;
    // Writes one parameter as a whole gesture without opening an undo step of its own.
    void writeParameter (const juce::String& id, float plainValue);
    float readParameter (const juce::String& id) const;
    void applyValuePopup (int knob, int type);
    void storeHideState();

    juce::AudioProcessorValueTreeState& state;
    juce::Colour categoryColour { 0xff000000 };
    juce::String slotDescription;
    const int unitIndex;
    const int bandIndex;
    const std::array<juce::String, 4> bandNames { "low", "mid", "high", "master" };
    juce::StringArray bandSlotDescriptions;
    const bool isMaster;
    bool dragHover = false;
    bool showAllValuePopups = false;

    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> fxTypeAttachment;
    FxTypeTable& fxTypeTable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvKORVEL_FxUnit_MainPanel)
};
