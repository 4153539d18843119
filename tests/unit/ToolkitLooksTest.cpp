// Colours and geometry the button, label, combo-box, scroll-bar and base looks
// fix, sampled from headless renders.

#include "common/LookGallery.h"
#include "gui/toolkit/ButtonLooks.h"
#include "gui/toolkit/ComboScrollLooks.h"
#include "gui/toolkit/LabelLooks.h"
#include "gui/toolkit/ShadedButtonLooks.h"

#include <gtest/gtest.h>

namespace
{
using LookGallery::Looked;

// The four colours differ sharply in channel values. An exact pixel match therefore shows which
// one a look used, and a green channel above 150 or below 60 separates the on fill (192) from the
// button fill (32).
const juce::Colour buttonCol (0xff202020), onCol (0xff00c000), textOffCol (0xff0000ff), textOnCol (0xffff0000);

// Builds the same kind of button as the gallery but with the test palette, and sets no hover or
// pressed state.
template <typename Look>
std::unique_ptr<Looked<juce::TextButton, Look>> makeButton (const juce::String& text, bool toggled)
{
    auto b = std::make_unique<Looked<juce::TextButton, Look>>();
    b->setButtonText (text);
    b->setColour (juce::TextButton::buttonColourId, buttonCol);
    b->setColour (juce::TextButton::buttonOnColourId, onCol);
    b->setColour (juce::TextButton::textColourOffId, textOffCol);
    b->setColour (juce::TextButton::textColourOnId, textOnCol);
    b->setToggleState (toggled, juce::dontSendNotification);
    return b;
}

// Expects paintChecked to return 0. The rendered image comes back through the out-pointer, and the
// test continues even if that expectation fails.
juce::Image render (juce::Component& c, int w, int h)
{
    juce::Image image;
    EXPECT_EQ (LookGallery::paintChecked (c, w, h, &image), 0);
    return image;
}

// Returns the highest alpha over every pixel. The result is 0 when nothing was painted, which
// makes it a presence test on transparent backgrounds.
int maxAlpha (const juce::Image& image)
{
    int result = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            result = juce::jmax (result, (int) image.getPixelAt (x, y).getAlpha());

    return result;
}

// Looks for an exact colour match, so anti-aliased edges never count. Only solid runs of the
// colour are found.
bool anyPixelOf (const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) == colour)
                return true;

    return false;
}
} // namespace

TEST (ButtonLooks, BandCtrlButtonLightsOnlyWhenToggledAndUsed)
{
    // A table of expected results for each case: the box colour sampled at (4, 10), and whether
    // the caption appears in the colour the code expects.
    struct Case { const char* text; bool toggled; bool enabled; juce::Colour box; bool caption; };
    const Case cases[] = {
        { "Solo", true, true, onCol, true },
        { "Solo", false, true, buttonCol, true },
        { "----", true, true, buttonCol, true },    // unused: never lit
        { "Solo", true, false, buttonCol, false },  // disabled: box only
    };

    for (auto& c : cases)
    {
        auto b = makeButton<QvCLAF_BandCtrlButton> (c.text, c.toggled);
        b->setEnabled (c.enabled);
        auto image = render (*b, 100, 20);
        EXPECT_EQ (image.getPixelAt (4, 10), c.box) << c.text << " " << c.toggled;
        // The top-left corner is expected to have the same fixed colour whatever the toggle, text
        // or enabled state.
        EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff494948));
        // The expected caption colour is text-on only when the button is toggled, enabled and not
        // "----". For a disabled button, caption is false, so neither colour may appear.
        EXPECT_EQ (anyPixelOf (image, c.toggled && c.enabled && juce::String (c.text) != "----" ? textOnCol : textOffCol),
                   c.caption) << c.text;
    }
}

TEST (ButtonLooks, FxButtonTwoStateCaptionLightsTheHalfOfTheState)
{
    for (bool toggled : { false, true })
    {
        // The two samples below, at x 6 and x 94 on a 100-wide button, fall in the left and right
        // halves of the two-state caption.
        auto b = makeButton<QvCLAF_FxButton> ("4/1/8/1", toggled);
        auto image = render (*b, 100, 24);

        // The lit half takes the on colour's gradient, the other half the button colour's.
        auto left = image.getPixelAt (6, 12), right = image.getPixelAt (94, 12);
        auto lit = toggled ? right : left, unlit = toggled ? left : right;
        EXPECT_GT (lit.getGreen(), 150) << toggled;
        EXPECT_LT (unlit.getGreen(), 60) << toggled;
    }

    // "----" stays unlit even toggled, and a disabled button draws no caption.
    auto unused = makeButton<QvCLAF_FxButton> ("----", true);
    EXPECT_LT (render (*unused, 100, 24).getPixelAt (6, 12).getGreen(), 60);

    auto disabled = makeButton<QvCLAF_FxButton> ("Sync", true);
    disabled->setEnabled (false);
    auto image = render (*disabled, 100, 24);
    EXPECT_FALSE (anyPixelOf (image, textOnCol));
    EXPECT_FALSE (anyPixelOf (image, textOffCol));

    // Stops the test here on a null result, so the dereference on the next line is never reached.
    ASSERT_NE (QvCLAF_FxButton::findTwoStateCaption ("4/1/8/1"), nullptr);
    EXPECT_STREQ (QvCLAF_FxButton::findTwoStateCaption ("4/1/8/1")->right, "16/1");
    EXPECT_EQ (QvCLAF_FxButton::findTwoStateCaption ("LP/LP"), nullptr);
}

