#pragma once

#include <JuceHeader.h>
#include <functional>
#include <vector>

// The one definition of the 613 host parameters: per index its ID, display
// name, range, default plain value and value-to-text function, plus the meta
// parameters. Filled once on construction and never changed afterwards.
class ParameterTable
{
public:
    using ValueToTextFunction = std::function<juce::String (float)>;

    ParameterTable();

    // Callers pass an index from 0 to 612; the getters do not check it.
    juce::String getId (int index) const;
    juce::String getName (int index) const;
    juce::NormalisableRange<float> getRange (int index) const;
    float getDefaultValue (int index) const;
    ValueToTextFunction getValueToTextFunction (int index) const;

    const juce::Array<int>& metaParameterIndexes() const noexcept  { return metaIndexes; }
    bool isMetaParameter (int index) const                          { return metaIndexes.contains (index); }

private:
    void fillParameterTable();
    void fillBandBlock (int band);
    void fillUnitBlock (int start, const juce::String& idPrefix, const juce::String& namePrefix);
    void fillMasterBlock();
    void fillModulationSources();

    void setEntry (int index, const juce::String& id, const juce::String& name,
                   juce::NormalisableRange<float> range, float defaultValue,
                   ValueToTextFunction valueToText = {});

    juce::StringArray ids, names;
    std::vector<juce::NormalisableRange<float>> ranges;
    std::vector<float> defaults;
    std::vector<ValueToTextFunction> valueToTextFunctions;
    juce::Array<int> metaIndexes;
};
