#pragma once

// Places in the editor at its design size (1150 x 670) that the hosted tests
// click or turn, where they cannot ask the editor itself; the editor tests
// check each against the editor.
namespace testhelpers
{
    struct EditorSpot
    {
        int x, y;
    };

    // The top bar's "Menu" button, and "Paste From Clipboard", the second item
    // of the menu it opens inside the editor.
    inline constexpr EditorSpot menuButtonSpot { 485, 13 };
    inline constexpr EditorSpot pasteMenuItemSpot { 588, 65 };

    // The seventeen knobs that snap to their centre (band input, width, pan and
    // output of each band, master input, pan and output, the two crossover
    // splits): their parameter, its index in the plug-in's parameter list and
    // the knob's centre.
    struct CentreKnobSpot
    {
        const char* id;
        int index;
        int x, y;
    };

    inline constexpr CentreKnobSpot centreKnobSpots[] = {
        { "low_bandctrl_in", 4, 37, 80 },      { "low_bandctrl_wid", 5, 93, 80 },
        { "low_bandctrl_pan", 6, 149, 80 },    { "low_bandctrl_out", 7, 205, 80 },
        { "mid_bandctrl_in", 167, 324, 80 },   { "mid_bandctrl_wid", 168, 380, 80 },
        { "mid_bandctrl_pan", 169, 436, 80 },  { "mid_bandctrl_out", 170, 492, 80 },
        { "high_bandctrl_in", 330, 611, 80 },  { "high_bandctrl_wid", 331, 667, 80 },
        { "high_bandctrl_pan", 332, 723, 80 }, { "high_bandctrl_out", 333, 779, 80 },
        { "master_bandctrl_in", 492, 909, 81 }, { "master_bandctrl_pan", 493, 983, 81 },
        { "master_bandctrl_out", 494, 1057, 81 },
        { "xover_lowmid", 526, 235, 629 },     { "xover_midhigh", 527, 621, 629 },
    };
}
