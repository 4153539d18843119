/*
 * Tests a MIDI-learn handler through a subclass that exposes its controller-to-ID table. The tests
 * cover the context-menu text for a control ID, lookup of the learned controller, the lack of
 * learnable IDs, and learn and unlearn menu results with their 5000 ms timeout. The assign helper
 * writes the table directly, so lookups and menus are checked without sending MIDI. itemTexts
 * flattens a menu into strings so that a whole menu compares as one array.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/MidiLearnHandler.h"

namespace
{
    // Re-exposes the protected ccAssignments so tests can seed assignments directly.
    struct ExposedHandler : QvMidiLearnHandler
    {
        using QvMidiLearnHandler::ccAssignments;

        void assign (int cc, const juce::String& id)
        {
            // Pads with empty strings until cc is a valid index. For example, cc 7 on an empty
            // table adds entries 0 to 7 before set writes entry 7.
            while (ccAssignments.size() <= cc)
                ccAssignments.add ({});
            ccAssignments.set (cc, id);
        }
    };

    juce::StringArray itemTexts (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;
        // Walks the top-level items in order, turning separators into "--" so that menu layout is
        // checked along with text.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            texts.add (it.getItem().isSeparator ? juce::String ("--") : it.getItem().text);
        return texts;
    }
}

TEST (MidiLearnHandler, MenuShowsAssignedControllerOrDashes)
{
    ExposedHandler handler;
    EXPECT_EQ (itemTexts (handler.buildMidiLearnMenu ("low_unit1_knob1")),
               juce::StringArray ({ "Midi Learn", "Midi UnLearn", "--", "Assigned CC: ---" }));

    handler.assign (7, "low_unit1_knob1");
    EXPECT_EQ (handler.findLearnedCc ("low_unit1_knob1"), 7);
    EXPECT_EQ (handler.findLearnedCc ("low_unit1_knob"), -1);   // whole-string match only
    EXPECT_EQ (itemTexts (handler.buildMidiLearnMenu ("low_unit1_knob1"))[3], "Assigned CC: 7");
}

TEST (MidiLearnHandler, NoControlOfThisPluginIsLearnable)
{
    ExposedHandler handler;
    // With nothing learnable, neither the child's ID nor its parent's ID can match, so the click
    // below should open nothing.
    EXPECT_TRUE (handler.getLearnableIds().isEmpty());

    // A right-click on a control and parent with non-learnable IDs opens no menu.
    juce::Component parent, child;
    parent.setComponentID ("low_unit1");
    child.setComponentID ("low_unit1_knob1");
    parent.addAndMakeVisible (child);

    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    juce::MouseEvent click (mouse, {}, juce::ModifierKeys::rightButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &child, &child, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    handler.handleControlRightClick (click);
    // dismissAllActiveMenus returns whether any menu was open, so false shows that no menu
    // appeared.
    EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), false);
}

TEST (MidiLearnHandler, LearnModeStartsWithTimeoutAndEnds)
{
    ExposedHandler handler;

    // Choosing the learn item arms learn mode for that ID and starts a 5000 ms timer.
    handler.handleMidiLearnMenuResult (QvMidiLearnHandler::learnItem, "mid_unit2_knob3");
    EXPECT_TRUE (handler.isLearning());
    EXPECT_EQ (handler.getPendingLearnId(), "mid_unit2_knob3");
    EXPECT_TRUE (handler.isTimerRunning());
    EXPECT_EQ (handler.getTimerInterval(), 5000);

    // Calling the callback directly acts as the timeout firing: learn mode ends and the timer
    // stops.
    handler.timerCallback();
    EXPECT_FALSE (handler.isLearning());
    EXPECT_FALSE (handler.isTimerRunning());

    // Unlearn of an assigned ID clears its controller and leaves learn mode.
    handler.assign (3, "mid_unit2_knob3");
    // Learn is re-armed first, to show that unlearn also cancels a pending learn.
    handler.handleMidiLearnMenuResult (QvMidiLearnHandler::learnItem, "mid_unit2_knob3");
    handler.handleMidiLearnMenuResult (QvMidiLearnHandler::unlearnItem, "mid_unit2_knob3");
    EXPECT_EQ (handler.findLearnedCc ("mid_unit2_knob3"), -1);
    EXPECT_FALSE (handler.isLearning());
    EXPECT_FALSE (handler.isTimerRunning());

    // Unlearn of an unassigned ID and dismissed menus change nothing.
    handler.handleMidiLearnMenuResult (QvMidiLearnHandler::learnItem, "x");
    // Unlearning "y", which has no controller, leaves the pending learn of "x" running. A result
    // of 0 (dismissed menu) also leaves it running.
    handler.handleMidiLearnMenuResult (QvMidiLearnHandler::unlearnItem, "y");
    handler.handleMidiLearnMenuResult (0, "x");
    EXPECT_TRUE (handler.isLearning());
}
