#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorPresetFixture.h"
#include "common/PointerRig.h"
#include "common/X11FileDrop.h"
#include "common/X11Peers.h"

#include <string>
#include <vector>

// The files JUCE's X11 drop handling reads from a text/uri-list: a file URI
// with an empty host, "localhost" or this machine's name names a local path;
// anything else names no local file and is left out, line by line.
TEST (DroppedUriList, NamesOnlyLocalPathsThatAFileCanHave)
{
    const auto host = testhelpers::localHostName();
    ASSERT_FALSE (host.empty());

    const struct { std::string uri; const char* path; } cases[] = {
        { "file:///tmp/Pad.zip", "/tmp/Pad.zip" },
        { "file://localhost/tmp/Pad.zip", "/tmp/Pad.zip" },                 // RFC 8089's form with a host
        { "FILE://LocalHost/tmp/Pad.zip", "/tmp/Pad.zip" },                 // scheme and host ignore case
        { "file:/tmp/Pad.zip", "/tmp/Pad.zip" },                            // no authority at all
        { "file:///tmp/Warm%20Pad+2.zip", "/tmp/Warm Pad+2.zip" },          // "+" is itself in a path
        { "file:///tmp/Caf%C3%A9.zip", "/tmp/Caf\xc3\xa9.zip" },
        { "file:///tmp/Caf\xc3\xa9.zip", "/tmp/Caf\xc3\xa9.zip" },          // raw UTF-8 from a careless source
        { "file:///tmp/100%.zip", "/tmp/100%.zip" },                        // a "%" that escapes nothing stays
        { " \tfile:///tmp/Pad.zip\t ", "/tmp/Pad.zip" },
        { "/tmp/Warm%20Pad.zip", "/tmp/Warm Pad.zip" },                     // a bare path, read as JUCE read it
        { "/tmp/good.zip%00.txt", nullptr },
        { "file:////tmp/Pad.zip", "//tmp/Pad.zip" },
        { "file://" + host + "/tmp/Pad.zip", "/tmp/Pad.zip" },              // this machine, as XDND senders name it
        { "file://" + testhelpers::upperCase (host) + "/tmp/Pad.zip", "/tmp/Pad.zip" },
        { "file://" + host + "x/tmp/Pad.zip", nullptr },
        { "file://" + host.substr (0, host.size() - 1) + "/tmp/Pad.zip", host.size() == 1 ? "/tmp/Pad.zip" : nullptr },
        { "file://" + host + ".example/tmp/Pad.zip", nullptr },
        { "file://server/tmp/Pad.zip", nullptr },                           // another host
        { "file://localhost.example/tmp/Pad.zip", nullptr },
        { "file://localhost", nullptr },                                    // no path
        { "file:///tmp/good.zip%00.txt", nullptr },                         // a NUL in the name
        { "file:///tmp/a%2Fb.zip", nullptr },                               // "/" inside a name
        { "file:///tmp/Voil%E0.zip", nullptr },                             // Latin-1, escaped
        { "file:///tmp/Voil\xe0.zip", nullptr },                            // Latin-1, raw
        { "file:///tmp/%C1%81.zip", nullptr },                              // overlong form
        { "file:///tmp/%ED%A0%80.zip", nullptr },                           // surrogate
        { "file:Pad.zip", nullptr },                                        // relative
        { "file://", nullptr },
        { "Pad.zip", nullptr },
        { "http://localhost/tmp/Pad.zip", nullptr },
        { "localhost/tmp/Pad.zip", nullptr },
        { "# file:///tmp/Pad.zip", nullptr },                               // a comment line
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.uri);
        const auto files = testhelpers::filesFromUriList (c.uri + "\r\n");

        if (c.path == nullptr)
            EXPECT_TRUE (files.isEmpty()) << files.joinIntoString ("|");
        else
            EXPECT_EQ (files, juce::StringArray (juce::String::fromUTF8 (c.path)));
    }
}

