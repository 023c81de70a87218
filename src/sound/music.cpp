// The module music player over the sound library.
#include "sound/music.h"

#include "base/fatal.h"
#include "base/window.h"
#include "platform/bass.h"
#include "platform/module_file.h"
#include "platform/system.h"
#include "resources/names.h"
#include "sound/cdaudio.h"
#include "sound/sound_lock.h"

#include <cstdio>
#include <cstring>
#include <string>

// The player's state: one instance for the process, zero at start (see
// music.h for what each holds).
int32_t g_musicActive = 0;
int32_t g_highQuality = 0;
int32_t g_musicFlags = 0;
int32_t g_currentTune = 0;
uint32_t g_musicHandle = 0;

namespace {

constexpr int32_t kQualityHigh = 107;

struct BuiltInTune {
  const char* file;
  const char* startFailure;
  const char* switchFailure;
};

// ORIGINAL: the digits are 0, 2 and 3, and the two messages differ in where
// the full stop stands: both exactly as the reader has always shown them.
const BuiltInTune kTunes[3] = {
    {"nv-qh.it", "Can't play the file - load error !(0)", "Can't play the file - load error.(0) !"},
    {"nameless.xm", "Can't play the file - load error !(2)",
     "Can't play the file - load error.(2) !"},
    {"tidewatr.xm", "Can't play the file - load error !(3)",
     "Can't play the file - load error.(3) !"},
};

bool IsBuiltInTune(int32_t tune) { return tune >= 0 && tune <= 2; }

HMUSIC LoadModule(const char* file) {
  return BASS_MusicLoad(0, file, 0, 0, BassDword(g_musicFlags));
}

// The original's messages do not say which file failed; a line on
// standard error names it, and why, when it can tell.
void TellTuneFailure(const char* file) {
  std::string why;
  if (Name_LeavesFolder(file))
    why = "a link may name a file of the magazine's folder only";
  else if (ModuleFile_Check(file, &why) == MODULE_FILE_OK)
    why = "the sound library refused it";
  else
    why = "it " + why;
  std::fprintf(stderr, "tavrik: the tune file %s cannot be played: %s\n", file, why.c_str());
}

void PlayFromStart() {
  BASS_MusicPlayEx(g_musicHandle, 0, -1, 1);
  BASS_SetVolume(100);
}

}  // namespace

const char* MSX_TuneFile(int32_t tune) { return IsBuiltInTune(tune) ? kTunes[tune].file : nullptr; }

void MSX_StartBassPlayer(int32_t tune, int32_t quality) {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  if (quality == kQualityHigh) g_highQuality = 1;
  if (BASS_GetVersion() != BASS_VERSION_08) FatalError("BASS version 0.8 was not loaded !");
  BassBool opened;
  if (g_highQuality) {
    g_musicFlags = int32_t(BASS_MUSIC_RAMP | BASS_MUSIC_LOOP);
    opened = BASS_Init(-1, 44100, 0, g_hWnd);
  } else {
    g_musicFlags = int32_t(BASS_MUSIC_LOOP);
    opened = BASS_Init(-1, 22050, BASS_DEVICE_8BITS, g_hWnd);
  }
  if (!opened) {
    // No retry: the reader runs without music.
    Sys_MessageBox("Sound Device BUSY - Press <ENTER>", "WARNING");
    return;
  }
  if (IsBuiltInTune(tune)) {
    g_musicHandle = LoadModule(kTunes[tune].file);
    if (!g_musicHandle) {
      TellTuneFailure(kTunes[tune].file);
      FatalError(kTunes[tune].startFailure);
    }
  }
  g_currentTune = tune;  // whatever its value; the first F1 to F3 then loads
  BASS_Start();
  BASS_MusicPlayEx(g_musicHandle, 0, -1, 1);
  g_musicActive = 1;
}

void MSX_SelectTune(int32_t tune) {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  if (!g_musicActive) return;
  CD_Stop();
  if (tune == g_currentTune) return;  // it goes on where it is
  // DIVERGES(select-tune-out-of-range): the original read its three-entry
  // table at any index; the keys only ever ask for 0 to 2, and another
  // index is not a tune.
  if (!IsBuiltInTune(tune)) return;
  g_currentTune = tune;
  BASS_ChannelStop(g_musicHandle);
  BASS_MusicFree(g_musicHandle);
  g_musicHandle = LoadModule(kTunes[tune].file);
  if (!g_musicHandle) {
    TellTuneFailure(kTunes[tune].file);
    FatalError(kTunes[tune].switchFailure);
  }
  PlayFromStart();
}

void MSX_PlayModuleFile(const char* name) {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  if (!g_musicActive) return;
  CD_Stop();
  g_currentTune = -1;
  BASS_ChannelStop(g_musicHandle);
  BASS_MusicFree(g_musicHandle);
  // DIVERGES(module-name-stays-inside): the original handed any name from a
  // document to the sound library; an absolute name or one with ".." is now
  // refused like a file that does not load.
  g_musicHandle = Name_LeavesFolder(name) ? 0 : LoadModule(name);
  if (!g_musicHandle) {
    TellTuneFailure(name ? name : "");
    FatalError("Can't play the file - open/load/format error !");
  }
  PlayFromStart();
}

void MSX_StopTune() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  if (!g_musicActive) return;
  g_currentTune = -1;
  BASS_ChannelStop(g_musicHandle);
}

void MSX_RestartTune() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  if (!g_musicActive) return;
  PlayFromStart();
}

void MSX_ShutBassPlayer() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  BASS_Free();
}
