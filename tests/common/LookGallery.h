#pragma once

#include "FiniteCheckingContext.h"

#include <JuceHeader.h>

#include <functional>
#include <memory>
#include <vector>

// A registry of widget samples, one group per look, each with a few states.
// The gallery test renders every group into <build>/gallery/<look>@<scale>x.png
// and the size-sweep test paints every sample from 0 x 0 up to 8 times its
// design size. A test file adds its looks with a static LookGallery::Registrar.
namespace LookGallery
{
// A widget that holds its shared look for as long as it lives.
template <typename Widget, typename Look>
struct Looked : public Widget
{
    template <typename... Args>
    explicit Looked (Args&&... args) : Widget (std::forward<Args> (args)...)
    {
        this->setLookAndFeel (&look.get());
    }

    ~Looked() override { this->setLookAndFeel (nullptr); }

    juce::SharedResourcePointer<Look> look;
};

struct Sample
{
    juce::String state;                                    // e.g. "on", "disabled"
    std::function<std::unique_ptr<juce::Component>()> make; // a fresh widget with its look set
};

struct Group
{
    juce::String look;    // file name of its sheet, e.g. "QvCLAF_FxButton"
    int width = 0;        // design size of one widget
    int height = 0;
    std::vector<Sample> samples;
};

inline std::vector<Group>& registry()
{
    static std::vector<Group> groups;
    return groups;
}

struct Registrar
{
    Registrar (std::initializer_list<Group> groups)
    {
        for (auto& g : groups)
            registry().push_back (g);
    }
};

// Paints the widget at the given size into an image at least 1 x 1 large,
// through a context that counts non-finite geometry. Returns the fault count.
inline int paintChecked (juce::Component& widget, int width, int height, juce::Image* result = nullptr,
                         juce::String* firstFault = nullptr)
{
    widget.setSize (width, height);
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true,
                       juce::SoftwareImageType());
    int faults = 0;
    {
        FiniteCheckingContext context (image);
        juce::Graphics g (context);
        widget.paintEntireComponent (g, true);
        faults = context.getNumFaults();

        if (firstFault != nullptr)
            *firstFault = context.getFirstFault();
    }

    if (result != nullptr)
        *result = image;

    return faults;
}

// One sheet per group: its samples side by side on the editor's background,
// each captioned with its state.
inline juce::Image renderSheet (const Group& group, float scale)
{
    const int w = juce::roundToInt ((float) group.width * scale);
    const int h = juce::roundToInt ((float) group.height * scale);
    const int gap = juce::roundToInt (10.0f * scale), captionHeight = juce::roundToInt (14.0f * scale);
    const int cellWidth = juce::jmax (w, juce::roundToInt (70.0f * scale));
    const int numSamples = (int) group.samples.size();

    juce::Image sheet (juce::Image::RGB, gap + numSamples * (cellWidth + gap), gap * 2 + h + captionHeight, true,
                       juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff262624));

    for (int i = 0; i < numSamples; ++i)
    {
        auto widget = group.samples[(size_t) i].make();
        juce::Image picture;
        paintChecked (*widget, w, h, &picture);

        const int x = gap + i * (cellWidth + gap);
        g.drawImageAt (picture, x, gap);
        g.setColour (juce::Colour (0xff909090));
        g.setFont ((float) captionHeight * 0.8f);
        g.drawText (group.samples[(size_t) i].state, x, gap + h + 2, cellWidth, captionHeight,
                    juce::Justification::centredLeft);
    }

    return sheet;
}
} // namespace LookGallery
