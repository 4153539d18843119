#pragma once

// One integer space for every editor command. Ids from 1 up to the first
// command are the items of the last built preset menu.
namespace MainMenuItemId
{
    enum : int
    {
        SavePreset              = 100000001,
        SavePresetAs            = 100000002,
        InitializeAllParams     = 100000003,
        Reserved4               = 100000004,
        Reserved5               = 100000005,
        SetPresetFolder         = 100000006,
        OpenPresetFolder        = 100000007,
        VisitMakerSite          = 100000008,
        OpenManualPage          = 100000009,
        BugReport               = 100000010,
        About                   = 100000013,
        ResetWindowSize         = 100000014,
        CopyPresetToClipboard   = 100000015,
        PasteFromClipboard      = 100000016,
        Reserved17              = 100000017,
        UseCornerResizer        = 100000018,
        Resize50                = 100000019,   // "50%" .. "200%" in steps of 10
        Resize200               = 100000034,
        PopupParamValueDisplay  = 100000035,

        firstCommand            = SavePreset
    };

    constexpr int numResizeItems = Resize200 - Resize50 + 1;

    constexpr bool isResizeItem (int id) noexcept { return id >= Resize50 && id <= Resize200; }

    // Scale of a "Resize" item, formed in single precision as the size table expects.
    constexpr float resizeItemScale (int id) noexcept { return (float) (id - Resize50) * 0.1f + 0.5f; }
}
