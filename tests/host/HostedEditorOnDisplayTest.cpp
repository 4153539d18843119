#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/CentreKnobGestures.h"
#include "common/EditorSpots.h"
#include "common/HostStateForms.h"
#include "common/HostedPluginFixture.h"
#include "common/MessageLoop.h"
#include "common/PointerRig.h"
#include "common/X11FileDrop.h"
#include "common/X11Peers.h"

#include <algorithm>
#include <string>

using hosting::Format;

// The built plug-in's editor in a host's window at the screen's top left,
// driven through the X server as a user drives it: the display's pointer
// (XTest), a file manager's drop and another program's clipboard. Runs in
// the Xvfb copy of the host tests and skips without a display.
namespace
{
    constexpr int knobIndex = 10;                     // "low_unit1_knob1"
    constexpr std::size_t pasteLimit = 1024 * 1024;   // the editor's

    // The plug-in's own state text with "low_unit1_knob1" at `knob`: the chunk
    // of a hosted VST2 instance, which JUCE's host wraps in a bank file.
    std::string stateText (float knob)
    {
        auto source = hosting::loadPrepared (Format::vst2, 48000.0, 512);

        if (source == nullptr)
            return {};

        source->getParameters()[knobIndex]->setValueNotifyingHost (knob);
        juce::MemoryBlock bank;
        source->getStateInformation (bank);
        source->releaseResources();

        const auto* bytes = static_cast<const char*> (bank.getData());
        const auto* chunk = std::search (bytes, bytes + bank.getSize(), "VC2!", "VC2!" + 4);
        auto xml = juce::AudioProcessor::getXmlFromBinary (chunk, (int) (bytes + bank.getSize() - chunk));
        return xml != nullptr ? xml->toString().toStdString() : std::string();
    }

    // That text, padded with blanks inside its tag to `size` bytes.
    std::string paddedStateText (float knob, std::size_t size)
    {
        auto text = stateText (knob);
        const auto close = text.rfind ("/>");

        if (close == std::string::npos || text.size() > size)
            return {};

        text.insert (close, size - text.size(), ' ');
        return text;
    }

    // That text named `name`, in raw UTF-8 (JUCE's writer escapes all beyond ASCII).
    std::string stateTextNamed (float knob, const std::string& name)
    {
        auto text = stateText (knob);
        const std::string attribute = "presetName=\"";
        const auto at = text.find (attribute);
        const auto end = at == std::string::npos ? at : text.find ('"', at + attribute.size());

        if (end == std::string::npos)
            return {};

        return text.replace (at + attribute.size(), end - at - attribute.size(), name);
    }

    // A preset archive as the plug-in saves one: one entry holding its state.
    juce::File writePresetArchive (const juce::File& folder, const juce::String& name, float knob)
    {
        const auto text = stateText (knob);
        juce::ZipFile::Builder builder;
        builder.addEntry (new juce::MemoryInputStream (text.data(), text.size(), true), 1, name + ".qvpreset",
                          juce::Time::getCurrentTime());
        const auto archive = folder.getChildFile (name + ".zip");
        juce::FileOutputStream out (archive);
        builder.writeToStream (out, nullptr);
        return archive;
    }

