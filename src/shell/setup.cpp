// The settings of this run and the configuration file that keeps them.
#include "shell/setup.h"

#include "base/notice.h"
#include "platform/system.h"

#include <cstdio>
#include <cstring>

// Filled before the dialog; read by composition and start-up afterwards.
SetupRecord g_setup = {};

namespace {
// Why the last SaveSetup failed, for the notice the first page shows;
// empty after a save that went well.
char g_setupSaveProblem[kNoticeSize] = "";
}  // namespace

namespace {

constexpr size_t kSetupBytes = sizeof(SetupRecord);
// The fields in file order.
constexpr int32_t SetupRecord::*kFields[] = {
    &SetupRecord::waitVsync, &SetupRecord::musicOn,   &SetupRecord::useMMX,
    &SetupRecord::crossFade, &SetupRecord::startTune, &SetupRecord::soundQuality,
};
static_assert(sizeof kFields / sizeof kFields[0] * 4 == kSetupBytes);

SetupRecord Defaults() {
  SetupRecord r;
  std::memset(&r, 0, sizeof r);
  r.musicOn = 1;
  r.startTune = 600;
  r.waitVsync = 0;
  r.useMMX = 0;
  r.crossFade = 0;
  r.soundQuality = 107;
  return r;
}

}  // namespace

void SetDefaultSetup() { g_setup = Defaults(); }

void LoadSetup() {
  g_setupSaveProblem[0] = 0;  // a run of its own
  SysFile* file = Sys_FileOpen(kSetupFileName, SYS_FILE_READ);
  if (!file) {
    SetDefaultSetup();
    return;
  }
  uint8_t bytes[kSetupBytes];
  size_t got = Sys_FileRead(file, bytes, kSetupBytes);
  Sys_FileClose(file);
  // No part of a short read is used.
  if (got != kSetupBytes) {
    SetDefaultSetup();
    return;
  }
  SetupRecord r;
  const uint8_t* b = bytes;
  for (auto field : kFields) {
    r.*field =
        int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    b += 4;
  }
  // ORIGINAL: every value is used as it stands, also one that no control
  // shows (the dialog then checks nothing in its group, and a startTune
  // outside 600 to 602 starts no tune); each reader of the record copes.
  g_setup = r;
}

void SaveSetup() {
  uint8_t bytes[kSetupBytes];
  uint8_t* b = bytes;
  for (auto field : kFields) {
    uint32_t v = uint32_t(g_setup.*field);
    for (int32_t k = 0; k < 4; k++) *b++ = uint8_t(v >> (8 * k));
  }
  // DIVERGES(setup-save-replace): the original emptied "tavrik.cfg" and
  // wrote into it, so a full disk or a crash in between left a short file
  // and the reader's settings were lost; the record goes to a temporary
  // file beside it, which replaces the old one only once it is whole.
  g_setupSaveProblem[0] = 0;
  SysFile* file = Sys_FileOpen(kSetupTempName, SYS_FILE_WRITE);
  bool saved = false;
  if (file) {
    bool whole = Sys_FileWrite(file, bytes, kSetupBytes) == kSetupBytes;
    whole = Sys_FileClose(file) && whole;
    saved = whole && Sys_FileRename(kSetupTempName, kSetupFileName);
  }
  if (saved) return;
  // DIVERGES(setup-save-told): the original said nothing when the file
  // could not be written, and the reader found the old setup at the next
  // start; a failure is told on standard error and, once the first page
  // is up, in the notice line.
  std::snprintf(g_setupSaveProblem, sizeof g_setupSaveProblem, "setup not saved: %s",
                Sys_FileError());
  std::fprintf(stderr, "tavrik: the setup could not be saved in %s: %s\n", kSetupFileName,
               Sys_FileError());
  if (file) Sys_FileRemove(kSetupTempName);
}

const char* Setup_SaveProblem() { return g_setupSaveProblem; }
