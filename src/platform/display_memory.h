// Controls of the memory display, for tests, benchmarks, fuzz targets and
// the headless page renderer. The device accepts 640 x 480 at 15 or 16 bits;
// every flip copies the back buffer into the record of shown frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DisplayMemorySettings {
  bool noDevice = false;           // Display_CreateDevice gives null
  bool refuseExclusive = false;    // Display_SetCooperativeLevel fails
  bool refuse15 = false;           // SetMode at 15 bits fails
  bool refuse16 = false;           // SetMode at 16 bits fails
  uint32_t redMask16 = 0xF800;     // the red mask reported after a 16-bit mode
  bool failPrimary = false;        // Display_CreatePrimary gives null
  bool failBackBuffer = false;     // Display_GetBackBuffer gives null
  bool failGetMode = false;        // Display_GetRedMask fails
  int32_t pitch = 1280;            // the pitch a lock reports (the buffer is sized to it)
  int32_t failLocks = 0;           // this many locks fail, once the next
  int32_t locksBeforeFailing = 0;  // this many have succeeded
  bool recordFrames = true;        // keep a copy of each flipped frame
  bool recordCalls = true;         // keep the call lines (a benchmark turns both off)
  int32_t keepFrames = 0;          // keep only the newest this many frames; 0 keeps all
};

struct DisplayFrame {
  std::vector<uint16_t> pixels;  // 640 x 480 words, as the back buffer held them
  uint32_t flags;                // the flip's flags
  uint32_t clock;                // the system clock at the flip (SysMemory_Now)
};

// Back to a fresh device (settings above, nothing recorded, nothing open).
void DisplayMemory_Reset();
DisplayMemorySettings& DisplayMemory_Settings();

// Marks the primary surface and the back buffer as lost (switched away).
void DisplayMemory_LoseSurfaces();

// The calls made since the reset, one line each ("SetMode(640,480,15)").
std::vector<std::string> DisplayMemory_Calls();
// The frames shown, oldest first, and how many flips there were.
const std::vector<DisplayFrame>& DisplayMemory_Frames();
int32_t DisplayMemory_FlipCount();
// A copy of the newest frame kept, for a thread other than the one that
// flips (DisplayMemory_Frames is for after the run); false when none is.
bool DisplayMemory_LastFrame(DisplayFrame* frame);
// The mode set, 0 before one was.
int32_t DisplayMemory_BitsPerPixel();
