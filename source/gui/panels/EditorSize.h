#pragma once

#include <JuceHeader.h>

// The editor's design size, the range of its scale and the window size of a scale.
namespace EditorSize
{
    constexpr int baseWidth = 1150;
    constexpr int baseHeight = 670;
    constexpr float aspectRatio = 1.7164179f;

    constexpr float minScale = 0.4f;
    constexpr float maxScale = 8.0f;

    // Products formed in single precision and truncated: 130% is 1495 x 870, not 871.
    inline juce::Rectangle<int> forScale (float scale) noexcept
    {
        return { 0, 0, (int) ((float) baseWidth * scale), (int) ((float) baseHeight * scale) };
    }

    inline juce::Rectangle<int> minimum() noexcept { return forScale (minScale); }
    inline juce::Rectangle<int> maximum() noexcept { return forScale (maxScale); }

    // The scale the settings keep for a window: its height decides.
    inline float scaleForHeight (int height) noexcept { return (float) height / (float) baseHeight; }
}
