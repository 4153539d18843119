#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// JUCE builds the editor's dragging-hand cursor from a GIF it carries, so every
// editor opening on X11 decodes one. JUCE 7.0.5's decoder read two bytes before
// its buffer on a GIF's first code; the build compiles juce_graphics with that
// fixed (cmake/juce-patches/juce_graphics.cmake). The sanitizer build reports
// any access outside the decoder's arrays; every build checks the pixels.
namespace
{
    const juce::Colour palette[] { juce::Colour (0xffff0000), juce::Colour (0xff00ff00),
                                   juce::Colour (0xff0000ff), juce::Colour (0xffffffff) };

    // A GIF of one image over `palette`, LZW-coded with the minimum code size
    // 2; `blocks` are its data blocks as they follow that size.
    std::vector<std::uint8_t> gif (std::uint8_t width, std::uint8_t height, std::vector<std::uint8_t> blocks)
    {
        std::vector<std::uint8_t> bytes { 'G', 'I', 'F', '8', '9', 'a', width, 0, height, 0, 0x81, 0, 0 };

        for (const auto& colour : palette)
            bytes.insert (bytes.end(), { colour.getRed(), colour.getGreen(), colour.getBlue() });

        bytes.insert (bytes.end(), { ',', 0, 0, 0, 0, width, 0, height, 0, 0, 2 });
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

    juce::Image decode (const std::vector<std::uint8_t>& bytes)
    {
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        return juce::GIFImageFormat().decodeImage (in);
    }
}

TEST (GifDecoding, DecodesEveryPixelWhereverTheDataBlocksSplitTheCodes)
{
    for (const auto* bytes : { &patternInOneBlock, &patternInTwoByteBlocks })
    {
        const auto image = decode (*bytes);
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (16, 4));

        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ (image.getPixelAt (x, y), palette[patternIndex (x, y)]) << "pixel " << x << ", " << y;
    }
}
