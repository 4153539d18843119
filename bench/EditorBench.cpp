#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "core/PluginProcessor.h"

#include <atomic>
#include <cstdlib>
#include <thread>
#include <time.h>

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    // The editor writes its window size into the settings file: keep that out
    // of the user's own home.
    void useScratchHome()
    {
        static const auto home = []
        {
            auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qvk-bench-home", {});
            folder.createDirectory();
            setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
            setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
            return folder;
        }();
        juce::ignoreUnused (home);
    }

    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
    }

    void runMessageLoopFor (double seconds)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
        while (juce::Time::getMillisecondCounterHiRes() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }
}

// Opening the editor, drawing it once at scale 1, and closing it (target: under 150 ms).
static void BM_EditorOpenFirstPaintClose (benchmark::State& state)
{
    useScratchHome();
    juce::ScopedJuceInitialiser_GUI juce;
    QvkorvelAudioProcessor processor;
    processor.windowScaleFactor = 1.0f;

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        benchmark::DoNotOptimize (image.getWidth());
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
}
BENCHMARK (BM_EditorOpenFirstPaintClose)->Unit (benchmark::kMillisecond);

// Message-thread CPU an open, idle editor uses per second of audio running on
// another thread, in percent of one core (target: under 2 %).
static void BM_IdleEditorMessageThreadLoad (benchmark::State& state)
{
    useScratchHome();
    juce::ScopedJuceInitialiser_GUI juce;
    QvkorvelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (3, 512);
        juce::MidiBuffer midi;
        juce::Random random (1);
        while (running)
        {
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);
            processor.processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::microseconds (10667));   // real time at 48 kHz
        }
    });

    // Argument 0 measures the processor alone, for comparison.
    std::unique_ptr<juce::AudioProcessorEditor> editor (state.range (0) != 0 ? processor.createEditorIfNeeded() : nullptr);
    runMessageLoopFor (1.5);   // past the editor's start-up timers

    double percent = 0.0;
    for (auto _ : state)
    {
        const auto cpuBefore = threadCpuSeconds();
        runMessageLoopFor (1.0);
        percent = (threadCpuSeconds() - cpuBefore) * 100.0;
    }

    state.counters["messageThreadCpuPercent"] = percent;

    if (editor != nullptr)
        processor.editorBeingDeleted (editor.get());
    editor.reset();
    running = false;
    audio.join();
}
BENCHMARK (BM_IdleEditorMessageThreadLoad)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (3);
