// The reader's setup: six 32-bit settings, chosen in the setup dialog at
// every start and kept byte for byte in "tavrik.cfg" when the reader asks.
#pragma once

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
