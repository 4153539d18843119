#pragma once

#include <JuceHeader.h>

// What a paste finds on the system clipboard.
struct ClipboardText
{
    juce::String text;
    bool tooLarge = false;   // more than the reader's bound: the text is left unread
};

// The clipboard's text when it holds at most maxBytes bytes; otherwise only
// tooLarge. No more than the bound is read from the clipboard's owner, and
// nothing is sized from what the owner announces.
ClipboardText readSystemClipboard (size_t maxBytes);
