// Gallery samples of the button, label, combo-box and scroll-bar looks.

#include "common/LookGallery.h"
#include "gui/toolkit/ButtonLooks.h"
#include "gui/toolkit/IconPathData.h"
#include "gui/toolkit/ComboScrollLooks.h"
#include "gui/toolkit/LabelLooks.h"
#include "gui/toolkit/ShadedButtonLooks.h"

namespace
{
using LookGallery::Group;
using LookGallery::Looked;
using LookGallery::Sample;

// Aggregate with defaults, so a braced list fills fields from the left. For example, { text, true
// } means toggled on, buttonNormal and enabled, and only the disabled sample below needs all four
// values.
struct ButtonState
{
    juce::String text;
    bool toggled = false;
    juce::Button::ButtonState state = juce::Button::buttonNormal;
    bool enabled = true;
};

// Builds a named gallery sample whose factory makes a fresh TextButton drawn by Look each time it
// runs. The ButtonState is captured by value, so the factory does not depend on the caller's
// arguments still existing. Every button gets the same four colours, so looks can be compared
// against one palette.
template <typename Look>
Sample button (const juce::String& name, ButtonState s)
{
    return { name, [s]
    {
        // Looked pairs the widget with the look type given as its second argument, the way every
        // sample in this file selects its look.
        auto b = std::make_unique<Looked<juce::TextButton, Look>>();
        b->setButtonText (s.text);
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff373736));
        b->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff1781c7));
        b->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff909090));
        b->setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
        b->setToggleState (s.toggled, juce::dontSendNotification);
        // setState forces the hover or pressed rendering directly, so those samples show it
        // without any mouse input.
        b->setState (s.state);
        b->setEnabled (s.enabled);
        // The factory returns the base-class pointer so that every sample factory in this file has
        // the same return type.
        return std::unique_ptr<juce::Component> (std::move (b));
    } };
}

// off, on, hover, pressed and disabled renderings of one caption.
template <typename Look>
std::vector<Sample> buttonStates (const juce::String& text)
{
    // Five fixed renderings. Only "on" and "disabled" are toggled, and "disabled" is the only
    // sample with enabled false, so it shows a toggled button that is switched off.
    return { button<Look> ("off", { text }),
             button<Look> ("on", { text, true }),
             button<Look> ("hover", { text, false, juce::Button::buttonOver }),
             button<Look> ("pressed", { text, false, juce::Button::buttonDown }),
             button<Look> ("disabled", { text, true, juce::Button::buttonNormal, false }) };
}

// Takes the state samples by value and appends the extra ones after them, so the five state
// renderings come first and the extras follow in the order given.
template <typename Look>
std::vector<Sample> withMore (std::vector<Sample> samples, std::initializer_list<Sample> more)
{
    samples.insert (samples.end(), more);
    return samples;
}

// A label inside a panel, so a disabled panel can be shown too.
template <typename Look>
Sample label (const juce::String& name, const juce::String& text, bool enabled = true, bool panelEnabled = true,
              juce::Justification justification = juce::Justification::centred)
{
    // Captures everything by copy, because the factory runs after this function has returned.
    return { name, [=]
    {
        // The label sits inside its own panel. resized keeps it covering the panel's whole area,
        // so the label fills whatever size the panel is given.
        struct Panel : juce::Component
        {
            Looked<juce::Label, Look> child;
            void resized() override { child.setBounds (getLocalBounds()); }
        };

        auto panel = std::make_unique<Panel>();
        // The label is made a child before either enabled flag is set, so disabling the panel also
        // counts as disabling the label. In JUCE a component is enabled only when every parent is
        // enabled, and the "panel off" sample depends on this.
        panel->addAndMakeVisible (panel->child);
        panel->child.setText (text, juce::dontSendNotification);
        panel->child.setJustificationType (justification);
        panel->child.setColour (juce::Label::backgroundColourId, juce::Colour (0xff373736));
        panel->child.setColour (juce::Label::textColourId, juce::Colour (0xffcccccc));
        panel->child.setEnabled (enabled);
        panel->setEnabled (panelEnabled);
        return std::unique_ptr<juce::Component> (std::move (panel));
    } };
}

