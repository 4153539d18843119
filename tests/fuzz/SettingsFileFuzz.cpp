#include "FuzzHarness.h"

// The per-user settings file, read when an instance starts.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = fuzzing::harness();
    static const auto file = PluginSettingState::settingsFileOptions().getDefaultFile();

    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, size);

    // A new instance's settings: a loaded one keeps the file object it opened
    // first and would not read this input at all.
    PluginSettingState settings;
    settings.loadSettings();

    if (! std::isfinite (settings.windowScaleFactor))
        fuzzing::Harness::fail ("non-finite window scale", 0, settings.windowScaleFactor);

    // A file it took, it writes back whole in a form it takes again.
    if (PluginSettingState::isReadableSettingsFile (file))
    {
        settings.saveSettings();

        if (auto* stored = settings.appProperties.getUserSettings(); stored == nullptr || ! stored->save())
            fuzzing::Harness::fail ("settings not written", 0, 0.0);

        if (! PluginSettingState::isReadableSettingsFile (file))
            fuzzing::Harness::fail ("written settings file refused", 0, (double) file.getSize());
    }

    h.checkInvariants();
    return 0;
}
