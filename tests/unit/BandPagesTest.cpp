#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/AudioTestHelpers.h"
#include "common/EditorRig.h"
#include "common/MessageLoop.h"
#include "common/TestPaths.h"
#include "core/PluginProcessor.h"
#include "core/ProcessorTimerId.h"
#include "core/UiState.h"
#include "engine/BandEngine.h"
#include "gui/panels/BandUnitMainPanel.h"
#include "gui/panels/FxUnitMainPanel.h"
#include "gui/panels/MasterUnitMainPanel.h"
#include "gui/toolkit/QvMeter.h"

#include <array>
#include <map>

namespace
{
    using Rect = juce::Rectangle<int>;
    using Order = QvKORVEL_FxPanelMain::Order;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    struct UiStateTexts
    {
        std::array<juce::String, 3> order, hide;
        std::array<float, 3> viewPos {};
        juce::String locks;

        explicit UiStateTexts (QvkorvelAudioProcessor& p)
        {
            for (int b = 0; b < 3; ++b)
            {
                order[(size_t) b] = p.getFxOrder (b);
                hide[(size_t) b] = p.getFxHideStates (b);
                viewPos[(size_t) b] = p.getBandViewPos (b);
            }
            locks = p.getLockStates();
        }
    };

    std::map<juce::String, float> parameterValues (QvkorvelAudioProcessor& p)
    {
        std::map<juce::String, float> values;
        for (auto& id : p.getParameterIds())
            values[id] = testhelpers::plainValue (p, id);
        return values;
    }

    void processBlocks (QvkorvelAudioProcessor& p, int count)
    {
        const auto channels = juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;

        // One whole period per block: every block is the same.
        for (int i = 0; i < count; ++i)
        {
            testhelpers::fillSine (buffer, sampleRate / blockSize, sampleRate, 0.5f);
            p.processBlock (buffer, midi);
        }
    }

    // Slot y positions of a chain, by unit: the on-screen order.
    Order onScreenOrder (const QvKORVEL_FxPanelMain& chain)
    {
        Order order {};
        std::array<int, 5> units { 0, 1, 2, 3, 4 };
        std::sort (units.begin(), units.end(), [&] (int a, int b) { return chain.getSlot (a).getY() < chain.getSlot (b).getY(); });
        std::copy (units.begin(), units.end(), order.begin());
        return order;
    }

    std::array<bool, 5> collapsedFlags (const QvKORVEL_FxPanelMain& chain)
    {
        std::array<bool, 5> flags {};
        for (int u = 0; u < 5; ++u)
            flags[(size_t) u] = chain.isCollapsed (u);
        return flags;
    }

    void writePng (const juce::Image& image, const juce::String& name)
    {
        const auto folder = testpaths::screenshotFolder();
        ASSERT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    struct OpenEditor
    {
        // The processor's own editor: a preset load refreshes only that one.
        explicit OpenEditor (QvkorvelAudioProcessor& p)
            : processor (p), editor (dynamic_cast<QvkorvelAudioProcessorEditor*> (p.createEditorIfNeeded()))
        {
            testhelpers::runMessageLoopFor (20);
        }

        ~OpenEditor()
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }

        QvKORVEL_MainPanel& panel() { return *editor->getMainPanel(); }
        QvKORVEL_BandUnitMainPanel& page (int band) { return *panel().getBandPage (band); }
        QvKORVEL_FxPanelMain& chain (int band) { return page (band).getFxChain(); }

        QvkorvelAudioProcessor& processor;
        std::unique_ptr<QvkorvelAudioProcessorEditor> editor;
    };
}

