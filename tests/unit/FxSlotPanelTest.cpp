#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorRig.h"
#include "common/MessageLoop.h"
#include "common/PointerRig.h"
#include "common/TestPaths.h"
#include "core/PluginProcessor.h"
#include "fx/FxTypeTable.h"
#include "fx/FxValueTexts.h"
#include "gui/panels/FxUnitMainPanel.h"
#include "gui/toolkit/QvCLAF_Base.h"

#include <limits>
#include <map>
#include <vector>

namespace
{
    using Slot = QvKORVEL_FxUnit_MainPanel;

    juce::RangedAudioParameter& param (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    {
        auto* p = state.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Sets a parameter as a host does: through its normalised value.
    void setFromHost (juce::AudioProcessorValueTreeState& state, const juce::String& id, float plainValue)
    {
        auto& p = param (state, id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    float plain (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    {
        auto& p = param (state, id);
        return p.convertFrom0to1 (p.getValue());
    }

    // Every parameter's normalised value, by ID.
    std::map<juce::String, float> snapshot (juce::AudioProcessor& processor)
    {
        std::map<juce::String, float> values;
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                values[ranged->getParameterID()] = ranged->getValue();
        return values;
    }

    // The IDs whose values differ between two snapshots.
    juce::StringArray changedIds (const std::map<juce::String, float>& before, const std::map<juce::String, float>& after)
    {
        juce::StringArray ids;
        for (const auto& [id, value] : before)
            if (after.at (id) != value)
                ids.add (id);
        return ids;
    }

    struct SlotRig
    {
        explicit SlotRig (int band = 0, int unit = 0)
            : state (*processor.getValueTreeState()),
              slot (state, band, unit, {}, processor.loadingValue)
        {
            slot.setSize (268, 155);
        }

        juce::String id (const juce::String& suffix) const { return "low_unit1_" + suffix; }

        QvkorvelAudioProcessor processor;
        juce::AudioProcessorValueTreeState& state;
        Slot slot;
    };
}

//==============================================================================
TEST (FxSlotPanel, EverySlotBindsItsOwnUnit)
{
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();
    juce::Value loading;

    struct Case { int band, unit; const char* prefix; const char* description; };
    const Case cases[] = { { 0, 0, "low_unit1_", "low1" }, { 1, 2, "mid_unit3_", "mid3" },
                           { 2, 4, "high_unit5_", "high5" }, { 3, 0, "master_fx_", "master1" } };

    for (const auto& c : cases)
    {
        Slot slot (state, c.band, c.unit, {}, loading);
        const juce::String prefix (c.prefix);
        EXPECT_EQ (slot.getSlotDescription(), c.description);

        setFromHost (state, prefix + "fxtype", 22.0f);
        EXPECT_EQ (slot.getFxType(), 22) << c.prefix;

        setFromHost (state, prefix + "onoff", 0.0f);
        EXPECT_FALSE (slot.powerButton.getToggleState());
        setFromHost (state, prefix + "onoff", 1.0f);
        EXPECT_TRUE (slot.powerButton.getToggleState());

        for (int k = 0; k < 4; ++k)
        {
            const auto n = juce::String (k + 1);
            setFromHost (state, prefix + "knob" + n, 0.25f);
            EXPECT_FLOAT_EQ ((float) slot.knobPanels[(size_t) k].knob.getValue(), 0.25f) << c.prefix << k;
            setFromHost (state, prefix + "button" + n, 1.0f);
            EXPECT_TRUE (slot.optionButtons[(size_t) k].getToggleState()) << c.prefix << k;
            setFromHost (state, prefix + "button" + n, 0.0f);
            setFromHost (state, prefix + "moddep" + n + "2", 0.75f);
            EXPECT_FLOAT_EQ ((float) slot.knobPanels[(size_t) k].modKnobs[1].depthSlider.getValue(), 0.75f);
        }

        setFromHost (state, prefix + "slider", 0.3f);
        EXPECT_NEAR (slot.mixSlider.slider.getValue(), 0.3, 1.0e-6);
        setFromHost (state, prefix + "modsrc51", 4.0f);
        EXPECT_EQ (slot.mixSlider.modKnobs[0].getSource(), 4);
    }
}

// A band slot of 268 x 155, as the band page gives it.
TEST (FxSlotPanel, LaysOutAnExpandedSlot)
{
    using Rect = juce::Rectangle<int>;
    SlotRig rig;
    auto& slot = rig.slot;

    EXPECT_EQ (slot.showHideButton.getBounds(), Rect (9, 4, 19, 19));
    EXPECT_EQ (slot.powerButton.getBounds(), Rect (36, 4, 19, 19));
    EXPECT_EQ (slot.menuButton.getBounds(), Rect (60, 5, 16, 17));
    EXPECT_EQ (slot.fxTypeBox.getBounds(), Rect (80, 5, 99, 17));
    EXPECT_EQ (slot.randomButton.getBounds(), Rect (183, 4, 19, 19));
    EXPECT_EQ (slot.initButton.getBounds(), Rect (205, 4, 19, 19));
    EXPECT_EQ (slot.dragButton.getBounds(), Rect (241, 4, 19, 19));

    const int knobX[] = { 4, 58, 112, 166 }, buttonX[] = { 8, 62, 116, 170 };
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (slot.knobPanels[(size_t) k].getBounds(), Rect (knobX[k], 29, 52, 101)) << k;
        EXPECT_EQ (slot.optionButtons[(size_t) k].getBounds(), Rect (buttonX[k], 127, 44, 20)) << k;
    }
    EXPECT_EQ (slot.mixSlider.getBounds(), Rect (219, 29, 42, 118));
}

// The knob sits on top at 1.17 times the panel's width with its two modulation
// knobs side by side below; the mix has its caption on top and its modulation
// knobs in the bottom corners. A knob's text is the function given, with no suffix.
TEST (FxSlotPanel, KnobAndMixPanelsLayOutTheirParts)
{
    using Rect = juce::Rectangle<int>;

    FxKnobPanel knob;
    knob.setSize (60, 120);
    EXPECT_EQ (knob.knob.getBounds(), Rect (0, 0, 60, 70));
    EXPECT_EQ (knob.modKnobs[0].getBounds(), Rect (0, 78, 28, 28));
    EXPECT_EQ (knob.modKnobs[1].getBounds(), Rect (32, 78, 28, 28));

    knob.setSize (60, 71); // no room below the knob
    EXPECT_TRUE (knob.modKnobs[0].getBounds().isEmpty());
    EXPECT_TRUE (knob.modKnobs[1].getBounds().isEmpty());

    knob.setValueToText ([] (float) { return juce::String ("1/4"); });
    EXPECT_EQ (knob.knob.getTextFromValue (0.3), "1/4");

    MixLevSlider mix;
    mix.setSize (40, 200);
    EXPECT_EQ (mix.label.getBounds(), Rect (0, 0, 40, 26));
    EXPECT_EQ (mix.slider.getBounds(), Rect (0, 27, 40, 125));
    EXPECT_EQ (mix.modKnobs[0].getBounds(), Rect (0, 181, 19, 19));
    EXPECT_EQ (mix.modKnobs[1].getBounds(), Rect (21, 181, 19, 19));
    EXPECT_EQ (mix.label.getText(), "Mix");
}

//==============================================================================
// Each type, as any source sets it: its captions from the shared table, the
// unused knobs and buttons as "----", the knobs that snap to their centre, and
// the group colour on the frame, the knob tracks, the lit buttons and the mix.
TEST (FxSlotPanel, EveryTypeShowsItsCaptionsBipolarKnobsAndGroupColour)
{
    SlotRig rig;
    juce::SharedResourcePointer<ColourPalette> palette;
    auto& table = acquireFxTypeTable();

    struct Row { int type, palette; const char* unusedKnobs; const char* bipolarKnobs; };
    const Row rows[] = {
        { 0, -1, "1234", "" },  { 1, 7, "", "2" },     { 2, 7, "", "" },      { 3, 7, "", "2" },
        { 4, 7, "", "2" },      { 5, 7, "4", "" },     { 6, 8, "4", "" },     { 7, 8, "4", "" },
        { 8, 8, "", "" },       { 9, 8, "", "" },      { 10, 9, "", "" },     { 11, 9, "", "" },
        { 12, 9, "", "" },      { 13, 9, "", "" },     { 14, 10, "4", "12" }, { 15, 10, "4", "1" },
        { 16, 11, "", "" },     { 17, 11, "", "" },    { 18, 11, "", "" },    { 19, 12, "", "" },
        { 20, 12, "", "" },     { 21, 12, "4", "12" }, { 22, 13, "", "" },
    };

    // Set back and forth from the host, so every row is a real change.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto& row : rows)
        {
            setFromHost (rig.state, rig.id ("fxtype"), (float) row.type);
            ASSERT_EQ (rig.slot.getFxType(), row.type);

            const auto colour = row.palette < 0 ? juce::Colour (0xff707070) : palette->get (row.palette);
            EXPECT_EQ (rig.slot.getCategoryColour(), colour) << row.type;
            EXPECT_EQ (rig.slot.mixSlider.slider.findColour (juce::Slider::trackColourId), colour);
            EXPECT_EQ (rig.slot.mixSlider.slider.findColour (juce::Slider::thumbColourId), colour);

            for (int k = 0; k < 4; ++k)
            {
                auto& knob = rig.slot.knobPanels[(size_t) k].knob;
                auto& button = rig.slot.optionButtons[(size_t) k];
                const auto n = juce::String (k + 1);

                EXPECT_EQ (knob.getName(), table.knobCaptions[row.type][k]) << row.type;
                EXPECT_EQ (knob.getName() == "----", juce::String (row.unusedKnobs).contains (n)) << row.type << " knob " << n;
                // A drag near the centre snaps a bipolar knob (a wheel notch never does).
                EXPECT_EQ (knob.snapValue (0.505, juce::Slider::absoluteDrag) == 0.5,
                           juce::String (row.bipolarKnobs).contains (n)) << row.type << " knob " << n;
                EXPECT_EQ (knob.findColour (juce::Slider::trackColourId), colour);
                EXPECT_EQ (button.getButtonText(), table.buttonCaptions[row.type][k]);
                EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId), colour);

                // A caption of two states ("LP/HP") lights the half that is on.
                if (button.getButtonText().containsChar ('/'))
                    EXPECT_NE (QvCLAF_FxButton::findTwoStateCaption (button.getButtonText()), nullptr) << button.getButtonText();
            }
        }
    }

    releaseFxTypeTable();
}

// The type box lists every type in table order, item id = type + 1, groups as
// sub-menus, nothing ticked.
TEST (FxSlotPanel, TypeMenuListsTheTypesByGroup)
{
    SlotRig rig;
    const char* names[] = { "------------", "Simple Delay", "PingPong Delay", "Reverse Delay", "M-Tap Delay", "Haas",
                            "SVF", "HP/LP", "Formant", "Comb", "Chorus", "Flanger", "Phaser", "Tremolo/Pan",
                            "Pitch Shifter", "Freq Shifter", "Lofi", "Overdrive", "Clipper", "Compressor", "Gate",
                            "EnvShaper", "Reverb" };

    juce::StringArray subMenus, items;
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it (*rig.slot.fxTypeBox.getRootMenu(), false); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            subMenus.add (item.text);
            for (juce::PopupMenu::MenuItemIterator inner (*item.subMenu, false); inner.next();)
            {
                items.add (inner.getItem().text);
                ids.push_back (inner.getItem().itemID);
                EXPECT_FALSE (inner.getItem().isTicked);
            }
        }
        else
        {
            items.add (item.text);
            ids.push_back (item.itemID);
        }
    }

    EXPECT_EQ (subMenus.joinIntoString (","), "Delay,Filter,ModFx,Shifter,Nonlinear,Dynamics,Reverb");
    ASSERT_EQ (items.size(), numFxTypes);
    for (int t = 0; t < numFxTypes; ++t)
    {
        EXPECT_EQ (items[t], names[t]);
        EXPECT_EQ (ids[(size_t) t], t + 1);
    }

    setFromHost (rig.state, rig.id ("fxtype"), 1.0f);
    EXPECT_EQ (rig.slot.fxTypeBox.getText(), "Simple Delay");
}

