#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorPresetFixture.h"
#include "common/EditorSpots.h"
#include "common/PointerRig.h"
#include "common/X11Peers.h"
#include "gui/panels/MessageWindow.h"

#include <string>

// Another program owns the X clipboard and the editor pastes from it, through
// JUCE's X11 clipboard reader: up to the editor's limit the text arrives whole,
// in one property or through INCR; beyond it the paste says it is too large,
// and nothing is read or sized from what the owner announces.
namespace
{
    using testhelpers::x11::ClipboardOwner;
    using Transfer = ClipboardOwner::Transfer;
    using Editor = QvkorvelAudioProcessorEditor;

    constexpr std::size_t limit = (std::size_t) Editor::maxPasteBytes;

    // The recording editor, reading the real clipboard.
    struct SystemClipboardEditor : testhelpers::RecordingEditor
    {
        using RecordingEditor::RecordingEditor;
        ClipboardText readClipboard() override { return QvkorvelAudioProcessorEditor::readClipboard(); }
    };

    // A state whose knob reads 0.8, padded with blanks inside its tag to `size` bytes.
    std::string paddedState (std::size_t size)
    {
        QvkorvelAudioProcessor source;
        source.setParameterValue (source.getParameterIds().indexOf ("low_unit1_knob1"), 0.8f);
        source.setPresetName ("Pasted");
        auto text = source.stateToXmlText().toStdString();
        const auto close = text.rfind ("/>");

        if (close == std::string::npos || text.size() > size)
            return {};

        text.insert (close, size - text.size(), ' ');
        return text;
    }

    struct PasteOnDisplay : testhelpers::EditorPresetFixture
    {
        void SetUp() override
        {
            EditorPresetFixture::SetUp();
            editor.reset();
            editor = std::make_unique<SystemClipboardEditor> (processor);
            waitUntilIdle();
        }

        void startFromOtherValues()
        {
            editor->hideMessageWindow();
            processor.setPresetName ("Before");
            processor.setParameterValue (processor.getParameterIds().indexOf ("low_unit1_knob1"), 0.1f);
        }

        juce::String shownMessage()
        {
            auto* window = editor->getMessageWindow();
            return window != nullptr && window->isVisible() ? window->getMessageText() : juce::String();
        }

        // Pastes what `owner` holds; the message shown, empty when the state applied.
        juce::String paste (ClipboardOwner& owner)
        {
            EXPECT_TRUE (owner.owns());
            startFromOtherValues();
            editor->mainMenuItemChosen (MainMenuItemId::PasteFromClipboard);
            waitUntilIdle();
            return shownMessage();
        }

        bool applied() { return processor.getPresetName() == "Pasted" && testhelpers::plainValue (processor, "low_unit1_knob1") == 0.8f; }
        bool untouched() { return processor.getPresetName() == "Before" && testhelpers::plainValue (processor, "low_unit1_knob1") == 0.1f; }
    };
}

TEST_F (PasteOnDisplay, StatesUpToTheLimitArriveWholeAndLargerOnesAreTold)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    // Before, 400,000 bytes were the most read, cut text came back for more
    // and nothing came back through INCR: all of these pasted nothing, silently.
    const struct { std::size_t size; Transfer transfer; bool fits; } cases[] = {
        { 399990, Transfer::whole, true },
        { 400010, Transfer::whole, true },
        { limit, Transfer::whole, true },
        { limit + 1, Transfer::whole, false },
        { 10 * limit, Transfer::whole, false },
        { 400010, Transfer::incremental, true },
        { limit, Transfer::incremental, true },
        { limit + 1, Transfer::incremental, false },
        { limit, Transfer::incrementalUnsized, true },      // xclip announces no size
        { limit + 1, Transfer::incrementalUnsized, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.size) + (c.transfer == Transfer::whole ? " bytes whole" : " bytes through INCR"));
        const auto text = paddedState (c.size);
        ASSERT_EQ (text.size(), c.size);

        ClipboardOwner owner (text, c.transfer, 65536);
        const auto message = paste (owner);

        if (c.fits)
        {
            EXPECT_EQ (message, "");
            EXPECT_TRUE (applied());
        }
        else
        {
            EXPECT_EQ (message, Editor::pasteTooLargeText);
            EXPECT_TRUE (untouched());
        }

        EXPECT_EQ (owner.requestsAnswered(), 1);

        if (c.transfer != Transfer::whole && c.fits)
        {
            EXPECT_GT (owner.chunksSent(), 2);
        }
    }
}

