/*
 * Draws the flat FX type selector and the thin band-page scroll bar. For the combo box,
 * drawComboBox paints the box and its arrow pair, positionComboBoxText sizes and styles the box's
 * label with the font from getComboBoxFont, and drawLabel paints that text through TextFit so an
 * over-long name shrinks. The scroll bar draws only a thumb, brightened under the mouse and
 * darkened otherwise.
 */
#include "gui/toolkit/ComboScrollLooks.h"

#include "gui/toolkit/TextFit.h"

void QvCLAF_FlatMenu::drawComboBox (juce::Graphics& g, int, int, bool,
                                    int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    const float bx = (float) buttonX, by = (float) buttonY, bw = (float) buttonW, bh = (float) buttonH;
    juce::Path arrows;
    // Both triangles span a third of the button width (0.33 to 0.67); the up one runs from 25% to
    // 45% of its height and the down one from 55% to 75%, leaving a gap of a tenth between them.
    arrows.addTriangle (bx + 0.5f * bw, by + 0.25f * bh, bx + 0.67f * bw, by + 0.45f * bh, bx + 0.33f * bw, by + 0.45f * bh);
    arrows.addTriangle (bx + 0.5f * bw, by + 0.75f * bh, bx + 0.67f * bw, by + 0.55f * bh, bx + 0.33f * bw, by + 0.55f * bh);

    auto colour = box.findColour (juce::ComboBox::textColourId);
    // With a text alpha of 200, the arrows get 120 when enabled and 60 when disabled.
    const float factor = box.isEnabled() ? 0.6f : 0.3f;
    g.setColour (colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) colour.getAlpha() * factor))));
    g.fillPath (arrows);
}

juce::Font QvCLAF_FlatMenu::getComboBoxFont (juce::ComboBox& box)
{
    // For a box 26 px high the font is 0.69 * 26 = 17.94, rounded to 18 points.
    return embeddedFontWithPointHeight ("Bold", (float) juce::roundToInt (0.69f * (float) box.getHeight()));
}

void QvCLAF_FlatMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const int w = box.getWidth(), h = box.getHeight();
    // The label starts 2 px in and is a quarter of the box narrower; for a 120 px box it is 90 px
    // wide.
    const juce::Rectangle<int> bounds (2, 0, w - juce::roundToInt (0.25f * (float) w), h);

    // Each set only when it differs, so layout never triggers a needless repaint.
    if (label.getBounds() != bounds)
        label.setBounds (bounds);

    auto font = getComboBoxFont (box);

    if (label.getFont() != font)
        label.setFont (font);

    if (label.getJustificationType() != juce::Justification::centred)
        label.setJustificationType (juce::Justification::centred);

    // drawLabel hands this minimum scale to TextFit::drawLine, so a long name can shrink down to a
    // tenth of its size.
    if (label.getMinimumHorizontalScale() != 0.1f)
        label.setMinimumHorizontalScale (0.1f);
}

void QvCLAF_FlatMenu::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // A disabled label draws both its text and its outline at half alpha.
    const float alpha = label.isEnabled() ? 1.0f : 0.5f;

    // While the label is being edited its text is skipped; only the background and outline are
    // painted.
    if (! label.isBeingEdited())
    {
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (getLabelFont (label));
        // The text area is the label's bounds minus the look's border, so the text never reaches
        // the outline.
        TextFit::drawLine (g, label.getText(), getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()),
                           label.getJustificationType(), label.getMinimumHorizontalScale());
    }

    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (label.getLocalBounds());
}

void QvCLAF_Scrollbar::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int, int width, int,
                                      bool, int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    auto colour = bar.findColour (juce::ScrollBar::thumbColourId);
    // Hovered or pressed thumbs are brightened by 0.5; idle ones are darkened by 0.95.
    colour = (isMouseOver || isMouseDown) ? colour.brighter (0.5f) : colour.darker (0.95f);

    // The thumb is one pixel narrower than the bar and then inset by 1 px on every side; an 8 px
    // bar with a 40 px thumb gives a 5 by 38 rectangle.
    auto thumb = juce::Rectangle<int> (x, thumbStartPosition, juce::jmax (0, width - 1), thumbSize).reduced (1).toFloat();

    // At 3 px wide or less, or with a very short thumb, the inset leaves an empty rectangle and
    // nothing is drawn.
    if (thumb.isEmpty())
        return;

    g.setColour (colour);
    g.fillRoundedRectangle (thumb, 1.0f);
}
