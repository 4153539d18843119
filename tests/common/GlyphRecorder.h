#pragma once

#include <JuceHeader.h>

#include <vector>

namespace testhelpers
{
    // A software renderer that notes every glyph it draws: where the glyph's
    // outline lands in the image and how far its font was squeezed sideways.
    // Text that overflows its box or is squashed to fit shows up here even when
    // clipping would hide it in the pixels.
    class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        struct Glyph
        {
            juce::Rectangle<float> ink;
            float horizontalScale;
            float fontHeight;
        };

        explicit GlyphRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

        void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
        {
            const auto& font = stack->font;
            juce::Path outline;

            if (auto typeface = font.getTypefacePtr())
                typeface->getOutlineForGlyph (glyphNumber, outline);

            if (! outline.isEmpty())
            {
                const auto h = font.getHeight();
                const auto toImage = stack->transform.getTransformWith (
                    juce::AffineTransform::scale (h * font.getHorizontalScale(), h).followedBy (t));
                glyphs.push_back ({ outline.getBoundsTransformed (toImage), font.getHorizontalScale(), h });
            }

            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
        }

        std::vector<Glyph> glyphs;
    };

    // Paints the component (with its children, unless told not to) and returns
    // the glyphs drawn, in its own coordinates.
    inline std::vector<GlyphRecorder::Glyph> recordGlyphs (juce::Component& component, bool withChildren = true)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);

            if (withChildren)
                component.paintEntireComponent (g, false);
            else
                component.paint (g);
        }
        return recorder.glyphs;
    }

    struct GlyphSummary
    {
        int count = 0;
        juce::Rectangle<float> ink;         // union of every glyph's outline
        float narrowestScale = 1.0f;        // smallest horizontal scale of any glyph
        float smallestHeight = 0.0f;
        float largestHeight = 0.0f;
    };

    inline GlyphSummary summarise (const std::vector<GlyphRecorder::Glyph>& glyphs)
    {
        GlyphSummary s;

        for (auto& glyph : glyphs)
        {
            s.ink = s.count == 0 ? glyph.ink : s.ink.getUnion (glyph.ink);
            s.narrowestScale = juce::jmin (s.narrowestScale, glyph.horizontalScale);
            s.smallestHeight = s.count == 0 ? glyph.fontHeight : juce::jmin (s.smallestHeight, glyph.fontHeight);
            s.largestHeight = juce::jmax (s.largestHeight, glyph.fontHeight);
            ++s.count;
        }

        return s;
    }

    // Outlines may reach a little past a glyph's advance; a pixel of slack keeps that from counting as overflow.
    inline bool inkWithin (const GlyphSummary& s, juce::Rectangle<int> box)
    {
        return s.count == 0 || box.toFloat().expanded (1.0f).contains (s.ink);
    }

    inline int visibleCharacters (const juce::String& text)
    {
        return text.removeCharacters (" \t\r\n").length();
    }

    // Calls `visit` on the component and on every descendant shown with it.
    template <typename Visit>
    void forEachShownComponent (juce::Component& component, Visit&& visit)
    {
        visit (component);

        for (auto* child : component.getChildren())
            if (child->isVisible())
                forEachShownComponent (*child, visit);
    }
}