//==============================================================================
// Order and collapse lists come from state and preset files: only exactly five
// entries of the right form are taken, anything else keeps what was there.
TEST (BandPageLists, MalformedTextsKeepThePreviousValue)
{
    const char* const badOrders[] = {
        "", "0_1_2_3", "0_1_2_3_4_0", "0_1_2_3_3", "0_1_2_3_5", "-1_0_1_2_3", "0_1_2_3_4_", "_0_1_2_3_4",
        "0__1_2_3", "a_b_c_d_e", "0_1_2_3_4.0", " 0_1_2_3_4", "0_1_2_3_ 4", "01_2_3_4_0", "0,1,2,3,4",
        "\"0_1\"_2_3_4", "4_3_2_1_0x", "99999999999_1_2_3_4", "0_1_2_3_+4", "00000" };

    const char* const badFlags[] = {
        "", "1_1_1_1", "1_1_1_1_1_1", "1_1_x_1_1", "1_1_-1_1_1", "1_1_1.5_1_1", "1__1_1_1", "1_1_1_1_1_",
        "9999999999_0_0_0_0", "1_1_1_1_ 1", "true_0_0_0_0", "11111" };

    QvkorvelAudioProcessor processor;
    OpenEditor open (processor);
    auto& page = open.page (1);
    auto& chain = page.getFxChain();

    page.setFxOrder ("4_3_2_1_0");
    page.setFxHideStates ("1_0_1_0_2");
    const Order startOrder { 4, 3, 2, 1, 0 };
    const std::array<bool, 5> startFlags { true, false, true, false, true };
    ASSERT_EQ (chain.getOrder(), startOrder);
    ASSERT_EQ (onScreenOrder (chain), startOrder);
    ASSERT_EQ (collapsedFlags (chain), startFlags);

    for (auto* text : badOrders)
    {
        Order parsed { 9, 9, 9, 9, 9 };
        EXPECT_FALSE (QvUiState::parseFxOrder (text, parsed)) << text;
        EXPECT_EQ (parsed, (Order { 9, 9, 9, 9, 9 })) << text;

        page.setFxOrder (text);
        EXPECT_EQ (chain.getOrder(), startOrder) << text;
        EXPECT_EQ (onScreenOrder (chain), startOrder) << text;
    }

    for (auto* text : badFlags)
    {
        std::array<bool, 5> parsed { true, true, true, true, true };
        EXPECT_FALSE (QvUiState::parseHideFlags (text, parsed)) << text;

        page.setFxHideStates (text);
        EXPECT_EQ (collapsedFlags (chain), startFlags) << text;
    }

    // The slots kept the heights of their states.
    EXPECT_EQ (chain.getSlot (4).getHeight(), chain.getSlot (0).getHeight());
    EXPECT_LT (chain.getSlot (4).getHeight(), chain.getSlot (1).getHeight());
}

// A bad list in a state keeps the processor's default order for the engine, and
// the editor opened on that state shows the default order and collapse states.
TEST (BandPageLists, UnreadableStoredListsOpenWithTheDefaults)
{
    QvkorvelAudioProcessor processor;
    auto xml = processor.createStateXml();
    xml->setAttribute ("fxOrder3", "0_1_2_2_4");
    xml->setAttribute ("fxHideStates3", "1_1");
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    testhelpers::runMessageLoopFor (50);

    OpenEditor open (processor);
    EXPECT_EQ (open.chain (2).getOrder(), (Order { 0, 1, 2, 3, 4 }));
    EXPECT_EQ (collapsedFlags (open.chain (2)), (std::array<bool, 5> { false, false, false, false, false }));
}

