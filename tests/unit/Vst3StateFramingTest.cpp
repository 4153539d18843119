/*
 * Checks Vst3StateFraming::isSafe against byte layouts built here, from a bare plug-in chunk up to
 * a "VST3" preset file. The helpers nest in one direction: withTrailer appends the private-data
 * trailer, bank wraps that in a "CcnK" block, vstw prefixes a "VstW" header, and presetFile places
 * the whole block behind a file header and a one-entry list. One table pairs every layout, intact
 * or with a broken length or offset, with the expected verdict. A separate input one byte over
 * maxStateBytes must also fail.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/Vst3StateFraming.h"

#include <string>

// The framing check of the VST3 build's component state, on the layouts JUCE's
// wrapper writes and accepts; the built module is tested in the host tests.
namespace
{
    std::string bigEndian32 (juce::uint32 v) { return { (char) (v >> 24), (char) (v >> 16), (char) (v >> 8), (char) v }; }
    std::string littleEndian32 (juce::uint32 v) { return { (char) v, (char) (v >> 8), (char) (v >> 16), (char) (v >> 24) }; }
    // The low 32 bits go first, then the high 32, which gives a 64-bit little-endian value.
    std::string littleEndian64 (juce::uint64 v) { return littleEndian32 ((juce::uint32) v) + littleEndian32 ((juce::uint32) (v >> 32)); }

    // The plug-in's chunk followed by the trailer the wrapper adds: eight zero
    // bytes, its bypass tree, the tree's size and the identifier.
    std::string withTrailer (const std::string& chunk, bool bypassed)
    {
        juce::MemoryOutputStream tree;
        juce::ValueTree privateData ("JUCEPrivateData");
        privateData.setProperty ("Bypass", bypassed, nullptr);
        privateData.writeToStream (tree);

        // The tree's size is written as a 64-bit little-endian value directly before the closing
        // identifier, so a reader finds it just ahead of those last bytes.
        return chunk + std::string (8, '\0') + std::string (static_cast<const char*> (tree.getData()), tree.getDataSize())
             + littleEndian64 (tree.getDataSize()) + "JUCEPrivateData";
    }

    // "VstW" header and "CcnK" bank as the wrapper writes them around a chunk.
    std::string bank (const std::string& chunk, juce::uint32 declaredSize)
    {
        // The bank's own size field is always derived from the chunk, but declaredSize is written
        // separately, so a case can make the declared chunk length disagree with the bytes
        // actually held.
        return "CcnK" + bigEndian32 ((juce::uint32) (152 + chunk.size())) + "FBCh" + bigEndian32 (2)
             + std::string (140, '\0') + bigEndian32 (declaredSize) + chunk;
    }

    std::string vstw (const std::string& chunk, juce::uint32 headerLength = 8)
    {
        // A headerLength other than the default 8 makes the header claim more bytes than follow,
        // as in the "past the end" case with 4096.
        return "VstW" + bigEndian32 (headerLength) + bigEndian32 (1) + bigEndian32 (0) + bank (chunk, (juce::uint32) chunk.size());
    }

    std::string presetFile (const std::string& vstwBlock, juce::int64 offset, juce::int64 length, juce::uint32 listOffset = 48)
    {
        // The magic (4), version (4), 32 filler bytes and the 64-bit list offset (8) make exactly
        // 48 bytes, which is why the list lands at the default offset of 48.
        auto header = "VST3" + littleEndian32 (1) + std::string (32, 'C') + littleEndian64 (listOffset);
        header.resize (48, '\0');
        // This rewrites the low 32 bits of the list offset at byte 40, the same bytes written just
        // above.
        header.replace (40, 4, littleEndian32 (listOffset));
        // The list is "List", a count of 1, and a "Comp" entry with a 64-bit offset and length, 28
        // bytes in all; the block therefore starts at 48 + 28 = 76, the offset the cases pass.
        return header + "List" + littleEndian32 (1) + "Comp" + littleEndian64 ((juce::uint64) offset)
             + littleEndian64 ((juce::uint64) length) + vstwBlock;
    }
}

TEST (Vst3StateFraming, LayoutsTheWrapperWritesOrAcceptsPassAndBrokenOnesDoNot)
{
    const std::string chunk = "VC2!" + littleEndian32 (9) + "<QVKORVEL/>" + std::string (1, '\0');
    const auto state = withTrailer (chunk, false);
    const auto block = vstw (state);

    // Each case's name is streamed into the failure message, so a wrong verdict names its layout.
    const struct { const char* name; std::string bytes; bool safe; } cases[] = {
        { "plain chunk", chunk, true },
        { "chunk with trailer", state, true },
        { "bypassed", withTrailer (chunk, true), true },
        { "VstW block", block, true },
        { "bare bank", bank (state, (juce::uint32) state.size()), true },
        { "bank declaring less than it holds", bank (state, 20), true },
        { "preset file", presetFile (block, 48 + 28, (juce::int64) block.size()), true },
        { "shorter than a trailer", "abc", true },

        { "VstW header of 2 GB", "VstW" + bigEndian32 (0x7ffffff0) + std::string (8, '\0'), false },
        { "VstW header past the end", vstw (state, 4096), false },
        { "VstW too short", "VstW" + bigEndian32 (8), false },
        { "bank cut short", bank (state, 10).substr (0, 100), false },
        { "bank with a negative size", bank (state, 0xfffffff0u), false },
        { "trailer declaring 0x7FFFFFFFFFFF", littleEndian64 (0x7fffffffffffULL) + "JUCEPrivateData", false },
        { "trailer declaring more than it holds", chunk + littleEndian64 (40) + "JUCEPrivateData", false },
        { "trailer with a foreign tree", chunk + std::string (8, '\0') + "JUCEPrivateData" + std::string (1, '\0')
                                           + std::string ("\x00\x04\xff\xff\xff\x7f", 6) + littleEndian64 (22) + "JUCEPrivateData", false },
        { "non-ASCII at the end", chunk + chunk + "\xe2\x82", false },
        { "preset list outside", presetFile (block, 76, (juce::int64) block.size(), 0x7fffff00u), false },
        { "preset entry before the data", presetFile (block, -100, 100), false },
        { "preset entry past the end", presetFile (block, 76, (juce::int64) block.size() + 1), false },
        { "preset entry holding a broken VstW", presetFile (vstw (state, 4096), 76, (juce::int64) block.size()), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Vst3StateFraming::isSafe (c.bytes.data(), c.bytes.size()), c.safe) << c.name;

    // Content plays no part here: only the length, one byte past maxStateBytes, must cause the
    // rejection.
    const std::string huge (Vst3StateFraming::maxStateBytes + 1, 'x');
    EXPECT_FALSE (Vst3StateFraming::isSafe (huge.data(), huge.size()));
}