TEST (ButtonLooks, ModSelButtonStripShowsTheToggleAndVanishesBelowSevenPixels)
{
    for (bool toggled : { false, true })
    {
        auto b = makeButton<QvCLAF_ModSelButton> ("", toggled);
        // The rows being checked: 18 is inside the bottom strip, and 16 lies above it. When
        // untoggled, the strip colour 0xff202020 equals buttonCol, so it cannot be told apart from
        // the fill.
        auto image = render (*b, 40, 20);   // strip = trunc(3.0) rows at the bottom
        EXPECT_EQ (image.getPixelAt (20, 18), toggled ? onCol : juce::Colour (0xff202020));
        EXPECT_EQ (image.getPixelAt (20, 16), buttonCol);
    }

    auto low = makeButton<QvCLAF_ModSelButton> ("", true);
    // At a height of 6, under seven pixels, no strip is drawn, so even a toggled button shows fill
    // on its bottom row.
    EXPECT_EQ (render (*low, 40, 6).getPixelAt (20, 5), buttonCol);
}

TEST (ButtonLooks, PresetButtonOfOnePixelPaintsOnlyItsFill)
{
    // Toggled on, yet every pixel of the 1-pixel column is expected to be the button colour, not
    // the on colour.
    auto b = makeButton<QvCLAF_PresetButton> ("", true);
    auto image = render (*b, 1, 20);

    for (int y = 0; y < 20; ++y)
        EXPECT_EQ (image.getPixelAt (0, y), buttonCol);
}

TEST (ButtonLooks, IconButtonsPickTheirIconByTextAndState)
{
    // The die has a pip-free band across its middle row where the eraser is solid, so
    // the two icons differ in ink; "R" alone (exact, case-sensitive) gets the die.
    auto ink = [] (const juce::String& text)
    {
        // Counts exact text-off pixels in an untoggled 60 by 60 render, as a signature of which
        // icon was drawn.
        auto b = makeButton<QvCLAF_RcButton2> (text, false);
        auto image = render (*b, 60, 60);
        int count = 0;

        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                count += image.getPixelAt (x, y) == textOffCol ? 1 : 0;

        return count;
    };

    const int die = ink ("R");
    EXPECT_GT (die, 100);
    EXPECT_NE (ink ("r"), die);
    // "r", "C" and the empty text all give the same ink count, so every caption except exactly "R"
    // selects the same non-die icon.
    EXPECT_EQ (ink ("r"), ink ("C"));
    EXPECT_EQ (ink (""), ink ("C"));

    // Power and lock icons take the text-on colour when toggled on.
    for (bool toggled : { false, true })
    {
        auto power = makeButton<QvCLAF_PowerButton2> ("", toggled);
        auto image = render (*power, 40, 40);
        // Toggling switches the icon wholly to one colour: the other colour must not appear
        // anywhere in the render.
        EXPECT_TRUE (anyPixelOf (image, toggled ? textOnCol : textOffCol));
        EXPECT_FALSE (anyPixelOf (image, toggled ? textOffCol : textOnCol));
    }
}

TEST (ButtonLooks, WaveformButtonStrokesTheNamedPictureOrTheSine)
{
    auto picture = [] (const juce::String& text)
    {
        auto b = makeButton<QvCLAF_WaveformButton> (text, false);
        return render (*b, 60, 40);
    };

    // Compares pixel by pixel and stops at the first difference. Both images come from renders of
    // the same size.
    auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    };

    // "Noise" names no waveform and renders identically to "Sin". "tri" differs from "Tri", so the
    // name lookup is case-sensitive.
    EXPECT_TRUE (same (picture ("Sin"), picture ("Noise")));
    EXPECT_FALSE (same (picture ("Sin"), picture ("Tri")));
    EXPECT_FALSE (same (picture ("Tri"), picture ("tri")));
}

TEST (LabelLooks, SliderLabelFadesWhenItOrAnyParentIsDisabled)
{
    struct Case { bool labelEnabled; bool parentEnabled; int alpha; };

    // The expected alpha falls from 255 to 89, about 35%, whether the label itself or its parent
    // is disabled.
    for (auto c : { Case { true, true, 255 }, Case { false, true, 89 }, Case { true, false, 89 } })
    {
        juce::Component parent;
        Looked<juce::Label, QvCLAF_SliderLabel> label;
        parent.addAndMakeVisible (label);
        label.setText ("MMMM", juce::dontSendNotification);
        // A transparent background means the maximum alpha can only come from the white text.
        label.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setEnabled (c.labelEnabled);
        parent.setEnabled (c.parentEnabled);

        EXPECT_NEAR (maxAlpha (render (label, 80, 30)), c.alpha, 1) << c.labelEnabled << c.parentEnabled;
    }
}

