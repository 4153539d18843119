#include "gui/panels/CtrlPanelWidgets.h"
#include "gui/panels/PluginEditor.h"
#include "core/PluginProcessor.h"

void ctrlpanel::storeLockState (juce::Component& panel, int index, bool locked)
{
    if (auto* editor = panel.findParentComponentOfClass<QvkorvelAudioProcessorEditor>())
        editor->getProcessor().setLockState (index, locked);
}

void ctrlpanel::setKnobPopups (juce::Component& panel, const juce::Array<juce::Slider*>& knobs, bool on)
{
    if (auto* editor = panel.findParentComponentOfClass<QvkorvelAudioProcessorEditor>())
        for (auto* knob : knobs)
            knob->setPopupDisplayEnabled (on, on, editor, 2000);
}
