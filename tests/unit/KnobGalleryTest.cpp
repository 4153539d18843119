/*
 * A scoped DefaultLook installs one shared base look so that fonts resolve by name. drawRow then
 * builds one configured slider per Cell and hands it, with a translated and clipped Graphics, to a
 * per-look draw lambda. Each look has its own lambda because the looks expose differently shaped
 * drawing overloads. Each test passes the finished image to writePng, and the returned flag is the
 * only thing checked.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "gui/toolkit/GuiBase.h"
#include "gui/toolkit/KnobLooksBand.h"
#include "gui/toolkit/KnobLooksFx.h"
#include "gui/toolkit/QvLevelMeterUnit.h"
#include "gui/toolkit/QvCLAF_Base.h"

// Renders every knob look and the meters at scale 1 and 2 into PNG files under
// the build folder's "screenshots", for a person to look at. Checks nothing
// beyond the files being written.
namespace
{
    // With rotary angles measured clockwise from 12 o'clock, 1.2 pi to 2.8 pi sweeps 1.6 pi and
    // leaves a 0.4 pi gap centred on pi, at the bottom.
    constexpr float pi = juce::MathConstants<float>::pi;

    // Fonts are picked by name through the default look, as in the editor.
    struct DefaultLook
    {
        // SharedResourcePointer gives every holder the same QvCLAF_Base instance, created with the
        // first holder and destroyed with the last.
        juce::SharedResourcePointer<QvCLAF_Base> base;
        DefaultLook() { use (&base.get()); }
        // Runs before the member base is destroyed, so the global default never points at a freed
        // look.
        ~DefaultLook() { use (nullptr); }

        // Typefaces resolved under another default look must not linger in the cache.
        static void use (juce::LookAndFeel* look)
        {
            juce::LookAndFeel::setDefaultLookAndFeel (look);
            // Fonts already resolved through the previous default look would otherwise keep being
            // reused.
            juce::Typeface::clearTypefaceCache();
        }
    };

    juce::File screenshotFolder()
    {
        // Two levels up from the executable file: the folder that contains the executable's own
        // folder.
        auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory().getParentDirectory().getChildFile ("screenshots");
        // The result is ignored; if the folder cannot be made, the stream in writePng fails to
        // open and the test reports false.
        folder.createDirectory();
        return folder;
    }

    bool writePng (const juce::Image& image, const juce::String& name)
    {
        auto file = screenshotFolder().getChildFile (name + ".png");
        // A JUCE FileOutputStream on an existing file appends, so the old image is removed first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        // Short-circuits: encoding is attempted only on an opened stream.
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // One knob to paint; name, enabled and value go onto the slider, and hover is passed to the
    // look as the mouse-over flag.
    struct Cell
    {
        juce::String name;
        double value;
        bool enabled, hover;
        // Becomes the slider's text value suffix, which the mod ring row uses as its source label.
        juce::String suffix {};
    };

    // One row per look: each cell a knob as the panels set it up.
    template <typename Look, typename Draw>
    void drawRow (juce::Graphics& g, Look& look, int top, int cellW, int cellH, const std::vector<Cell>& cells,
                  juce::Colour track, juce::Colour value, Draw&& draw)
    {
        // Advances by cellW + 4 per cell, so ten FX cells at scale 1 span (56 + 4) * 10 = 600 px,
        // the image width.
        int left = 0;

        for (const auto& cell : cells)
        {
            // A fresh slider per cell, living only for this iteration, so no state carries from
            // one cell to the next.
            juce::Slider slider;
            slider.setName (cell.name);
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
            // Matches the angles the rotary lambda passes, so slider and look agree on where the
            // value lies.
            slider.setRotaryParameters (1.2f * pi, 2.8f * pi, true);
            slider.setRange (0.0, 1.0, 0.0);
            slider.setValue (cell.value, juce::dontSendNotification);
            slider.setEnabled (cell.enabled);
            slider.setTextValueSuffix (cell.suffix);
            slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff373736));
            slider.setColour (juce::Slider::rotarySliderOutlineColourId, track);
            slider.setColour (juce::Slider::trackColourId, value);
            slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
            slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff272726));
            slider.setSize (cellW, cellH);

            // Restores origin and clip after the cell; setOrigin is relative, so without this each
            // cell's offset would add onto the last.
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (left, top);
            // Keeps a look that draws past its bounds from spilling into the neighbouring cell.
            g.reduceClipRegion (0, 0, cellW, cellH);
            draw (look, g, slider, cell);
            left += cellW + 4;
        }
    }
}

TEST (KnobGallery, RendersEveryKnobLookAtScaleOneAndTwo)
{
    // Declared first, so the default look is in place before the looks exist and is removed only
    // after they are destroyed.
    DefaultLook defaultLook;
    QvCLAF_FxKnob fx;
    QvCLAF_MacroKnob macro;
    QvCLAF_ModKnob mod;
    QvCLAF_SmthSlider smooth;
    QvCLAF_BandCtrlKnob band;
    QvCLAF_XfreqKnob xfreq;
    QvCLAF_EqKnob eq;
    QvCLAF_MixLevSlider mix;

    // With the 0..1 range the value is its own proportion, e.g. 0.7 places the pointer at 1.2 pi +
    // 0.7 * 1.6 pi = 2.32 pi.
    const auto rotary = [] (auto& look, juce::Graphics& g, juce::Slider& s, const Cell& cell)
    {
        const auto pos = (float) s.valueToProportionOfLength (s.getValue());
        look.drawRotarySliderWithMouse (g, s.getWidth(), pos, 1.2f * pi, 2.8f * pi, s, cell.hover);
    };

    const std::vector<Cell> fxCells {
        { "Time", 0.7, true, false }, { "Time", 0.7, true, true }, { "Time", 0.7, false, false },
        { "----", 0.0, true, false }, { "L-R Offst", 0.5, true, false }, { "L-R Offst", 0.3, true, false },
        { "Spread", 0.8, true, true }, { "Type", 0.5, true, false }, { "EnvAtk", 0.2, true, false },
        { "HaasGain", 1.0, true, false },
    };

    for (const int scale : { 1, 2 })
    {
        // At scale 1: cells 56 x 60 and rows 64 apart; at scale 2: 112 x 120 and 124 apart.
        const int cw = 56 * scale, ch = 60 * scale, rowH = ch + 4;
        // Room for eight full rows; the mod and smoothing rows are shorter, so the eight rows
        // drawn use 440 of 512 px at scale 1.
        juce::Image image (juce::Image::ARGB, (cw + 4) * 10, rowH * 8, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff262624));
        int top = 0;

        drawRow (g, fx, top, cw, ch, fxCells, juce::Colours::black, juce::Colour (0xff3cb37a), rotary);
        top += rowH;
        drawRow (g, macro, top, cw, ch,
                 { { "Macro1", 0.6, true, false }, { "Macro2", 0.6, true, true }, { "Macro3", 0.6, false, false },
                   { "----", 0.6, true, false }, { "Offset", 0.2, true, false }, { "Type", 1.0, true, false } },
                 juce::Colour (0xfffdede4), juce::Colour (0xfffdede4), rotary);
        top += rowH;
        drawRow (g, eq, top, cw, ch,
                 { { "FreqLo", 0.3, true, false }, { "GainMid", 0.5, true, false }, { "GainHi", 0.8, true, true },
                   { "FreqHi", 0.8, false, false } },
                 juce::Colours::black, juce::Colour (0xff1781c7), rotary);
        top += rowH;
        drawRow (g, band, top, cw, ch,
                 { { "Input", 0.75, true, false }, { "Width", 0.5, true, true }, { "Pan", 0.25, true, false },
                   { "Output", 0.9, false, false } },
                 juce::Colours::black, juce::Colour (0xffee7800), rotary);
        top += rowH;
        // Cells are square, but top still advances by the full FX row height.
        drawRow (g, xfreq, top, 40 * scale, 40 * scale,
                 { { "LowMid", 0.3, true, false }, { "MidHigh", 0.7, true, true }, { "LowMid", 0.5, false, false } },
                 juce::Colours::black, juce::Colour (0xff3cb37a), rotary);
        top += rowH;

        // This look's overload takes an explicit rectangle, and the sweep passed is 1.05 pi to
        // 2.95 pi.
        const auto ring = [&] (auto& look, juce::Graphics& gr, juce::Slider& s, const Cell& cell)
        {
            const auto pos = (float) s.valueToProportionOfLength (s.getValue());
            look.drawRotarySliderWithMouse (gr, 0, 0, s.getWidth(), s.getHeight(), pos, 1.05f * pi, 2.95f * pi, s, cell.hover);
        };
        drawRow (g, mod, top, 22 * scale, 22 * scale,
                 { { "m", 0.8, true, false, "L1" }, { "m", 0.2, true, false, "E2" }, { "m", 0.5, true, true, "M3" },
                   { "m", 0.5, true, false, "-" }, { "m", 0.5, true, true, "-" } },
                 juce::Colour (0xff272726), juce::Colour (0xff00a3a7), ring);
        // The ring row is only 22 * scale tall, so the next row starts right below it rather than
        // a whole rowH down.
        top += 22 * scale + 4;

        drawRow (g, smooth, top, 70 * scale, 30 * scale,
                 { { "s", 0.0, true, false }, { "s", 0.5, true, true } },
                 juce::Colours::black, juce::Colour (0xff3cb37a),
                 [] (auto& look, juce::Graphics& gr, juce::Slider& s, const Cell& cell)
                 { look.drawRotarySliderWithMouse (gr, s, cell.hover); });
        top += 30 * scale + 4;

        // A vertical mix fader: narrow at 18 * scale but as tall as a knob cell.
        drawRow (g, mix, top, 18 * scale, ch,
                 { { "Mix", 0.0, true, false }, { "Mix", 0.6, true, true }, { "Mix", 1.0, false, false } },
                 juce::Colours::black, juce::Colour (0xff3cb37a),
                 [] (auto& look, juce::Graphics& gr, juce::Slider& s, const Cell& cell)
                 {
                     // Top of the cell is full scale: at height 60, value 0.6 gives y = 24, value
                     // 1.0 gives 0, and 0.0 gives 60.
                     const auto y = (float) s.getHeight() * (1.0f - (float) s.getValue());
                     look.drawLinearSliderWithMouse (gr, 0, 0, s.getWidth(), s.getHeight(), y,
                                                     juce::Slider::LinearVertical, s, cell.hover);
                 });

        // Yields knob-looks-x1 and knob-looks-x2.
        EXPECT_TRUE (writePng (image, "knob-looks-x" + juce::String (scale)));
    }
}

TEST (KnobGallery, RendersTheMetersAtScaleOneAndTwo)
{
    for (const int scale : { 1, 2 })
    {
        // The unit holds pointers to both meters, which are declared first so they outlive it.
        QvMeter left, right;
        QvLevelMeterUnit unit (&left, &right);
        unit.setSize (24 * scale, 140 * scale);

        // The left channel gets an amplitude above 1.0 and the right a low 0.1, so both extremes
        // show.
        std::vector<float> samples (256, 1.4f);
        left.pushMonoSamples (samples.data(), 256);
        // The meters' background and timer steps are called directly, so the snapshot shows the
        // pushed levels without any thread or timer running.
        left.useTimeSlice();
        std::fill (samples.begin(), samples.end(), 0.1f);
        right.pushMonoSamples (samples.data(), 256);
        right.useTimeSlice();
        left.timerCallback();
        right.timerCallback();

        // Snapshot of the unit's whole bounds, named meters-x1 and meters-x2.
        EXPECT_TRUE (writePng (unit.createComponentSnapshot (unit.getLocalBounds()), "meters-x" + juce::String (scale)));
    }
}