// An INCR announcement beyond the limit is refused before a byte is asked
// for; one that claims less than it sends is read only up to the limit.
TEST_F (PasteOnDisplay, WhatTheOwnerAnnouncesSizesNothing)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    {
        ClipboardOwner owner (paddedState (20000), 0xffffffffu, 65536);
        EXPECT_EQ (paste (owner), Editor::pasteTooLargeText);
        EXPECT_TRUE (untouched());
        EXPECT_EQ (owner.chunksSent(), 0);
    }
    {
        ClipboardOwner owner (std::string (4 * limit, 'x'), 100u, 65536);
        EXPECT_EQ (paste (owner), Editor::pasteTooLargeText);
        EXPECT_TRUE (untouched());
        EXPECT_LE (owner.chunksSent(), (int) (limit / 65536) + 1);
    }
}

// What PRIMARY holds (here a state that would apply) stands in for CLIPBOARD
// only when CLIPBOARD holds no text, never for a text too large or cut short.
TEST_F (PasteOnDisplay, PrimaryNeverStandsInForAClipboardTextThatWasRefused)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    ClipboardOwner primary (paddedState (20000), Transfer::whole, 65536, "PRIMARY");
    ASSERT_TRUE (primary.owns());

    {
        ClipboardOwner owner (paddedState (limit + 1), Transfer::incrementalUnsized, 65536);
        EXPECT_EQ (paste (owner), Editor::pasteTooLargeText);
        EXPECT_TRUE (untouched());
    }
    {
        ClipboardOwner owner (paddedState (limit + 1), Transfer::whole);
        EXPECT_EQ (paste (owner), Editor::pasteTooLargeText);
        EXPECT_TRUE (untouched());
    }

    EXPECT_EQ (primary.requestsAnswered(), 0);

    // With CLIPBOARD empty, PRIMARY's text is pasted as before.
    editor->hideMessageWindow();
    startFromOtherValues();
    editor->mainMenuItemChosen (MainMenuItemId::PasteFromClipboard);
    waitUntilIdle();
    EXPECT_TRUE (applied());
    EXPECT_EQ (primary.requestsAnswered(), 1);
}

// An owner whose transfer was given up (too large) and that still waits to
// send more, as xclip does, takes no part in the next paste.
TEST_F (PasteOnDisplay, AnOwnerLeftMidTransferStaysOutOfTheNextPaste)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    ClipboardOwner tooLarge (paddedState (limit + 1), Transfer::incrementalUnsized, 65536);
    EXPECT_EQ (paste (tooLarge), Editor::pasteTooLargeText);
    const auto chunksBefore = tooLarge.chunksSent();

    for (const auto transfer : { Transfer::incrementalUnsized, Transfer::whole })
    {
        ClipboardOwner next (paddedState (limit), transfer, 65536);
        EXPECT_EQ (paste (next), "");
        EXPECT_TRUE (applied());
    }

    EXPECT_EQ (tooLarge.chunksSent(), chunksBefore);
}

// Text that is not a state, and a clipboard with no text, are told as such.
TEST_F (PasteOnDisplay, RefusedPastesSayWhy)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    const struct { std::string text; Transfer transfer; const char* message; } cases[] = {
        { "just some words", Transfer::whole, Editor::pasteNoPresetText },
        { "<OTHER low_unit1_knob1=\"0.8\"/>", Transfer::incremental, Editor::pasteNoPresetText },
        { "", Transfer::whole, Editor::pasteNoTextText },
        { "Voil\xe0", Transfer::whole, Editor::pasteNoTextText },     // not UTF-8
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        ClipboardOwner owner (c.text, c.transfer);
        EXPECT_EQ (paste (owner), c.message);
        EXPECT_TRUE (untouched());
    }
}

// The menu, clicked through the display's pointer where the hosted test clicks it.
TEST_F (PasteOnDisplay, TheMenuPastesWhereTheHostedTestClicks)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    testhelpers::PointerRig placed (*editor);
    testhelpers::x11::RealPointer pointer;
    ASSERT_TRUE (pointer.isReady()) << "no XTest (libXtst.so.6)";
    testhelpers::runMessageLoopFor (300);

    ClipboardOwner owner (paddedState (limit), Transfer::incremental);
    ASSERT_TRUE (owner.owns());
    startFromOtherValues();

    const auto menuButton = editor->localPointToGlobal (juce::Point<int> (testhelpers::menuButtonSpot.x, testhelpers::menuButtonSpot.y));
    const auto pasteItem = editor->localPointToGlobal (juce::Point<int> (testhelpers::pasteMenuItemSpot.x, testhelpers::pasteMenuItemSpot.y));
    pointer.moveTo (menuButton.x, menuButton.y);
    pointer.click();
    testhelpers::runMessageLoopFor (300);
    pointer.moveTo (pasteItem.x, pasteItem.y);
    testhelpers::runMessageLoopFor (100);
    pointer.click();

    EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return applied(); }, 3000));
    EXPECT_EQ (owner.requestsAnswered(), 1);
    EXPECT_EQ (shownMessage(), "");
}