//==============================================================================
// A pick in the slot's own menu resets the unit to the type's defaults in one
// undo step; a type set by the host, by undo or by redo touches nothing else.
TEST (FxSlotPanel, OnlyAMenuPickWritesTheTypeDefaultsAsOneUndoStep)
{
    SlotRig rig;
    auto& undo = *rig.state.undoManager;
    setFromHost (rig.state, rig.id ("fxtype"), 1.0f);

    const std::pair<const char*, float> edits[] = {
        { "knob1", 0.9f }, { "knob2", 0.1f }, { "knob3", 0.2f }, { "knob4", 0.7f }, { "slider", 0.2f },
        { "button1", 1.0f }, { "button3", 1.0f }, { "modsrc12", 3.0f }, { "moddep12", 0.8f },
        { "modsrc51", 6.0f }, { "moddep51", 0.1f },
    };
    for (const auto& [suffix, value] : edits)
        setFromHost (rig.state, rig.id (suffix), value);

    rig.state.copyState(); // records the edits as undo steps of their own
    undo.beginNewTransaction();
    const auto before = snapshot (rig.processor);

    // The host changes the type while the slot is open: only the type moves.
    setFromHost (rig.state, rig.id ("fxtype"), 10.0f);
    EXPECT_EQ (rig.slot.knobPanels[0].knob.getName(), "Rate");
    EXPECT_EQ (changedIds (before, snapshot (rig.processor)), juce::StringArray { rig.id ("fxtype") });
    setFromHost (rig.state, rig.id ("fxtype"), 1.0f);
    rig.state.copyState();
    undo.beginNewTransaction();

    // Picking the type already shown changes nothing.
    rig.slot.pickFxType (2);
    EXPECT_TRUE (changedIds (before, snapshot (rig.processor)).isEmpty());

    rig.slot.pickFxType (23); // "Reverb"
    EXPECT_EQ (rig.slot.getFxType(), 22);

    const float reverb[] = { 0.0f, 0.5f, 0.5f, 0.0f };
    for (int k = 0; k < 4; ++k)
    {
        const auto n = juce::String (k + 1);
        EXPECT_EQ (plain (rig.state, rig.id ("knob" + n)), reverb[k]);
        EXPECT_EQ (plain (rig.state, rig.id ("button" + n)), 0.0f);
    }
    for (int control = 1; control <= 5; ++control)
        for (int slot = 1; slot <= 2; ++slot)
        {
            const auto n = juce::String (control) + juce::String (slot);
            EXPECT_EQ (plain (rig.state, rig.id ("moddep" + n)), 0.5f) << n;
            EXPECT_EQ (plain (rig.state, rig.id ("modsrc" + n)), 0.0f) << n;
        }
    EXPECT_EQ (plain (rig.state, rig.id ("slider")), 0.5f);
    EXPECT_EQ (rig.slot.getCategoryColour(), juce::SharedResourcePointer<ColourPalette>()->get (13));

    const auto picked = snapshot (rig.processor);
    for (const auto& changed : changedIds (before, picked))
        EXPECT_TRUE (changed.startsWith ("low_unit1_")) << changed;

    // One undo brings back the type and every value it reset; the type change
    // that undo makes writes no defaults of its own.
    undo.undo();
    EXPECT_EQ (rig.slot.getFxType(), 1);
    EXPECT_TRUE (changedIds (before, snapshot (rig.processor)).isEmpty())
        << changedIds (before, snapshot (rig.processor)).joinIntoString (" ");

    undo.redo();
    EXPECT_EQ (rig.slot.getFxType(), 22);
    EXPECT_TRUE (changedIds (picked, snapshot (rig.processor)).isEmpty());
}