// All combo boxes use the flat-menu look. Item ids are numbered from 1, so id 2 selects "Simple
// Delay".
Sample comboBox (const juce::String& name, bool enabled)
{
    return { name, [enabled]
    {
        auto box = std::make_unique<Looked<juce::ComboBox, QvCLAF_FlatMenu>>();
        box->addItemList ({ "None", "Simple Delay", "Ping-Pong Delay" }, 1);
        box->setSelectedId (2, juce::dontSendNotification);
        box->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff272726));
        box->setColour (juce::ComboBox::textColourId, juce::Colour (0xffcccccc));
        box->setEnabled (enabled);
        return std::unique_ptr<juce::Component> (std::move (box));
    } };
}

// The true argument makes the bar vertical. The range limits are fixed at 0 to 100, so start and
// size are in those units. For example, "middle" (40, 30) puts the thumb over 40 to 70 of the
// track.
Sample scrollBar (const juce::String& name, double start, double size)
{
    return { name, [=]
    {
        auto bar = std::make_unique<Looked<juce::ScrollBar, QvCLAF_Scrollbar>> (true);
        // Auto-hide is switched off so the bar is drawn whatever range it is given.
        bar->setAutoHide (false);
        bar->setRangeLimits (0.0, 100.0);
        bar->setCurrentRange (start, size);
        bar->setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff909090));
        return std::unique_ptr<juce::Component> (std::move (bar));
    } };
}

// One button per waveform caption, plus "other", whose caption matches none of the named
// waveforms. The tests show that such a caption is drawn as the sine. Two "Tri" variants follow,
// one toggled on and one toggled on but disabled.
std::vector<Sample> waveButtons()
{
    std::vector<Sample> samples;

    for (auto* name : { "Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp", "Rnd", "other" })
        samples.push_back (button<QvCLAF_WaveformButton> (name, { name }));

    samples.push_back (button<QvCLAF_WaveformButton> ("Tri on", { "Tri", true }));
    samples.push_back (button<QvCLAF_WaveformButton> ("disabled", { "Tri", true, juce::Button::buttonNormal, false }));
    return samples;
}

// Every icon filled into a square, to check the pictures themselves.
std::vector<Sample> icons()
{
    // Names line up by index with IconPathData's ids: entry i labels the icon drawn from id i. The
    // array holds 21 names, and the loop reads one for each index below numIcons.
    static const char* const names[] = { "upDown", "lockClosed", "lockOpen", "dice", "eraser", "menu", "power",
                                          "arrowRight", "arrowDown", "chevronLeft", "chevronRight", "undo", "redo",
                                          "info", "sync", "phi", "exp", "sat", "sc", "plusDisc", "move" };
    std::vector<Sample> samples;

    for (int i = 0; i < IconPathData::numIcons; ++i)
    {
        // i is captured by value, so each factory keeps its own index after the loop moves on.
        samples.push_back ({ names[i], [i]
        {
            struct Icon : juce::Component
            {
                // Stored as an int and cast back to IconPathData::Id when painting. paint fills
                // the icon into the component's whole bounds in a fixed colour.
                int id = 0;
                void paint (juce::Graphics& g) override
                {
                    g.setColour (juce::Colour (0xffcccccc));
                    IconPathData::fillIcon (g, (IconPathData::Id) id, getLocalBounds().toFloat());
                }
            };

            auto icon = std::make_unique<Icon>();
            icon->id = i;
            return std::unique_ptr<juce::Component> (std::move (icon));
        } });
    }

    return samples;
}

// The base look's pop-up menu items and value bubble, drawn straight through
// its methods (a real menu or bubble window would need a display).
Sample baseLookPicture (const juce::String& name, std::function<void (QvCLAF_Base&, juce::Graphics&, juce::Rectangle<int>)> draw)
{
    // Picture calls the given drawing function on every paint, passing a shared base look, the
    // Graphics and the local bounds. Menu items and bubbles are drawn through the look's own
    // methods this way, inside an ordinary component.
    return { name, [draw]
    {
        struct Picture : juce::Component
        {
            // A SharedResourcePointer hands out one QvCLAF_Base instance that all live holders
            // share. The instance is destroyed when the last holder goes.
            juce::SharedResourcePointer<QvCLAF_Base> look;
            std::function<void (QvCLAF_Base&, juce::Graphics&, juce::Rectangle<int>)> draw;
            void paint (juce::Graphics& g) override { draw (*look, g, getLocalBounds()); }
        };

        auto picture = std::make_unique<Picture>();
        picture->draw = draw;
        return std::unique_ptr<juce::Component> (std::move (picture));
    } };
}

