/*
 * Tests FxModKnob, which pairs a modulation depth slider with a source slider bound to one
 * modulation slot's parameters in the processor's parameter tree. The fixture knob records its
 * popup menu instead of showing it, so tests can inspect the items and answer the callback
 * themselves, even after the knob is gone. Sources arrive by dropping a named drag item or by
 * choosing from the right-click menu. Either way the knob updates its caption and family colour
 * and leaves the depth alone. Standalone tests cover depth snapping and text, parameter ID
 * building, and a source set by code or by the host.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "gui/panels/FxModKnob.h"
#include "gui/toolkit/ColourPalette.h"

#include <memory>

namespace
{
    // A knob whose menu is captured instead of shown (no display in the tests).
    struct MenuCapturingKnob : FxModKnob
    {
        // Records the menu and keeps its callback instead of opening a window, so a test can
        // answer the menu later.
        void launchMenu (juce::PopupMenu menu, const juce::PopupMenu::Options&,
                         std::function<void (int)> callback) override
        {
            ++menusOpened;
            lastMenu = menu;
            menuCallback = std::move (callback);
        }

        int menusOpened = 0;
        juce::PopupMenu lastMenu;
        std::function<void (int)> menuCallback;
    };

    struct ModKnobFixture : ::testing::Test
    {
        ModKnobFixture()
        {
            knob.setSize (20, 20);
            // Arguments are zero-based and become one-based in the ID: band 1 is mid, unit 2
            // becomes unit3, knob 3 becomes 4 and slot 1 becomes 2, giving "mid_unit3_moddep42".
            knob.attachParams (state(), 1, 2, 3, 1);   // mid unit 3, knob 4, slot 2
        }

        juce::AudioProcessorValueTreeState& state() { return *processor.getValueTreeState(); }
        juce::RangedAudioParameter& depth() { return *state().getParameter ("mid_unit3_moddep42"); }
        juce::RangedAudioParameter& source() { return *state().getParameter ("mid_unit3_modsrc42"); }
        // Turns the normalised value back into the source number: 0 for none, 1 to 10 for LFO 1 to
        // Macro 4.
        float sourceValue() { return source().convertFrom0to1 (source().getValue()); }

        // Only the description matters to the knob here; there is no source component and the
        // position is zero.
        static juce::DragAndDropTarget::SourceDetails drag (const juce::String& description)
        {
            return { juce::var (description), nullptr, {} };
        }

        // The slider background shows drag hover: 0xffdddddd under an item the knob accepts,
        // palette entry 2 otherwise.
        juce::Colour backgroundColour() { return knob.depthSlider.findColour (juce::Slider::backgroundColourId); }

        juce::SharedResourcePointer<ColourPalette> palette;
        QvkorvelAudioProcessor processor;
        // Declared after the processor, so it is destroyed first and its parameter bindings go
        // away before the state does.
        MenuCapturingKnob knob;
    };
}

TEST_F (ModKnobFixture, DroppingEachSourceSetsItsNumberCaptionAndFamilyColourAndKeepsTheDepth)
{
    // Each family has its own palette entry: LFOs 15, envelopes 16, macros 17.
    struct Case { const char* description; int source; const char* caption; int paletteEntry; };
    const Case cases[] = {
        { "lfo1", 1, "L1", 15 }, { "lfo2", 2, "L2", 15 }, { "lfo3", 3, "L3", 15 }, { "lfo4", 4, "L4", 15 },
        { "env1", 5, "E1", 16 }, { "env2", 6, "E2", 16 },
        { "macro1", 7, "M1", 17 }, { "macro2", 8, "M2", 17 }, { "macro3", 9, "M3", 17 }, { "macro4", 10, "M4", 17 },
    };

    // The depth is set once, so every drop in the loop can be checked for leaving it at 0.8.
    depth().setValueNotifyingHost (0.8f);

    for (const auto& c : cases)
    {
        const auto details = drag (c.description);
        ASSERT_TRUE (knob.isInterestedInDragSource (details)) << c.description;

        knob.itemDragEnter (details);
        EXPECT_EQ (backgroundColour(), juce::Colour (0xffdddddd)) << "lit under an acceptable item";

        knob.itemDropped (details);
        EXPECT_EQ (sourceValue(), (float) c.source) << c.description;
        EXPECT_EQ (knob.getSourceCaption(), c.caption);
        EXPECT_EQ (knob.depthSlider.findColour (juce::Slider::trackColourId), palette->get (c.paletteEntry));
        EXPECT_EQ (knob.depthSlider.findColour (juce::Slider::textBoxTextColourId), palette->get (c.paletteEntry));
        // After a drop the hover light goes back to the normal background.
        EXPECT_EQ (backgroundColour(), palette->get (2));
        EXPECT_FLOAT_EQ (depth().getValue(), 0.8f);
    }
}

TEST_F (ModKnobFixture, SlotDragsAndUnknownItemsNeitherLightNorChangeTheKnob)
{
    // Sets env2 (source 6) as the baseline that the rejected drops below must keep.
    knob.itemDropped (drag ("env2"));

    // Matching is exact and lower case: slot names, capitals, an extra digit, an empty name and a
    // bare family name are all refused.
    for (const char* description : { "low2", "master1", "LFO1", "lfo11", "", "macro" })
    {
        const auto details = drag (description);
        EXPECT_FALSE (knob.isInterestedInDragSource (details)) << description;
        knob.itemDragEnter (details);
        EXPECT_EQ (backgroundColour(), palette->get (2)) << description;
        knob.itemDropped (details);
        EXPECT_EQ (sourceValue(), 6.0f) << description;
    }

    // A description that is not a string is refused too.
    EXPECT_FALSE (knob.isInterestedInDragSource ({ juce::var (3), nullptr, {} }));

    knob.itemDragEnter (drag ("macro1"));
    knob.itemDragExit (drag ("macro1"));
    EXPECT_EQ (backgroundColour(), palette->get (2));
}

TEST_F (ModKnobFixture, RightClickOpensTheSourceMenuAndNeverMovesTheDepth)
{
    depth().setValueNotifyingHost (0.3f);
    const auto before = knob.depthSlider.getValue();

    const auto position = knob.depthSlider.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    // A right-button press at the centre of the slider; without the right button, releasing 15 px
    // higher would drag the depth.
    const juce::MouseEvent rightClick (juce::Desktop::getInstance().getMainMouseSource(), position,
                                       juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                                       0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &knob.depthSlider, &knob.depthSlider,
                                       now, position, now, 1, false);
    knob.depthSlider.mouseDown (rightClick);
    knob.depthSlider.mouseUp (rightClick.withNewPosition (position + juce::Point<float> (0.0f, -15.0f)));

    EXPECT_EQ (knob.menusOpened, 1);
    EXPECT_EQ (knob.depthSlider.getValue(), before);
    EXPECT_FLOAT_EQ (depth().getValue(), 0.3f);

    // Eleven items: "None" (1) to "Macro 4" (11).
    juce::PopupMenu::MenuItemIterator items (knob.lastMenu);
    juce::StringArray names;
    juce::Array<int> ids;

    while (items.next())
    {
        names.add (items.getItem().text);
        ids.add (items.getItem().itemID);
    }

    EXPECT_EQ (names, juce::StringArray ({ "None", "LFO 1", "LFO 2", "LFO 3", "LFO 4", "EnvF 1", "EnvF 2",
                                          "Macro 1", "Macro 2", "Macro 3", "Macro 4" }));
    // Menu IDs run one above the source number, so ID n picks source n - 1, and 0 means the menu
    // was dismissed.
    EXPECT_EQ (ids.getFirst(), 1);
    EXPECT_EQ (ids.getLast(), 11);
}

TEST_F (ModKnobFixture, MenuChoiceSetsTheSourceDismissKeepsItAndAClosedKnobIsLeftAlone)
{
    knob.itemDropped (drag ("lfo2"));
    knob.showSourceMenu();
    ASSERT_TRUE (knob.menuCallback != nullptr);

    knob.menuCallback (0);   // dismissed
    EXPECT_EQ (sourceValue(), 2.0f);
    EXPECT_EQ (knob.getSourceCaption(), "L2");

    // ID 9 picks source 8, whose caption is "M2".
    knob.menuCallback (9);   // "Macro 2"
    EXPECT_EQ (sourceValue(), 8.0f);
    EXPECT_EQ (knob.getSourceCaption(), "M2");

    knob.menuCallback (1);   // "None"
    EXPECT_EQ (sourceValue(), 0.0f);
    EXPECT_EQ (knob.getSourceCaption(), "-");
    // With no source, the track takes palette entry 14.
    EXPECT_EQ (knob.depthSlider.findColour (juce::Slider::trackColourId), palette->get (14));

    // The editor closes while the menu is open: the late answer touches nothing.
    auto doomed = std::make_unique<MenuCapturingKnob>();
    // Bound to the same slot parameters as the fixture knob, so a late write would show up in
    // sourceValue().
    doomed->attachParams (state(), 1, 2, 3, 1);
    doomed->showSourceMenu();
    // The callback is copied out before the knob is destroyed, so it can still be called
    // afterwards.
    auto lateCallback = doomed->menuCallback;
    doomed.reset();
    lateCallback (5);
    EXPECT_EQ (sourceValue(), 0.0f);
}

TEST (FxModKnob, DepthSnapsToTheCentreAndReadsInWholePercent)
{
    FxModKnob knob;
    auto& slider = knob.depthSlider;

    struct Case { double attempted, expected; };
    // Only 0.496 and 0.504 snap to the centre; 0.495 and 0.505 are just outside the window and
    // stay.
    for (auto c : { Case { 0.496, 0.5 }, Case { 0.504, 0.5 }, Case { 0.495, 0.495 }, Case { 0.505, 0.505 }, Case { 0.3, 0.3 } })
        EXPECT_EQ (slider.snapValue (c.attempted, juce::Slider::absoluteDrag), c.expected) << c.attempted;

    struct Text { double value; const char* text; };
    // Text is the offset from 0.5 times 200, with a sign: 0.505 reads +1% and 0.2525 reads -50%.
    for (auto t : { Text { 0.5, "0%" }, Text { 0.495, "-1%" }, Text { 0.505, "+1%" }, Text { 1.0, "+100%" },
                    Text { 0.0, "-100%" }, Text { 0.75, "+50%" }, Text { 0.2525, "-50%" } })
        EXPECT_EQ (slider.getTextFromValue (t.value), t.text) << t.value;
}

TEST (FxModKnob, BuildsTheSlotParameterIdsOfEveryOwner)
{
    EXPECT_EQ (FxModKnob::depthParameterId (0, 0, 0, 0), "low_unit1_moddep11");
    EXPECT_EQ (FxModKnob::sourceParameterId (2, 4, 4, 1), "high_unit5_modsrc52");
    // The master unit uses "master_fx" with no unit number.
    EXPECT_EQ (FxModKnob::depthParameterId (FxModKnob::masterUnit, 0, 1, 0), "master_fx_moddep21");
    // Crossover IDs carry only the slot number, with no knob digit.
    EXPECT_EQ (FxModKnob::depthParameterId (FxModKnob::lowMidCrossover, 1, 0, 0), "xover_lowmid_moddep2");
    EXPECT_EQ (FxModKnob::sourceParameterId (FxModKnob::lowMidCrossover, 1, 0, 0), "xover_lowmid_modsrc2");
    EXPECT_EQ (FxModKnob::sourceParameterId (FxModKnob::midHighCrossover, 0, 0, 0), "xover_midhigh_modsrc1");
    // An owner outside the known ones gives an empty ID.
    EXPECT_TRUE (FxModKnob::depthParameterId (7, 0, 0, 0).isEmpty());
}

TEST (FxModKnob, SourceSetFromCodeOrTheHostShowsAtOnce)
{
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();
    FxModKnob knob;
    juce::SharedResourcePointer<ColourPalette> palette;

    EXPECT_EQ (knob.getSourceCaption(), "-");
    EXPECT_EQ (knob.depthSlider.findColour (juce::Slider::trackColourId), palette->get (14));

    knob.attachParams (state, FxModKnob::lowMidCrossover, 1, 0, 0);
    // With no notification the display keeps its old caption until refreshSourceDisplay is called.
    knob.sourceSlider.setValue (7.0, juce::dontSendNotification);
    knob.refreshSourceDisplay();
    EXPECT_EQ (knob.getSourceCaption(), "M1");
    EXPECT_EQ (knob.depthSlider.findColour (juce::Slider::trackColourId), palette->get (17));

    // The host: the attachment moves the source slider, whose change refreshes the display.
    auto& source = *state.getParameter ("xover_lowmid_modsrc2");
    // Source 5 is the first envelope, so the caption becomes "E1" with palette entry 16, and no
    // explicit refresh is needed.
    source.setValueNotifyingHost (source.convertTo0to1 (5.0f));
    EXPECT_EQ (knob.getSourceCaption(), "E1");
    EXPECT_EQ (knob.depthSlider.findColour (juce::Slider::trackColourId), palette->get (16));
}
