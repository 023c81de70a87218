// The recording sound library: no sound, every call written down, every
// result taken from the test's settings.
#include "platform/bass_memory.h"
#include "platform/bass.h"

#include "platform/cd_image_sheet.h"

#include <mutex>

namespace {

// Answers the BASS_* functions without a device: a call takes the one lock, appends its text line
// to the record, picks a result from the settings or the disc image in use, and leaves an error
// code for its own thread. A test resets the state, changes the settings, runs the code under test
// and then reads the record back. Playing, stopping and freeing keep no state, so they succeed
// whatever handle they get.
struct Fake {
  std::recursive_mutex lock;
  BassMemorySettings settings;
  std::vector<std::string> calls;
  // Starts at 1 because a load returns 0 for failure.
  uint32_t nextHandle = 1;
  // Stays 0 until a load succeeds; a failed load leaves it as it was.
  uint32_t lastHandle = 0;
};

Fake& F() {
  static Fake* f = new Fake;  // used up to the end of the process
  return *f;
}

// One per thread, so a call on one thread cannot change the error another is about to ask for.
thread_local int t_error = BASS_OK;

// Takes no lock itself: the caller must hold it while the record grows.
void Record(std::string line) { F().calls.push_back(std::move(line)); }

std::string N(long long v) { return std::to_string(v); }

// The disc image in use, with its tray closed, or the setting.
bool DiscInDrive() {
  // An image outranks the setting: with its tray open there is no disc, even when discInDrive is
  // true.
  if (CdImage_Current()) return !CdImage_TrayOpen();
  return F().settings.discInDrive;
}

}  // namespace

void BassMemory_Reset() {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  // Reset field by field, since the struct also holds the mutex, which cannot be assigned and is
  // locked here.
  F().settings = BassMemorySettings{};
  F().calls.clear();
  F().nextHandle = 1;
  F().lastHandle = 0;
}

BassMemorySettings& BassMemory_Settings() { return F().settings; }

std::vector<std::string> BassMemory_Calls() {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  // Copied under the lock, so the caller's list stays put while further calls are recorded.
  return F().calls;
}

void BassMemory_ClearCalls() {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  F().calls.clear();
}

uint32_t BassMemory_LastHandle() {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  return F().lastHandle;
}

BassDword BASS_GetVersion() {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  Record("BASS_GetVersion()");
  return F().settings.version;
}

BassBool BASS_Init(int device, BassDword freq, BassDword flags, void* window) {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  // The window is written as a fixed word because its address would differ between runs.
  Record("BASS_Init(" + N(device) + "," + N(freq) + "," + N(flags) + "," + (window ? "wnd" : "0") +
         ")");
  t_error = F().settings.initSucceeds ? BASS_OK : BASS_ERROR_INIT;
  return F().settings.initSucceeds ? 1 : 0;
}

BassBool BASS_Start() {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  Record("BASS_Start()");
  t_error = BASS_OK;
  return 1;
}

void BASS_Free() {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  Record("BASS_Free()");
  t_error = BASS_OK;
}

HMUSIC BASS_MusicLoad(BassBool mem, const void* file, BassDword offset, BassDword length,
                      BassDword flags) {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  // With mem set, file points at module bytes rather than a terminated string, so it is not read
  // as a name.
  std::string name = (!mem && file) ? static_cast<const char*>(file) : "";
  Record("BASS_MusicLoad(" + N(mem) + ",\"" + name + "\"," + N(offset) + "," + N(length) + "," +
         N(flags) + ")");
  // Loads from memory fail whatever the settings say.
  if (mem || F().settings.unloadable.count(name)) {
    t_error = BASS_ERROR_FILEOPEN;
    return 0;
  }
  t_error = BASS_OK;
  // Failures use up no number: load, failed load, load gives 1, 0, 2.
  F().lastHandle = F().nextHandle++;
  return F().lastHandle;
}

BassBool BASS_MusicPlayEx(HMUSIC handle, BassDword pos, int flags, BassBool reset) {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  Record("BASS_MusicPlayEx(" + N(handle) + "," + N(pos) + "," + N(flags) + "," + N(reset) + ")");
  t_error = BASS_OK;
  return 1;
}

void BASS_MusicFree(HMUSIC handle) {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  Record("BASS_MusicFree(" + N(handle) + ")");
  t_error = BASS_OK;
}

BassBool BASS_ChannelStop(BassDword handle) {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  Record("BASS_ChannelStop(" + N(handle) + ")");
  t_error = BASS_OK;
  return 1;
}

BassBool BASS_SetVolume(BassDword volume) {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  Record("BASS_SetVolume(" + N(volume) + ")");
  t_error = BASS_OK;
  return 1;
}

BassBool BASS_CDInit(const char* drive) {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  // No drive is a bare 0, while an empty name still shows its quotes.
  Record(std::string("BASS_CDInit(") + (drive ? "\"" + std::string(drive) + "\"" : "0") + ")");
  // A disc image in use stands in the default drive, which is then there.
  bool ok = F().settings.cdInitSucceeds || (!drive && CdImage_Current());
  t_error = ok ? BASS_OK : BASS_ERROR_UNKNOWN;
  return ok ? 1 : 0;
}

void BASS_CDFree() {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  Record("BASS_CDFree()");
  t_error = BASS_OK;
}

BassBool BASS_CDInDrive() {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  Record("BASS_CDInDrive()");
  t_error = BASS_OK;
  // An empty drive is an answer, not an error, so the code stays BASS_OK.
  return DiscInDrive() ? 1 : 0;
}

BassBool BASS_CDPlay(BassDword track, BassBool loop, BassBool wait) {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  Record("BASS_CDPlay(" + N(track) + "," + N(loop) + "," + N(wait) + ")");
  const BassMemorySettings& s = F().settings;
  // Checked before the track, so a missing disc hides a bad track number.
  if (!DiscInDrive()) {
    t_error = BASS_ERROR_NOCD;
    return 0;
  }
  // A disc image in use gives its own tracks' codes.
  std::shared_ptr<const CdImageSheet> image = CdImage_Current();
  // Without an image, trackCodes {17, 0} makes track 0 fail with 17, track 1 play and track 2 fail
  // with BASS_ERROR_CDTRACK.
  int code = image                         ? CdImage_TrackCode(*image, track)
             : track < s.trackCodes.size() ? s.trackCodes[track]
                                           : BASS_ERROR_CDTRACK;
  t_error = code;
  return code == BASS_OK ? 1 : 0;
}

int BASS_ErrorGetCode() {
  std::lock_guard<std::recursive_mutex> g(F().lock);
  Record("BASS_ErrorGetCode()");
  // Asking is recorded but does not clear the code, so asking twice gives the same answer.
  return t_error;
}
