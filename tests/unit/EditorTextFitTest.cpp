#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorRig.h"
#include "common/GlyphRecorder.h"
#include "common/MessageLoop.h"
#include "common/PointerRig.h"
#include "common/TestPaths.h"
#include "gui/panels/MainPanel.h"
#include "gui/panels/MessageWindow.h"
#include "gui/toolkit/QvCLAF_Base.h"

#include <map>

// Every text of the editor's bar, windows and menus stays inside its box at
// its font's natural width, at the window scales 0.5, 1 and 2; the overwrite
// call-out points at the button that opened it. The glyph recorder sees text
// that overflows or is squeezed even where clipping would hide it.
namespace
{
    using testhelpers::RecordingEditor;

    const float editorScales[] = { 0.5f, 1.0f, 2.0f };

    // 304 characters with no space to wrap at.
    const juce::String longName = juce::String::repeatedString ("Longname", 38);

    void setEditorScale (juce::Component& editor, float scale)
    {
        editor.setSize ((int) (1150.0f * scale), (int) (670.0f * scale));
    }

    // A picture of the editor for looking at, next to the widget gallery's sheets.
    void saveSnapshot (juce::Component& component, const juce::String& name, float scale)
    {
        const auto folder = testpaths::galleryFolder().getChildFile ("editor-texts");
        folder.createDirectory();
        const auto file = folder.getChildFile (name + "@" + juce::String (scale, 1) + "x.png");
        file.deleteFile();

        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (component.createComponentSnapshot (component.getLocalBounds()), out);
    }

    juce::CallOutBox* findCallOut (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                return box;

        return nullptr;
    }

    // The tip of the box's arrow, in the box's coordinates: the arrow is the
    // part of the bright outline that reaches furthest out. The box sits below
    // a button at the top of the editor, so that is its topmost bright row.
    juce::Point<int> arrowTip (juce::CallOutBox& box)
    {
        const auto image = box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);

        for (int y = 0; y < image.getHeight(); ++y)
        {
            int first = -1, last = -1;

            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                if (pixel.getAlpha() > 200 && pixel.getBrightness() > 0.5f)
                {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            }

            if (first >= 0)
                return { (first + last) / 2, y };
        }

        return { -1, -1 };
    }

    struct EditorTextFit : testhelpers::FreshSettings
    {
        QvkorvelAudioProcessor processor;
        std::unique_ptr<RecordingEditor> editor = std::make_unique<RecordingEditor> (processor);

        QvPluginMenuPanel& bar() { return editor->getMainPanel()->getTopBar(); }
    };
}

// "Save" opens its call-out with the arrow on the "Save" button.
TEST_F (EditorTextFit, OverwriteCallOutPointsAtSave)
{
    for (auto scale : editorScales)
    {
        SCOPED_TRACE (scale);
        setEditorScale (*editor, scale);
        auto* panel = editor->getMainPanel();
        auto& save = bar().getButton (QvPluginMenuPanel::save);
        save.onClick();

        auto* box = findCallOut (*panel);
        ASSERT_NE (box, nullptr);
        const auto saveArea = panel->getLocalArea (&save, save.getLocalBounds());
        const auto tip = arrowTip (*box) + box->getPosition();

        EXPECT_GE (tip.x, saveArea.getX()) << tip.toString() << " " << saveArea.toString();
        EXPECT_LE (tip.x, saveArea.getRight()) << tip.toString() << " " << saveArea.toString();
        EXPECT_NEAR (tip.y, saveArea.getBottom(), 4) << tip.toString() << " " << saveArea.toString();

        saveSnapshot (*editor, "overwrite-callout", scale);
        box->dismiss();
        testhelpers::runMessageLoopFor (30);
    }
}