// A state restored while the slot is open (a preset) keeps every loaded value
// although the type changes with it.
TEST (FxSlotPanel, ARestoredStateKeepsItsValuesWhenTheTypeChanges)
{
    SlotRig rig;
    QvkorvelAudioProcessor source;
    auto& sourceState = *source.getValueTreeState();
    setFromHost (sourceState, "low_unit1_fxtype", 19.0f);
    setFromHost (sourceState, "low_unit1_knob2", 0.33f);
    setFromHost (sourceState, "low_unit1_modsrc31", 2.0f);

    juce::MemoryBlock data;
    source.getStateInformation (data);
    rig.processor.setStateInformation (data.getData(), (int) data.getSize());
    testhelpers::runMessageLoopUntil ([&] { return rig.slot.getFxType() == 19; }, 2000);

    EXPECT_EQ (rig.slot.getFxType(), 19);
    EXPECT_EQ (rig.slot.knobPanels[0].knob.getName(), "Thresh");
    EXPECT_NEAR (plain (rig.state, "low_unit1_knob2"), 0.33f, 1.0e-6f);
    EXPECT_EQ (plain (rig.state, "low_unit1_modsrc31"), 2.0f);
}

//==============================================================================
// "R": twelve draws, three per knob; the knob takes the first, a modulation
// slot with a source the second or third; the mix stays. "C": the type's
// knob and mix defaults and a neutral depth where a source is set. Neither touches sources,
// buttons or unassigned depths.
TEST (FxSlotPanel, RandomiseAndInitialiseChangeOnlyKnobsAndAssignedDepths)
{
    SlotRig rig;
    setFromHost (rig.state, rig.id ("fxtype"), 12.0f); // Phaser
    setFromHost (rig.state, rig.id ("modsrc11"), 2.0f);
    setFromHost (rig.state, rig.id ("modsrc42"), 5.0f);
    setFromHost (rig.state, rig.id ("moddep21"), 0.7f);
    setFromHost (rig.state, rig.id ("button2"), 1.0f);
    setFromHost (rig.state, rig.id ("slider"), 0.9f);
    setFromHost (rig.state, rig.id ("modsrc52"), 1.0f);
    setFromHost (rig.state, rig.id ("moddep52"), 0.2f);

    rig.slot.random.setSeed (1234);
    juce::Random reference (1234);
    float draws[12];
    for (auto& d : draws)
        d = reference.nextFloat();

    const auto before = snapshot (rig.processor);
    rig.slot.randomButton.triggerClick();
    ASSERT_TRUE (testhelpers::runMessageLoopUntil ([&] { return ! changedIds (before, snapshot (rig.processor)).isEmpty(); }, 2000));

    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (plain (rig.state, rig.id ("knob" + juce::String (k + 1))), draws[3 * k], 1.0e-6f) << k;
    EXPECT_NEAR (plain (rig.state, rig.id ("moddep11")), draws[1], 1.0e-6f);
    EXPECT_NEAR (plain (rig.state, rig.id ("moddep42")), draws[11], 1.0e-6f);

    auto changed = changedIds (before, snapshot (rig.processor));
    changed.sort (false);
    EXPECT_EQ (changed.joinIntoString (" "), "low_unit1_knob1 low_unit1_knob2 low_unit1_knob3 low_unit1_knob4 "
                                             "low_unit1_moddep11 low_unit1_moddep42");
    EXPECT_EQ (rig.slot.random.nextFloat(), reference.nextFloat()) << "one press draws exactly twelve numbers";

    rig.slot.initButton.triggerClick();
    ASSERT_TRUE (testhelpers::runMessageLoopUntil ([&] { return plain (rig.state, rig.id ("slider")) == 0.5f; }, 2000));

    const float phaser[] = { 0.5f, 0.5f, 0.5f, 0.5f };
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (plain (rig.state, rig.id ("knob" + juce::String (k + 1))), phaser[k]);
    EXPECT_EQ (plain (rig.state, rig.id ("moddep11")), 0.5f);
    EXPECT_EQ (plain (rig.state, rig.id ("moddep42")), 0.5f);
    EXPECT_EQ (plain (rig.state, rig.id ("moddep21")), 0.7f);
    EXPECT_EQ (plain (rig.state, rig.id ("modsrc11")), 2.0f);
    EXPECT_EQ (plain (rig.state, rig.id ("modsrc42")), 5.0f);
    EXPECT_EQ (plain (rig.state, rig.id ("button2")), 1.0f);
    EXPECT_EQ (plain (rig.state, rig.id ("moddep52")), 0.5f) << "the mix's assigned slot, like the knobs'";
    EXPECT_EQ (plain (rig.state, rig.id ("modsrc52")), 1.0f);
}

