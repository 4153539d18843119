#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>

#include "common/HostedPlugin.h"

// What a host sees of one build of the plug-in, kept in files so that another
// build (the other architecture) can be checked against it.
namespace crossbuild
{
    // Summing orders and maths-library results may differ in the last bits.
    constexpr float audioTolerance = 1.0e-5f;

    struct Snapshot
    {
        juce::String parameters;   // the list as a host sees it
        juce::String values;       // every parameter's value, as number and as text
        juce::MemoryBlock state;
        juce::MemoryBlock output;  // output samples, block after block, channel after channel
    };

    inline juce::String number (float value)
    {
        char text[32];
        std::snprintf (text, sizeof (text), "%.9g", (double) value);
        return text;
    }

    inline juce::File snapshotFile (const juce::File& folder, hosting::Format format, const char* part)
    {
        return folder.getChildFile (hosting::formatName (format) + "." + part);
    }

    inline void write (const Snapshot& s, const juce::File& folder, hosting::Format format)
    {
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (snapshotFile (folder, format, "parameters.txt").replaceWithText (s.parameters));
        ASSERT_TRUE (snapshotFile (folder, format, "values.txt").replaceWithText (s.values));
        ASSERT_TRUE (snapshotFile (folder, format, "state.bin").replaceWithData (s.state.getData(), s.state.getSize()));
        ASSERT_TRUE (snapshotFile (folder, format, "output.f32").replaceWithData (s.output.getData(), s.output.getSize()));
    }

    inline bool read (Snapshot& s, const juce::File& folder, hosting::Format format)
    {
        for (auto* part : { "parameters.txt", "values.txt", "state.bin", "output.f32" })
            if (! snapshotFile (folder, format, part).existsAsFile())
                return false;

        s.parameters = snapshotFile (folder, format, "parameters.txt").loadFileAsString();
        s.values = snapshotFile (folder, format, "values.txt").loadFileAsString();
        return snapshotFile (folder, format, "state.bin").loadFileAsData (s.state)
            && snapshotFile (folder, format, "output.f32").loadFileAsData (s.output);
    }

    // Names the first differing line, so a failure says which parameter it is.
    inline ::testing::AssertionResult sameLines (const juce::String& actual, const juce::String& expected)
    {
        const auto a = juce::StringArray::fromLines (actual);
        const auto e = juce::StringArray::fromLines (expected);

        for (int i = 0; i < juce::jmax (a.size(), e.size()); ++i)
            if (a[i] != e[i])
                return ::testing::AssertionFailure() << "line " << i << ": got \"" << a[i]
                                                     << "\", other build \"" << e[i] << "\"";

        return ::testing::AssertionSuccess();
    }

    inline ::testing::AssertionResult sameBytes (const juce::MemoryBlock& actual, const juce::MemoryBlock& expected)
    {
        if (actual == expected)
            return ::testing::AssertionSuccess();

        size_t i = 0;
        const auto n = juce::jmin (actual.getSize(), expected.getSize());

        while (i < n && actual[i] == expected[i])
            ++i;

        // Around the difference, bytes that are not printable shown as '.'.
        auto excerpt = [i] (const juce::MemoryBlock& block)
        {
            juce::String text;

            for (size_t k = i > 40 ? i - 40 : 0; k < juce::jmin (i + 80, block.getSize()); ++k)
                text += (block[k] >= 32 && block[k] < 127) ? (juce::juce_wchar) block[k] : (juce::juce_wchar) '.';

            return text;
        };

        return ::testing::AssertionFailure() << actual.getSize() << " bytes against " << expected.getSize()
                                             << ", first difference at byte " << i << ":\n  got   \""
                                             << excerpt (actual) << "\"\n  other \"" << excerpt (expected) << "\"";
    }

    inline ::testing::AssertionResult sameSound (const juce::MemoryBlock& actual, const juce::MemoryBlock& expected)
    {
        if (actual.getSize() != expected.getSize())
            return ::testing::AssertionFailure() << actual.getSize() << " bytes of audio against " << expected.getSize();

        const auto* a = static_cast<const float*> (actual.getData());
        const auto* e = static_cast<const float*> (expected.getData());
        const auto count = actual.getSize() / sizeof (float);
        float peak = 0.0f, worst = 0.0f;
        size_t worstIndex = 0;

        for (size_t i = 0; i < count; ++i)
        {
            peak = juce::jmax (peak, std::abs (e[i]));

            const auto difference = std::abs (a[i] - e[i]);

            if (! (difference <= worst))   // a NaN on either side counts as the worst
            {
                worst = std::isfinite (difference) ? difference : INFINITY;
                worstIndex = i;
            }
        }

        if (worst <= audioTolerance * juce::jmax (1.0f, peak))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "largest difference " << worst << " at sample " << worstIndex
                                             << " (" << a[worstIndex] << " against " << e[worstIndex]
                                             << "), peak " << peak;
    }
}
