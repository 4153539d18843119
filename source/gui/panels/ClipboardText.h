#pragma once

#include <JuceHeader.h>

// What a paste finds on the system clipboard.
struct ClipboardText
{
    juce::String text;
    bool tooLarge = false;   // more than the reader's bound: the text is left unread
    bool cutShort = false;   // its owner did not hand it over within the reader's time: nothing is kept
};

// The clipboard's text when it holds at most maxBytes bytes and its owner
// hands it over within timeoutMs; otherwise only tooLarge or cutShort. No more
// than the bound is read from the clipboard's owner, nothing is sized from
// what the owner announces, and the whole read, however the owner paces it,
// ends within the time (X11; elsewhere the system's own call is used).
ClipboardText readSystemClipboard (size_t maxBytes, int timeoutMs);
