// The setup dialog "DIALOG_1" as its resource describes it: every control
// in resource order (the tab and group order), with its text, position and
// size in dialog units.
#include "shell/menu.h"
#include "shell/setup.h"

namespace {

constexpr uint32_t kCheck = DIALOG_VISIBLE | DIALOG_TABSTOP;
constexpr uint32_t kPush = DIALOG_VISIBLE | DIALOG_TABSTOP;
constexpr uint32_t kRadio = DIALOG_VISIBLE;
constexpr uint32_t kText = DIALOG_VISIBLE;
constexpr uint32_t kGroup = DIALOG_VISIBLE | DIALOG_GROUP;

// The three tune buttons belong to the group that the first control starts;
// the two quality buttons to the one that "Starting Tune:" starts. No push
// button is the default one.
const DialogControl kSetupControls[] = {
    {IDC_WAITVSYNC, DIALOG_AUTOCHECKBOX, "Wait for Vsync", 5, 20, 66, 10, kCheck},
    {IDC_MSXPLAYER, DIALOG_AUTOCHECKBOX, "Use MSX player", 5, 35, 76, 10, kCheck},
    {IDOK, DIALOG_PUSHBUTTON, "OK", 5, 85, 65, 20, kPush},
    {IDCANCEL, DIALOG_PUSHBUTTON, "Cancel", 5, 110, 65, 20, kPush},
    {IDC_SETUPTEXT, DIALOG_LTEXT, "Setup", 5, 5, 37, 8, kText},
    {IDC_USEMMX, DIALOG_AUTOCHECKBOX, "Use MMX", 5, 50, 65, 10, kCheck},
    {IDC_TUNE1, DIALOG_AUTORADIOBUTTON, "Quiet Harbour by Novrin", 105, 20, 120, 10, kRadio},
    {IDC_TUNE2, DIALOG_AUTORADIOBUTTON, "Nameless by Karvo", 105, 40, 100, 10, kRadio},
    {IDC_TUNE3, DIALOG_AUTORADIOBUTTON, "Project Tidewater by Velkor", 105, 65, 105, 10, kRadio},
    {IDC_TUNEGROUP, DIALOG_GROUPBOX, "Starting Tune:", 90, 5, 170, 75, kGroup},
    {IDC_CROSSFADE, DIALOG_AUTOCHECKBOX, "CrossFade", 5, 65, 60, 10, kCheck},
    {IDC_SAVESETUP, DIALOG_PUSHBUTTON, "Save Setup", 5, 135, 65, 19, kPush},
    {IDC_MAXPERFORMANCE, DIALOG_AUTORADIOBUTTON, "MAX Performance", 100, 110, 80, 10, kRadio},
    {IDC_MAXSPEED, DIALOG_AUTORADIOBUTTON, "MAX Speed", 100, 125, 65, 10, kRadio},
    {IDC_QUALITYGROUP, DIALOG_GROUPBOX, "Sound Quality", 90, 98, 115, 45, kGroup},
};

}  // namespace

const DialogResource DIALOG_1 = {
    "DIALOG_1",
    "Tavrik#2",
    "Helv",
    8,
    20,
    40,
    267,
    163,
    DIALOG_VISIBLE | DIALOG_CAPTION | DIALOG_SYSMENU | DIALOG_MODALFRAME | DIALOG_SETFONT,
    kSetupControls,
    int32_t(sizeof kSetupControls / sizeof kSetupControls[0]),
};
