/*
 * Holds one detector for attack and one for release. The setters forward to the matching detector,
 * which recomputes its coefficient. The engine reads both coefficients directly and chooses
 * between them per sample.
 */
#pragma once

#include <JuceHeader.h>

#include "engine/modulation/EnvelopeDetector.h"

// Attack and release time constants of an envelope follower.
class EnvFollower
{
public:
    EnvFollower() = default;
    virtual ~EnvFollower() = default;

    virtual void setAttackTime (float seconds) { attackDetector.setTimeConstant (seconds); }
    virtual float getAttackTime() const noexcept { return attackDetector.getTimeConstant(); }
    virtual void setReleaseTime (float seconds) { releaseDetector.setTimeConstant (seconds); }
    virtual float getReleaseTime() const noexcept { return releaseDetector.getTimeConstant(); }

    // Both detectors take the same rate, so both coefficients stay on one time base.
    virtual void setSampleRate (float rate)
    {
        attackDetector.setSampleRate (rate);
        releaseDetector.setSampleRate (rate);
    }

    virtual float getSampleRate() const noexcept { return attackDetector.getSampleRate(); }

    EnvelopeDetector attackDetector;
    EnvelopeDetector releaseDetector;
};