// Power off greys the knobs, buttons and mix; the header stays usable and
// "R" still reaches the knobs.
TEST (FxSlotPanel, PowerOffDisablesTheBodyOnly)
{
    SlotRig rig;

    for (bool on : { false, true, false })
    {
        setFromHost (rig.state, rig.id ("onoff"), on ? 1.0f : 0.0f);

        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ (rig.slot.knobPanels[(size_t) k].isEnabled(), on);
            EXPECT_EQ (rig.slot.optionButtons[(size_t) k].isEnabled(), on);
        }
        EXPECT_EQ (rig.slot.mixSlider.isEnabled(), on);

        for (juce::Component* c : { (juce::Component*) &rig.slot.fxTypeBox, (juce::Component*) &rig.slot.randomButton,
                                    (juce::Component*) &rig.slot.initButton, (juce::Component*) &rig.slot.menuButton,
                                    (juce::Component*) &rig.slot.powerButton, (juce::Component*) &rig.slot.showHideButton })
            EXPECT_TRUE (c->isEnabled());
    }

    const auto before = plain (rig.state, rig.id ("knob1"));
    rig.slot.randomizeFxParams (true);
    EXPECT_NE (plain (rig.state, rig.id ("knob1")), before);
}

//==============================================================================
// The delay times and the tremolo rate follow their Sync buttons, whichever
// way the button changed; other knobs keep their own texts.
TEST (FxSlotPanel, TimeAndRateKnobsFollowTheirSyncButtons)
{
    SlotRig rig;

    struct Case { int type; int knob; const char* button; bool on; float value; const char* text; };
    const Case cases[] = {
        { 1, 0, "button1", false, 0.5f, "173.2ms" }, { 1, 0, "button1", true, 0.5f, "1/8T" },
        { 3, 0, "button1", true, 1.0f, "1/1 (1000ms)" }, { 4, 0, "button1", false, 0.0f, "30.1ms" },
        { 2, 0, "button1", true, 0.0f, "1/128 (30ms)" }, { 2, 1, "button2", false, 1.0f, "1000ms" },
        { 2, 1, "button2", true, 0.5f, "1/8T" },     { 13, 0, "button1", false, 0.0f, "0.01Hz" },
        { 13, 0, "button1", true, 0.5f, "1/2T" },    { 14, 0, "button1", true, 0.5f, "0 ct" },
    };

    for (const auto& c : cases)
    {
        setFromHost (rig.state, rig.id ("fxtype"), (float) c.type);
        setFromHost (rig.state, rig.id (c.button), c.on ? 1.0f : 0.0f);
        EXPECT_EQ (rig.slot.knobPanels[(size_t) c.knob].knob.getTextFromValue (c.value), c.text)
            << "type " << c.type << " knob " << c.knob + 1 << (c.on ? " synced" : " free");

        // A click of the button switches the text as well.
        rig.slot.optionButtons[c.knob == 1 && c.type == 2 ? 1 : 0].triggerClick();
        testhelpers::runMessageLoopFor (10);
        setFromHost (rig.state, rig.id (c.button), c.on ? 1.0f : 0.0f);
    }

    // A synced time reads the tempo the units play at when its text is asked for.
    setFromHost (rig.state, rig.id ("fxtype"), 1.0f);
    setFromHost (rig.state, rig.id ("button1"), 1.0f);
    auto& time = rig.slot.knobPanels[0].knob;
    rig.processor.getEngine().setTempo (240.0);
    EXPECT_EQ (time.getTextFromValue (1.0), "1/1");
    EXPECT_EQ (time.getTextFromValue (0.0), "1/128 (30ms)");
    rig.processor.getEngine().setTempo (60.0);
    EXPECT_EQ (time.getTextFromValue (1.0), "1/1 (1000ms)");
    EXPECT_EQ (time.getTextFromValue (15.5 / 21.9999), "1/4");
}

