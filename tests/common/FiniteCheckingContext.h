#pragma once

#include <JuceHeader.h>

#include <cmath>

// A software renderer that also notes every non-finite coordinate, transform
// or gradient handed to it, so a look that builds NaN geometry (a division by
// a zero size) is caught even where the picture would hide it.
class FiniteCheckingContext : public juce::LowLevelGraphicsContext
{
public:
    explicit FiniteCheckingContext (const juce::Image& image) : renderer (image) {}

    int getNumFaults() const noexcept { return numFaults; }
    juce::String getFirstFault() const { return firstFault; }

    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int> o) override { renderer.setOrigin (o); }
    void addTransform (const juce::AffineTransform& t) override { check (t, "addTransform"); renderer.addTransform (t); }
    float getPhysicalPixelScaleFactor() override { return renderer.getPhysicalPixelScaleFactor(); }
    bool clipToRectangle (const juce::Rectangle<int>& r) override { return renderer.clipToRectangle (r); }
    bool clipToRectangleList (const juce::RectangleList<int>& r) override { return renderer.clipToRectangleList (r); }
    void excludeClipRectangle (const juce::Rectangle<int>& r) override { renderer.excludeClipRectangle (r); }
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        check (p, t, "clipToPath");
        renderer.clipToPath (p, t);
    }
    void clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) override
    {
        check (t, "clipToImageAlpha");
        renderer.clipToImageAlpha (i, t);
    }
    bool clipRegionIntersects (const juce::Rectangle<int>& r) override { return renderer.clipRegionIntersects (r); }
    juce::Rectangle<int> getClipBounds() const override { return renderer.getClipBounds(); }
    bool isClipEmpty() const override { return renderer.isClipEmpty(); }
    void saveState() override { renderer.saveState(); }
    void restoreState() override { renderer.restoreState(); }
    void beginTransparencyLayer (float opacity) override { renderer.beginTransparencyLayer (opacity); }
    void endTransparencyLayer() override { renderer.endTransparencyLayer(); }

    void setFill (const juce::FillType& fill) override
    {
        if (auto* gradient = fill.gradient.get())
        {
            check (gradient->point1, "gradient");
            check (gradient->point2, "gradient");
        }

        check (fill.transform, "fill transform");
        renderer.setFill (fill);
    }

    void setOpacity (float opacity) override { check (opacity, "opacity"); renderer.setOpacity (opacity); }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override { renderer.setInterpolationQuality (q); }
    void fillRect (const juce::Rectangle<int>& r, bool replace) override { renderer.fillRect (r, replace); }
    void fillRect (const juce::Rectangle<float>& r) override { check (r, "fillRect"); renderer.fillRect (r); }
    void fillRectList (const juce::RectangleList<float>& list) override
    {
        for (auto& r : list)
            check (r, "fillRectList");

        renderer.fillRectList (list);
    }
    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        check (p, t, "fillPath");
        renderer.fillPath (p, t);
    }
    void drawImage (const juce::Image& i, const juce::AffineTransform& t) override { check (t, "drawImage"); renderer.drawImage (i, t); }
    void drawLine (const juce::Line<float>& l) override
    {
        check (l.getStart(), "drawLine");
        check (l.getEnd(), "drawLine");
        renderer.drawLine (l);
    }
    void setFont (const juce::Font& f) override { check (f.getHeight(), "font height"); renderer.setFont (f); }
    const juce::Font& getFont() override { return renderer.getFont(); }
    void drawGlyph (int glyph, const juce::AffineTransform& t) override { check (t, "drawGlyph"); renderer.drawGlyph (glyph, t); }

private:
    void fault (const char* where)
    {
        if (numFaults++ == 0)
            firstFault = where;
    }

    void check (float v, const char* where) { if (! std::isfinite (v)) fault (where); }
    void check (juce::Point<float> p, const char* where) { check (p.x, where); check (p.y, where); }
    void check (juce::Rectangle<float> r, const char* where)
    {
        check (r.getX(), where); check (r.getY(), where); check (r.getWidth(), where); check (r.getHeight(), where);
    }
    void check (const juce::AffineTransform& t, const char* where)
    {
        for (auto v : { t.mat00, t.mat01, t.mat02, t.mat10, t.mat11, t.mat12 })
            check (v, where);
    }
    void check (const juce::Path& p, const juce::AffineTransform& t, const char* where)
    {
        check (t, where);

        for (juce::Path::Iterator it (p); it.next();)
            for (auto v : { it.x1, it.y1, it.x2, it.y2, it.x3, it.y3 })
                check (v, where);
    }

    juce::LowLevelGraphicsSoftwareRenderer renderer;
    int numFaults = 0;
    juce::String firstFault;
};