//==============================================================================
// Dropping one slot on another moves it to the target's place, writes only that
// band's order key and reaches that band's engine at its next block.
TEST (BandPageReorder, DropChangesOnlyThatBandsOrderAndTheEngineFollowsNextBlock)
{
    struct Case { int band, dragged, target; Order expected; const char* stored; };
    const Case cases[] = {
        { 0, 2, 0, { 2, 0, 1, 3, 4 }, "2_0_1_3_4" },   // slot 3 above slot 1
        { 1, 3, 1, { 0, 3, 1, 2, 4 }, "0_3_1_2_4" },
        { 2, 0, 3, { 1, 2, 3, 0, 4 }, "1_2_3_0_4" },   // downward: below the target
    };

    for (const auto& c : cases)
    {
        QvkorvelAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        processBlocks (processor, 2);
        OpenEditor open (processor);
        open.editor->setVisible (true);

        const UiStateTexts before (processor);
        const auto valuesBefore = parameterValues (processor);
        auto& chain = open.chain (c.band);
        auto& target = chain.getSlot (c.target);
        auto& dragged = chain.getSlot (c.dragged);

        const juce::DragAndDropTarget::SourceDetails details (dragged.getSlotDescription(), &dragged, { 10, 10 });
        ASSERT_TRUE (target.isInterestedInDragSource (details)) << c.band;
        target.itemDropped (details);

        const UiStateTexts after (processor);
        for (int b = 0; b < 3; ++b)
        {
            EXPECT_EQ (after.order[(size_t) b], b == c.band ? juce::String (c.stored) : before.order[(size_t) b]) << c.band;
            EXPECT_EQ (after.hide[(size_t) b], before.hide[(size_t) b]);
            EXPECT_EQ (after.viewPos[(size_t) b], before.viewPos[(size_t) b]);
        }
        EXPECT_EQ (after.locks, before.locks);
        EXPECT_EQ (parameterValues (processor), valuesBefore) << c.band;

        EXPECT_EQ (chain.getOrder(), c.expected);
        EXPECT_EQ (onScreenOrder (chain), c.expected) << c.band;

        auto& engine = processor.getEngine();
        EXPECT_EQ (engine.getBand (c.band).getUnitOrder(), (Order { 0, 1, 2, 3, 4 })) << "before the next block";
        processBlocks (processor, 1);

        for (int b = 0; b < 3; ++b)
        {
            const auto expected = b == c.band ? c.expected : Order { 0, 1, 2, 3, 4 };
            EXPECT_EQ (engine.getBand (b).getUnitOrder(), expected) << c.band;
        }

        processor.releaseResources();
    }
}

// A slot dropped on itself, on a slot of another band, or a name from
// elsewhere changes nothing.
TEST (BandPageReorder, ForeignDropsChangeNothing)
{
    QvkorvelAudioProcessor processor;
    OpenEditor open (processor);
    auto& low = open.chain (0);
    auto& mid = open.chain (1);
    const auto& lowSlot = low.getSlot (1);

    const juce::DragAndDropTarget::SourceDetails own (lowSlot.getSlotDescription(), nullptr, {});
    EXPECT_FALSE (low.getSlot (1).isInterestedInDragSource (own));
    EXPECT_FALSE (mid.getSlot (0).isInterestedInDragSource (own));

    mid.moveFxUnit ("mid1", "low2");
    mid.moveFxUnit ("master1", "mid2");
    low.moveFxUnit ("low2", "low2");
    EXPECT_EQ (low.getOrder(), (Order { 0, 1, 2, 3, 4 }));
    EXPECT_EQ (mid.getOrder(), (Order { 0, 1, 2, 3, 4 }));
    EXPECT_EQ (processor.getFxOrder (0), "0_1_2_3_4");
    EXPECT_EQ (processor.getFxOrder (1), "0_1_2_3_4");
}

// Outside an editor the chain still reorders on screen but stores nothing.
TEST (BandPageReorder, WithoutAnEditorOnlyTheScreenChanges)
{
    QvkorvelAudioProcessor processor;
    juce::Value loading;
    QvKORVEL_BandUnitMainPanel page (0, *processor.getValueTreeState(), nullptr, nullptr,
                                     "0_1_2_3_4", "1_1_1_1_1", 0.0, false, {}, loading);
    page.setSize (287, 597);

    page.getFxChain().moveFxUnit ("low1", "low3");
    EXPECT_EQ (page.getFxChain().getOrder(), (Order { 2, 0, 1, 3, 4 }));
    EXPECT_EQ (onScreenOrder (page.getFxChain()), (Order { 2, 0, 1, 3, 4 }));
    EXPECT_EQ (processor.getFxOrder (0), "0_1_2_3_4");
}

