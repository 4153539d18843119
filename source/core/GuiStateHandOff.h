#pragma once

#include <JuceHeader.h>
#include "core/UiState.h"

#include <array>
#include <functional>
#include <optional>

// A state applied on a host thread must not write what an open editor reads
// (the preset name, the loading value, the UI-state tree) behind its back.
// The apply leaves those values here and the message thread publishes them;
// the async message is posted before the parameter attachments' own, so the
// editor sees "loading" before the loaded values.
class GuiStateHandOff : private juce::AsyncUpdater
{
public:
    struct Snapshot
    {
        juce::String presetName;
        std::array<juce::String, QvUiState::numProperties> uiState;   // in the order of the UI-state defaults
    };

    // Runs on the message thread when a snapshot was handed over; it takes
    // the snapshot with take().
    explicit GuiStateHandOff (std::function<void()> publishOnMessageThread)
        : publish (std::move (publishOnMessageThread)) {}

    ~GuiStateHandOff() override { cancelPendingUpdate(); }

    // The caller holds the processor's state lock for all of these.
    void hand (Snapshot snapshot)
    {
        pending = std::move (snapshot);
        triggerAsyncUpdate();
    }

    const Snapshot* peek() const noexcept   { return pending.has_value() ? &*pending : nullptr; }
    std::optional<Snapshot> take()           { auto s = std::move (pending); pending.reset(); return s; }
    void discard() noexcept                  { pending.reset(); }

private:
    void handleAsyncUpdate() override { publish(); }

    std::function<void()> publish;
    std::optional<Snapshot> pending;

    JUCE_DECLARE_NON_COPYABLE (GuiStateHandOff)
};
