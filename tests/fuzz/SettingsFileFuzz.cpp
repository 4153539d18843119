#include "FuzzHarness.h"

// The per-user settings file, read when an instance starts.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = fuzzing::harness();
    static const auto file = PluginSettingState::settingsFileOptions().getDefaultFile();

    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, size);
    h.processor.loadSettings();

    if (! std::isfinite (h.processor.windowScaleFactor))
        fuzzing::Harness::fail ("non-finite window scale", 0, h.processor.windowScaleFactor);

    h.checkInvariants();
    return 0;
}