// The overwrite window's question and both buttons show their whole text,
// unsqueezed and inside their boxes; the two buttons share one text size.
TEST_F (EditorTextFit, OverwriteWindowTextsFit)
{
    for (auto scale : editorScales)
    {
        SCOPED_TRACE (scale);
        setEditorScale (*editor, scale);
        bar().getButton (QvPluginMenuPanel::save).onClick();

        auto* box = findCallOut (*editor->getMainPanel());
        ASSERT_NE (box, nullptr);
        auto* window = dynamic_cast<QvOverWritePresetWndw*> (box->getChildComponent (0));
        ASSERT_NE (window, nullptr);

        float heights[2] {};
        for (int i = 0; i < 2; ++i)
        {
            auto& button = window->getChoiceButton (i);
            const auto text = testhelpers::summarise (testhelpers::recordGlyphs (button));
            SCOPED_TRACE (button.getButtonText());

            EXPECT_EQ (text.count, testhelpers::visibleCharacters (button.getButtonText()));
            EXPECT_EQ (text.narrowestScale, 1.0f);
            EXPECT_TRUE (testhelpers::inkWithin (text, button.getLocalBounds())) << text.ink.toString();
            heights[i] = text.largestHeight;
        }
        EXPECT_FLOAT_EQ (heights[0], heights[1]);

        const auto question = testhelpers::summarise (testhelpers::recordGlyphs (*window, false));
        EXPECT_EQ (question.count, testhelpers::visibleCharacters ("Overwrite existing file?"));
        EXPECT_EQ (question.narrowestScale, 1.0f);
        EXPECT_TRUE (testhelpers::inkWithin (question, window->getMessageArea())) << question.ink.toString();

        box->dismiss();
        testhelpers::runMessageLoopFor (30);
    }
}

// A save that fails names the file in the message window; a long name wraps
// and is shortened inside the box instead of running over it.
TEST_F (EditorTextFit, SaveFailedMessageStaysInItsBox)
{
    processor.setPresetFilePath ("/nonexistent-qvk-folder/" + longName + ".zip");

    for (auto scale : editorScales)
    {
        SCOPED_TRACE (scale);
        setEditorScale (*editor, scale);
        editor->mainMenuItemChosen (MainMenuItemId::SavePreset);

        auto* window = editor->getMessageWindow();
        ASSERT_NE (window, nullptr);
        ASSERT_TRUE (window->getMessageText().startsWith ("Preset could not be saved!"));

        const auto text = testhelpers::summarise (testhelpers::recordGlyphs (*window));
        EXPECT_GT (text.count, 40);
        EXPECT_EQ (text.narrowestScale, 1.0f);
        EXPECT_TRUE (testhelpers::inkWithin (text, window->getBoxArea()))
            << text.ink.toString() << " outside " << window->getBoxArea().toString();

        saveSnapshot (*editor, "save-failed-message", scale);
    }
}

// A long preset name on the bar is shortened with an ellipsis, never squeezed.
TEST_F (EditorTextFit, LongPresetNameOnTheBarIsShortenedNotSqueezed)
{
    processor.setPresetName (longName);
    testhelpers::runMessageLoopFor (50);
    auto& button = bar().getButton (QvPluginMenuPanel::preset);
    ASSERT_EQ (button.getButtonText(), longName);

    for (auto scale : editorScales)
    {
        SCOPED_TRACE (scale);
        setEditorScale (*editor, scale);

        const auto text = testhelpers::summarise (testhelpers::recordGlyphs (button));
        EXPECT_GT (text.count, 5);
        EXPECT_LT (text.count, longName.length());
        EXPECT_EQ (text.narrowestScale, 1.0f);
        EXPECT_TRUE (testhelpers::inkWithin (text, button.getLocalBounds())) << text.ink.toString();

        saveSnapshot (bar(), "long-preset-name", scale);
    }
}

// With every FX type on show, no text of the editor (type names, knob and
// button captions) is squeezed sideways or runs out of its component.
TEST_F (EditorTextFit, EveryFxTypeShowsItsTextsAtNaturalWidth)
{
    const auto setType = [this] (const juce::String& id, int type)
    {
        auto* parameter = processor.getValueTreeState()->getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) type));
    };

    // Each band's first slot and the master's are open: four types a round.
    const juce::StringArray openUnits { "low_unit1_fxtype", "mid_unit1_fxtype", "high_unit1_fxtype", "master_fx_fxtype" };

    for (auto scale : editorScales)
    {
        SCOPED_TRACE (scale);
        setEditorScale (*editor, scale);

        for (int first = 1; first <= 22; first += openUnits.size())
        {
            for (int i = 0; i < openUnits.size(); ++i)
                setType (openUnits[i], (first + i - 1) % 22 + 1);

            testhelpers::runMessageLoopFor (50);

            testhelpers::forEachShownComponent (*editor, [&] (juce::Component& c)
            {
                const auto text = testhelpers::summarise (testhelpers::recordGlyphs (c, false));
                EXPECT_EQ (text.narrowestScale, 1.0f) << c.getName() << " with types from " << first;
                EXPECT_TRUE (testhelpers::inkWithin (text, c.getLocalBounds()))
                    << c.getName() << " with types from " << first << ": " << text.ink.toString();
            });

            if (first == 1)
                saveSnapshot (*editor->getMainPanel()->getBandPage (1), "fx-type-names", scale);
        }
    }
}

