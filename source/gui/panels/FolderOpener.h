#pragma once

#include <JuceHeader.h>

#include <functional>
#include <vector>

// Opens a folder in the desktop's file manager (xdg-open) without leaving a
// child process behind in the host. A shell started for it runs xdg-open in a
// background sub-shell and exits at once: the host's only child is reaped by
// the poll below within moments, and the sub-shell belongs to the system's
// init. xdg-open's exit status comes back through a pipe; a failure (xdg-open
// missing, or unable to open the folder) reaches `onFailure`. Message thread only.
class FolderOpener : private juce::Timer
{
public:
    explicit FolderOpener (std::function<void (const juce::File&)> onFailure);
    ~FolderOpener() override;

    void open (const juce::File& folder);

    // Launches whose shell is not reaped yet or whose status has not come back.
    int numPending() const noexcept     { return (int) launches.size(); }

private:
    struct Launch
    {
        juce::File folder;
        int shellPid = -1;
        int statusPipe = -1;   // read end, non-blocking
        bool shellReaped = false;
        juce::String status;
        juce::uint32 startedMs = 0;
    };

    void timerCallback() override;
    // True once the launch is finished with (its status known or given up
    // on); `failed` then says whether the folder could not be opened.
    bool poll (Launch& launch, bool& failed);
    static void reap (Launch& launch, bool wait);

    std::function<void (const juce::File&)> onFailure;
    std::vector<Launch> launches;

    JUCE_DECLARE_NON_COPYABLE (FolderOpener)
};
