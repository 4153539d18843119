#include "gui/panels/ClipboardText.h"

#if JUCE_LINUX || JUCE_BSD
namespace juce
{
    // The patched X11 clipboard reader (cmake/juce-patches/juce_gui_basics.cmake).
    String getTextFromClipboardWithin (size_t maxBytes, int timeoutMs, bool& tooLarge, bool& cutShort);
}

ClipboardText readSystemClipboard (size_t maxBytes, int timeoutMs)
{
    ClipboardText result;
    result.text = juce::getTextFromClipboardWithin (maxBytes, timeoutMs, result.tooLarge, result.cutShort);
    return result;
}
#else
ClipboardText readSystemClipboard (size_t maxBytes, int)
{
    auto text = juce::SystemClipboard::getTextFromClipboard();

    if (text.getNumBytesAsUTF8() > maxBytes)
        return { {}, true };

    return { text, false };
}
#endif