// The pages start with the lock switches of "lockStates" (low, mid, high, master).
TEST (BandPageLocks, PagesStartWithTheStoredLocks)
{
    QvkorvelAudioProcessor processor;
    for (int flag : { 0, 2, 3 })
        processor.setLockState (flag, true);
    ASSERT_EQ (processor.getLockStates(), "1_0_1_1");

    OpenEditor open (processor);
    EXPECT_TRUE (open.page (0).ctrlPanel.lockButton.getToggleState());
    EXPECT_FALSE (open.page (1).ctrlPanel.lockButton.getToggleState());
    EXPECT_TRUE (open.page (2).ctrlPanel.lockButton.getToggleState());
    EXPECT_TRUE (open.panel().getMasterPage()->ctrlPanel.lockButton.getToggleState());
}

// The editor's pop-up option reaches the band, master and equaliser knobs.
TEST (BandPagePopups, OptionReachesTheControlKnobs)
{
    QvkorvelAudioProcessor processor;
    OpenEditor open (processor);
    auto& master = *open.panel().getMasterPage();
    juce::Slider* knobs[] = { &open.page (1).ctrlPanel.knobs[1], &master.ctrlPanel.knobs[0], &master.eqPanel.knobs[2] };
    master.eqPanel.powerButton.setToggleState (true, juce::sendNotificationSync);   // the EQ knobs take clicks only while on

    for (bool on : { false, true, false })
    {
        open.panel().setPopupDisplay (on);

        for (auto* knob : knobs)
        {
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            const auto centre = knob->getLocalBounds().getCentre().toFloat();
            const juce::MouseEvent press (source, centre, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                          knob, knob, juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 1, false);
            knob->mouseDown (press);
            EXPECT_EQ (knob->getCurrentPopupDisplay() != nullptr, on) << knob->getName() << " " << (int) on;
            knob->mouseUp (press);
        }
    }
}

//==============================================================================
// A click on a slot's arrow stores its collapse state; the state is there again
// when the editor is reopened and comes back with a preset that held it.
TEST (BandPageCollapse, SurvivesReopeningAndAPresetLoad)
{
    QvkorvelAudioProcessor processor;
    ASSERT_EQ (processor.getFxHideStates (1), "0_1_1_1_1");

    {
        OpenEditor open (processor);
        auto& chain = open.chain (1);
        const auto collapsedHeight = chain.getSlot (2).getHeight();
        chain.getSlot (2).showHideButton.triggerClick();
        testhelpers::runMessageLoopFor (20);

        EXPECT_EQ (processor.getFxHideStates (1), "0_1_0_1_1");
        EXPECT_FALSE (chain.isCollapsed (2));
        EXPECT_GT (chain.getSlot (2).getHeight(), collapsedHeight);
        EXPECT_EQ (processor.getFxHideStates (0), "0_1_1_1_1");
    }

    auto preset = processor.createStateXml();

    {
        OpenEditor open (processor);
        EXPECT_EQ (collapsedFlags (open.chain (1)), (std::array<bool, 5> { false, true, false, true, true }));

        open.chain (1).getSlot (0).showHideButton.triggerClick();
        open.chain (1).getSlot (2).showHideButton.triggerClick();
        testhelpers::runMessageLoopFor (20);
        EXPECT_EQ (processor.getFxHideStates (1), "1_1_1_1_1");

        processor.queuePresetChange (std::move (preset));
        ASSERT_TRUE (testhelpers::runMessageLoopUntil ([&] { return ! processor.presetChangePending.load()
                                                                  && processor.getFxHideStates (1) == "0_1_0_1_1"; }, 2000));
        EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return ! open.chain (1).isCollapsed (2); }, 1000));
        EXPECT_EQ (collapsedFlags (open.chain (1)), (std::array<bool, 5> { false, true, false, true, true }));
        EXPECT_EQ (open.chain (1).getSlot (0).getHeight(), open.chain (1).getSlot (2).getHeight());
    }
}

