#include "gui/toolkit/IconPathData.h"
#include "gui/toolkit/ShapePathLibrary.h"

#include <gtest/gtest.h>

namespace
{
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    for (juce::Path::Iterator it (path); it.next();)
    {
        EXPECT_TRUE (it.elementType == juce::Path::Iterator::startNewSubPath
                     || it.elementType == juce::Path::Iterator::lineTo) << "wave pictures are straight open lines";
        points.push_back ({ it.x1, it.y1 });
    }

    return points;
}
} // namespace

TEST (ShapePathLibrary, FixedPicturesHaveExactlyTheirPoints)
{
    using P = std::vector<juce::Point<float>>;
    const std::pair<int, P> fixed[] = {
        { 1, { { 0, 93 }, { 50, 20 }, { 100, 93 } } },
        { 3, { { 0, 93 }, { 100, 20 } } },
        { 5, { { 0, 93 }, { 25, 37 }, { 75, 76 }, { 100, 20 } } },
        { 6, { { 10, 85 }, { 50, 85 }, { 50, 25 }, { 90, 25 } } },
        { 7, { { 0, 50 }, { 16.5f, 50 }, { 16.5f, 40 }, { 33, 40 }, { 33, 93 }, { 49.5f, 93 }, { 49.5f, 71 },
               { 66, 71 }, { 66, 20 }, { 82.5f, 20 }, { 82.5f, 50 }, { 100, 50 } } },
    };

    ShapePathLibrary library;

    for (auto& [index, expected] : fixed)
        EXPECT_EQ (pointsOf (library.getWavePath (index)), expected) << "picture " << index;

    // The random picture is a fixed step line: the same on every read.
    EXPECT_EQ (pointsOf (library.getWavePath (7)), pointsOf (library.getWavePath (7)));
}

TEST (ShapePathLibrary, SampledPicturesFollowTheirFormulas)
{
    ShapePathLibrary library;

    auto sine = pointsOf (library.getWavePath (0));
    ASSERT_EQ (sine.size(), 101u);
    EXPECT_EQ (sine.front(), juce::Point<float> (-11.0f, 93.0f));
    EXPECT_NEAR (sine[51].y, 0.0f, 1.0e-4f);                  // i = 50, the top of the arch
    EXPECT_NEAR (sine.back().x, -11.0f + 1.22f * 99.0f, 1.0e-3f);
    auto sineBounds = library.getWavePath (0).getBounds();    // wider than the box: its width sets the scale
    EXPECT_NEAR (sineBounds.getX(), -11.0f, 1.0e-4f);
    EXPECT_NEAR (sineBounds.getRight(), 109.78f, 1.0e-3f);
    EXPECT_NEAR (sineBounds.getY(), 0.0f, 1.0e-4f);
    EXPECT_NEAR (sineBounds.getBottom(), 93.0f, 1.0e-4f);

    auto expLog = pointsOf (library.getWavePath (2));
    ASSERT_EQ (expLog.size(), 102u);
    EXPECT_NEAR (expLog[51].y, 0.0f, 1.0e-4f);                // peak at i = 50
    EXPECT_NEAR (expLog[26].y, 93.0f - 93.0f * std::pow (0.5f, 2.8f), 1.0e-3f);   // convex rise
    EXPECT_NEAR (expLog[76].y, 93.0f - 93.0f * std::sqrt (0.5f), 1.0e-3f);        // fall, steep at the end
    EXPECT_EQ (expLog.back(), juce::Point<float> (100.0f, 93.0f));

    auto upCurve = pointsOf (library.getWavePath (4));
    ASSERT_EQ (upCurve.size(), 100u);
    EXPECT_EQ (upCurve.front(), juce::Point<float> (0.0f, 93.0f));
    EXPECT_NEAR (upCurve[50].y, 93.0f - 73.0f * 0.5f, 1.0e-3f);                   // s = 0.5 at i = 50
    EXPECT_NEAR (upCurve.back().y, 20.0f, 0.01f);

    // Every picture stays an open line, and an unknown index reads picture 0.
    for (int i = 0; i < ShapePathLibrary::numWaves; ++i)
        EXPECT_FALSE (library.getWavePath (i).isEmpty());

    EXPECT_EQ (pointsOf (library.getWavePath (42)), sine);
}

TEST (IconPathData, EveryIconHasItsRatioAndFitsAnyArea)
{
    for (int i = 0; i < IconPathData::numIcons; ++i)
    {
        auto id = (IconPathData::Id) i;
        auto bounds = IconPathData::getIcon (id).getBounds();
        ASSERT_GT (bounds.getHeight(), 0.0f) << "icon " << i;
        EXPECT_NEAR (bounds.getWidth() / bounds.getHeight(), IconPathData::getAspectRatio (id),
                     0.002f * IconPathData::getAspectRatio (id)) << "icon " << i;

        const juce::Rectangle<float> area (10.0f, 20.0f, 60.0f, 30.0f);
        auto fitted = IconPathData::getFittedIcon (id, area).getBounds();
        EXPECT_TRUE (area.expanded (0.01f).contains (fitted)) << "icon " << i;
        EXPECT_NEAR (fitted.getCentreX(), area.getCentreX(), 0.01f) << "icon " << i;
        EXPECT_NEAR (fitted.getCentreY(), area.getCentreY(), 0.01f) << "icon " << i;

        for (auto empty : { juce::Rectangle<float> (5, 5, 0, 20), juce::Rectangle<float> (5, 5, 20, 0), juce::Rectangle<float>() })
            EXPECT_TRUE (IconPathData::getFittedIcon (id, empty).isEmpty()) << "icon " << i;
    }
}

TEST (IconPathData, CutOutsShowThroughAndOverlapsStayFilled)
{
    // Fill each icon large and sample points the pictures fix: the dice's centre
    // pip and the info icon's letter are holes; the phi ring and its stroke
    // cross as one filled shape.
    auto render = [] (IconPathData::Id id)
    {
        juce::Image image (juce::Image::ARGB, 200, 200, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        IconPathData::fillIcon (g, id, { 0, 0, 200, 200 });
        return image;
    };

    auto dice = render (IconPathData::diceIcon);
    EXPECT_EQ (dice.getPixelAt (100, 100).getAlpha(), 0);    // centre pip
    EXPECT_EQ (dice.getPixelAt (100, 20).getAlpha(), 255);   // face between pips

    auto info = render (IconPathData::infoIcon);
    EXPECT_EQ (info.getPixelAt (100, 120).getAlpha(), 0);    // stem of the i
    EXPECT_EQ (info.getPixelAt (40, 100).getAlpha(), 255);

    auto phi = render (IconPathData::phiIcon);
    EXPECT_EQ (phi.getPixelAt (100, 100).getAlpha(), 255);   // stroke through the ring's hole
    EXPECT_EQ (phi.getPixelAt (146, 54).getAlpha(), 255);    // stroke over the ring
    EXPECT_EQ (phi.getPixelAt (100, 70).getAlpha(), 0);      // inside the ring, off the stroke

    auto plus = render (IconPathData::plusDiscIcon);
    EXPECT_EQ (plus.getPixelAt (100, 100).getAlpha(), 0);
    EXPECT_EQ (plus.getPixelAt (60, 60).getAlpha(), 255);
}