// A menu item's ideal size leaves room for its whole text in the font it is
// drawn in, sub-menu arrow included, at the item heights the editor's menus
// use; a very long text is capped and shortened instead.
TEST (MenuItemLook, IdealSizeHoldsTheDrawnText)
{
    juce::SharedResourcePointer<QvCLAF_Base> look;
    const juce::String texts[] = { "PingPong Delay", "Copy Preset to Clipboard", "Macro 4", "W", longName };

    for (int standardHeight : { 0, 7, 13, 18, 27, 36, 55 })
    {
        for (auto& text : texts)
        {
            for (bool hasSubMenu : { false, true })
            {
                int w = 0, h = 0;
                look->getIdealPopupMenuItemSize (text, false, standardHeight, w, h);
                SCOPED_TRACE (juce::String (standardHeight) + " " + text.substring (0, 20) + (hasSubMenu ? " >" : ""));

                EXPECT_GE (h, QvCLAF_Base::minimumMenuItemHeight);
                EXPECT_LE (w, QvCLAF_Base::maximumMenuItemWidthInHeights * h);

                juce::Image image (juce::Image::ARGB, w, h, true);
                testhelpers::GlyphRecorder recorder (image);
                {
                    juce::Graphics g (recorder);
                    look->drawPopupMenuItem (g, { 0, 0, w, h }, false, true, false, false, hasSubMenu, text, {}, nullptr, nullptr);
                }

                const auto drawn = testhelpers::summarise (recorder.glyphs);
                EXPECT_EQ (drawn.narrowestScale, 1.0f);
                EXPECT_TRUE (testhelpers::inkWithin (drawn, { 0, 0, w, h })) << drawn.ink.toString();

                if (text != longName)
                {
                    EXPECT_EQ (drawn.count, testhelpers::visibleCharacters (text));
                }
            }
        }
    }
}

//==============================================================================
// Real menus need a display to place themselves: these run in the Xvfb copy of
// the test binary and skip without one.
namespace
{
    std::vector<juce::Component*> openMenuWindows (juce::Component& editor)
    {
        std::vector<juce::Component*> windows;
        for (auto* child : editor.getChildren())
            if (child->getName() == "menu" && child->isVisible())
                windows.push_back (child);
        return windows;
    }

    // The items of a menu in the order its window lays them out (a trailing separator gets no row).
    std::vector<juce::PopupMenu::Item> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<juce::PopupMenu::Item> items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.push_back (it.getItem());

        if (! items.empty() && items.back().isSeparator)
            items.pop_back();
        return items;
    }

    struct MenuRows
    {
        int itemHeight = 0;
        int windowWidth = 0;
    };

    // Checks every text row of an open menu window against the item it shows.
    MenuRows checkMenuWindow (juce::Component& window, const juce::PopupMenu& menu)
    {
        const auto items = itemsOf (menu);
        MenuRows rows { 0, window.getWidth() };
        EXPECT_EQ (window.getNumChildComponents(), (int) items.size());

        for (int i = 0; i < juce::jmin ((int) items.size(), window.getNumChildComponents()); ++i)
        {
            if (items[(size_t) i].isSeparator)
                continue;

            auto& row = *window.getChildComponent (i);
            const auto& text = items[(size_t) i].text;
            const auto drawn = testhelpers::summarise (testhelpers::recordGlyphs (row));
            SCOPED_TRACE (text.substring (0, 30));

            EXPECT_EQ (drawn.narrowestScale, 1.0f);
            EXPECT_TRUE (testhelpers::inkWithin (drawn, row.getLocalBounds())) << drawn.ink.toString() << " in " << row.getBounds().toString();
            EXPECT_GE (row.getHeight(), QvCLAF_Base::minimumMenuItemHeight);

            if (text == longName.substring (0, 200))
                EXPECT_LT (drawn.count, text.length());
            else
                EXPECT_EQ (drawn.count, testhelpers::visibleCharacters (text));

            rows.itemHeight = row.getHeight();
        }

        return rows;
    }

    // Dismissed menu windows are deleted by the message loop.
    void closeMenus (juce::Component& editor)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return openMenuWindows (editor).empty(); }, 5000));
    }
}