//==============================================================================
// The layout the pages draw at the editor's design size.
TEST (BandPageLayout, DesignSizeRectangles)
{
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();
    juce::Value loading;
    QvKORVEL_BandUnitMainPanel page (0, state, nullptr, nullptr, "0_1_2_3_4", "0_1_1_1_1", 0.0, false, {}, loading);
    page.setSize (287, 597);
    page.resized();

    EXPECT_EQ (page.ctrlPanel.getBounds(), Rect (5, 6, 276, 75));
    EXPECT_EQ (page.getViewArea(), Rect (5, 89, 277, 499));
    EXPECT_EQ (page.getView().getScrollBarThickness(), 7);

    struct Case { const char* hide; int chainHeight; bool scrolls; };
    const Case cases[] = {
        { "0_1_1_1_1", 155 + 4 * 32 + 12, false },
        { "0_0_0_0_0", 5 * 155 + 12, true },
        { "1_1_1_1_1", 5 * 32 + 12, false },
    };

    for (const auto& c : cases)
    {
        page.setFxHideStates (c.hide);
        EXPECT_EQ (page.getChainBounds().getHeight(), c.chainHeight) << c.hide;
        EXPECT_EQ (page.getChainBounds().getWidth(), 270) << c.hide;
        EXPECT_EQ (page.getView().canScrollVertically(), c.scrolls) << c.hide;

        const auto& areas = page.getSlotAreas();
        EXPECT_EQ (areas[0], Rect (1, 1, 268, c.hide[0] == '1' ? 32 : 155)) << c.hide;
        for (size_t p = 1; p < areas.size(); ++p)
            EXPECT_EQ (areas[p].getY(), areas[p - 1].getBottom() + 3) << c.hide;
    }

    QvKORVEL_MasterUnitMainPanel master (state, nullptr, nullptr, false, {}, loading);
    master.setSize (289, 345);
    EXPECT_EQ (master.ctrlPanel.getBounds(), Rect (5, 6, 278, 76));
    EXPECT_EQ (master.fxSlot.getBounds(), Rect (4, 87, 281, 157));
    EXPECT_EQ (master.eqPanel.getBounds(), Rect (4, 244, 281, 96));
}

// The first pass lays the chain out with a 3-pixel scroll bar, the next with
// the width-dependent one; no size makes the layout throw or go negative.
TEST (BandPageLayout, FirstPassAndOddSizes)
{
    QvkorvelAudioProcessor processor;
    juce::Value loading;
    QvKORVEL_BandUnitMainPanel page (0, *processor.getValueTreeState(), nullptr, nullptr,
                                     "0_1_2_3_4", "0_1_1_1_1", 0.0, false, {}, loading);
    page.setSize (287, 597);
    EXPECT_EQ (page.getView().getScrollBarThickness(), 3);
    EXPECT_EQ (page.getSlotAreas()[0].getWidth(), 277 - 3 - 2);
    page.resized();
    EXPECT_EQ (page.getView().getScrollBarThickness(), 7);

    for (auto size : { Rect (0, 0, 0, 0), Rect (0, 0, 1, 1), Rect (0, 0, 3, 900), Rect (0, 0, 900, 3), Rect (0, 0, 1722, 3582) })
    {
        page.setBounds (size);
        page.resized();
        for (auto& a : page.getSlotAreas())
            EXPECT_TRUE (a.getWidth() >= 0 && a.getHeight() >= 0) << size.toString();
        juce::Image image (juce::Image::ARGB, juce::jmax (1, size.getWidth()), juce::jmax (1, size.getHeight()), true);
        juce::Graphics g (image);
        page.paintEntireComponent (g, true);
    }
}

