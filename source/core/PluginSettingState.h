#pragma once

#include <JuceHeader.h>

#include <atomic>

#include "core/MidiLearnHandler.h"

// Per-user settings shared by every instance through one settings file, plus the
// preset name, current preset file and start-up flags that the processor's state
// code reads and writes.
class PluginSettingState : public QvMidiLearnHandler
{
public:
    struct WindowSize
    {
        int width = 0;
        int height = 0;
    };

    static constexpr WindowSize designWindowSize { 838, 497 };
    static constexpr float minWindowScale = 0.4f;
    static constexpr float maxWindowScale = 8.0f;

    PluginSettingState();

    // Reads the shared settings file; a file that is not plain settings XML
    // within the parser's limits leaves the defaults and is never written.
    void loadSettings();
    void saveSettings();
    static bool isReadableSettingsFile (const juce::File& file);

    void choosePresetFolder();
    void onPresetFolderChosen (const juce::FileChooser& chooser);
    void setPresetFolder (const juce::String& fullPath);

    void markPresetModified();
    void setPresetFilePath (const juce::String& path);
    void setPresetName (const juce::String& name);
    juce::String getPresetName() const;

    void setUseCornerResizer (bool shouldUse);
    void setWindowScaleFactor (float newScale);
    WindowSize getWindowSize() const;
    void setWindowSize (int width, int height);

    static juce::PropertiesFile::Options settingsFileOptions();
    static juce::File defaultPresetFolder();
    static juce::File defaultFxUnitPresetFolder();

    juce::ApplicationProperties appProperties;
    bool openGlOn = false;
    juce::String presetFilePath;
    juce::String presetFileFolder;
    juce::Value presetNameValue { juce::var ("Preset") };
    juce::Value presetFolderValue { juce::var (juce::String()) };
    juce::String fxUnitPresetFolder;
    WindowSize windowSize = designWindowSize;
    const WindowSize defaultWindowSize = designWindowSize;
    float windowScaleFactor = 1.0f;
    bool useCornerResizer = true;
    bool resizeWidthMode = false;
    const juce::String stateTag { "QVKORVEL" };
    // Cleared by the start-up timer (message thread) or by a state apply (possibly the host's thread).
    std::atomic<bool> startupWindow { true };
    bool popupDisplayState = false;
    std::unique_ptr<juce::FileChooser> presetFolderChooser;

    // Serialises applying and snapshotting the state, the processor's state
    // timers and changes of the preset name and file: a host may call the state
    // functions on its own thread while timers fire on the message thread.
    // Never taken by the audio thread.
    juce::CriticalSection stateLock;

private:
    bool settingsOpened = false;

    JUCE_DECLARE_NON_COPYABLE (PluginSettingState)
};
