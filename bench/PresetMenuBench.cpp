#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "gui/panels/MainMenuHandler.h"

// Building the preset menu, as a click on the preset name or an arrow does:
// the bounded folder scan and the menu items (target: under 100 ms for 2000
// presets). Argument 0: 2000 presets in 40 folders of 50, some two levels
// deep; argument 1: a preset folder set to the file system's root.
static void BM_PresetMenuBuild (benchmark::State& state)
{
    const bool root = state.range (0) == 1;
    juce::TemporaryFile holder;
    const auto tree = holder.getFile();

    if (! root)
    {
        for (int f = 0; f < 40; ++f)
        {
            const auto sub = tree.getChildFile (juce::String::formatted (f % 4 == 0 ? "Bank%02d/Deep" : "Bank%02d", f));
            sub.createDirectory();

            for (int p = 0; p < 50; ++p)
                sub.getChildFile (juce::String::formatted ("Preset %02d.zip", p)).create();
        }
    }

    const auto folder = root ? juce::String ("/") : tree.getFullPathName();
    int items = 0;

    for (auto _ : state)
    {
        QvMainMenuHandler handler;
        juce::PopupMenu menu;
        handler.buildPresetMenu (menu, folder, {});
        items = handler.presetPaths.size();
        benchmark::DoNotOptimize (menu);
    }

    state.counters["presets"] = items;
    tree.deleteRecursively();
}

BENCHMARK (BM_PresetMenuBuild)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (10);