std::vector<Sample> menuItems()
{
    // Fills the menu background over the whole area, then draws one "Load Preset" item with the
    // given flags and shortcut text. The two null pointers are the item's icon and text colour,
    // both left unset.
    auto item = [] (const char* name, bool separator, bool active, bool highlighted, bool ticked, bool subMenu,
                    const char* shortcut)
    {
        return baseLookPicture (name, [=] (QvCLAF_Base& look, juce::Graphics& g, juce::Rectangle<int> area)
        {
            look.drawPopupMenuBackground (g, area.getWidth(), area.getHeight());
            look.drawPopupMenuItem (g, area, separator, active, highlighted, ticked, subMenu, "Load Preset",
                                    shortcut, nullptr, nullptr);
        });
    };

    // Each sample changes flags relative to the plain active "item". "inactive" clears active
    // while keeping highlighted, so it shows an inactive item under the highlight.
    return { item ("item", false, true, false, false, false, ""),
             item ("highlighted", false, true, true, false, false, ""),
             item ("inactive", false, false, true, false, false, ""),
             item ("ticked", false, true, false, true, false, ""),
             item ("sub-menu", false, true, false, false, true, ""),
             item ("shortcut", false, true, false, false, false, "Ctrl+L"),
             item ("separator", true, true, false, false, false, "") };
}

std::vector<Sample> bubbles()
{
    // Builds a bubble that points up or down, with "0.50" written inside its body.
    auto bubble = [] (const char* name, bool above)
    {
        return baseLookPicture (name, [above] (QvCLAF_Base& look, juce::Graphics& g, juce::Rectangle<int> area)
        {
            // drawBubble needs a BubbleComponent. This one has zero size and empty content, and it
            // lives only for the duration of a single paint call.
            struct Bubble : juce::BubbleComponent
            {
                void getContentSize (int& w, int& h) override { w = h = 0; }
                void paintContent (juce::Graphics&, int, int) override {}
            } owner;
            auto b = area.toFloat();
            // The body keeps 70% of the height, and the tip lies on the trimmed-off edge at the
            // horizontal centre. For example, in a 50 by 30 area, "above" draws the body from y 0
            // to 21 and places the tip at (25, 30).
            auto body = above ? b.withTrimmedBottom (b.getHeight() * 0.3f) : b.withTrimmedTop (b.getHeight() * 0.3f);
            juce::Point<float> tip (b.getCentreX(), above ? b.getBottom() : b.getY());
            look.drawBubble (g, owner, tip, body);
            g.setColour (juce::Colours::white);
            // The text height is 60% of the body height, which is 12.6 for the 21-high body in the
            // example above.
            g.setFont (look.embeddedFont ("Bold", body.getHeight() * 0.6f));
            g.drawText ("0.50", body, juce::Justification::centred);
        });
    };

    return { bubble ("above", true), bubble ("below", false) };
}

