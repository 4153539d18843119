#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

// JUCE builds the editor's dragging-hand cursor from a GIF it carries, so every
// editor opening on X11 decodes one. JUCE 7.0.5's decoder read two bytes before
// its buffer on a GIF's first code, read ever further past it once a stream
// ended early, wrote past its stack of pixels when codes chained in a loop and
// past its code table when the codes were wider than a palette index; the
// build compiles juce_graphics with that fixed
// (cmake/juce-patches/juce_graphics.cmake). The sanitizer build reports any
// access outside the decoder's arrays; every build checks the pixels.
namespace
{
    const juce::Colour palette[] { juce::Colour (0xffff0000), juce::Colour (0xff00ff00),
                                   juce::Colour (0xff0000ff), juce::Colour (0xffffffff) };

    // A GIF of one image over `palette`, LZW-coded with the minimum code size
    // 2 unless told; `blocks` are its data blocks as they follow that size.
    std::vector<std::uint8_t> gif (std::uint8_t width, std::uint8_t height, std::vector<std::uint8_t> blocks,
                                   std::uint8_t minimumCodeSize = 2)
    {
        std::vector<std::uint8_t> bytes { 'G', 'I', 'F', '8', '9', 'a', width, 0, height, 0, 0x81, 0, 0 };

        for (const auto& colour : palette)
            bytes.insert (bytes.end(), { colour.getRed(), colour.getGreen(), colour.getBlue() });

        bytes.insert (bytes.end(), { ',', 0, 0, 0, 0, width, 0, height, 0, 0, minimumCodeSize });
        bytes.insert (bytes.end(), blocks.begin(), blocks.end());
        return bytes;
    }

    // The pattern of a 16 x 4 image, coded in one data block, and the same
    // codes in blocks of two bytes, so that codes straddle the blocks.
    int patternIndex (int x, int y) { return (x * x + 3 * y + x / 5) % 4; }

    const auto patternInOneBlock = gif (16, 4, { 0x15, 0x44, 0x0c, 0x12, 0x2a, 0x32, 0x2e, 0xc0, 0x90, 0xf2, 0xd8,
                                                 0x85, 0x9f, 0x8e, 0x73, 0xa2, 0xc3, 0x64, 0xd0, 0xd0, 0x55, 0x05,
                                                 0x00, 0x3b });

    const auto patternInTwoByteBlocks = gif (16, 4, { 0x02, 0x44, 0x0c, 0x02, 0x12, 0x2a, 0x02, 0x32, 0x2e, 0x02, 0xc0,
                                                      0x90, 0x02, 0xf2, 0xd8, 0x02, 0x85, 0x9f, 0x02, 0x8e, 0x73, 0x02,
                                                      0xa2, 0xc3, 0x02, 0x64, 0xd0, 0x02, 0xd0, 0x55, 0x01, 0x05, 0x00,
                                                      0x3b });

    // 64 x 64 pixels, and one full block: the clear code, then zero codes (red
    // pixels) until the stream ends, without the block that closes an image.
    std::vector<std::uint8_t> cutShort()
    {
        std::vector<std::uint8_t> block (256, 0);
        block[0] = 255;
        block[1] = 0x04;
        return gif (64, 64, block);
    }

    // 64 x 64 pixels whose codes make two table entries each other's prefix (a
    // code past the next free entry is taken as that entry): the clear code,
    // 7, 6, 0, then 6, whose chain 6, 7, 6, 7... never ends.
    const auto loopingCodes = gif (64, 64, { 0x03, 0xbc, 0x61, 0x05, 0x00, 0x3b });

    // 64 x 64 pixels with a minimum code size of 14 bits, past any palette.
    const auto oversizedCodes = gif (64, 64, { 0x01, 0x00, 0x00, 0x3b }, 14);

    juce::Image decode (const std::vector<std::uint8_t>& bytes)
    {
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        return juce::GIFImageFormat().decodeImage (in);
    }

    void expectRows (const juce::Image& image, int rows, const std::function<int (int, int)>& paletteIndex)
    {
        ASSERT_TRUE (image.isValid());

        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ (image.getPixelAt (x, y), palette[paletteIndex (x, y)]) << "pixel " << x << ", " << y;
    }
}

TEST (GifDecoding, DecodesEveryPixelWhereverTheDataBlocksSplitTheCodes)
{
    for (const auto* bytes : { &patternInOneBlock, &patternInTwoByteBlocks })
    {
        const auto image = decode (*bytes);
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (16, 4));
        expectRows (image, 4, patternIndex);
    }
}

TEST (GifDecoding, AStreamThatEndsEarlyKeepsWhatItHeldAndReadsNoFurther)
{
    const auto image = decode (cutShort());
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (64, 64));
    expectRows (image, 1, [] (int, int) { return 0; });
}

TEST (GifDecoding, CodesThatChainInALoopOrOutgrowThePaletteEndTheImage)
{
    for (const auto* bytes : { &loopingCodes, &oversizedCodes })
        EXPECT_EQ (decode (*bytes).getBounds(), juce::Rectangle<int> (64, 64));
}
