// Gallery samples of the knob, mix-slider and level-meter looks.

#include "common/LookGallery.h"
#include "gui/toolkit/KnobLooksBand.h"
#include "gui/toolkit/KnobLooksFx.h"
#include "gui/toolkit/QvLevelMeterUnit.h"

namespace
{
using LookGallery::Group;
using LookGallery::Sample;

// Each gallery sample holds its own copy of one state. The braced lists in the registrar fill the
// fields in order, so { "Time", 0.7, true, true } is enabled and hovered.
struct KnobState
{
    juce::String name;
    double value = 0.5;
    bool enabled = true;
    // This is not mouse state: it goes straight to the draw function, so the hover look is painted
    // without a mouse.
    bool hover = false;
    // Set as the slider's text suffix; the mod-knob samples use it for "L1", "E2" and "-".
    juce::String suffix {};
};

// Paints a knob the way its look draws it, with the mouse over it or not.
template <typename Look>
struct KnobSample : juce::Component
{
    using Draw = void (*) (Look&, juce::Graphics&, juce::Slider&, bool);

    // The slider is fully configured before any paint: a 0..1 range, the value set without
    // notifying listeners, and the colours given by the caller.
    KnobSample (const KnobState& s, juce::Colour track, juce::Colour value, Draw drawFn)
        : hover (s.hover), draw (drawFn)
    {
        slider.setName (s.name);
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // These rotary angles match the ones drawCaptioned passes to the look.
        slider.setRotaryParameters (1.2f * juce::MathConstants<float>::pi, 2.8f * juce::MathConstants<float>::pi, true);
        slider.setRange (0.0, 1.0, 0.0);
        slider.setValue (s.value, juce::dontSendNotification);
        slider.setEnabled (s.enabled);
        slider.setTextValueSuffix (s.suffix);
        slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff373736));
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, track);
        slider.setColour (juce::Slider::trackColourId, value);
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
        slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff272726));
    }

    // The slider fills the component, so the draw functions take its width and height as the
    // painted size.
    void resized() override { slider.setBounds (getLocalBounds()); }
    // The slider is never added as a child, so only this call paints it, through the look's own
    // drawing method.
    void paint (juce::Graphics& g) override { draw (*look, g, slider, hover); }

    // All samples of one look type share a single Look instance while any of them exists.
    juce::SharedResourcePointer<Look> look;
    juce::Slider slider;
    bool hover;
    Draw draw;
};

template <typename Look>
void drawCaptioned (Look& look, juce::Graphics& g, juce::Slider& s, bool hover)
{
    // The look receives the slider's position as a proportion of its range, not the raw value.
    const auto pos = (float) s.valueToProportionOfLength (s.getValue());
    look.drawRotarySliderWithMouse (g, s.getWidth(), pos, 1.2f * juce::MathConstants<float>::pi, 2.8f * juce::MathConstants<float>::pi, s, hover);
}

void drawRing (QvCLAF_ModKnob& look, juce::Graphics& g, juce::Slider& s, bool hover)
{
    const auto pos = (float) s.valueToProportionOfLength (s.getValue());
    // The ring uses its own angle span, 1.05π to 2.95π, which is wider than the slider's rotary
    // parameters.
    look.drawRotarySliderWithMouse (g, 0, 0, s.getWidth(), s.getHeight(), pos, 1.05f * juce::MathConstants<float>::pi, 2.95f * juce::MathConstants<float>::pi, s, hover);
}

void drawSmoothing (QvCLAF_SmthSlider& look, juce::Graphics& g, juce::Slider& s, bool hover)
{
    // This look reads the position from the slider itself.
    look.drawRotarySliderWithMouse (g, s, hover);
}

void drawMix (QvCLAF_MixLevSlider& look, juce::Graphics& g, juce::Slider& s, bool hover)
{
    // The y coordinate is measured from the top: value 1 gives 0 and value 0 gives the full
    // height. At a height of 60 and value 0.6, y is 24.
    const auto y = (float) s.getHeight() * (1.0f - (float) s.getValue());
    look.drawLinearSliderWithMouse (g, 0, 0, s.getWidth(), s.getHeight(), y, juce::Slider::LinearVertical, s, hover);
}

// Builds one Sample per labelled state, each holding a factory that creates a new KnobSample every
// time it is called.
template <typename Look>
std::vector<Sample> knobs (std::initializer_list<std::pair<const char*, KnobState>> states, juce::Colour track,
                           juce::Colour value, typename KnobSample<Look>::Draw draw)
{
    std::vector<Sample> samples;

    // The init-capture copies the state into the factory, so the factory does not refer to the
    // initializer list, which ends with the call.
    for (const auto& [label, state] : states)
        samples.push_back ({ label, [state = state, track, value, draw]
        {
            return std::unique_ptr<juce::Component> (std::make_unique<KnobSample<Look>> (state, track, value, draw));
        } });

    return samples;
}

// A meter pair at a loud and a quiet level, as a band control panel shows it.
struct MeterPairSample : juce::Component
{
    // Before first paint, each meter takes in 256 samples at its level and runs one time slice and
    // one timer callback, so it already shows the level.
    MeterPairSample (float leftLevel, float rightLevel)
    {
        addAndMakeVisible (unit);

        // Pairs the left feed with meter A and the right feed with meter B.
        for (auto [meterFeed, meter, level] : { std::tuple { &left, unit.getMeterA(), leftLevel },
                                                std::tuple { &right, unit.getMeterB(), rightLevel } })
        {
            std::vector<float> samples (256, level);
            meterFeed->pushMonoSamples (samples.data(), 256);
            meter->useTimeSlice();
            meter->timerCallback();
        }
    }

