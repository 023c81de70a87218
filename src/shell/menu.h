// The identifiers of the setup dialog's controls ("DIALOG_1"). OK and Cancel
// are the dialog manager's own IDOK and IDCANCEL (platform/dialog.h).
#pragma once

#include <cstdint>

constexpr int32_t IDC_WAITVSYNC = 100;  // check box "Wait for Vsync"
constexpr int32_t IDC_MSXPLAYER = 101;  // check box "Use MSX player"
// The static text "Setup" and the group box "Starting Tune:" share one
// identifier, which nothing ever asks for.
constexpr int32_t IDC_SETUPTEXT = 104;
constexpr int32_t IDC_TUNEGROUP = 104;
constexpr int32_t IDC_CROSSFADE = 105;       // check box "CrossFade"
constexpr int32_t IDC_SAVESETUP = 106;       // push button "Save Setup"
constexpr int32_t IDC_MAXPERFORMANCE = 107;  // radio button: the high-quality output
constexpr int32_t IDC_MAXSPEED = 108;        // radio button: the low-quality output
constexpr int32_t IDC_QUALITYGROUP = 109;    // group box "Sound Quality"
constexpr int32_t IDC_TUNE1 = 600;           // radio buttons of the three built-in tunes
constexpr int32_t IDC_TUNE2 = 601;
constexpr int32_t IDC_TUNE3 = 602;
constexpr int32_t IDC_USEMMX = 666;  // check box "Use MMX"
