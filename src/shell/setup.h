// The reader's setup: six 32-bit settings, chosen in the setup dialog at
// every start and kept byte for byte in "tavrik.cfg" when the reader asks.
#pragma once

#include "base/magazine.h"
#include "platform/dialog.h"

#include <cstdint>

struct SetupRecord {
  int32_t waitVsync;     // 1: each page flip waits for the retrace
  int32_t musicOn;       // 1: the module music player starts
  int32_t useMMX;        // 1: the wide 555 to 565 conversion loop
  int32_t crossFade;     // 1: a new document fades in from the old page
  int32_t startTune;     // 600, 601 or 602: the built-in tune that starts
  int32_t soundQuality;  // 107 high quality, 108 (or anything else) low
};
static_assert(sizeof(SetupRecord) == 24, "the configuration file holds the record byte for byte");

// The settings of this run: read from the file or defaulted, changed by the
// dialog, then only read (display, composition, music).
extern SetupRecord g_setup;

// The configuration file, in the working folder: the six fields in the
// order above, 4 bytes each, little-endian, nothing else.
// Written first and renamed over the configuration file.
constexpr const char* kSetupTempName = "tavrik.cfg.tmp";

// Music on, the first tune, the high-quality output, everything else off.
void SetDefaultSetup();
// Reads "tavrik.cfg" into g_setup; a missing or short file gives the
// defaults, and a field outside its values gets its default.
void LoadSetup();
// Writes g_setup to "tavrik.cfg" whole, or leaves the old file as it was
// when the new one cannot be written; that is told on standard error.
void SaveSetup();
// Why the last SaveSetup failed, as a notice ("setup not saved: the disk
// is full"); empty when it did not.
const char* Setup_SaveProblem();

// 1 when the dialog ended with OK, 0 with Cancel (the process then ends).
extern int32_t g_runViewer;
// 1 once Save Setup was pressed: the file is written after the dialog.
extern int32_t g_saveSetup;

// The setup dialog's resource and its procedure (run with Dialog_Run).
extern const DialogResource DIALOG_1;
intptr_t SetupDialogProc(Dialog* hDlg, uint32_t message, uintptr_t wParam, intptr_t lParam);
