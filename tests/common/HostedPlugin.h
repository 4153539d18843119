#pragma once

#include "common/TestPaths.h"

#include <JuceHeader.h>
#include <memory>

// Loads the built plug-in the way a DAW does, with JUCE's own hosting.
namespace hosting
{
    enum class Format { vst3, vst2 };

    inline juce::String formatName (Format f) { return f == Format::vst3 ? "VST3" : "VST2"; }

    inline juce::String artefactPath (Format f)
    {
        return (f == Format::vst3 ? testpaths::vst3Bundle() : testpaths::vst2Library()).getFullPathName();
    }

    inline std::unique_ptr<juce::AudioPluginFormat> makeFormat (Format f)
    {
        if (f == Format::vst3)
            return std::make_unique<juce::VST3PluginFormat>();

        return std::make_unique<juce::VSTPluginFormat>();
    }

    // Returns the plug-in instance, or null with the reason in errorMessage.
    inline std::unique_ptr<juce::AudioPluginInstance> load (Format f, double sampleRate, int blockSize,
                                                            juce::String& errorMessage)
    {
        auto format = makeFormat (f);
        juce::OwnedArray<juce::PluginDescription> types;
        format->findAllTypesForFile (types, artefactPath (f));

        if (types.isEmpty())
        {
            errorMessage = "no plug-in found in " + artefactPath (f);
            return nullptr;
        }

        return format->createInstanceFromDescription (*types[0], sampleRate, blockSize, errorMessage);
    }

    inline juce::PluginDescription describe (Format f)
    {
        auto format = makeFormat (f);
        juce::OwnedArray<juce::PluginDescription> types;
        format->findAllTypesForFile (types, artefactPath (f));
        return types.isEmpty() ? juce::PluginDescription() : *types[0];
    }
}