TEST (LabelLooks, EqLabelDrawsOnlyItsBackgroundForOtherTexts)
{
    for (auto* text : { "low", "mid", "high", "Low", "" })
    {
        Looked<juce::Label, QvCLAF_EqLabel> label;
        label.setText (text, juce::dontSendNotification);
        label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff101010));
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        auto image = render (label, 60, 30);
        // Only these three exact texts draw a symbol. "Low" and the empty text draw nothing but
        // the background, which the corner pixel checks in every case.
        const bool symbol = juce::String (text) == "low" || juce::String (text) == "mid" || juce::String (text) == "high";
        EXPECT_EQ (anyPixelOf (image, juce::Colours::white), symbol) << text;
        EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff101010));
    }
}

TEST (LabelLooks, TooltipLabelRoundsItsPointHeight)
{
    // The using-declaration makes the look's protected getTextStyle callable from the test.
    struct Probe : QvCLAF_TooltipLabel { using QvCLAF_TooltipLabel::getTextStyle; } probe;

    for (auto [height, points] : { std::pair { 10, 9.0f }, std::pair { 9, 8.0f } })
    {
        juce::Label label;
        label.setSize (100, height);
        auto font = probe.getTextStyle (label).font;
        // Converts the font height to points. Expected values: a 10-pixel label gives 9 points and
        // a 9-pixel label gives 8 points, within 0.001.
        EXPECT_NEAR (font.getHeight() * font.getTypefacePtr()->getHeightToPointsFactor(), points, 1.0e-3f) << height;
    }
}

TEST (ComboScrollLooks, FlatMenuArrowsHalveTheirAlphaWhenDisabled)
{
    // The disabled alpha is half the enabled one: 153 halves to 76.5 and is checked as 77, within
    // a tolerance of 2.
    for (auto [enabled, alpha] : { std::pair { true, 153 }, std::pair { false, 77 } })
    {
        Looked<juce::ComboBox, QvCLAF_FlatMenu> box;
        box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
        box.setColour (juce::ComboBox::textColourId, juce::Colours::white);
        box.setEnabled (enabled);
        // Label ends at 2 + 100 - 25 = 77, so the upper arrow's apex is at (88.5, 10).
        auto image = render (box, 100, 40);
        // (88, 16) lies inside the upper arrow, 6 pixels below its apex.
        EXPECT_NEAR (image.getPixelAt (88, 16).getAlpha(), alpha, 2) << enabled;
    }
}

TEST (ComboScrollLooks, ScrollbarThumbOfTwoPixelsOrLessIsInvisible)
{
    QvCLAF_Scrollbar look;
    juce::ScrollBar bar (true);
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white);

    // The thumb is drawn from position 10 with the given size. Sizes 0 and 2 leave the image fully
    // transparent, while 3 draws something.
    for (auto [size, visible] : { std::pair { 2, false }, std::pair { 3, true }, std::pair { 0, false } })
    {
        juce::Image image (juce::Image::ARGB, 8, 40, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        look.drawScrollbar (g, bar, 0, 0, 8, 40, true, 10, size, false, false);
        EXPECT_EQ (maxAlpha (image) > 0, visible) << size;
    }

    EXPECT_EQ (look.getDefaultScrollbarWidth(), 8);
}

TEST (SharedLooks, WidgetsShareOneLookWhichDiesWithTheLastHolder)
{
    auto first = makeButton<QvCLAF_FxButton> ("Sync", false);
    auto second = makeButton<QvCLAF_FxButton> ("Sync", false);

    // Two buttons with the same look type hold the same look instance, counted twice.
    ASSERT_EQ (&first->look.get(), &second->look.get());
    EXPECT_EQ (first->look.getReferenceCount(), 2);

    // A colour set on the shared look reaches every widget that uses it.
    first->look->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff123456));
    // The colour was set through the first button's look, yet the second button reads it, because
    // both use the one shared instance.
    EXPECT_EQ (second->getLookAndFeel().findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff123456));

    first.reset();
    EXPECT_EQ (second->look.getReferenceCount(), 1);
    // Destroying one holder leaves the shared look, and the colour set on it, alive for the other.
    EXPECT_EQ (second->getLookAndFeel().findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff123456));

    second.reset();
    // Once no holder is left, the next pointer creates a new look, so the count is 1 and the
    // colour set earlier is gone.
    juce::SharedResourcePointer<QvCLAF_FxButton> fresh;
    EXPECT_EQ (fresh.getReferenceCount(), 1);
    EXPECT_NE (fresh->findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff123456));
}
