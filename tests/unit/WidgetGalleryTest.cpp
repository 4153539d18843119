// Renders every registered look into <build>/gallery/ at scale 1 and 2, and
// paints every sample at sizes from 0 x 0 up to 8 times its design size.
// Looks register their samples with LookGallery::Registrar (see ToolkitGallerySamples.cpp).

#include "common/LookGallery.h"
#include "common/TestPaths.h"

#include <gtest/gtest.h>

TEST (WidgetGallery, RendersEveryLookAtScaleOneAndTwo)
{
    const auto folder = testpaths::galleryFolder();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_FALSE (LookGallery::registry().empty());

    for (auto& group : LookGallery::registry())
    {
        for (int scale : { 1, 2 })
        {
            auto sheet = LookGallery::renderSheet (group, (float) scale);
            auto file = folder.getChildFile (group.look + "@" + juce::String (scale) + "x.png");
            // FileOutputStream appends to an existing file, so the old image is deleted first.
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
            EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out)) << group.look;
        }
    }
}

TEST (WidgetGallery, EverySamplePaintsFiniteGeometryAtAnySize)
{
    for (auto& group : LookGallery::registry())
    {
        const int w = group.width, h = group.height;
        // Zero, one-pixel and very thin or very large sizes probe layout code for divisions by
        // zero and non-finite geometry.
        const juce::Point<int> sizes[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 0, h }, { w, 0 }, { 3, h * 4 }, { w * 4, 3 },
                                           { w, h }, { w * 8, h * 8 } };

        for (auto& sample : group.samples)
        {
            auto widget = sample.make();

            for (auto size : sizes)
            {
                juce::String fault;
                // A non-zero return means the paint failed, and the fault text is printed with the
                // look, state and size.
                EXPECT_EQ (LookGallery::paintChecked (*widget, size.x, size.y, nullptr, &fault), 0)
                    << group.look << " " << sample.state << " at " << size.x << " x " << size.y << ": " << fault;
            }
        }
    }
}