// One line that names no local file leaves the others; the list ends at a NUL.
TEST (DroppedUriList, EachLineStandsOnItsOwn)
{
    using namespace std::string_literals;

    const struct { std::string list; juce::StringArray files; } cases[] = {
        { "file:///a.zip\r\nfile://server/b.zip\r\nfile://localhost/c.zip\n", { "/a.zip", "/c.zip" } },
        { "# dragged\r\nfile:///tmp/Voil\xe0.zip\r\nfile:///tmp/x.zip%00\r\nfile:///d.zip", { "/d.zip" } },
        { "file:///a.zip\rfile:///b.zip\n\nfile:///c.zip", { "/a.zip", "/b.zip", "/c.zip" } },
        { "file:///a.zip\0file:///b.zip\r\n"s, { "/a.zip" } },
        { "file:///a.zip\0"s, { "/a.zip" } },
        { "", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (testhelpers::filesFromUriList (c.list), c.files) << c.list;

    EXPECT_TRUE (testhelpers::filesFromUriList (nullptr, 0).isEmpty());
}

//==============================================================================
// A file manager on the display drags a text/uri-list onto the editor's
// window and drops it: the X server, JUCE's X11 drop handling and the editor's
// drop target all take part.
namespace
{
    struct DropOnDisplay : testhelpers::EditorPresetFixture
    {
        void SetUp() override
        {
            EditorPresetFixture::SetUp();
            pointer = std::make_unique<testhelpers::PointerRig> (*editor);
            testhelpers::runMessageLoopFor (100);
        }

        void TearDown() override
        {
            pointer.reset();
            EditorPresetFixture::TearDown();
        }

        // Drops the list at the editor's centre; true once the drop finished.
        bool drop (const std::string& uriList)
        {
            const auto window = (testhelpers::x11::WindowId) editor->getPeer()->getNativeHandle();
            const auto centre = editor->getScreenBounds().getCentre();
            testhelpers::x11::UriListDrop dragged (window, centre.x, centre.y, uriList);

            const auto finished = testhelpers::runMessageLoopUntil ([&] { return dragged.step(); }, 3000);
            EXPECT_GT (dragged.dataRequests(), 0);

            // JUCE hands the drop to the editor in a message it posted before it finished.
            testhelpers::runMessageLoopFor (50);
            waitUntilIdle();
            return finished;
        }

        float knob() { return testhelpers::plainValue (processor, "low_unit1_knob1"); }

        std::unique_ptr<testhelpers::PointerRig> pointer;
    };
}

TEST_F (DropOnDisplay, DroppedPresetsLoadFromLocalFileUrisOnly)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    // Each archive sets the knob to a value of its own, so the one that loaded shows.
    const auto pad = testhelpers::writePresetArchive (folder, "Pad", 0.2f);
    const auto good = testhelpers::writePresetArchive (folder, "good", 0.9f);
    const auto url = [&] (const juce::File& f) { return f.getFullPathName().toStdString(); };

    const auto host = testhelpers::localHostName();
    ASSERT_FALSE (host.empty());

    const struct { std::string uri; const juce::File* loads; } cases[] = {
        { "file://localhost" + url (pad), &pad },
        { "file://" + url (good), &good },
        { "file://" + url (pad), &pad },
        { "file://" + url (good) + "%00.txt", nullptr },     // before: the NUL cut the name and good.zip loaded
        { "file://elsewhere" + url (good), nullptr },
        { "file://" + host + url (good), &good },            // this machine's name, as XDND senders send it
        { "file://" + testhelpers::upperCase (host) + url (pad), &pad },
        { "file://" + host + "x" + url (good), nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.uri);
        processor.setPresetFilePath ("/kept/Current.zip");
        const auto before = knob();

        EXPECT_TRUE (drop (c.uri + "\r\n"));

        if (c.loads != nullptr)
        {
            EXPECT_EQ (processor.presetFilePath, c.loads->getFullPathName());
            EXPECT_FLOAT_EQ (knob(), c.loads == &pad ? 0.2f : 0.9f);
        }
        else
        {
            EXPECT_EQ (processor.presetFilePath, "/kept/Current.zip");
            EXPECT_EQ (knob(), before);
        }
    }
}
