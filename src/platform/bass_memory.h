// Controls of the recording sound library fake. Every BASS_* call is
// appended to the record as a line such as "BASS_Init(-1,44100,0,wnd)"
// (a window is written "wnd", no window "0", names in double quotes), and
// its result comes from the settings below.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct BassMemorySettings {
  uint32_t version = 0x00080000;
  bool initSucceeds = true;
  std::set<std::string> unloadable;  // module names whose load fails
  bool cdInitSucceeds = true;
  bool discInDrive = true;
  // Per track: 0 an audio track, 17 a data track; tracks beyond the list
  // give 13.
  std::vector<int> trackCodes;
};

// Back to the defaults above, with an empty record.
void BassMemory_Reset();
// Changes the settings; takes effect for the next call.
BassMemorySettings& BassMemory_Settings();
// The calls made since the last reset, in order.
std::vector<std::string> BassMemory_Calls();
void BassMemory_ClearCalls();
// The reader's own volume (Bass_SetMasterGain), which is no call of the
// library and so not in the record above: the gain now (100 after a
// reset), and every gain set since the reset, in order.
uint32_t BassMemory_MasterGain();
std::vector<uint32_t> BassMemory_MasterGains();
// The handle the next successful load gives (handles count up from 1).
uint32_t BassMemory_LastHandle();
