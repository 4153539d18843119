#include "engine/EnvDetectorForLimiter.h"

#include <cmath>

EnvDetectorForLimiter::EnvDetectorForLimiter (float timeSeconds, float sampleRateHz)
    : sampleRate (sampleRateHz > 0.0f ? sampleRateHz : 44100.0f),
      time (timeSeconds)
{
    // The base formula; a derived detector recomputes once its setters run.
    EnvDetectorForLimiter::recalculate();
}

void EnvDetectorForLimiter::setTime (float timeSeconds)
{
    time = timeSeconds;
    recalculate();
}

void EnvDetectorForLimiter::setSampleRate (float sampleRateHz)
{
    sampleRate = sampleRateHz;
    recalculate();
}

void EnvDetectorForLimiter::recalculate()
{
    coefficient = std::exp (-1.0f / (time * sampleRate));

    if (! std::isfinite (coefficient))
        coefficient = 0.97f;
}