//==============================================================================
// The view position: stored 300 ms after a scroll, by the destructor only once
// the page is three seconds old, and restored when the editor opens again.
// The delayed arming of a page that is gone does nothing.
TEST (BandPageView, PositionIsKeptAndLateCallbacksFindNothing)
{
    QvkorvelAudioProcessor young, old;

    // Every slot of the mid band expanded: its chain scrolls.
    for (auto* p : { &young, &old })
        for (int unit = 0; unit < 5; ++unit)
            p->setFxHideState (1, unit, false);

    auto openYoung = std::make_unique<OpenEditor> (young);
    auto openOld = std::make_unique<OpenEditor> (old);
    ASSERT_TRUE (openOld->page (1).getView().canScrollVertically());

    // Scrolled and closed at once while young: nothing is stored, and the
    // arming three seconds later finds no page.
    openYoung->page (1).getView().setViewPosition (0, 120);
    openYoung.reset();
    EXPECT_EQ (young.getBandViewPos (1), 0.0f);

    testhelpers::runMessageLoopFor (QvKORVEL_BandUnitMainPanel::viewSaveArmingMs + 150);
    EXPECT_EQ (young.getBandViewPos (1), 0.0f);
    EXPECT_TRUE (openOld->page (1).isViewSaveArmed());
    EXPECT_EQ (old.getBandViewPos (1), 0.0f) << "nothing scrolled yet";

    // A scroll is stored after the delay...
    openOld->page (1).getView().setViewPosition (0, 120);
    EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return old.getBandViewPos (1) == 120.0f; }, 1000));

    // ...and one closed before the delay by the destructor of the armed page.
    openOld->page (1).getView().setViewPosition (0, 200);
    openOld.reset();
    EXPECT_EQ (old.getBandViewPos (1), 200.0f);
    EXPECT_EQ (old.getBandViewPos (0), 0.0f);
    EXPECT_EQ (old.getBandViewPos (2), 0.0f);

    OpenEditor reopened (old);
    EXPECT_EQ (reopened.page (1).getView().getViewPositionY(), 200);
    EXPECT_EQ (reopened.page (0).getView().getViewPositionY(), 0);
}

//==============================================================================
namespace
{
    // Holds the editor and records every repaint that reaches it, as a window
    // would; paintNow() draws the editor as the window's next paint would.
    struct RepaintRecorder : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override                           { areas.add ({ 0, 0, 100000, 100000 }); return false; }
        bool invalidate (const juce::Rectangle<int>& r) override { areas.add (r); return false; }
        void releaseResources() override {}

        juce::Array<juce::Rectangle<int>> areas;
    };

    // The level meters of an open editor, stepped by the test instead of the
    // clock. A meter shows its level at each 30 ms tick and then decays it;
    // its meter thread raises it again from the pushed samples. When a loaded
    // machine starves the meter thread (or the timer thread that pushes), a
    // tick can come twice before the raise, and the face of a steady signal
    // drops a segment and comes back. Each step here hands the blocks
    // processed since the last to the meters, digests them as the meter
    // thread does, and ticks every meter once: a face that changed from one
    // step to the next still shows as a repaint in every round.
    struct SteppedMeters
    {
        SteppedMeters (QvkorvelAudioProcessor& p, juce::Component& editor) : processor (p)
        {
            collect (editor);

            for (auto* meter : meters)
                meter->stopTimer();
        }

        void step()
        {
            processor.timerCallback (outputMeterTimer);
            processor.getEngine().publishToMessageThread();

            for (auto* meter : meters)
            {
                meter->useTimeSlice();
                meter->timerCallback();
            }
        }

        void collect (juce::Component& c)
        {
            if (auto* meter = dynamic_cast<QvMeter*> (&c))
                meters.push_back (meter);

            for (auto* child : c.getChildren())
                collect (*child);
        }

        QvkorvelAudioProcessor& processor;
        std::vector<QvMeter*> meters;
    };

    juce::String describe (juce::Component& root, juce::Rectangle<int> r)
    {
        auto* c = root.getComponentAt (r.getCentre());
        juce::String path;
        for (; c != nullptr && c != &root; c = c->getParentComponent())
            path = juce::String (typeid (*c).name()) + "/" + path;
        return r.toString() + " " + path;
    }
}