    struct HostedEditorOnDisplay : ::testing::TestWithParam<Format>
    {
        void SetUp() override
        {
            if (! testhelpers::hasDisplay())
                GTEST_SKIP() << "no display";

            testhelpers::tolerateXErrors();
            plugin = hosting::loadPrepared (GetParam(), 48000.0, 512);
            ASSERT_NE (plugin, nullptr);
            editor.reset (plugin->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            ASSERT_EQ (editor->getWidth(), 1150);
            ASSERT_EQ (editor->getHeight(), 670);

            window.addAndMakeVisible (*editor);
            window.setBounds (editor->getLocalBounds());
            window.addToDesktop (0);
            window.setVisible (true);
            ASSERT_TRUE (pointer.isReady()) << "no XTest (libXtst.so.6)";
            testhelpers::runMessageLoopFor (1500);   // the plug-in's window maps and draws
        }

        void TearDown() override
        {
            if (editor != nullptr)
            {
                window.removeChildComponent (editor.get());
                editor.reset();
            }

            if (window.isOnDesktop())
                window.removeFromDesktop();

            testhelpers::runMessageLoopFor (100);

            if (plugin != nullptr)
                plugin->releaseResources();
        }

        juce::AudioProcessorParameter& parameter (int index) { return *plugin->getParameters()[index]; }

        // Sets a parameter as the host and lets the editor follow.
        void setFromHost (int index, float value)
        {
            parameter (index).setValueNotifyingHost (value);
            testhelpers::runMessageLoopFor (150);
        }

        // Opens the editor's menu and clicks "Paste From Clipboard" with the display's pointer.
        void clickPasteInMenu()
        {
            pointer.moveTo (testhelpers::menuButtonSpot.x, testhelpers::menuButtonSpot.y);
            pointer.click();
            testhelpers::runMessageLoopFor (400);
            pointer.moveTo (testhelpers::pasteMenuItemSpot.x, testhelpers::pasteMenuItemSpot.y);
            testhelpers::runMessageLoopFor (100);
            pointer.click();
        }

        // The share of the editor's pixels that are black: the message window's cover.
        static double blackShare()
        {
            const auto pixels = testhelpers::x11::screenPixels (0, 0, 1150, 670);
            const auto black = std::count (pixels.begin(), pixels.end(), 0u);
            return pixels.empty() ? 0.0 : (double) black / (double) pixels.size();
        }

        bool knobReads (float value) { return std::abs (parameter (knobIndex).getValue() - value) < 1e-6f; }

        juce::String presetName()
        {
            juce::MemoryBlock state;
            plugin->getStateInformation (state);
            const auto text = hosting::pluginChunkText (GetParam() == Format::vst3 ? hosting::vst3ComponentState (state) : state);
            const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
            return xml != nullptr ? xml->getStringAttribute ("presetName") : juce::String();
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        juce::Component window;
        testhelpers::x11::RealPointer pointer;
    };
}

// Each knob that snaps to its centre turns notch by notch through its centre,
// down and up again; a drag near the centre still snaps, a double click returns it.
TEST_P (HostedEditorOnDisplay, WheelNotchesTurnTheCentreKnobsThroughTheirCentre)
{
    for (const auto& spot : testhelpers::centreKnobSpots)
    {
        SCOPED_TRACE (spot.id);
        testhelpers::checkCentreKnobGestures (pointer, { spot.x, spot.y }, parameter (spot.index));
    }
}

// A file manager drops a preset on the plug-in's own window: a file URI with
// the host "localhost" or this machine's name loads, one whose name holds an
// escaped NUL or that names another host does not.
TEST_P (HostedEditorOnDisplay, DroppedPresetsLoadFromLocalFileUrisOnly)
{
    juce::TemporaryFile folderHolder ("drops");
    const auto folder = folderHolder.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto pad = writePresetArchive (folder, "Pad", 0.2f);
    const auto good = writePresetArchive (folder, "good", 0.9f);
    const auto path = [] (const juce::File& f) { return f.getFullPathName().toStdString(); };

    // The deepest window at the editor's centre: the plug-in's, inside the host's.
    const auto target = testhelpers::x11::windowAt (575, 335);
    ASSERT_NE (target, (testhelpers::x11::WindowId) window.getPeer()->getNativeHandle());

    const auto host = testhelpers::localHostName();
    ASSERT_FALSE (host.empty());

    const struct { std::string uri; float knob; } cases[] = {
        { "file://localhost" + path (pad), 0.2f },
        { "file://" + path (good), 0.9f },
        { "file://" + path (pad), 0.2f },
        { "file://" + path (good) + "%00.txt", -1.0f },
        { "file://elsewhere" + path (good), -1.0f },
        { "file://" + host + path (good), 0.9f },
        { "file://" + testhelpers::upperCase (host) + path (pad), 0.2f },
        { "file://" + host + "x" + path (good), -1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.uri);
        setFromHost (knobIndex, 0.5f);
        testhelpers::x11::UriListDrop dropped (target, 575, 335, c.uri + "\r\n");
        EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return dropped.step(); }, 3000));

        if (c.knob >= 0.0f)
            EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return std::abs (parameter (knobIndex).getValue() - c.knob) < 1e-6f; }, 3000))
                << parameter (knobIndex).getValue();

        testhelpers::runMessageLoopFor (700);   // the editor takes no drop while the last one is busy
        EXPECT_FLOAT_EQ (parameter (knobIndex).getValue(), c.knob >= 0.0f ? c.knob : 0.5f);
    }

    folder.deleteRecursively();
}

// The menu's "Paste From Clipboard" with another program owning the clipboard:
// a state up to the editor's limit applies, in one piece or through INCR; a
// larger one applies nothing and the message window covers the editor.
TEST_P (HostedEditorOnDisplay, PastesUpToTheLimitAndSaysWhenLarger)
{
    using testhelpers::x11::ClipboardOwner;

    const struct { std::size_t size; ClipboardOwner::Transfer transfer; bool fits; } cases[] = {
        { pasteLimit, ClipboardOwner::Transfer::whole, true },
        { pasteLimit, ClipboardOwner::Transfer::incremental, true },
        { pasteLimit + 1, ClipboardOwner::Transfer::whole, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.size) + (c.fits ? " fits" : " too large"));
        const auto text = paddedStateText (0.8f, c.size);
        ASSERT_EQ (text.size(), c.size);
        setFromHost (knobIndex, 0.1f);
        ASSERT_LT (blackShare(), 0.5);

        ClipboardOwner owner (text, c.transfer);
        ASSERT_TRUE (owner.owns());
        clickPasteInMenu();

        if (c.fits)
        {
            EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return knobReads (0.8f); }, 3000))
                << parameter (knobIndex).getValue();
        }
        else
        {
            EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return blackShare() > 0.5; }, 3000));
            EXPECT_EQ (parameter (knobIndex).getValue(), 0.1f);

            pointer.click();   // the message window hides when clicked
            EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return blackShare() < 0.5; }, 3000));
        }

        EXPECT_EQ (owner.requestsAnswered(), 1);
        testhelpers::runMessageLoopFor (400);
    }
}

