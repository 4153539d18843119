# Fixes to JUCE 7.0.5's juce_graphics, applied by cmake/PatchedJuce.cmake.
#
# The GIF decoder. On X11 JUCE builds the dragging-hand cursor from a GIF it
# carries, so every editor that shows that cursor decodes one.
# 1. Its bit reader keeps the last two bytes of a data block in front of the
#    next one, so that a code may straddle two blocks. On a GIF's first code no
#    block has been read yet, and it copied the two bytes before its buffer
#    (buffer[-2], buffer[-1]): nothing ever read the copies (the first fill
#    starts reading past them), but the reads fall outside the array. The bytes
#    are now carried only from a block that was read; what a GIF decodes to is
#    unchanged.
# 2. A data block that could not be read (the stream ended early) counted as -1
#    bytes: every fill after it moved the bit position a byte further, past
#    the end of the buffer, for as many codes as the image's size asked for.
#    Such a block now ends the data, as the empty block that closes an image
#    does.
# 3. A code past the next free table entry is taken as that entry, so codes
#    can make two entries each other's prefix. Expanding such a code pushed
#    pixels without end, past the stack (a heap overflow from a 42-byte GIF
#    whose blocks are all in order). A chain longer than the stack holds, which
#    a table of 4096 entries never makes, now ends the image as a code that
#    names itself does.
# 4. The minimum code size, one byte of the file, was used as it came: above 8
#    (no palette has more than 256 colours, so no GIF has one) the code table
#    was cleared past its end, and codes named colours past the palette. Such
#    an image is now left undecoded.

qvk_juce_patch(image_formats/juce_GIFLoader.cpp
[==[
            buffer[0] = buffer [lastByteIndex - 2];
            buffer[1] = buffer [lastByteIndex - 1];

            const int n = readDataBlock (buffer + 2);
]==]
[==[
            // Patched (cmake/juce-patches/juce_graphics.cmake): bytes are
            // carried over only from a block that was read, and a block that
            // cannot be read ends the data.
            if (lastByteIndex >= 2)
            {
                buffer[0] = buffer [lastByteIndex - 2];
                buffer[1] = buffer [lastByteIndex - 1];
            }

            const int n = jmax (0, readDataBlock (buffer + 2));
]==])

qvk_juce_patch(image_formats/juce_GIFLoader.cpp
[==[
            while (code >= clearCode)
            {
                *sp++ = table[1][code];
]==]
[==[
            while (code >= clearCode)
            {
                // Patched (cmake/juce-patches/juce_graphics.cmake): a chain
                // longer than the stack holds is a loop (one place stays free
                // for the push after this loop).
                if (sp >= stack + numElementsInArray (stack) - 1)
                    return -2;

                *sp++ = table[1][code];
]==])

qvk_juce_patch(image_formats/juce_GIFLoader.cpp
[==[
        initialise (c);
]==]
[==[
        // Patched (cmake/juce-patches/juce_graphics.cmake): codes no wider
        // than a palette index.
        if (c > 8)
            return false;

        initialise (c);
]==])
