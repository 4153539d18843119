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

    // A state whose knob reads 0.8 and pan 0.9, named `name` (raw UTF-8 bytes:
    // JUCE's writer escapes all beyond ASCII); about 17 kB.
    std::string stateText (const std::string& name = "Pasted")
    {
        QvkorvelAudioProcessor source;
        source.setParameterValue (source.getParameterIds().indexOf ("low_unit1_knob1"), 0.8f);
        source.setParameterValue (source.getParameterIds().indexOf ("low_bandctrl_pan"), 0.9f);
        source.setPresetName ("Pasted");
        auto text = source.stateToXmlText().toStdString();
        const std::string written = "presetName=\"Pasted\"";
        const auto at = text.find (written);
        return at == std::string::npos ? std::string() : text.replace (at, written.size(), "presetName=\"" + name + "\"");
    }

    // That state padded with blanks inside its tag to `size` bytes.
    std::string paddedState (std::size_t size, const std::string& name = "Pasted")
    {
        auto text = stateText (name);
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

        void TearDown() override
        {
            placed.reset();
            EditorPresetFixture::TearDown();
        }

        void startFromOtherValues()
        {
            editor->hideMessageWindow();
            processor.setPresetName ("Before");
            processor.setParameterValue (processor.getParameterIds().indexOf ("low_unit1_knob1"), 0.1f);
            processor.setParameterValue (processor.getParameterIds().indexOf ("low_bandctrl_pan"), 0.5f);
        }

        // Clicks "Paste From Clipboard" in the editor's menu with the display's
        // pointer, where the hosted test clicks it; the editor goes on the
        // desktop the first time.
        void clickPasteInMenu()
        {
            if (placed == nullptr)
            {
                placed = std::make_unique<testhelpers::PointerRig> (*editor);
                testhelpers::runMessageLoopFor (300);
            }

            ASSERT_TRUE (pointer.isReady()) << "no XTest (libXtst.so.6)";
            const auto menuButton = editor->localPointToGlobal (juce::Point<int> (testhelpers::menuButtonSpot.x, testhelpers::menuButtonSpot.y));
            const auto pasteItem = editor->localPointToGlobal (juce::Point<int> (testhelpers::pasteMenuItemSpot.x, testhelpers::pasteMenuItemSpot.y));
            pointer.moveTo (menuButton.x, menuButton.y);
            pointer.click();
            testhelpers::runMessageLoopFor (300);
            pointer.moveTo (pasteItem.x, pasteItem.y);
            testhelpers::runMessageLoopFor (100);
            pointer.click();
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

        bool applied (const juce::String& name = "Pasted")
        {
            return processor.getPresetName() == name && testhelpers::plainValue (processor, "low_unit1_knob1") == 0.8f
                && testhelpers::plainValue (processor, "low_bandctrl_pan") == 0.9f;
        }

        bool untouched()
        {
            // The name takes its modified mark 300 ms after the values were set.
            return processor.getPresetName().trimCharactersAtEnd ("*") == "Before"
                && testhelpers::plainValue (processor, "low_unit1_knob1") == 0.1f
                && testhelpers::plainValue (processor, "low_bandctrl_pan") == 0.5f;
        }

        std::unique_ptr<testhelpers::PointerRig> placed;
        testhelpers::x11::RealPointer pointer;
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

    ClipboardOwner owner (paddedState (limit), Transfer::incremental);
    ASSERT_TRUE (owner.owns());
    startFromOtherValues();
    clickPasteInMenu();

    EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return applied(); }, 3000));
    EXPECT_EQ (owner.requestsAnswered(), 1);
    EXPECT_EQ (shownMessage(), "");
}

