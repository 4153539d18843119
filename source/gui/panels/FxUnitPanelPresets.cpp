#include "gui/panels/FxUnitMainPanel.h"
#include "gui/panels/PluginEditor.h"
#include "core/PluginProcessor.h"

// The FX slot's side of its presets: which controls a preset reads and sets,
// and the folder it shares with the settings.

FxUnitPresetControls QvKORVEL_FxUnit_MainPanel::fxPresetControls()
{
    FxUnitPresetControls controls;
    controls.typeBox = &fxTypeBox;

    for (size_t k = 0; k < 4; ++k)
    {
        controls.knobs[k] = &knobPanels[k].knob;
        controls.buttons[k] = &optionButtons[k];
        controls.modKnobs[k] = { &knobPanels[k].modKnobs[0], &knobPanels[k].modKnobs[1] };
    }

    controls.mix = &mixSlider.slider;
    controls.modKnobs[4] = { &mixSlider.modKnobs[0], &mixSlider.modKnobs[1] };
    return controls;
}

void QvKORVEL_FxUnit_MainPanel::fxPresetApplyStarted()
{
    presetLoadingValue = 1;

    // A loaded preset is one undo step: the store records the controls'
    // changes lazily, so they all fall into the transaction opened here.
    if (state.undoManager != nullptr)
        state.undoManager->beginNewTransaction();
}

void QvKORVEL_FxUnit_MainPanel::fxPresetApplyFinished()
{
    state.copyState();   // record them now, while this step is still the open one
    juce::MultiTimer::startTimer (0, 100);
}

void QvKORVEL_FxUnit_MainPanel::showFxPresetMenu()
{
    showFxPresetMenuAt (menuButton);
}

void QvKORVEL_FxUnit_MainPanel::fxPresetFolderChanged()
{
    // Outside an editor the folder stays this slot's own.
    if (auto* editor = findParentComponentOfClass<QvkorvelAudioProcessorEditor>())
    {
        auto& processor = editor->getProcessor();
        processor.fxUnitPresetFolder = fxPresetFolder;
        processor.saveSettings();
    }
}
