#pragma once

#include <JuceHeader.h>

#include <cstddef>
#include <optional>

// The whole content of a plain file (or a link to one) of at most maxBytes;
// nothing for anything else. A named pipe and a device both report a size of
// 0, and a pipe would hold the read for ever while /dev/zero never ends: the
// file is opened without waiting and judged by what the opened file is, so it
// cannot be swapped for one of those between the check and the read.
std::optional<juce::MemoryBlock> readPlainFile (const juce::File& file, std::size_t maxBytes);
