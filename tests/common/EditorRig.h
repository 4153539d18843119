#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "core/PresetArchive.h"
#include "gui/panels/PluginEditor.h"
#include "gui/panels/MainPanel.h"

#include <vector>

namespace testhelpers
{
    // The settings file is shared by every processor of the test binary: an
    // editor test starts from the defaults and leaves none of its own behind.
    inline void forgetSettings()
    {
        PluginSettingState::settingsFileOptions().getDefaultFile().deleteFile();
    }

    struct FreshSettings : ::testing::Test
    {
        void SetUp() override     { forgetSettings(); }
        void TearDown() override  { forgetSettings(); }
    };

    // An editor whose ways out to the desktop (choosers, alerts, the file
    // browser, web links, the clipboard) are recorded instead of launched, so
    // it runs with no display.
    struct RecordingEditor : QvkorvelAudioProcessorEditor
    {
        explicit RecordingEditor (QvkorvelAudioProcessor& p)
            : QvkorvelAudioProcessorEditor (p, &p.levelMeters[0], &p.levelMeters[1], &p.levelMeters[2], &p.levelMeters[3],
                                            &p.levelMeters[4], &p.levelMeters[5], &p.levelMeters[6], &p.levelMeters[7],
                                            &p.waveformFeed, p.fxOrders, p.ModSignalValues, p.loadingValue, p.refreshValue)
        {
        }

        juce::String clipboard;
        juce::StringArray alerts;
        juce::Array<juce::File> openedFolders;
        std::vector<int> openedLinks;
        int chooserLaunches = 0;
        int lastChooserFlags = 0;
        std::function<void (const juce::FileChooser&)> chooserCallback;

    protected:
        void launchSaveChooser (juce::FileChooser&, int chooserFlags, std::function<void (const juce::FileChooser&)> onResult) override
        {
            ++chooserLaunches;
            lastChooserFlags = chooserFlags;
            chooserCallback = std::move (onResult);
        }

        void showAlert (const juce::String& message) override     { alerts.add (message); }
        void openPresetFolder (const juce::File& folder) override  { openedFolders.add (folder); }
        void openMakerLink (int index) override                    { openedLinks.push_back (index); }
        ClipboardText readClipboard() override                    { return { clipboard, false }; }
        void writeClipboard (const juce::String& text) override    { clipboard = text; }
    };

    // A preset archive written the way the plug-in writes one, from a processor
    // whose "low_unit1_knob1" holds `knobValue`.
    inline juce::File writePresetArchive (const juce::File& folder, const juce::String& name, float knobValue = 0.5f)
    {
        QvkorvelAudioProcessor source;
        const auto index = source.getParameterIds().indexOf ("low_unit1_knob1");
        source.setParameterValue (index, knobValue);
        const auto loose = folder.getChildFile (name + ".qvpreset");
        source.savePresetAsFile (loose);
        return folder.getChildFile (name + ".zip");
    }

    // A zip with one entry of the given name and text.
    inline juce::File writeZip (const juce::File& archive, const juce::String& entryName, const juce::String& text)
    {
        juce::ZipFile::Builder builder;
        auto bytes = std::make_unique<juce::MemoryInputStream> (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), true);
        builder.addEntry (bytes.release(), 1, entryName, juce::Time::getCurrentTime());
        archive.deleteFile();
        juce::FileOutputStream out (archive);
        builder.writeToStream (out, nullptr);
        return archive;
    }

    inline float plainValue (QvkorvelAudioProcessor& p, const juce::String& id)
    {
        return p.getValueTreeState()->getRawParameterValue (id)->load();
    }
}
