/*
 * Derives a one-pole coefficient, exp(-1 / (time x fs)), for example about 0.99792 for 10 ms at 48
 * kHz.
 */
#include "engine/modulation/EnvelopeDetector.h"

void EnvelopeDetector::setTimeConstant (float seconds)
{
    time = seconds;
    updateCoefficient();
}

void EnvelopeDetector::setSampleRate (float rate)
{
    sampleRate = rate;
    updateCoefficient();
}

void EnvelopeDetector::updateCoefficient()
{
    coefficient = std::exp (-1.0f / (time * sampleRate));
}