// Constructed at namespace scope, so every group below is built during static initialisation. Each
// group's samples are built at that point too, although each widget is only created when its
// factory runs.
const LookGallery::Registrar toolkitLooks {
    Group { "QvCLAF_Base_menuItems", 140, 22, menuItems() },
    Group { "QvCLAF_Base_bubble", 50, 30, bubbles() },
    Group { "IconPathData", 48, 48, icons() },
    Group { "QvCLAF_UpDownButton", 14, 22, buttonStates<QvCLAF_UpDownButton> ("") },
    Group { "QvCLAF_LockButton", 16, 16, buttonStates<QvCLAF_LockButton> ("") },
    Group { "QvCLAF_FlatButton", 80, 26, buttonStates<QvCLAF_FlatButton> ("Overwrite") },
    Group { "QvCLAF_RcButton2", 20, 20, withMore<QvCLAF_RcButton2> (buttonStates<QvCLAF_RcButton2> ("R"),
                                             { button<QvCLAF_RcButton2> ("C", { "C" }) }) },
    Group { "QvCLAF_MenuButton", 22, 20, buttonStates<QvCLAF_MenuButton> ("") },
    Group { "QvCLAF_PowerButton2", 20, 20, buttonStates<QvCLAF_PowerButton2> ("") },
    Group { "QvCLAF_ShowHideArrowButton", 14, 14, buttonStates<QvCLAF_ShowHideArrowButton> ("") },
    Group { "QvCLAF_PresetButton", 30, 24, withMore<QvCLAF_PresetButton> (buttonStates<QvCLAF_PresetButton> ("Save"),
                                            { button<QvCLAF_PresetButton> ("<", { "<" }),
                                              button<QvCLAF_PresetButton> (">", { ">" }),
                                              button<QvCLAF_PresetButton> ("Undo", { "Undo" }),
                                              button<QvCLAF_PresetButton> ("Redo", { "Redo" }),
                                              button<QvCLAF_PresetButton> ("Menu", { "Menu" }) }) },
    Group { "QvCLAF_BandCtrlButton", 40, 20, withMore<QvCLAF_BandCtrlButton> (buttonStates<QvCLAF_BandCtrlButton> ("Solo"),
                                              { button<QvCLAF_BandCtrlButton> ("---- on", { "----", true }) }) },
    Group { "QvCLAF_ModSelButton", 60, 24, buttonStates<QvCLAF_ModSelButton> ("LFO1") },
    Group { "QvCLAF_FxButton", 50, 20, withMore<QvCLAF_FxButton> (buttonStates<QvCLAF_FxButton> ("Sync"),
                                        { button<QvCLAF_FxButton> ("LP/HP", { "LP/HP" }),
                                          button<QvCLAF_FxButton> ("LP/HP on", { "LP/HP", true }),
                                          button<QvCLAF_FxButton> ("+/-", { "+/-" }),
                                          button<QvCLAF_FxButton> ("Sin/Tri on", { "Sin/Tri", true }),
                                          button<QvCLAF_FxButton> ("1/2", { "1/2" }),
                                          button<QvCLAF_FxButton> ("4/1/8/1", { "4/1/8/1" }),
                                          button<QvCLAF_FxButton> ("---- on", { "----", true }) }) },
    Group { "QvCLAF_LfoButton", 34, 22, withMore<QvCLAF_LfoButton> (buttonStates<QvCLAF_LfoButton> ("Sync"),
                                         { button<QvCLAF_LfoButton> ("Phi", { "Phi", true }),
                                           button<QvCLAF_LfoButton> ("Exp", { "Exp" }),
                                           button<QvCLAF_LfoButton> ("Sat", { "Sat", true }),
                                           button<QvCLAF_LfoButton> ("SC", { "SC" }),
                                           button<QvCLAF_LfoButton> ("other", { "Mono" }) }) },
    Group { "QvCLAF_WaveformButton", 36, 24, waveButtons() },
    Group { "QvCLAF_LogoLabel", 120, 24, { label<QvCLAF_LogoLabel> ("left", "QV-KORVEL", true, true, juce::Justification::centredLeft) } },
    Group { "QvCLAF_XpointLabel", 60, 14, { label<QvCLAF_XpointLabel> ("on", "250 Hz") } },
    Group { "QvCLAF_SectionLabel", 90, 14, { label<QvCLAF_SectionLabel> ("on", "MODULATION", true, true, juce::Justification::centredLeft) } },
    Group { "QvCLAF_SliderLabel", 50, 12, { label<QvCLAF_SliderLabel> ("on", "Rate"),
                                            label<QvCLAF_SliderLabel> ("disabled", "Rate", false),
                                            label<QvCLAF_SliderLabel> ("panel off", "Rate", true, false) } },
    Group { "QvCLAF_TooltipLabel", 240, 16, { label<QvCLAF_TooltipLabel> ("on", "Drag to assign a modulation source", true, true,
                                                                            juce::Justification::centredLeft) } },
    Group { "QvCLAF_EqLabel", 40, 20, { label<QvCLAF_EqLabel> ("low", "low"), label<QvCLAF_EqLabel> ("mid", "mid"),
                                        label<QvCLAF_EqLabel> ("high", "high"), label<QvCLAF_EqLabel> ("other", "Low") } },
    Group { "QvCLAF_InfoSvgLabel", 20, 20, { label<QvCLAF_InfoSvgLabel> ("on", "info") } },
    Group { "QvCLAF_FlatMenu", 120, 22, { comboBox ("on", true), comboBox ("disabled", false) } },
    Group { "QvCLAF_Scrollbar", 8, 120, { scrollBar ("top", 0.0, 30.0), scrollBar ("middle", 40.0, 30.0) } },
};
} // namespace
