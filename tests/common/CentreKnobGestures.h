#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "X11Peers.h"

// What a user does to a knob that snaps to its centre, through the display's
// real pointer: the wheel turns it notch by notch down through its centre and
// back, a double click returns it to the centre, and a drag that ends near the
// centre snaps to it. The pointer starts over the knob's centre at `screen`.
namespace testhelpers
{
    inline constexpr double wheelNotchStep = 0.15 * 50.0 / 256.0;   // JUCE's wheel step times one X11 notch

    inline void checkCentreKnobGestures (x11::RealPointer& pointer, juce::Point<int> screen,
                                         juce::AudioProcessorParameter& parameter)
    {
        // Sets the value as a host does and lets the editor follow.
        auto setFromHost = [&] (float value)
        {
            parameter.setValueNotifyingHost (value);
            runMessageLoopFor (150);
        };

        // The change after one notch, or 0 when none came. Notches come a
        // wheel's pace apart: JUCE takes two in the same millisecond for one.
        auto turn = [&] (bool up)
        {
            runMessageLoopFor (20);
            const auto before = parameter.getValue();
            pointer.wheelNotch (up);
            runMessageLoopUntil ([&] { return parameter.getValue() != before; }, 2000);
            return (double) parameter.getValue() - (double) before;
        };

        setFromHost (0.56f);
        pointer.moveTo (screen.x, screen.y);
        runMessageLoopFor (50);

        // A notch that does not arrive ends this knob's turns: the rest would wait for it too.
        bool turning = true;

        for (const bool up : { false, true })
        {
            for (int i = 0; i < 6 && turning; ++i)
            {
                const auto step = turn (up);
                EXPECT_NEAR (step, up ? wheelNotchStep : -wheelNotchStep, 1e-5) << (up ? "up " : "down ") << i;
                turning = step != 0.0;
            }
        }

        if (turning)
        {
            EXPECT_NEAR (parameter.getValue(), 0.56, 1e-5);
        }

        // Two clicks in quick succession: back to the centre.
        pointer.click();
        pointer.click();
        EXPECT_TRUE (runMessageLoopUntil ([&] { return parameter.getValue() == 0.5f; }, 2000));

        // 0.545 lies outside the snap window; five pixels down it is inside and snaps.
        setFromHost (0.545f);
        runMessageLoopFor (400);   // no double click with what follows
        pointer.press();
        pointer.moveTo (screen.x, screen.y + 3);
        runMessageLoopFor (50);
        pointer.moveTo (screen.x, screen.y + 5);
        runMessageLoopFor (50);
        pointer.release();
        EXPECT_TRUE (runMessageLoopUntil ([&] { return parameter.getValue() == 0.5f; }, 2000))
            << parameter.getValue();
        pointer.moveTo (screen.x, screen.y);
        runMessageLoopFor (400);
    }
}
