#pragma once

// One-pole level detector coefficient from a time constant and a sample rate.
class EnvDetectorForLimiter
{
public:
    EnvDetectorForLimiter (float timeSeconds, float sampleRateHz);
    virtual ~EnvDetectorForLimiter() = default;

    void setTime (float timeSeconds);
    float getTime() const noexcept { return time; }
    void setSampleRate (float sampleRateHz);
    float getSampleRate() const noexcept { return sampleRate; }

    float getCoefficient() const noexcept { return coefficient; }

protected:
    // exp(-1 / (time x rate)), 0.97 when that is not a number.
    virtual void recalculate();

    float sampleRate = 44100.0f;
    float time = 0.001f;
    float coefficient = 0.97f;
};
