#pragma once

#include <cstddef>

// Bytes from outside the plug-in (file names, pasted or loaded text) become a
// String only once they pass this: JUCE 7.0.5 makes a String from malformed
// UTF-8 by counting decoded characters and copying raw bytes, which is how a
// Latin-1 file name wrote past a buffer.

// Strict UTF-8 (RFC 3629): no overlong forms, surrogates, code points past
// U+10FFFF, sequences cut off at the end, or NUL bytes.
bool isValidUtf8 (const char* data, std::size_t size) noexcept;