    void resized() override { unit.setBounds (getLocalBounds()); }

    // The feeds are declared before the unit because members are built in declaration order, so
    // they already exist when the unit receives their addresses.
    LevelMeterFeed left, right;
    QvLevelMeterUnit unit { &left, &right };
};

const juce::Colour black { 0xff000000 }, green { 0xff3cb37a }, blue { 0xff1781c7 }, orange { 0xffee7800 },
                   macroColour { 0xfffdede4 }, lfoColour { 0xff00a3a7 }, envColour { 0xffe62f8b };

// Registers every group when this namespace-scope object is constructed. The meter group gives its
// factories directly: 1.4 is about +2.9 dB, 0.1 is -20 dB, and 2.0 is about +6 dB.
const LookGallery::Registrar registrar {
    Group { "QvCLAF_FxKnob", 56, 60,
            knobs<QvCLAF_FxKnob> ({ { "value", { "Time", 0.7 } },
                                    { "hover", { "Time", 0.7, true, true } },
                                    { "disabled", { "Time", 0.7, false } },
                                    { "unused", { "----", 0.0 } },
                                    { "bipolar 0.5", { "L-R Offst", 0.5 } },
                                    { "bipolar 0.3", { "L-R Offst", 0.3 } },
                                    { "bipolar hover", { "Spread", 0.8, true, true } },
                                    { "filter type", { "Type", 0.5 } },
                                    { "short caption", { "EnvAtk", 0.2 } } },
                                  black, green, drawCaptioned<QvCLAF_FxKnob>) },
    Group { "QvCLAF_MacroKnob", 56, 60,
            knobs<QvCLAF_MacroKnob> ({ { "value", { "Macro1", 0.6 } },
                                       { "hover", { "Macro2", 0.6, true, true } },
                                       { "disabled", { "Macro3", 0.6, false } },
                                       { "unused", { "----", 0.6 } },
                                       { "bipolar", { "Offset", 0.2 } },
                                       { "filter type", { "Type", 1.0 } } },
                                     macroColour, macroColour, drawCaptioned<QvCLAF_MacroKnob>) },
    Group { "QvCLAF_EqKnob", 56, 60,
            knobs<QvCLAF_EqKnob> ({ { "freq 0.3", { "FreqLo", 0.3 } },
                                    { "gain centre", { "GainMid", 0.5 } },
                                    { "hover", { "GainHi", 0.8, true, true } },
                                    { "disabled", { "FreqHi", 0.8, false } } },
                                  black, blue, drawCaptioned<QvCLAF_EqKnob>) },
    Group { "QvCLAF_BandCtrlKnob", 56, 60,
            knobs<QvCLAF_BandCtrlKnob> ({ { "input", { "Input", 0.75 } },
                                          { "width hover", { "Width", 0.5, true, true } },
                                          { "pan 0.25", { "Pan", 0.25 } },
                                          { "disabled", { "Output", 0.9, false } } },
                                        black, orange, drawCaptioned<QvCLAF_BandCtrlKnob>) },
    Group { "QvCLAF_XfreqKnob", 40, 40,
            knobs<QvCLAF_XfreqKnob> ({ { "0.3", { "LowMid", 0.3 } },
                                       { "hover", { "MidHigh", 0.7, true, true } },
                                       { "disabled", { "LowMid", 0.5, false } } },
                                     black, green, drawCaptioned<QvCLAF_XfreqKnob>) },
    Group { "QvCLAF_ModKnob", 22, 22,
            knobs<QvCLAF_ModKnob> ({ { "LFO +", { "m", 0.8, true, false, "L1" } },
                                     { "env -", { "m", 0.2, true, false, "E2" } },
                                     { "hover", { "m", 0.5, true, true, "L3" } },
                                     { "disabled", { "m", 0.8, false, false, "L4" } },
                                     { "none", { "m", 0.5, true, false, "-" } },
                                     { "none hover", { "m", 0.5, true, true, "-" } } },
                                   juce::Colour (0xff272726), lfoColour, drawRing) },
    Group { "QvCLAF_SmthSlider", 70, 30,
            knobs<QvCLAF_SmthSlider> ({ { "0", { "s", 0.0 } }, { "0.5 hover", { "s", 0.5, true, true } },
                                        { "1", { "s", 1.0 } } },
                                      black, envColour, drawSmoothing) },
    Group { "QvCLAF_MixLevSlider", 18, 60,
            knobs<QvCLAF_MixLevSlider> ({ { "bottom", { "Mix", 0.0 } }, { "hover", { "Mix", 0.6, true, true } },
                                          { "top", { "Mix", 1.0 } }, { "disabled", { "Mix", 0.5, false } } },
                                        black, green, drawMix) },
    Group { "QvLevelMeterUnit", 24, 140,
            { { "+3 dB / -20 dB", [] { return std::unique_ptr<juce::Component> (std::make_unique<MeterPairSample> (1.4f, 0.1f)); } },
              { "+6 dB / silence", [] { return std::unique_ptr<juce::Component> (std::make_unique<MeterPairSample> (2.0f, 0.0f)); } } } },
};
}
