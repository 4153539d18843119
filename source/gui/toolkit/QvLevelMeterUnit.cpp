#include "gui/toolkit/QvLevelMeterUnit.h"

namespace
{
    std::unique_ptr<QvMeter> makeMeter (LevelMeterFeed* feed)
    {
        return feed != nullptr ? std::make_unique<QvMeter> (*feed) : nullptr;
    }
}

QvLevelMeterUnit::QvLevelMeterUnit (LevelMeterFeed* a, LevelMeterFeed* b)
    : meterA (makeMeter (a)), meterB (makeMeter (b)), meterThread (std::make_unique<juce::TimeSliceThread> ("Meter Thread"))
{
    for (auto* meter : { meterA.get(), meterB.get() })
    {
        if (meter == nullptr)
            continue;

        addAndMakeVisible (meter);
        meter->setInterceptsMouseClicks (false, false);
        meterThread->addTimeSliceClient (meter, 0);
    }

    meterThread->startThread();

    for (auto* meter : { meterA.get(), meterB.get() })
        if (meter != nullptr)
            meter->setZoneColours (juce::Colour (0xff00a968), juce::Colour (0xfffff352), juce::Colour (0xffea5549));
}

// The thread stops before the meters it slices go. It is waited for however
// long a loaded machine keeps it from running: JUCE kills a thread that
// outlasts a timed wait, and a killed thread takes the host down. Its slices
// never wait for the message thread, so this wait always ends.
QvLevelMeterUnit::~QvLevelMeterUnit()
{
    meterThread->stopThread (-1);
    meterThread.reset();
}

void QvLevelMeterUnit::setLineColour (juce::Colour colour)
{
    for (auto* meter : { meterA.get(), meterB.get() })
        if (meter != nullptr)
            meter->setLineColour (colour);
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