// The plate counts its pre-delay in samples, so its text reads the rate the
// engine runs at: a host's rate beyond the processing range as the bound the
// engine takes, one that names no rate as 44.1 kHz.
TEST (FxSlotPanel, PreDelayTextReadsTheRateTheEngineRunsAt)
{
    SlotRig rig;
    setFromHost (rig.state, rig.id ("fxtype"), 22.0f);

    const std::pair<double, double> cases[] = { { 96000.0, 96000.0 }, { 1.5e10, 768000.0 }, { 1.2, 8000.0 },
                                                { std::numeric_limits<double>::quiet_NaN(), 44100.0 }, { 0.0, 44100.0 } };

    for (const auto& [hostRate, rate] : cases)
    {
        rig.processor.setRateAndBufferSizeDetails (hostRate, 512);
        for (float v : { 0.5f, 1.0f })
            EXPECT_EQ (rig.slot.knobPanels[0].knob.getTextFromValue (v), preDelayTextAt (v, rate)) << hostRate << " Hz";
    }
}

// Every type's four knob texts at a few values, through the table's text
// function for the unit's buttons (all off unless noted). The delay times are
// the nodes' own exponential law, which starts at 30.1 ms.
TEST (FxSlotPanel, KnobValueTextsOfEveryType)
{
    auto& table = acquireFxTypeTable();

    struct Case { int type; const char* texts0[4]; const char* texts05[4]; const char* texts1[4]; };
    const Case cases[] = {
        { 0,  { "----", "----", "----", "----" },   { "----", "----", "----", "----" },      { "----", "----", "----", "----" } },
        { 1,  { "30.1ms", "-30%", "0", "0" },          { "173.2ms", "0%", "50", "50" },          { "1000ms", "+30%", "100", "100" } },
        { 2,  { "30.1ms", "30.1ms", "0", "0" },          { "173.2ms", "173.2ms", "50", "50" },     { "1000ms", "1000ms", "100", "100" } },
        { 3,  { "30.1ms", "-30%", "0", "0" },          { "173.2ms", "0%", "50", "50" },          { "1000ms", "+30%", "100", "100" } },
        { 4,  { "30.1ms", "-100%", "0", "0" },         { "173.2ms", "0%", "50", "50" },          { "1000ms", "+100%", "100", "100" } },
        { 5,  { "0ms", "0ms", "+0dB", "----" },      { "20.2ms", "20.2ms", "+6dB", "----" },   { "40ms", "40ms", "+12dB", "----" } },
        { 6,  { "----", "0", "0", "----" },          { "----", "50", "50", "----" },           { "----", "100", "100", "----" } },
        { 7,  { "0", "0", "+0dB", "----" },          { "50", "50", "+6dB", "----" },           { "100", "100", "+12dB", "----" } },
        { 8,  { "A", "0%", "Men", "+0dB" },          { "e", "50%", "Women", "+6dB" },          { "u", "100%", "Children", "+12dB" } },
        { 9,  { "10ms", "10ms", "0", "0" },          { "17.5ms", "17.5ms", "50", "50" },       { "25ms", "25ms", "100", "100" } },
        { 10, { "0.1Hz", "0%", "0", "0" },           { "0.45Hz", "50%", "50", "50" },          { "2.05Hz", "100%", "100", "100" } },
        { 11, { "0.07Hz", "0%", "0", "----" },       { "0.83Hz", "50%", "50", "----" },        { "10Hz", "100%", "100", "----" } },
        { 12, { "0.05Hz", "0%", "0", "0" },          { "0.7Hz", "50%", "50", "50" },           { "10Hz", "100%", "100", "100" } },
        { 13, { "0.01Hz", "0%", "0", "0" },          { "0.44Hz", "50%", "50", "50" },          { "20Hz", "100%", "100", "100" } },
        { 14, { "-12 st", "-12 st", "+0dB", "----" }, { "0 st", "0 st", "+6dB", "----" },      { "+19 st", "+19 st", "+12dB", "----" } },
        { 15, { "-999Hz", "0", "+0dB", "----" },   { "0Hz", "50", "+6dB", "----" },          { "+998.9Hz", "100", "+12dB", "----" } },
        { 16, { "2bit", "0", "0", "0" },             { "5bit", "50", "50", "50" },             { "16bit", "100", "100", "100" } },
        { 17, { "0", "0", "0", "0" },                { "50", "50", "50", "50" },               { "100", "100", "100", "100" } },
        { 18, { "0", "0", "0", "0" },                { "50", "50", "50", "50" },               { "100", "100", "100", "100" } },
        { 19, { "-60dB", "0.5ms", "8ms", "+0dB" },   { "-19.4dB", "18.6ms", "189.2ms", "+6dB" }, { "6dB", "99.8ms", "998.9ms", "+12dB" } },
        { 20, { "-60dB", "0.5ms", "15ms", "+0dB" },  { "-23.1dB", "91.9ms", "286.7ms", "+6dB" }, { "0dB", "500.2ms", "1500.2ms", "+12dB" } },
        { 21, { "-100%", "-100%", "+0dB", "----" },  { "0%", "0%", "+6dB", "----" },           { "+100%", "+100%", "+12dB", "----" } },
        { 22, { "0ms", "0", "0", "+0dB" },           { "45.6ms", "50", "50", "+6dB" },         { "249.7ms", "100", "100", "+12dB" } },
    };

    const FxNodeParams buttonsOff;
    for (const auto& c : cases)
        for (int k = 0; k < 4; ++k)
        {
            const auto text = table.valueToTextFor (c.type, k, buttonsOff, 44100.0, 120.0f);
            EXPECT_EQ (text (0.0f), c.texts0[k]) << "type " << c.type << " knob " << k + 1 << " at 0";
            EXPECT_EQ (text (0.5f), c.texts05[k]) << "type " << c.type << " knob " << k + 1 << " at 0.5";
            EXPECT_EQ (text (1.0f), c.texts1[k]) << "type " << c.type << " knob " << k + 1 << " at 1";
        }

    // Synced delay and rate texts across the whole list, at 120 bpm: a delay
    // division longer than 1 s or shorter than 30 ms names the time played.
    FxNodeParams synced;
    synced.button1 = synced.button2 = 1.0f;
    struct Sync { int type, knob; float value; const char* text; };
    const Sync syncCases[] = {
        { 1, 0, 0.0f, "1/128 (30ms)" }, { 1, 0, 0.5f, "1/8T" }, { 1, 0, 1.0f, "1/1 (1000ms)" }, { 1, 0, 0.05f, "1/64T (30ms)" },
        { 2, 1, 0.93f, "1/2D (1000ms)" }, { 3, 0, 0.25f, "1/64D" }, { 4, 0, 0.75f, "1/2T" },
        { 13, 0, 0.0f, "16/1" }, { 13, 0, 0.5f, "1/2T" }, { 13, 0, 1.0f, "1/64" },
        { 1, 1, 1.0f, "+30%" }, // the offset has no Sync
    };
    for (const auto& c : syncCases)
        EXPECT_EQ (table.valueToTextFor (c.type, c.knob, synced, 44100.0, 120.0f) (c.value), c.text)
            << "type " << c.type << " knob " << c.knob + 1 << " at " << c.value;

    releaseFxTypeTable();
}

