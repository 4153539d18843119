#pragma once

#include <JuceHeader.h>
#include "gui/toolkit/GuiBase.h"
#include "gui/toolkit/KnobLooksFx.h"

#include <memory>

// One modulation slot of a control: a small depth knob showing the slot's source
// (caption and family colour). A source is assigned by dropping a source item of
// the modulation section on it or from the menu of a right-click.
//
// Owners: construct, add as a child, then attachParams(). The FX knob and mix
// panels use band 0-2 (or 3 for the master unit) with unit, knob (0-3, 4 = mix)
// and slot (0-1); the crossover uses band 98 / 99 with the slot index in unit.
class FxModKnob : public QvKORVEL_GuiBase,
                  public juce::DragAndDropTarget
{
public:
    static constexpr int lowMidCrossover = 98;
    static constexpr int midHighCrossover = 99;
    static constexpr int masterUnit = 3;

    // The depth knob: a right-click opens the source menu instead of moving the depth.
    class PopupSlider : public juce::Slider
    {
    public:
        void mouseDown (const juce::MouseEvent& e) override;
        juce::String getTextFromValue (double value) override;
        double snapValue (double attemptedValue, juce::Slider::DragMode) override;
    };

    FxModKnob();
    ~FxModKnob() override;

    void attachParams (juce::AudioProcessorValueTreeState& state, int band, int unit, int knob, int slot);

    // The parameter IDs attachParams binds; empty for a band code it does not know.
    static juce::String depthParameterId (int band, int unit, int knob, int slot);
    static juce::String sourceParameterId (int band, int unit, int knob, int slot);

    // Shows the source slider's value as caption and colour; call after setting it from code.
    void refreshSourceDisplay();

    void showSourceMenu();
    void setPopupDisplay (bool on, juce::Component* parent);

    int getSource() const noexcept { return (int) sourceSlider.getValue(); }
    juce::String getSourceCaption() const { return depthSlider.getTextValueSuffix(); }

    static juce::PopupMenu createSourceMenu();

    // Applies a menu result to the knob, if it still exists; 0 (dismissed) changes nothing.
    static void applyMenuResult (juce::Component::SafePointer<FxModKnob> knob, int result);

    void calcLayout() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    juce::SharedResourcePointer<QvCLAF_ModKnob> modKnobLook;
    PopupSlider depthSlider;
    juce::Slider sourceSlider;   // never shown

protected:
    // Shows the menu; separate so that a test can capture it without a display.
    virtual void launchMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                             std::function<void (int)> callback);

private:
    static int dropIndex (const SourceDetails&);
    void setHighlighted (bool on);

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> depthAttachment, sourceAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxModKnob)
};
