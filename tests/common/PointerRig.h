#pragma once

#include <JuceHeader.h>

#include "common/X11Peers.h"

#include <dlfcn.h>

// Drives a component in a real window with pointer events fed to its window's
// peer, the way the display's events arrive: JUCE's mouse source then finds
// the component under the pointer, tracks presses and drags (drag and drop
// needs a mouse source that is really dragging) and routes the wheel, which
// calls on the components themselves skip. Needs a display (Xvfb will do).
namespace testhelpers
{
    // A display that answers, asked once: outside their own Xvfb the tests run
    // with a DISPLAY that names none, whatever the caller's desktop.
    inline bool hasDisplay()
    {
        static const bool answers = x11::displayIsOpen();
        return answers;
    }

    // JUCE installs an X error handler only in standalone apps; Xlib's default
    // one ends the process on the BadAtom errors that a window-manager-less
    // Xvfb raises for the window hints JUCE sets.
    inline void tolerateXErrors()
    {
        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

        if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
            if (auto set = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
                set ([] (void*, void*) { return 0; });
    }

    class PointerRig
    {
    public:
        // Puts `window` on the desktop at the screen's top left.
        explicit PointerRig (juce::Component& window) : component (window)
        {
            juce::Desktop::setMousePosition ({ 4000, 4000 });   // off the window until the first event
            tolerateXErrors();
            component.setTopLeftPosition (0, 0);
            component.addToDesktop (0);
            component.setVisible (true);
        }

        ~PointerRig()
        {
            if (component.isOnDesktop())
                component.removeFromDesktop();
        }

        // A point of `c` in the window's coordinates (the peer's).
        juce::Point<float> pointOf (juce::Component& c, juce::Point<int> local) const
        {
            return component.getLocalPoint (&c, local).toFloat();
        }

        juce::Point<float> centreOf (juce::Component& c) const { return pointOf (c, c.getLocalBounds().getCentre()); }

        void moveTo (juce::Point<float> p, int afterMs = 20)
        {
            position = p;
            send (buttons, afterMs);
        }

        void press (juce::Point<float> p, int afterMs = 20)
        {
            moveTo (p, afterMs);
            buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
            send (buttons, 1);
        }

        void release (int afterMs = 20)
        {
            buttons = {};
            send (buttons, afterMs);
        }

        // Moves to `to` in `steps` equal moves, `stepMs` apart.
        void dragTo (juce::Point<float> to, int steps = 8, int stepMs = 20)
        {
            const auto from = position;

            for (int i = 1; i <= steps; ++i)
                moveTo (from + (to - from) * ((float) i / (float) steps), stepMs);
        }

        void click (juce::Point<float> p)
        {
            press (p);
            release (60);
        }

        // One notch of the wheel as X reports it (down: towards the user).
        void wheelNotch (juce::Point<float> p, bool down, int afterMs = 40)
        {
            juce::MouseWheelDetails wheel;
            wheel.deltaX = 0.0f;
            wheel.deltaY = (down ? -50.0f : 50.0f) / 256.0f;
            wheel.isReversed = false;
            wheel.isSmooth = false;
            wheel.isInertial = false;

            position = p;
            clockMs += afterMs;
            followWithDisplayPointer();

            if (auto* peer = component.getPeer())
                peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, clockMs, wheel);
        }

        // Lets the clock of the fed events catch up with the real one after the message loop ran.
        void syncClock() { clockMs = juce::jmax (clockMs, juce::Time::currentTimeMillis()); }

    private:
        void send (juce::ModifierKeys mods, int afterMs)
        {
            clockMs += afterMs;
            juce::ModifierKeys::currentModifiers = mods;
            followWithDisplayPointer();

            if (auto* peer = component.getPeer())
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                        clockMs);
        }

        // JUCE asks the display where the pointer is (isMouseOver, and so a
        // button's state when it gains or loses focus): keep it at the fed position.
        void followWithDisplayPointer()
        {
            juce::Desktop::setMousePosition (component.localPointToGlobal (position).roundToInt());
        }

        juce::Component& component;
        juce::Point<float> position;
        juce::ModifierKeys buttons;
        juce::int64 clockMs = juce::Time::currentTimeMillis();
    };
}