//==============================================================================
namespace
{
    // Stands in for the band's chain panel: records what its slots ask of it.
    struct RecordingChain : juce::Component, QvFxSlotChain
    {
        void moveFxUnit (juce::String targetName, juce::String draggedName) override { moves.add (targetName + "<-" + draggedName); }
        void refreshLayout() override { ++layouts; }

        juce::StringArray moves;
        int layouts = 0;
    };
}

// A slot takes drops only from the other slots of its own band; a drop asks
// the chain to move the dragged slot to its place.
TEST (FxSlotPanel, SlotsAcceptOnlyTheirOwnBandsSlotsAndHandTheDropToTheChain)
{
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();
    RecordingChain chain;
    Slot low4 (state, 0, 3, {}, processor.loadingValue);
    Slot master (state, 3, 0, {}, processor.loadingValue);
    chain.addAndMakeVisible (low4);

    const auto details = [&] (const char* description)
    {
        return juce::DragAndDropTarget::SourceDetails (juce::var (description), nullptr, {});
    };

    struct Case { Slot* target; const char* dragged; bool accepted; };
    const Case cases[] = { { &low4, "low2", true }, { &low4, "low5", true }, { &low4, "low4", false },
                           { &low4, "mid2", false }, { &low4, "master1", false }, { &low4, "lfo1", false },
                           { &master, "master1", false }, { &master, "low1", false } };
    for (const auto& c : cases)
        EXPECT_EQ (c.target->isInterestedInDragSource (details (c.dragged)), c.accepted) << c.dragged;

    EXPECT_FALSE (low4.isInterestedInDragSource (juce::DragAndDropTarget::SourceDetails (juce::var (2), nullptr, {})));

    low4.itemDragEnter (details ("low2"));
    EXPECT_TRUE (low4.isDragHover());
    low4.itemDragExit (details ("low2"));
    EXPECT_FALSE (low4.isDragHover());

    low4.itemDragEnter (details ("low2"));
    low4.itemDropped (details ("low2"));
    EXPECT_FALSE (low4.isDragHover());
    EXPECT_EQ (chain.moves, juce::StringArray { "low4<-low2" });

    // The arrow collapses the slot and asks the chain for a new layout.
    low4.showHideButton.triggerClick();
    testhelpers::runMessageLoopUntil ([&] { return chain.layouts > 0; }, 2000);
    EXPECT_TRUE (low4.isCollapsed());
    EXPECT_EQ (chain.layouts, 1);

    low4.setShowHideState (false);
    EXPECT_FALSE (low4.isCollapsed());
    EXPECT_EQ (chain.layouts, 1) << "restoring a state is no click";
}

