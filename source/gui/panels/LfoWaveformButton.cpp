/*
 * Keeps eight radio buttons and an integer wave parameter in step. The parameter lives in a hidden
 * slider that attachParam binds through a SliderAttachment. A click writes its index into the
 * slider at once. Any slider change, whether from the host, a preset or that same click, schedules
 * one deferred pass that relights the matching button and records selectedWave. resized places
 * waves 0-3 down the left column and 4-7 down the right, which is the order the edges table
 * follows.
 */
#include "gui/panels/LfoWaveformButton.h"

LFO_WaveformButton::LFO_WaveformButton()
{
    using B = juce::Button;
    // Two columns of four joined inside the grid.
    const int edges[numWaves] = {
        B::ConnectedOnRight | B::ConnectedOnBottom,
        B::ConnectedOnRight | B::ConnectedOnTop | B::ConnectedOnBottom,
        B::ConnectedOnRight | B::ConnectedOnTop | B::ConnectedOnBottom,
        B::ConnectedOnRight | B::ConnectedOnTop,
        B::ConnectedOnLeft | B::ConnectedOnBottom,
        B::ConnectedOnLeft | B::ConnectedOnTop | B::ConnectedOnBottom,
        B::ConnectedOnLeft | B::ConnectedOnTop | B::ConnectedOnBottom,
        B::ConnectedOnLeft | B::ConnectedOnTop,
    };

    // All eight buttons share radio group 1000 and toggle on click, so a click lights its own
    // button and clears the others before buttonClicked runs.
    for (int i = 0; i < numWaves; ++i)
    {
        auto& button = waveButtons[(size_t) i];
        addAndMakeVisible (button);
        button.setButtonText (waveButtonTexts[i]);
        button.setRadioGroupId (1000);
        button.setLookAndFeel (&waveButtonLook.get());
        button.setClickingTogglesState (true);
        button.setToggleState (false, juce::dontSendNotification);
        button.setTooltip ("Waveform  :   selects the lfo waveform");
        button.setColour (juce::TextButton::buttonOnColourId, palette->get (15));
        button.setColour (juce::TextButton::buttonColourId, palette->get (1).darker (0.05f));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffa5a5a5));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff202020));
        button.addListener (this);
        // edges[i] follows the same index order as the layout: entries 0-3 join on the right
        // because they form the left column, and entries 4-7 join on the left.
        button.setConnectedEdges (edges[i]);
    }

    waveSlider.setName ("Waveform");
    waveSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    waveSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    waveSlider.addListener (this);

    // Clamped so the array index stays within 0..7 whatever value the unattached slider holds at
    // this point.
    selectedWave = juce::jlimit (0, numWaves - 1, (int) waveSlider.getValue());
    waveButtons[(size_t) selectedWave].setToggleState (true, juce::dontSendNotification);
}

LFO_WaveformButton::~LFO_WaveformButton()
{
    waveAttachment.reset();

    // Each button drops its pointer to the shared look before the component goes away.
    for (auto& button : waveButtons)
        button.setLookAndFeel (nullptr);
}

void LFO_WaveformButton::attachParam (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    // Resetting first means a second call never leaves two attachments on one slider. An unknown
    // id leaves the slider unbound and the buttons inert towards the parameter.
    waveAttachment.reset();

    if (state.getParameter (parameterID) != nullptr)
        waveAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterID, waveSlider);
}

void LFO_WaveformButton::buttonClicked (juce::Button*)
{
    // At most one button of the radio group is lit, and the first lit one wins. The synchronous
    // set pushes the value to the parameter and also triggers sliderValueChanged, whose later
    // relight changes nothing.
    for (int i = 0; i < numWaves; ++i)
    {
        if (waveButtons[(size_t) i].getToggleState())
        {
            waveSlider.setValue ((double) i, juce::sendNotificationSync);
            selectedWave = i;
            return;
        }
    }
}

void LFO_WaveformButton::sliderValueChanged (juce::Slider*)
{
    // Host and preset changes may arrive in bursts: light the buttons once, later.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void LFO_WaveformButton::handleAsyncUpdate()
{
    const int wave = (int) waveSlider.getValue();

    // An out-of-range value leaves the buttons and selectedWave as they were. A fractional value
    // truncates first, so 7.6 lights wave 7.
    if (wave < 0 || wave >= numWaves)
        return;

    for (int i = 0; i < numWaves; ++i)
        waveButtons[(size_t) i].setToggleState (i == wave, juce::dontSendNotification);

    selectedWave = wave;
}

// Example with w 200 and h 100: the inner area is 198 by 98, cw is 99, rh is 21 and y0 is 1 + 8 =
// 9. The rows then start at 9, 30, 51 and 72, the left column at x 1 and the right at x 100. The
// four rows fill 88% of the height and are centred vertically.
void LFO_WaveformButton::resized()
{
    const int w = getWidth(), h = getHeight();
    bounds = { 0, 0, w, h };
    const juce::Rectangle<int> inner { 1, 1, juce::jmax (0, w - 2), juce::jmax (0, h - 2) };
    const int cw = (int) (0.5f * (float) inner.getWidth());
    const int rh = (int) (0.22f * (float) inner.getHeight());
    const int y0 = 1 + (int) (0.5f * (float) (h - 4 * rh));

    for (int i = 0; i < 4; ++i)
    {
        buttonAreas[(size_t) i] = { 1, y0 + i * rh, cw, rh };
        buttonAreas[(size_t) i + 4] = { 1 + cw, y0 + i * rh, cw, rh };
    }

    for (int i = 0; i < numWaves; ++i)
        waveButtons[(size_t) i].setBounds (buttonAreas[(size_t) i]);
}

void LFO_WaveformButton::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (2));
}
