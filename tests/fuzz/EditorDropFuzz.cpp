#include "FuzzHarness.h"

#include "common/X11FileDrop.h"
#include "gui/panels/PluginEditor.h"
#include "text/Utf8Check.h"

#include <cstring>

// Files dragged over the editor and dropped: the selection data a drag source
// sends (text/uri-list, any bytes), turned into paths by JUCE's X11 drop
// handling. Each path must be UTF-8 before the editor sees it, and the
// instance must stay sound whatever is dropped.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = fuzzing::harness();
    static auto* editor = dynamic_cast<QvkorvelAudioProcessorEditor*> (h.processor.createEditorIfNeeded());
    if (editor == nullptr)
        fuzzing::Harness::fail ("no editor", 0, 0.0);

    const auto files = testhelpers::filesFromUriList (data, size);

    for (const auto& path : files)
        if (! isValidUtf8 (path.toRawUTF8(), std::strlen (path.toRawUTF8())))
            fuzzing::Harness::fail ("a dropped path is not UTF-8", 0, 0.0);

    if (editor->isInterestedInFileDrag (files))
    {
        editor->fileDragEnter (files, 10, 10);
        editor->fileDragMove (files, 20, 20);
        editor->filesDropped (files, 20, 20);
    }
    else
    {
        editor->fileDragExit (files);
    }

    h.checkInvariants();
    return 0;
}