// A collapsed slot shows only its header; the master slot never places its
// drag handle or arrow.
TEST (FxSlotPanel, CollapsedSlotShowsOnlyItsHeader)
{
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();
    Slot slot (state, 1, 2, {}, processor.loadingValue);
    Slot master (state, 3, 0, {}, processor.loadingValue);
    slot.setSize (268, 155);
    master.setSize (278, 160);

    EXPECT_TRUE (slot.knobPanels[0].isVisible());
    EXPECT_FALSE (slot.dragButton.getBounds().isEmpty());
    EXPECT_TRUE (master.dragButton.getBounds().isEmpty());
    EXPECT_TRUE (master.showHideButton.getBounds().isEmpty());

    slot.setShowHideState (true);
    slot.setSize (268, 32);

    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FALSE (slot.knobPanels[(size_t) k].isVisible());
        EXPECT_FALSE (slot.optionButtons[(size_t) k].isVisible());
    }
    EXPECT_FALSE (slot.mixSlider.isVisible());

    for (juce::Component* c : { (juce::Component*) &slot.powerButton, (juce::Component*) &slot.fxTypeBox,
                                (juce::Component*) &slot.menuButton, (juce::Component*) &slot.randomButton,
                                (juce::Component*) &slot.initButton, (juce::Component*) &slot.dragButton,
                                (juce::Component*) &slot.showHideButton })
    {
        EXPECT_TRUE (c->isVisible());
        EXPECT_TRUE (slot.getLocalBounds().contains (c->getBounds())) << c->getBounds().toString();
        EXPECT_FALSE (c->getBounds().isEmpty());
    }
}

// Inside the editor the arrow stores the slot's collapsed flag in the UI state.
// A slot gone before its delayed popup refresh, or before its menu answers,
// is left alone.
TEST (FxSlotPanel, ArrowStoresTheHideStateAndLateCallbacksFindNoSlot)
{
    testhelpers::forgetSettings();
    {
        QvkorvelAudioProcessor processor;
        testhelpers::RecordingEditor editor (processor);
        const auto hideStates = [&] { return processor.getValueTreeState()->state.getChildWithName ("uistate")
                                                                                 .getProperty ("fxHideStates2").toString(); };
        ASSERT_EQ (hideStates(), "0_1_1_1_1");

        {
            Slot slot (*processor.getValueTreeState(), 1, 0, {}, processor.loadingValue);
            editor.addChildComponent (slot);
            slot.showHideButton.triggerClick();
            testhelpers::runMessageLoopUntil ([&] { return hideStates() != "0_1_1_1_1"; }, 2000);
            EXPECT_EQ (hideStates(), "1_1_1_1_1");
        }
        testhelpers::runMessageLoopFor (1100); // the destroyed slot's popup refresh comes due
    }
    testhelpers::forgetSettings();
}

namespace
{
    // A type box whose menu answers when the test says so.
    struct HeldMenuTypeBox : QvFxTypeBox
    {
        void launchMenu (juce::PopupMenu, const juce::PopupMenu::Options&, std::function<void (int)> callback) override
        {
            answer = std::move (callback);
        }
        std::function<void (int)> answer;
    };
}

TEST (FxSlotPanel, TypeMenuAnswerReachesOnlyALiveBox)
{
    std::vector<int> picks;
    std::function<void (int)> answer;
    {
        HeldMenuTypeBox box;
        box.onUserPick = [&] (int id) { picks.push_back (id); };
        box.showPopup();
        ASSERT_TRUE (box.answer != nullptr);
        box.answer (0); // dismissed
        box.answer (8);
        EXPECT_EQ (picks, std::vector<int> { 8 });
        EXPECT_EQ (box.getSelectedId(), 0) << "the pick goes through the slot, not the box";

        box.showPopup();
        answer = box.answer;
    }
    answer (5);
    EXPECT_EQ (picks.size(), 1u);
}

// Timer 0 ends the preset loader's hold on this slot.
TEST (FxSlotPanel, TimerZeroClearsThePresetLoadingFlag)
{
    SlotRig rig;
    rig.slot.presetLoadingValue = 1;
    EXPECT_EQ ((int) rig.processor.loadingValue.getValue(), 1);
    rig.slot.startTimer (0, 100);
    EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return (int) rig.processor.loadingValue.getValue() == 0; }, 2000));
    EXPECT_FALSE (rig.slot.isTimerRunning (0));
}

