#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/CentreKnobGestures.h"
#include "common/EditorSpots.h"
#include "common/EditorRig.h"
#include "common/MessageLoop.h"
#include "common/PointerRig.h"
#include "common/X11Peers.h"
#include "gui/panels/BandUnitMainPanel.h"
#include "gui/panels/MasterUnitMainPanel.h"
#include "gui/panels/XoverPanel.h"

#include <vector>

// The knobs that snap to their centre, turned by a real wheel: the display's
// pointer (XTest) over each knob of an editor in a window at the screen's top
// left, the notches going through the X server and JUCE's X11 code.
namespace
{
    struct KnobAt
    {
        juce::String id;
        juce::Point<int> centre;
    };

    // Every centre-snapping knob of the editor with its parameter, from the panels.
    std::vector<KnobAt> centreKnobsOf (QvkorvelAudioProcessorEditor& editor)
    {
        std::vector<KnobAt> knobs;
        auto add = [&] (const juce::String& id, juce::Component& knob)
        {
            knobs.push_back ({ id, editor.getLocalPoint (&knob, knob.getLocalBounds().getCentre()) });
        };

        auto& main = *editor.getMainPanel();
        const char* bandSuffixes[] = { "in", "wid", "pan", "out" };

        for (int band = 0; band < 3; ++band)
        {
            auto& panel = main.getBandPage (band)->ctrlPanel;

            for (size_t k = 0; k < 4; ++k)
                add (panel.bandCtrlPrefix[(size_t) band] + bandSuffixes[k], panel.knobs[k]);
        }

        const char* masterIds[] = { "master_bandctrl_in", "master_bandctrl_pan", "master_bandctrl_out" };
        for (size_t k = 0; k < 3; ++k)
            add (masterIds[k], main.getMasterPage()->ctrlPanel.knobs[k]);

        auto& xover = dynamic_cast<QvKORVEL_XoverPanel&> (*main.getXoverPanel());
        add ("xover_lowmid", xover.freqSliders[0]);
        add ("xover_midhigh", xover.freqSliders[1]);
        return knobs;
    }

    int countCentreSnappingSliders (juce::Component& c)
    {
        int count = dynamic_cast<QvKORVEL_GuiBase::SnapSlider_Center*> (&c) != nullptr ? 1 : 0;

        for (auto* child : c.getChildren())
            count += countCentreSnappingSliders (*child);

        return count;
    }
}

// The shared table of the hosted test holds every centre-snapping knob with
// its parameter, index and place.
TEST (CentreKnobSpots, MatchTheEditor)
{
    testhelpers::forgetSettings();
    QvkorvelAudioProcessor processor;
    testhelpers::RecordingEditor editor (processor);
    ASSERT_EQ (editor.getWidth(), 1150);
    ASSERT_EQ (editor.getHeight(), 670);

    const auto knobs = centreKnobsOf (editor);
    EXPECT_EQ (countCentreSnappingSliders (editor), (int) knobs.size());

    // Printed when the count differs, ready to go into the table.
    juce::String table;
    for (auto& k : knobs)
        table << "{ \"" << k.id << "\", " << processor.getParameterIds().indexOf (k.id) << ", "
              << k.centre.x << ", " << k.centre.y << " },\n";
    ASSERT_EQ (std::size (testhelpers::centreKnobSpots), knobs.size()) << table;

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& spot = testhelpers::centreKnobSpots[i];
        EXPECT_EQ (juce::String (spot.id), knobs[i].id);
        EXPECT_EQ (spot.index, processor.getParameterIds().indexOf (knobs[i].id)) << spot.id;
        EXPECT_EQ (juce::Point<int> (spot.x, spot.y), knobs[i].centre) << spot.id;
    }

    testhelpers::forgetSettings();
}

// Wheel notches turn each knob by its step, down through the centre and back;
// before, a notch that landed within 0.03 of the centre snapped to it and the
// knob never left it. A drag near the centre still snaps; a double click
// returns the knob to its centre.
TEST (EditorOnDisplay, WheelNotchesTurnTheCentreKnobsThroughTheirCentre)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    testhelpers::forgetSettings();
    QvkorvelAudioProcessor processor;
    testhelpers::RecordingEditor editor (processor);
    testhelpers::PointerRig placed (editor);
    testhelpers::x11::RealPointer pointer;
    ASSERT_TRUE (pointer.isReady()) << "no XTest (libXtst.so.6)";
    testhelpers::runMessageLoopFor (300);

    for (const auto& spot : testhelpers::centreKnobSpots)
    {
        SCOPED_TRACE (spot.id);
        auto& parameter = *processor.getValueTreeState()->getParameter (spot.id);
        testhelpers::checkCentreKnobGestures (pointer, editor.localPointToGlobal (juce::Point<int> (spot.x, spot.y)), parameter);
    }

    testhelpers::forgetSettings();
}
