#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorRig.h"
#include "common/MessageLoop.h"
#include "common/PointerRig.h"
#include "gui/panels/XoverPanel.h"

// Runs in the Xvfb copy of the EditorOnDisplay tests; skips without a display.
// A right-click on a modulation knob opens the real source menu inside the
// editor without moving the depth; closing the editor with the menu open
// changes no parameter and leaves nothing that could call the knob.
TEST (EditorOnDisplay, ModulationKnobSourceMenuOpensInTheEditorAndDiesWithIt)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    testhelpers::forgetSettings();
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();
    auto& source = *state.getParameter ("xover_midhigh_modsrc1");
    auto& depth = *state.getParameter ("xover_midhigh_moddep1");
    source.setValueNotifyingHost (source.convertTo0to1 (3.0f));
    depth.setValueNotifyingHost (0.7f);

    auto editor = std::make_unique<testhelpers::RecordingEditor> (processor);
    auto* crossover = dynamic_cast<QvKORVEL_XoverPanel*> (editor->getMainPanel()->getXoverPanel());
    ASSERT_NE (crossover, nullptr);
    auto& knob = crossover->modPanels[1].modKnobs[0];
    const auto childrenBefore = editor->getNumChildComponents();

    const auto position = knob.depthSlider.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent rightClick (juce::Desktop::getInstance().getMainMouseSource(), position,
                                       juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                                       0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &knob.depthSlider, &knob.depthSlider,
                                       now, position, now, 1, false);
    knob.depthSlider.mouseDown (rightClick);

    EXPECT_GT (editor->getNumChildComponents(), childrenBefore) << "the menu lives inside the editor";
    EXPECT_FLOAT_EQ (depth.getValue(), 0.7f);

    // Closed with the menu still open.
    editor.reset();
    testhelpers::runMessageLoopFor (300);

    EXPECT_EQ (source.convertFrom0to1 (source.getValue()), 3.0f);
    EXPECT_FLOAT_EQ (depth.getValue(), 0.7f);
    testhelpers::forgetSettings();
}
