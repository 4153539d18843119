#include "gui/toolkit/QvLevelMeterUnit.h"

QvLevelMeterUnit::QvLevelMeterUnit (QvMeter* a, QvMeter* b)
    : meterA (a), meterB (b), meterThread (std::make_unique<juce::TimeSliceThread> ("Meter Thread"))
{
    for (auto* meter : { meterA, meterB })
    {
        if (meter == nullptr)
            continue;

        addAndMakeVisible (meter);
        meter->setInterceptsMouseClicks (false, false);
        meterThread->addTimeSliceClient (meter, 0);
    }

    meterThread->startThread();

    for (auto* meter : { meterA, meterB })
        if (meter != nullptr)
            meter->setZoneColours (juce::Colour (0xff00a968), juce::Colour (0xfffff352), juce::Colour (0xffea5549));
}

// The meters outlive the unit, so a slice still running while the thread stops
// touches live objects.
QvLevelMeterUnit::~QvLevelMeterUnit()
{
    meterThread->stopThread (500);
    meterThread.reset();
}

void QvLevelMeterUnit::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (2).darker (0.2f));
}

void QvLevelMeterUnit::resized()
{
    area = getLocalBounds().reduced (1);
    areaF = area.toFloat();

    // Each meter takes 47 % of the width, leaving a gap of about 6 % between them.
    const auto w = area.getWidth();
    const auto k = (int) ((float) w * 0.53f);
    meterAreaA = { area.getX(), area.getY(), w - k, area.getHeight() };
    meterAreaB = { area.getX() + k, area.getY(), w - k, area.getHeight() };

    if (meterA != nullptr) meterA->setBounds (meterAreaA);
    if (meterB != nullptr) meterB->setBounds (meterAreaB);
}