// With a steady input, the open editor with every slot showing repaints
// nothing on the pages block after block: only what changes is repainted.
TEST (BandPageRepaint, SteadyInputRepaintsNothingPerBlock)
{
    for (const char* hide : { "1_1_1_1_1", "0_0_0_0_0" })
    {
        QvkorvelAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        OpenEditor open (processor);
        auto& editor = *open.editor;

        juce::Component window;
        window.setSize (editor.getWidth(), editor.getHeight());
        window.addAndMakeVisible (editor);
        auto* recorder = new RepaintRecorder();
        window.setCachedComponentImage (recorder);
        window.setVisible (true);

        for (int b = 0; b < 3; ++b)
            open.panel().setBandFxHideStates (b, hide);

        SteppedMeters meters (processor, editor);
        ASSERT_EQ (meters.meters.size(), (size_t) QvkorvelAudioProcessor::numLevelMeters);

        const auto runFor = [&] (int rounds, int blocksPerRound)
        {
            for (int i = 0; i < rounds; ++i)
            {
                processBlocks (processor, blocksPerRound);
                testhelpers::runMessageLoopFor (10);
                meters.step();
                editor.createComponentSnapshot (editor.getLocalBounds(), true, 0.1f);
            }
        };

        // Settle: meters rise and hold, the slots' delayed set-up (due after a
        // second) runs. Counted in time, not rounds, so a loaded machine gets there too.
        constexpr int rounds = 100, blocksPerRound = 20;
        const auto settleEnd = juce::Time::getMillisecondCounter() + 2000;
        while (juce::Time::getMillisecondCounter() < settleEnd)
            runFor (10, 2);
        recorder->areas.clear();
        runFor (rounds, blocksPerRound);
        const auto manyBlocks = recorder->areas;

        // A repaint that starts inside a page stays inside it.
        juce::Array<juce::Rectangle<int>> pages;
        for (int b = 0; b < 3; ++b)
            pages.add (editor.getLocalArea (&open.panel(), open.panel().getBandArea (b)));
        pages.add (editor.getLocalArea (&open.panel(), open.panel().getMasterArea()));

        juce::StringArray onPages;
        int pageRepaints = 0;
        for (auto& r : manyBlocks)
            for (auto& page : pages)
                if (page.contains (r))
                {
                    ++pageRepaints;
                    onPages.addIfNotAlreadyThere (describe (window, r));
                }

        // Repaints of one message-loop round merge, so a repaint per block would
        // show in every round; so would a meter whose face changed at every tick.
        EXPECT_LT (pageRepaints, rounds / 4) << hide << ":\n" << onPages.joinIntoString ("\n");

        // The rest (the modulation displays, following the running LFOs) repaints
        // once per display update at most, far fewer times than blocks ran.
        EXPECT_LT (manyBlocks.size(), rounds * blocksPerRound / 2) << hide;

        window.removeChildComponent (&editor);
        processor.releaseResources();
    }
}

//==============================================================================
// A band page with five different FX types and the master page, for a person to
// look at (scale 1 and 2).
TEST (BandPageScreenshots, BandPageWithFiveTypesAndMasterPage)
{
    testhelpers::forgetSettings();
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();
    const int types[] = { 1, 7, 11, 18, 22 };   // simple delay, HP/LP, flanger, clipper, reverb

    for (int unit = 0; unit < 5; ++unit)
        if (auto* p = state.getParameter ("low_unit" + juce::String (unit + 1) + "_fxtype"))
            p->setValueNotifyingHost (p->convertTo0to1 ((float) types[unit]));

    if (auto* p = state.getParameter ("master_fx_fxtype"))
        p->setValueNotifyingHost (p->convertTo0to1 (19.0f));

    OpenEditor open (processor);
    open.panel().setBandFxHideStates (0, "0_0_1_1_1");
    testhelpers::runMessageLoopFor (300);

    auto& page = open.page (0);
    auto& master = *open.panel().getMasterPage();

    for (float scale : { 1.0f, 2.0f })
    {
        const auto suffix = juce::String ((int) scale) + ".png";
        const auto bandShot = page.createComponentSnapshot (page.getLocalBounds(), true, scale);
        EXPECT_EQ (bandShot.getWidth(), (int) (287 * scale));
        writePng (bandShot, "band-page-scale" + suffix);
        writePng (master.createComponentSnapshot (master.getLocalBounds(), true, scale), "master-page-scale" + suffix);
    }

    testhelpers::forgetSettings();
}
