#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorRig.h"
#include "common/MessageLoop.h"
#include "core/UiState.h"
#include "gui/panels/MainPanel.h"
#include "gui/panels/MainMenuItemId.h"

using testhelpers::RecordingEditor;

using EditorWindow = testhelpers::FreshSettings;

// The window opens at the design size times the stored scale.
TEST_F (EditorWindow, OpensAtTheStoredScale)
{
    const struct { float scale; int width, height; } cases[] = {
        { 0.5f, 575, 335 }, { 1.0f, 1150, 670 }, { 2.0f, 2300, 1340 }, { 0.4f, 460, 268 }
    };

    for (const auto& c : cases)
    {
        QvkorvelAudioProcessor processor;
        processor.windowScaleFactor = c.scale;
        RecordingEditor editor (processor);
        EXPECT_EQ (editor.getWidth(), c.width) << c.scale;
        EXPECT_EQ (editor.getHeight(), c.height) << c.scale;
    }
}

// Every "Resize" item sets the size of its scale, truncated in single precision.
TEST_F (EditorWindow, ResizeItemsGiveTheSizeTable)
{
    const int expected[16][2] = {
        { 575, 335 }, { 690, 402 }, { 805, 469 }, { 920, 536 }, { 1035, 603 }, { 1150, 670 }, { 1265, 737 }, { 1380, 804 },
        { 1495, 870 }, { 1610, 938 }, { 1725, 1005 }, { 1840, 1072 }, { 1955, 1139 }, { 2070, 1206 }, { 2185, 1273 }, { 2300, 1340 }
    };

    QvkorvelAudioProcessor processor;
    RecordingEditor editor (processor);
    editor.setTopLeftPosition (10, 20);

    for (int i = 0; i < 16; ++i)
    {
        editor.mainMenuItemChosen (MainMenuItemId::Resize50 + i);
        EXPECT_EQ (editor.getWidth(), expected[i][0]) << i;
        EXPECT_EQ (editor.getHeight(), expected[i][1]) << i;
        EXPECT_EQ (editor.getPosition(), juce::Point<int> (10, 20));
        EXPECT_FLOAT_EQ (processor.windowScaleFactor, MainMenuItemId::resizeItemScale (MainMenuItemId::Resize50 + i));
    }
}

// 300 ms after the last size change the height decides the stored scale;
// with the corner resizer off nothing is stored.
TEST_F (EditorWindow, StoresTheScaleAfterACornerResize)
{
    QvkorvelAudioProcessor processor;
    RecordingEditor editor (processor);
    ASSERT_TRUE (processor.useCornerResizer);

    testhelpers::runMessageLoopFor (400);   // the size the editor opened at is stored first
    EXPECT_FLOAT_EQ (processor.windowScaleFactor, 1.0f);

    const auto resizedAt = juce::Time::getMillisecondCounterHiRes();
    editor.setSize (1725, 1005);
    ASSERT_TRUE (testhelpers::runMessageLoopUntil ([&] { return processor.windowScaleFactor != 1.0f; }, 2000));
    // Not at once: JUCE's timers run on a whole-millisecond clock and can fire
    // several milliseconds early, so the bound leaves room for that.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - resizedAt, 250.0);
    EXPECT_FLOAT_EQ (processor.windowScaleFactor, 1.5f);
    EXPECT_EQ (processor.windowSize.width, 1725);
    EXPECT_EQ (processor.windowSize.height, 1005);

    editor.mainMenuItemChosen (MainMenuItemId::UseCornerResizer);
    EXPECT_FALSE (processor.useCornerResizer);
    EXPECT_FALSE (editor.isResizable());

    editor.setSize (1150, 670);
    testhelpers::runMessageLoopFor (400);
    EXPECT_FLOAT_EQ (processor.windowScaleFactor, 1.5f);

    // A later editor opens at the stored scale, the corner resizer still off.
    RecordingEditor reopened (processor);
    EXPECT_EQ (reopened.getHeight(), 1005);
    EXPECT_FALSE (reopened.isResizable());
}

// The corner resizer keeps the aspect ratio within 0.4 and 8 times the design size.
TEST_F (EditorWindow, CornerResizerKeepsAspectRatioAndLimits)
{
    QvkorvelAudioProcessor processor;
    RecordingEditor editor (processor);
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    EXPECT_TRUE (editor.isResizable());
    EXPECT_EQ (constrainer->getMinimumWidth(), 460);
    EXPECT_EQ (constrainer->getMinimumHeight(), 268);
    EXPECT_EQ (constrainer->getMaximumWidth(), 9200);
    EXPECT_EQ (constrainer->getMaximumHeight(), 5360);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), (double) 1.7164179f);

    editor.setBoundsConstrained ({ 0, 0, 100, 100 });
    EXPECT_GE (editor.getWidth(), 460);
    EXPECT_GE (editor.getHeight(), 268);
}

