/*
 * Maps controller numbers to parameter IDs, where an ID's index in ccAssignments is its CC number,
 * and drives learning through a control's right-click menu. A right-click resolves an ID from the
 * control or its parent, opens the popup asynchronously, and the chosen item reaches
 * handleMidiLearnMenuResult. Learn stores the pending ID and starts a timer that ends learning
 * after learnTimeoutMs; unlearn of an ID holding a CC clears that slot and ends learning.
 */
#include <JuceHeader.h>

#include "core/MidiLearnHandler.h"

QvMidiLearnHandler::QvMidiLearnHandler()
{
    fillLearnableIdList();
}

QvMidiLearnHandler::~QvMidiLearnHandler()
{
    stopTimer();
}

void QvMidiLearnHandler::fillLearnableIdList()
{
    // None of this plug-in's parameters can be learnt: it receives no MIDI.
    learnableIds.clear();
}

void QvMidiLearnHandler::timerCallback()
{
    stopTimer();
    learning = false;
}

void QvMidiLearnHandler::handleControlRightClick (const juce::MouseEvent& e)
{
    auto* clicked = e.eventComponent;
    if (clicked == nullptr)
        return;

    auto id = clicked->getComponentID();
    // Only the clicked component's ID and its direct parent's are tried, nothing further up; while
    // learnableIds is empty every click ends here.
    if (! learnableIds.contains (id))
    {
        auto* parent = clicked->getParentComponent();
        if (parent == nullptr)
            return;

        id = parent->getComponentID();
        if (! learnableIds.contains (id))
            return;
    }

    showMidiLearnMenu (e, id);
}

juce::PopupMenu QvMidiLearnHandler::buildMidiLearnMenu (const juce::String& parameterId) const
{
    juce::PopupMenu menu;
    menu.addItem (learnItem, "Midi Learn", true);
    menu.addItem (unlearnItem, "Midi UnLearn", true);
    menu.addSeparator();

    const auto cc = findLearnedCc (parameterId);
    // The disabled third item only reports: the CC number when findLearnedCc finds one, else
    // "---".
    menu.addItem (assignedCcItem, "Assigned CC: " + (cc >= 0 ? juce::String (cc) : juce::String ("---")), false);
    return menu;
}

void QvMidiLearnHandler::showMidiLearnMenu (const juce::MouseEvent& e, const juce::String& parameterId)
{
    auto options = juce::PopupMenu::Options()
                       .withMinimumWidth (78)
                       .withStandardItemHeight (35)
                       .withMaximumNumColumns (4)
                       .withTargetComponent (e.eventComponent);

    // The SafePointer turns null if the control is deleted before the menu closes, and the choice
    // is then dropped.
    juce::Component::SafePointer<juce::Component> target (e.eventComponent);
    buildMidiLearnMenu (parameterId).showMenuAsync (options, [this, target, parameterId] (int result)
    {
        // The handler lives in the processor, which outlives every control it is asked about.
        if (target != nullptr)
            handleMidiLearnMenuResult (result, parameterId);
    });
}

void QvMidiLearnHandler::handleMidiLearnMenuResult (int result, const juce::String& parameterId)
{
    // A dismissed menu gives 0, which matches no item; choosing learn again restarts the timeout.
    if (result == learnItem)
    {
        pendingLearnId = parameterId;
        learning = true;
        startTimer (learnTimeoutMs);
    }
    else if (result == unlearnItem)
    {
        if (findLearnedCc (parameterId) >= 0)
            unlearnParameter (parameterId);
    }
}

// Linear scan in CC order; the first CC holding the ID wins, and -1 means none.
int QvMidiLearnHandler::findLearnedCc (const juce::String& parameterId) const
{
    for (int cc = 0; cc < ccAssignments.size(); ++cc)
        if (ccAssignments[cc] == parameterId)
            return cc;

    return -1;
}

void QvMidiLearnHandler::unlearnParameter (const juce::String& parameterId)
{
    const auto cc = findLearnedCc (parameterId);
    // The slot is emptied, not removed, so every other CC keeps its index.
    if (cc >= 0)
        ccAssignments.set (cc, {});

    // Learning stops even when the learn in progress was for another ID.
    learning = false;
    stopTimer();
}
