#pragma once

#include <JuceHeader.h>

// One time constant of the follower: coefficient = exp(-1 / (time x fs)).
class EnvelopeDetector
{
public:
    EnvelopeDetector() { updateCoefficient(); }
    virtual ~EnvelopeDetector() = default;

    virtual void setTimeConstant (float seconds);
    virtual float getTimeConstant() const noexcept { return time; }
    virtual void setSampleRate (float rate);
    virtual float getSampleRate() const noexcept { return sampleRate; }
    virtual void updateCoefficient();

    float coefficient = 0.0f;

protected:
    float sampleRate = 44100.0f;
    float time = 0.0001f;
};
