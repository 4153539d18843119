#pragma once

#include <JuceHeader.h>
#include "core/ParameterTable.h"

#include <unordered_map>
#include <vector>

// The parameter store: the value-tree state with the 613 host parameters, the
// index-to-ID list, undo and redo, and the accessors of the UI-state texts.
// Called on the message thread; host automation does not pass through here.
class QvValueTreeHandler
{
public:
    QvValueTreeHandler() = default;
    virtual ~QvValueTreeHandler() = default;

    virtual juce::AudioProcessorValueTreeState* getValueTreeState() = 0;

    // Sets parameter `index` (0-612) to a plain value with host notification;
    // the processor's listener runs before this returns. Values outside the
    // range land on its nearest end; NaN, which has no nearest end, is taken
    // as the parameter's default so that it never reaches a module.
    void setParameterValue (int index, float plainValue);

    // Sets every parameter to its default, in index order, each inside its own
    // change gesture and without holding any lock across the host notifications.
    void pushAllParameterValues();

    void undo();
    void redo();

    //==============================================================================
    // UI state. Band indexes are 0 low, 1 mid, 2 high. A missing property reads
    // as empty text; setters do nothing before the tree is built.
    juce::String getFxOrder (int band) const;
    juce::String getFxHideStates (int band) const;
    float getBandViewPos (int band) const;
    juce::String getLockStates() const;

    void setFxHideState (int band, int slot, bool hidden);
    void setBandViewPos (int band, double position);
    void setLockState (int lockIndex, bool locked);

    //==============================================================================
    juce::UndoManager& getUndoManager() noexcept                    { return undoManager; }
    const ParameterTable& getParameterTable() const noexcept        { return parameterTable; }
    const juce::StringArray& getParameterIds() const noexcept       { return parameterIds; }
    juce::CriticalSection& getStoreLock() noexcept                  { return storeLock; }
    bool isTreeBuilt() const noexcept                               { return treeBuilt; }

    // Index (0-612) of a parameter ID, or -1.
    int indexOfParameter (const juce::String& id) const;

protected:
    juce::ValueTree getUiStateTree() const;
    juce::String getUiStateText (const juce::String& key) const;
    // Virtual so that the processor can serialise these writes with a host
    // thread that reads the state.
    virtual void setUiStateText (const juce::String& key, const juce::String& text);

    std::unique_ptr<juce::AudioProcessorValueTreeState> valueTreeState;
    juce::UndoManager undoManager;
    ParameterTable parameterTable;
    bool treeBuilt = false;
    juce::StringArray parameterIds;
    // By index, filled with the tree: saving and restoring the state reach
    // the 613 parameters without looking each ID up in the store.
    std::vector<juce::RangedAudioParameter*> parameterPointers;
    // The parameter at an index in range, with the store built.
    juce::RangedAudioParameter* parameterAt (int index) const;
    std::vector<std::atomic<float>*> rawParameterValues;
    std::unordered_map<juce::String, int> parameterIndexById;
    juce::CriticalSection storeLock;

private:
    JUCE_DECLARE_NON_COPYABLE (QvValueTreeHandler)
};