//==============================================================================
// Slots of several types, expanded and collapsed, at scale 1 and 2, into the
// build folder's "screenshots" for a person to look at.
TEST (FxSlotPanelScreenshots, SlotsOfSeveralTypes)
{
    juce::SharedResourcePointer<QvCLAF_Base> baseLook;
    juce::LookAndFeel::setDefaultLookAndFeel (&baseLook.get());
    juce::Typeface::clearTypefaceCache();

    const auto folder = testpaths::screenshotFolder();
    ASSERT_TRUE (folder.createDirectory());

    {
        QvkorvelAudioProcessor processor;
        auto& state = *processor.getValueTreeState();

        struct Shot { const char* name; int band, type, height; bool synced, collapsed; };
        const Shot shots[] = { { "fx_slot_simple_delay", 0, 1, 155, true, false }, { "fx_slot_svf", 0, 6, 155, false, false },
                               { "fx_slot_compressor", 0, 19, 155, false, false }, { "fx_slot_reverb", 0, 22, 155, false, false },
                               { "fx_slot_none_collapsed", 0, 0, 32, false, true }, { "fx_slot_master_chorus", 3, 10, 160, false, false } };

        for (const auto& shot : shots)
        {
            Slot slot (state, shot.band, 0, {}, processor.loadingValue);
            slot.pickFxType (shot.type + 1);
            if (shot.synced)
                slot.optionButtons[0].setToggleState (true, juce::sendNotificationSync);
            slot.knobPanels[0].modKnobs[0].sourceSlider.setValue (3.0, juce::sendNotificationSync);
            slot.setShowHideState (shot.collapsed);
            slot.setSize (shot.band == 3 ? 278 : 268, shot.height);

            for (float scale : { 1.0f, 2.0f })
            {
                const auto image = slot.createComponentSnapshot (slot.getLocalBounds(), true, scale);
                EXPECT_EQ (image.getWidth(), (int) (slot.getWidth() * scale));
                auto file = folder.getChildFile (juce::String (shot.name) + "_x" + juce::String ((int) scale) + ".png");
                file.deleteFile();
                juce::FileOutputStream out (file);
                ASSERT_TRUE (out.openedOk());
                ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
            }
        }
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

//==============================================================================
namespace
{
    // Presses a knob as the mouse does; returns the text of the value popup it
    // opens in the editor, or "no popup".
    juce::String popupTextOnPress (juce::Slider& knob, juce::Component& editor)
    {
        const auto position = knob.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                                      0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &knob, &knob, now, position, now, 1, false);
        knob.mouseDown (press);
        auto* popup = knob.getCurrentPopupDisplay();
        juce::String text ("no popup");
        if (popup != nullptr)
            text = popup->getParentComponent() == &editor ? knob.getTextFromValue (knob.getValue()) : juce::String ("outside the editor");
        knob.mouseUp (press);
        return text;
    }
}

// Inside the editor: the flagged knobs show their popup with the option off,
// every knob but a "Type" knob with it on, each with its type's text.
TEST (FxSlotPanel, ValuePopupsFollowTheOptionAndTheTypeFlags)
{
    testhelpers::forgetSettings();
    {
        QvkorvelAudioProcessor processor;
        auto& state = *processor.getValueTreeState();
        testhelpers::RecordingEditor editor (processor);
        Slot slot (state, 0, 0, {}, processor.loadingValue);
        editor.addAndMakeVisible (slot);
        slot.setBounds (0, 0, 268, 155);

        struct Case { int type; bool option; int knob; float value; const char* popup; };
        const Case cases[] = {
            { 1, false, 0, 0.5f, "173.2ms" },  { 1, false, 2, 0.5f, "no popup" }, { 1, true, 2, 0.5f, "50" },
            { 6, true, 0, 0.5f, "no popup" },  { 6, true, 1, 0.25f, "25" },       { 1, true, 0, 1.0f, "1000ms" },
            { 8, false, 0, 1.0f, "u" },        { 13, false, 0, 0.0f, "0.01Hz" },  { 13, false, 1, 0.0f, "no popup" },
            { 2, false, 1, 0.0f, "30.1ms" },   { 19, true, 1, 0.0f, "0.5ms" },    { 19, false, 1, 0.0f, "no popup" },
        };

        for (const auto& c : cases)
        {
            setFromHost (state, "low_unit1_fxtype", (float) c.type);
            setFromHost (state, "low_unit1_knob" + juce::String (c.knob + 1), c.value);
            slot.setPopupDisplay (c.option);
            EXPECT_EQ (popupTextOnPress (slot.knobPanels[(size_t) c.knob].knob, editor), c.popup)
                << "type " << c.type << " knob " << c.knob + 1 << (c.option ? " option on" : " option off");
        }
    }
    testhelpers::forgetSettings();
}

// Runs in the Xvfb copy of the EditorOnDisplay tests; skips without a display.
// The type menu opens inside the editor; closing the editor with it open
// changes no parameter.
TEST (EditorOnDisplay, FxTypeMenuOpensInTheEditorAndDiesWithIt)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    testhelpers::forgetSettings();
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();
    setFromHost (state, "low_unit1_fxtype", 1.0f);
    const auto before = snapshot (processor);

    auto editor = std::make_unique<testhelpers::RecordingEditor> (processor);
    auto slot = std::make_unique<Slot> (state, 0, 0, juce::String(), processor.loadingValue);
    editor->addAndMakeVisible (*slot);
    slot->setBounds (0, 0, 268, 155);
    const auto childrenBefore = editor->getNumChildComponents();

    slot->fxTypeBox.showPopup();
    EXPECT_GT (editor->getNumChildComponents(), childrenBefore) << "the menu lives inside the editor";

    slot.reset();
    editor.reset();
    testhelpers::runMessageLoopFor (300);

    EXPECT_TRUE (changedIds (before, snapshot (processor)).isEmpty());
    testhelpers::forgetSettings();
}
