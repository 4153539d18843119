#include "gui/panels/ModSigAnimationComp.h"
#include "gui/panels/ModSources.h"

modSigAnimationComp::modSigAnimationComp (std::array<juce::Value, numSources>& sourceValues)
{
    for (int i = 0; i < numSources; ++i)
    {
        levels[(size_t) i].referTo (sourceValues[(size_t) i]);
        barColours[(size_t) i] = palette->get (modsources::paletteEntryForPosition (i)).brighter (0.65f);
        // Every source: a level that alone changes (a macro turned) must still show.
        levels[(size_t) i].addListener (this);
    }

    setInterceptsMouseClicks (false, false);
}

modSigAnimationComp::~modSigAnimationComp()
{
    for (auto& level : levels)
        level.removeListener (this);
}

void modSigAnimationComp::valueChanged (juce::Value&)
{
    computeBars();
    repaint();
}

void modSigAnimationComp::resized()
{
    area = getLocalBounds();
    areaF = area.toFloat();
    barAreas.clearQuick();

    const float w = (float) getWidth(), h = (float) getHeight();
    const float c = juce::jmax (0.0f, (w - 9.0f) * 0.1f);
    float x = 0.0f;

    for (int i = 0; i < numSources; ++i, x += c + 1.0f)
        barAreas.add ({ x, 0.0f, c, h });

    computeBars();
    repaint();
}

void modSigAnimationComp::computeBars()
{
    barPaths.resize ((size_t) numSources);

    for (int i = 0; i < numSources && i < barAreas.size(); ++i)
    {
        const auto column = barAreas[i];
        const auto level = juce::jlimit (0.0f, 1.0f, (float) (double) levels[(size_t) i].getValue());
        auto& path = barPaths[(size_t) i];
        path.clear();
        path.addRectangle (column.getX(), column.getY(), column.getWidth() * level, column.getHeight());
    }
}

void modSigAnimationComp::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (4));

    for (size_t i = 0; i < barPaths.size(); ++i)
    {
        g.setColour (barColours[i]);
        g.fillPath (barPaths[i]);
    }
}
