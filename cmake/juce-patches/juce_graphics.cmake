# Fixes to JUCE 7.0.5's juce_graphics, applied by cmake/PatchedJuce.cmake.
#
# The GIF decoder. On X11 JUCE builds the dragging-hand cursor from a GIF it
# carries, so every editor that shows that cursor decodes one.
# Its bit reader keeps the last two bytes of a data block in front of the
# next one, so that a code may straddle two blocks. On a GIF's first code no
# block has been read yet, and it copied the two bytes before its buffer
# (buffer[-2], buffer[-1]): nothing ever read the copies (the first fill
# starts reading past them), but the reads fall outside the array. The bytes
# are now carried only from a block that was read; what a GIF decodes to is
# unchanged.

qvk_juce_patch(image_formats/juce_GIFLoader.cpp
[==[
            buffer[0] = buffer [lastByteIndex - 2];
            buffer[1] = buffer [lastByteIndex - 1];

            const int n = readDataBlock (buffer + 2);
]==]
[==[
            // Patched (cmake/juce-patches/juce_graphics.cmake): bytes are
            // carried over only from a block that was read.
            if (lastByteIndex >= 2)
            {
                buffer[0] = buffer [lastByteIndex - 2];
                buffer[1] = buffer [lastByteIndex - 1];
            }

            const int n = readDataBlock (buffer + 2);
]==])