// Clipboard owners that hold the paste or try to fool it, with PRIMARY holding
// a state (knob 0.3) all along. One that dribbles its text or never answers is
// cut short: the message window covers the editor within 5 s of the click,
// nothing applies, and the paste after it works. Text CLIPBOARD's owner sent
// is the answer even when refused (not UTF-8, or chunks of two types): PRIMARY
// is not asked. An INCR text decodes by its first chunk's type, whatever the
// type of the empty end chunk. Only an owner offering no text leaves the
// paste to PRIMARY.
TEST_P (HostedEditorOnDisplay, HostileClipboardOwnersNeitherHoldNorFoolThePaste)
{
    using testhelpers::x11::ClipboardOwner;
    using Transfer = ClipboardOwner::Transfer;

    ClipboardOwner primary (stateText (0.3f), Transfer::whole, 65536, "PRIMARY");
    ASSERT_TRUE (primary.owns());

    const auto cafe = stateTextNamed (0.8f, "Caf\xc3\xa9");
    const auto preset = stateText (0.8f);   // about 17 kB
    ASSERT_FALSE (cafe.empty());
    ASSERT_FALSE (preset.empty());

    const auto manner = [] (Transfer transfer, std::size_t chunkBytes = 4096)
    {
        ClipboardOwner::Manner m;
        m.transfer = transfer;
        m.chunkBytes = chunkBytes;
        return m;
    };
    auto dribbling = manner (Transfer::incrementalUnsized, 1);
    dribbling.msBeforeEachChunk = 900;
    auto silent = manner (Transfer::whole);
    silent.answers = false;
    auto stringEnd = manner (Transfer::incremental);
    stringEnd.endChunkType = "STRING";
    auto atomEnd = manner (Transfer::incremental);
    atomEnd.endChunkType = "ATOM";
    atomEnd.endChunkFormat = 32;
    auto stringFirst = manner (Transfer::incremental);
    stringFirst.firstChunkType = "STRING";
    auto noText = manner (Transfer::whole);
    noText.offersText = false;

    // knob: what the knob reads after the paste; cutShort: the paste must end within 5 s.
    const struct { const char* what; std::string text; ClipboardOwner::Manner manner; float knob; bool cutShort; } cases[] = {
        { "a 17 kB preset dribbled", preset, dribbling, 0.1f, true },
        { "UTF-8 chunks, a STRING end", cafe, stringEnd, 0.8f, false },
        { "no answer", preset, silent, 0.1f, true },
        { "UTF-8 chunks, an ATOM end", cafe, atomEnd, 0.8f, false },
        { "Latin-1 as UTF8_STRING", "Voil\xe0", manner (Transfer::whole), 0.1f, false },
        { "a STRING chunk, then UTF-8 ones", preset, stringFirst, 0.1f, false },
        { "both formats refused", preset, noText, 0.3f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setFromHost (knobIndex, 0.1f);
        ASSERT_LT (blackShare(), 0.5);
        const auto primaryAsked = primary.requestsReceived();

        ClipboardOwner owner (c.text, c.manner);
        ASSERT_TRUE (owner.owns());
        clickPasteInMenu();
        const auto clicked = juce::Time::getMillisecondCounterHiRes();

        if (c.knob == 0.1f)
        {
            // The screen is looked at every 20 ms rather than after every
            // message: a capture after each of the messages that paint the
            // window would itself hold the paint back. The window shows by the
            // time of the capture that sees it.
            double lookedAt = 0.0, shownAt = 0.0;
            EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&]
            {
                const auto now = juce::Time::getMillisecondCounterHiRes();
                if (now - lookedAt < 20.0)
                    return false;

                lookedAt = now;
                if (blackShare() <= 0.5)
                    return false;

                shownAt = now;
                return true;
            }, 10000));

            if (c.cutShort)
                EXPECT_LT (shownAt - clicked, 5000.0);

            EXPECT_TRUE (knobReads (0.1f)) << parameter (knobIndex).getValue();
            pointer.click();   // the message window hides when clicked
            EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return blackShare() < 0.5; }, 3000));
        }
        else
        {
            EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return knobReads (c.knob); }, 3000))
                << parameter (knobIndex).getValue();

            if (c.knob == 0.8f)
                EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return presetName() == juce::String::fromUTF8 ("Caf\xc3\xa9"); }, 3000))
                    << presetName();
        }

        EXPECT_EQ (primary.requestsReceived() - primaryAsked, c.knob == 0.3f ? 1 : 0);
        testhelpers::runMessageLoopFor (400);
    }
}

INSTANTIATE_TEST_SUITE_P (BothFormats, HostedEditorOnDisplay, ::testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& info) { return hosting::formatName (info.param).toStdString(); });
