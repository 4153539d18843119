#include "gui/panels/CtrlPanelWidgets.h"
#include "gui/panels/PluginEditor.h"
#include "core/PluginProcessor.h"

void ctrlpanel::storeLockState (juce::Component& panel, int index, bool locked)
{
    if (auto* editor = panel.findParentComponentOfClass<QvkorvelAudioProcessorEditor>())
        editor->getProcessor().setLockState (index, locked);
}
