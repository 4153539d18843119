#pragma once

#include <JuceHeader.h>

// Controller-to-parameter table with a timed learn mode and the right-click
// popup of a control. The plug-in takes no MIDI, so the table stays empty and
// no parameter of this plug-in is learnable; the class keeps the operations.
class QvMidiLearnHandler : public juce::Timer
{
public:
    enum MenuItem
    {
        learnItem = 1,
        unlearnItem = 2,
        assignedCcItem = 3
    };

    static constexpr int learnTimeoutMs = 5000;

    QvMidiLearnHandler();
    ~QvMidiLearnHandler() override;

    void timerCallback() override;
    virtual void handleControlRightClick (const juce::MouseEvent& e);

    juce::PopupMenu buildMidiLearnMenu (const juce::String& parameterId) const;
    void showMidiLearnMenu (const juce::MouseEvent& e, const juce::String& parameterId);
    int findLearnedCc (const juce::String& parameterId) const;
    void unlearnParameter (const juce::String& parameterId);

    // The outcome of a popup choice; public so the choice can be driven without a menu.
    void handleMidiLearnMenuResult (int result, const juce::String& parameterId);

    bool isLearning() const noexcept { return learning; }
    const juce::String& getPendingLearnId() const noexcept { return pendingLearnId; }
    const juce::StringArray& getLearnableIds() const noexcept { return learnableIds; }

protected:
    juce::String pendingLearnId;
    bool learning = false;
    juce::StringArray ccAssignments;
    juce::StringArray learnableIds;

private:
    void fillLearnableIdList();

    JUCE_DECLARE_NON_COPYABLE (QvMidiLearnHandler)
};