// "Reset Window Size" gives the design size, wider in width mode, and stores nothing itself.
TEST_F (EditorWindow, ResetWindowSize)
{
    QvkorvelAudioProcessor processor;
    processor.windowScaleFactor = 2.0f;
    processor.useCornerResizer = false;
    RecordingEditor editor (processor);

    editor.mainMenuItemChosen (MainMenuItemId::ResetWindowSize);
    EXPECT_EQ (editor.getBounds().getWidth(), 1150);
    EXPECT_EQ (editor.getBounds().getHeight(), 670);

    processor.resizeWidthMode = true;
    editor.mainMenuItemChosen (MainMenuItemId::ResetWindowSize);
    EXPECT_EQ (editor.getWidth(), 1725);
    EXPECT_EQ (editor.getHeight(), 670);

    testhelpers::runMessageLoopFor (400);
    EXPECT_FLOAT_EQ (processor.windowScaleFactor, 2.0f);
}

// The bottom strip and the main panel's pages at the design size and at twice it.
TEST_F (EditorWindow, LayoutAtDesignSize)
{
    QvkorvelAudioProcessor processor;
    RecordingEditor editor (processor);
    auto* panel = editor.getMainPanel();
    ASSERT_NE (panel, nullptr);

    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 1150, 648));
    EXPECT_EQ (editor.getTooltipStrip().getBounds(), juce::Rectangle<int> (30, 652, 805, 14));

    // The main panel lays out from its own size: here 1150 x 670 as the Part's figures.
    panel->setSize (1150, 670);
    EXPECT_EQ (panel->getBandArea (0), juce::Rectangle<int> (0, 27, 287, 597));
    EXPECT_EQ (panel->getBandArea (1), juce::Rectangle<int> (287, 27, 287, 597));
    EXPECT_EQ (panel->getBandArea (2), juce::Rectangle<int> (574, 27, 287, 597));
    EXPECT_EQ (panel->getXoverArea(), juce::Rectangle<int> (0, 624, 861, 46));
    EXPECT_EQ (panel->getMasterArea(), juce::Rectangle<int> (861, 27, 289, 345));
    EXPECT_EQ (panel->getModArea(), juce::Rectangle<int> (861, 372, 289, 298));
    EXPECT_EQ (panel->getProductLogoArea(), juce::Rectangle<int> (0, 4, 132, 19));
    EXPECT_EQ (panel->getMakerLogoArea(), juce::Rectangle<int> (132, 4, 112, 19));
    EXPECT_EQ (panel->getTopBarArea(), juce::Rectangle<int> (244, 4, 906, 19));
    EXPECT_EQ (panel->getBandPage (1)->getBounds(), panel->getBandArea (1));

    // A panel narrower than 4 pixels has no band areas; the pages keep their bounds.
    panel->setSize (3, 670);
    EXPECT_EQ (panel->getBandPage (1)->getBounds(), juce::Rectangle<int> (287, 27, 287, 597));

    editor.mainMenuItemChosen (MainMenuItemId::Resize200);
    EXPECT_EQ (editor.getHeight() - editor.getMainPanel()->getHeight(), 44);
}

TEST (MainPanelLockStates, Parse)
{
    const struct { const char* text; std::array<bool, 4> flags; } cases[] = {
        { "1_0_1_1", { true, false, true, true } },
        { "0_0_0_0", { false, false, false, false } },
        { "", { false, false, false, false } },
        { "2_0_0_0", { true, false, false, false } },
        { "1_1", { true, true, false, false } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (QvUiState::readLockFlags (c.text), c.flags) << c.text;
}

// The top bar's button areas at a bar width of 1000, and the mirrored arrow.
TEST (TopBar, Layout)
{
    QvPluginMenuPanel bar;
    bar.setSize (1000, 20);

    using B = QvPluginMenuPanel;
    EXPECT_EQ (bar.getBarArea (B::version), juce::Rectangle<int> (2, 1, 110, 19));
    EXPECT_EQ (bar.getBarArea (B::menu).getX(), 237);
    EXPECT_EQ (bar.getBarArea (B::menu).getWidth(), 58);
    EXPECT_EQ (bar.getBarArea (B::preset).getX(), 331);
    EXPECT_EQ (bar.getBarArea (B::preset).getWidth(), 275);
    EXPECT_EQ (bar.getBarArea (B::prev).getWidth(), 26);
    EXPECT_EQ (bar.getBarArea (B::next).getWidth(), 26);
    EXPECT_EQ (bar.getBarArea (B::undo).getWidth(), 64);
    EXPECT_EQ (bar.getBarArea (B::redo).getX(), bar.getBarArea (B::undo).getRight());

    const auto nextArea = bar.getBarArea (B::next);
    EXPECT_EQ (bar.getButton (B::next).getBoundsInParent(), nextArea);   // mirrored in place
    EXPECT_TRUE (bar.getButton (B::next).isTransformed());
    EXPECT_EQ (bar.getButton (B::next).getButtonText(), "<");

    EXPECT_EQ (bar.getButton (B::version).getButtonText(), "ver 1.2.2");
    EXPECT_EQ (bar.getButton (B::menu).getTooltip(), "Menu  :  opens the plugin menu");
    EXPECT_EQ (bar.getButton (B::saveAs).getComponentID(), "saveas");
}
