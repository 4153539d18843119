#include "gui/toolkit/ColourPalette.h"
#include "gui/toolkit/QvCLAF_Base.h"

#include <gtest/gtest.h>

TEST (ColourPalette, HoldsTheFixedAndDerivedEntries)
{
    const juce::uint32 expected[ColourPalette::numEntries] = {
        0xff262624, 0xff4b4b48, 0xff494948, 0xff020202, 0xff1a1a19, 0xff373736, 0xff272726,
        0xff3cb37a, 0xff1781c7, 0xffee7800, 0xfff09199, 0xffffdc00, 0xffea5550, 0xffbbdbf3,
        0xff909090, 0xff00a3a7, 0xffe62f8b, 0xfffdede4, 0xffcccccc, 0xff248984, 0xffffffff
    };

    juce::SharedResourcePointer<ColourPalette> palette;

    for (int i = 0; i < ColourPalette::numEntries; ++i)
        EXPECT_EQ ((*palette)[i].getARGB(), expected[i]) << "entry " << i;
}

TEST (EmbeddedFonts, TypefaceNamesPickTheirFaces)
{
    struct Case { const char* name; const char* family; const char* style; };

    // Style flags never matter, case does, and unknown names get SemiBold.
    const Case cases[] = {
        { "Thin", "Nunito Sans", "ExtraLight" },
        { "Light", "Nunito Sans", "Light" },
        { "Regular", "Nunito Sans", "Regular" },
        { "Medium", "Nunito Sans", "SemiBold" },
        { "SemiBold", "Nunito Sans", "SemiBold" },
        { "Bold", "Nunito Sans", "Bold" },
        { "Black", "Nunito Sans", "Black" },
        { "Numb", "Open Sans", "Bold" },
        { "bold", "Nunito Sans", "SemiBold" },
        { "Nunito Sans", "Nunito Sans", "SemiBold" },
        { "", "Nunito Sans", "SemiBold" },
    };

    QvCLAF_Base look;

    for (auto& c : cases)
    {
        for (int style : { juce::Font::plain, juce::Font::bold })
        {
            auto typeface = look.getTypefaceForFont (juce::Font (c.name, 12.0f, style));
            ASSERT_NE (typeface, nullptr) << c.name;
            EXPECT_EQ (typeface->getName(), c.family) << c.name;
            EXPECT_EQ (typeface->getStyle(), c.style) << c.name;
        }
    }

    auto defaultSans = look.getTypefaceForFont (juce::Font (13.0f));
    EXPECT_EQ (defaultSans->getStyle(), "SemiBold");
}

TEST (EmbeddedFonts, MediumAndSemiBoldShareOneFaceAndEveryFileIsCompiledIn)
{
    using Face = EmbeddedFontSet::Face;
    EXPECT_EQ (EmbeddedFontSet::faceForName ("Medium"), EmbeddedFontSet::faceForName ("SemiBold"));

    for (int i = 0; i < (int) Face::numFaces; ++i)
    {
        auto file = EmbeddedFontSet::fileFor ((Face) i);
        EXPECT_NE (file.data, nullptr) << "face " << i;
        EXPECT_GT (file.size, 50000) << "face " << i;
    }

    QvCLAF_Base look;
    auto medium = look.embeddedFont ("Medium", 20.0f);
    auto semiBold = look.embeddedFont ("SemiBold", 20.0f);
    EXPECT_EQ (medium.getTypefacePtr().get(), semiBold.getTypefacePtr().get());
    EXPECT_FLOAT_EQ (medium.getStringWidthFloat ("Mix 50%"), semiBold.getStringWidthFloat ("Mix 50%"));
}