// An owner that dribbles its text, or never answers, or answers too late,
// holds the paste no longer than the editor's read time: within 5 s of the
// click the message window says the text did not arrive in time, nothing is
// applied and PRIMARY is not asked. The next paste, from an owner slower than
// a second to answer, applies: nothing of the transfer given up (its chunks,
// a late answer) is taken for its own.
TEST_F (PasteOnDisplay, AnOwnerTooSlowIsCutShortWithinFiveSecondsOfTheClick)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    ClipboardOwner primary (paddedState (20000, "Primary"), Transfer::whole, 65536, "PRIMARY");
    ASSERT_TRUE (primary.owns());

    ClipboardOwner::Manner dribbling;   // a byte each 0.9 s
    dribbling.transfer = Transfer::incrementalUnsized;
    dribbling.chunkBytes = 1;
    dribbling.msBeforeEachChunk = 900;
    ClipboardOwner::Manner silent;
    silent.answers = false;
    ClipboardOwner::Manner late;
    late.msBeforeAnswer = 4500;

    const struct { const char* what; std::string text; ClipboardOwner::Manner manner; } cases[] = {
        { "61 bytes dribbled", "This is some text of sixty-one bytes, and it is not a preset.", dribbling },
        { "a 17 kB preset dribbled", stateText(), dribbling },
        { "no answer", stateText(), silent },
        { "an answer 4.5 s late", stateText(), late },
    };

    ClipboardOwner::Manner slowButSteady;
    slowButSteady.transfer = Transfer::incremental;
    slowButSteady.msBeforeAnswer = 1100;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_FALSE (c.text.empty());
        ClipboardOwner owner (c.text, c.manner);
        ASSERT_TRUE (owner.owns());
        startFromOtherValues();

        clickPasteInMenu();
        const auto clicked = juce::Time::getMillisecondCounterHiRes();
        EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return shownMessage().isNotEmpty(); }, 10000));
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - clicked, 5000.0);
        EXPECT_EQ (shownMessage(), Editor::pasteCutShortText);
        EXPECT_TRUE (untouched());
        EXPECT_EQ (owner.requestsReceived(), 1);

        ClipboardOwner next (paddedState (20000), slowButSteady);
        EXPECT_EQ (paste (next), "");
        EXPECT_TRUE (applied());
    }

    EXPECT_EQ (primary.requestsReceived(), 0);
}

// The owner of CLIPBOARD that sent bytes is the answer: text it sent that is
// not text in its type is refused as no text, and PRIMARY (here holding a
// state) is not asked. An INCR text decodes by the type of its first chunk;
// the closing empty chunk's type and format count for nothing. Only an owner
// that offers no text at all leaves the paste to PRIMARY.
TEST_F (PasteOnDisplay, AClipboardOwnerThatSentBytesIsTheAnswer)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    ClipboardOwner primary (paddedState (20000, "Primary"), Transfer::whole, 65536, "PRIMARY");
    ASSERT_TRUE (primary.owns());

    const auto cafe = paddedState (20000, "Caf\xc3\xa9");
    const auto incrementally = [] (const char* firstChunkType, const char* endChunkType, int endChunkFormat)
    {
        ClipboardOwner::Manner manner;
        manner.transfer = Transfer::incremental;
        manner.chunkBytes = 4096;
        manner.firstChunkType = firstChunkType;
        manner.endChunkType = endChunkType;
        manner.endChunkFormat = endChunkFormat;
        return manner;
    };
    ClipboardOwner::Manner whole;
    ClipboardOwner::Manner noText;
    noText.offersText = false;

    const struct { const char* what; std::string text; ClipboardOwner::Manner manner; const char* message; const char* applies; } cases[] = {
        { "Latin-1 as UTF8_STRING", "Voil\xe0", whole, Editor::pasteNoTextText, nullptr },
        { "UTF-8 chunks, a STRING end", cafe, incrementally (nullptr, "STRING", 8), "", "Caf\xc3\xa9" },
        { "UTF-8 chunks, an ATOM end", cafe, incrementally (nullptr, "ATOM", 32), "", "Caf\xc3\xa9" },
        { "a STRING chunk, then UTF-8 ones", paddedState (20000), incrementally ("STRING", nullptr, 8), Editor::pasteNoTextText, nullptr },
        { "both formats refused", cafe, noText, "", "Primary" },
        { "zero bytes", "", whole, "", "Primary" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ClipboardOwner owner (c.text, c.manner);
        const auto primaryAsked = primary.requestsReceived();

        EXPECT_EQ (paste (owner), c.message);

        if (c.applies != nullptr)
            EXPECT_TRUE (applied (juce::String::fromUTF8 (c.applies))) << processor.getPresetName();
        else
            EXPECT_TRUE (untouched());

        const auto fromPrimary = c.applies != nullptr && std::string (c.applies) == "Primary";
        EXPECT_EQ (primary.requestsReceived() - primaryAsked, fromPrimary ? 1 : 0);
    }
}