// Every menu of the editor opens inside it at the height the editor's scale
// gives it (never below a readable height), as wide as its longest item, and
// draws each item's whole text unsqueezed; a very long preset name is
// shortened and does not stretch its menu across the editor.
TEST (EditorOnDisplay, MenusFitTheirItemsAtEveryScale)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    testhelpers::forgetSettings();
    juce::TemporaryFile presetsHolder;
    const auto presets = presetsHolder.getFile();
    ASSERT_TRUE (presets.createDirectory());
    testhelpers::writePresetArchive (presets, "Alpha");
    testhelpers::writePresetArchive (presets, longName.substring (0, 200));

    std::map<juce::String, std::map<float, MenuRows>> measured;

    for (auto scale : editorScales)
    {
        SCOPED_TRACE (scale);
        QvkorvelAudioProcessor processor;
        processor.presetFolderValue = presets.getFullPathName();
        RecordingEditor editor (processor);
        setEditorScale (editor, scale);

        auto& bar = editor.getMainPanel()->getTopBar();
        auto& slot = editor.getMainPanel()->getBandPage (0)->getFxChain().getSlot (0);
        auto& modKnob = slot.knobPanels[0].modKnobs[0];

        juce::PopupMenu presetMenu;
        QvMainMenuHandler().buildPresetMenu (presetMenu, presets.getFullPathName(), {});

        struct Opener { juce::String name; std::function<void()> open; juce::PopupMenu menu; };
        const std::vector<Opener> openers {
            { "main", [&] { bar.getButton (QvPluginMenuPanel::menu).onClick(); },
              editor.buildMainMenu (processor.useCornerResizer, processor.popupDisplayState) },
            { "preset", [&] { bar.getButton (QvPluginMenuPanel::preset).onClick(); }, presetMenu },
            { "type", [&] { slot.fxTypeBox.showPopup(); }, *slot.fxTypeBox.getRootMenu() },
            { "source", [&] { modKnob.showSourceMenu(); }, FxModKnob::createSourceMenu() },
            { "fxpreset", [&] { slot.showFxPresetMenu(); }, slot.buildFxPresetMenu() },
        };

        for (auto& opener : openers)
        {
            SCOPED_TRACE (opener.name);
            opener.open();
            auto windows = openMenuWindows (editor);
            ASSERT_EQ (windows.size(), 1u);
            measured[opener.name][scale] = checkMenuWindow (*windows[0], opener.menu);
            EXPECT_LE (windows[0]->getWidth(), editor.getWidth() / 2);

            if (opener.name == "type")
            {
                // Down to "Delay", then into its sub-menu.
                for (auto key : { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::rightKey })
                    windows[0]->keyPressed (juce::KeyPress (key));

                windows = openMenuWindows (editor);
                ASSERT_EQ (windows.size(), 2u);
                measured["type delay"][scale] = checkMenuWindow (*windows[1], *itemsOf (opener.menu)[1].subMenu);
                saveSnapshot (editor, "type-menu", scale);
            }

            if (opener.name == "source")
                saveSnapshot (editor, "source-menu", scale);

            closeMenus (editor);
        }
    }

    // Rows grow with the editor; at half size they stop at the readable height.
    for (auto& [name, byScale] : measured)
    {
        SCOPED_TRACE (name);
        EXPECT_GE (byScale[2.0f].itemHeight, 2 * byScale[1.0f].itemHeight - 2);
        EXPECT_LE (byScale[0.5f].itemHeight, juce::jmax (QvCLAF_Base::minimumMenuItemHeight, byScale[1.0f].itemHeight / 2 + 1));
        EXPECT_GE (byScale[2.0f].windowWidth, byScale[1.0f].windowWidth);
    }

    presets.deleteRecursively();
    testhelpers::forgetSettings();
}

// A host that scales the editor with a transform scales its menus with it:
// the type and source menus open inside the editor, not in the window around it.
TEST (EditorOnDisplay, MenusOpenInsideATransformedEditor)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    testhelpers::forgetSettings();
    QvkorvelAudioProcessor processor;
    juce::Component hostWindow;
    auto editor = std::make_unique<RecordingEditor> (processor);
    hostWindow.addAndMakeVisible (*editor);
    editor->setScaleFactor (2.0f);

    auto& slot = editor->getMainPanel()->getBandPage (0)->getFxChain().getSlot (0);

    for (auto open : { std::function<void()> ([&] { slot.fxTypeBox.showPopup(); }),
                       std::function<void()> ([&] { slot.knobPanels[0].modKnobs[0].showSourceMenu(); }) })
    {
        open();
        EXPECT_EQ (openMenuWindows (*editor).size(), 1u);
        EXPECT_TRUE (openMenuWindows (hostWindow).empty());
        closeMenus (*editor);
    }

    editor.reset();
    testhelpers::forgetSettings();
}
