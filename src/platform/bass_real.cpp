// The sound library over SDL audio, libopenmpt and libcdio. One SDL output
// device runs a SoundMixer in its callback; modules are parsed by libopenmpt;
// CD audio is read digitally from the default drive, or from the disc image
// that stands in for it, by a reader thread into a ring that the mixer
// drains. One recursive lock serialises the BASS_* calls of both of the
// reader's threads; the audio thread only ever takes the mixer's own lock.
#include "platform/bass_real.h"
#include "platform/bass.h"

#include "platform/cd_image_sheet.h"
#include "platform/cdio_log.h"
#include "platform/module_file.h"
#include "platform/sound_mixer.h"

#include <SDL.h>
#include <cdio/cdio.h>
#include <strings.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// CD reads go this many sectors at a time (588 frames each).
constexpr int kSectorsPerRead = 16;
constexpr size_t kCdRingFrames = kCdFrequency * 2;  // two seconds ahead

struct Output {
  SDL_AudioDeviceID device = 0;
  std::unique_ptr<SoundMixer> mixer;
  bool initialised = false;  // opened by BASS_Init, not only for the CD
};

struct CdDrive {
  CdIo_t* cdio = nullptr;
  std::mutex io;  // the handle, shared by the API calls and the reader thread
  // A disc image in place of cdio: the one standing in the default drive
  // (its tray then counts), or one named to BASS_CDInit.
  std::shared_ptr<const CdImageSheet> image;
  bool imageInDrive = false;
  std::shared_ptr<CdRingSource> stream;
  std::thread reader;
};

struct Library {
  std::recursive_mutex lock;  // held by every BASS_* call for its whole length
  Output out;
  CdDrive cd;
  // The page read aloud, mixed over the rest; its ring belongs to the
  // speech backend's thread, which this cancels when the output goes.
  std::shared_ptr<CdRingSource> voice;
  int voiceRate = 0;
  uint32_t volume = 100;
  HMUSIC nextHandle = 1;
};

Library& L() {
  static Library* lib = new Library;  // the audio thread may outlive static destructors
  return *lib;
}

thread_local int t_error = BASS_OK;

template <typename T>
T Fail(int code, T result) {
  t_error = code;
  return result;
}

template <typename T>
T Ok(T result) {
  t_error = BASS_OK;
  return result;
}

void AudioCallback(void* user, Uint8* stream, int len) {
  static_cast<SoundMixer*>(user)->Mix(stream, size_t(len));
}

// --- the output device ------------------------------------------------------------

bool OpenOutput(int device, int freq, bool eightBit) {
  Output& out = L().out;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  const char* name = nullptr;
  if (device >= 1) {
    name = SDL_GetAudioDeviceName(device - 1, 0);
    if (!name) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
  }
  auto mixer = std::make_unique<SoundMixer>(freq, eightBit);
  mixer->SetVolume(L().volume);
  SDL_AudioSpec want{};
  want.freq = freq;
  want.format = eightBit ? AUDIO_U8 : AUDIO_S16SYS;
  want.channels = 2;
  want.samples = Uint16(SoundMixer::BufferFrames(freq));
  want.callback = AudioCallback;
  want.userdata = mixer.get();
  // No changes allowed: SDL converts to whatever the hardware takes, so the
  // mixer always renders the format the reader asked for.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 0, &want, nullptr, 0);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  out.device = id;
  out.mixer = std::move(mixer);
  return true;  // paused until BASS_Start or a CD track
}

void CloseOutput() {
  Output& out = L().out;
  if (!out.device) return;
  SDL_CloseAudioDevice(out.device);  // waits for the callback to return
  out.device = 0;
  out.mixer.reset();
  out.initialised = false;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- CD reading ---------------------------------------------------------------------

void StopVoice() {
  if (L().out.mixer) L().out.mixer->SetVoice(nullptr, 0);
  if (L().voice) L().voice->Cancel();
  L().voice.reset();
}

// An output that was opened only for the CD or the voice, once neither is
// left for it.
void CloseOutputNoOneNeeds() {
  Output& out = L().out;
  if (out.device && !out.initialised && !L().cd.stream && !(L().voice && !L().voice->Over()))
    CloseOutput();
}

void StopCdStream() {
  CdDrive& cd = L().cd;
  if (L().out.mixer) L().out.mixer->SetCd(nullptr);
  if (cd.stream) cd.stream->Cancel();
  if (cd.reader.joinable()) cd.reader.join();
  cd.stream.reset();
}

void ReadTrack(std::shared_ptr<CdRingSource> ring, lsn_t first, lsn_t last, bool loop) {
  CdDrive& cd = L().cd;
  std::vector<uint8_t> raw(size_t(kSectorsPerRead) * CDIO_CD_FRAMESIZE_RAW);
  std::vector<int16_t> frames(raw.size() / 2);
  lsn_t at = first;
  for (;;) {
    if (at > last) {
      if (!loop) break;
      at = first;
    }
    uint32_t n = uint32_t(std::min<lsn_t>(kSectorsPerRead, last - at + 1));
    driver_return_code_t rc;
    {
      std::lock_guard<std::mutex> g(cd.io);
      rc = cd.cdio ? cdio_read_audio_sectors(cd.cdio, raw.data(), at, n) : DRIVER_OP_ERROR;
    }
    if (rc != DRIVER_OP_SUCCESS) break;  // a scratched or removed disc ends the track
    size_t samples = size_t(n) * CDIO_CD_FRAMESIZE_RAW / 2;
    for (size_t i = 0; i < samples; i++)  // the disc's samples are little-endian
      frames[i] = int16_t(uint16_t(raw[2 * i] | (raw[2 * i + 1] << 8)));
    if (!ring->Write(frames.data(), samples / 2)) return;  // stopped
    at += lsn_t(n);
  }
  ring->Finish();
}

// Called with the library's lock held.
bool DiscPresent() {
  CdDrive& cd = L().cd;
  if (cd.image) return !cd.imageInDrive || !CdImage_TrayOpen();
  bool changed;
  {
    std::lock_guard<std::mutex> g(cd.io);
    if (!cd.cdio) return false;
    changed = cdio_get_media_changed(cd.cdio) == 1;  // images cannot tell: negative
  }
  if (changed) {
    // The driver keeps the table of contents it read; a new disc needs a
    // fresh handle to be seen, and the old disc's track is over.
    StopCdStream();
    std::lock_guard<std::mutex> g(cd.io);
    const char* source = cdio_get_arg(cd.cdio, "source");
    std::string name = source ? source : "";
    driver_id_t driver = cdio_get_driver_id(cd.cdio);
    cdio_destroy(cd.cdio);
    cd.cdio = cdio_open(name.empty() ? nullptr : name.c_str(), driver);
  }
  std::lock_guard<std::mutex> g(cd.io);
  if (!cd.cdio) return false;
  discmode_t mode = cdio_get_discmode(cd.cdio);
  if (mode == CDIO_DISC_MODE_NO_INFO || mode == CDIO_DISC_MODE_ERROR) return false;
  return cdio_get_num_tracks(cd.cdio) != CDIO_INVALID_TRACK;
}

bool IsCueSheetName(const char* name) {
  size_t n = std::strlen(name);
  return n >= 4 && strcasecmp(name + n - 4, ".cue") == 0;
}

// Called with the library's lock held.
bool CdOpen() {
  std::lock_guard<std::mutex> io(L().cd.io);
  return L().cd.cdio || L().cd.image;
}

}  // namespace

BassDword BASS_GetVersion() { return Ok(BASS_VERSION_08); }

BassBool BASS_Init(int device, BassDword freq, BassDword flags, void* /*window: SDL needs none*/) {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  Output& out = L().out;
  if (out.initialised) return Fail(BASS_ERROR_ALREADY, 0);
  if (device == 0 || device < -1 || freq < 4000 || freq > 192000) return Fail(BASS_ERROR_DEVICE, 0);
  // An output opened only for the CD or the voice gives way to the one
  // asked for; the track and the voice go on in the new output.
  std::shared_ptr<CdSource> cd;
  if (out.device) {
    cd = out.mixer->SetCd(nullptr);
    CloseOutput();
  }
  auto carryOver = [&] {
    if (cd) out.mixer->SetCd(cd);
    if (L().voice) out.mixer->SetVoice(L().voice, L().voiceRate);
    if (cd || L().voice) SDL_PauseAudioDevice(out.device, 0);
  };
  bool eightBit = (flags & BASS_DEVICE_8BITS) != 0;
  if (!OpenOutput(device, int(freq), eightBit)) {
    if ((cd || L().voice) && OpenOutput(-1, kCdFrequency, false)) {
      carryOver();
    } else {
      if (cd) StopCdStream();
      StopVoice();
    }
    return Fail(BASS_ERROR_DEVICE, 0);
  }
  out.initialised = true;
  carryOver();
  return Ok(1);
}

BassBool BASS_Start() {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  if (!L().out.device) return Fail(BASS_ERROR_INIT, 0);
  SDL_PauseAudioDevice(L().out.device, 0);
  return Ok(1);
}

void BASS_Free() {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  StopCdStream();
  StopVoice();
  CloseOutput();
  t_error = BASS_OK;
}

HMUSIC BASS_MusicLoad(BassBool mem, const void* file, BassDword offset, BassDword length,
                      BassDword flags) {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  Output& out = L().out;
  if (!out.initialised) return Fail(BASS_ERROR_INIT, HMUSIC(0));
  if (!file) return Fail(BASS_ERROR_FILEOPEN, HMUSIC(0));
  std::vector<uint8_t> bytes;
  if (mem) {
    if (length == 0 || length > SoundModule::kMaxBytes) return Fail(BASS_ERROR_FORMAT, HMUSIC(0));
    const auto* p = static_cast<const uint8_t*>(file) + offset;
    bytes.assign(p, p + length);
  } else {
    switch (ModuleFile_Read(static_cast<const char*>(file), &bytes)) {
      case MODULE_FILE_OK: break;
      case MODULE_FILE_SIZE: return Fail(BASS_ERROR_FORMAT, HMUSIC(0));
      default: return Fail(BASS_ERROR_FILEOPEN, HMUSIC(0));
    }
  }
  auto module = SoundModule::FromBytes(std::move(bytes), flags);
  if (!module) return Fail(BASS_ERROR_FORMAT, HMUSIC(0));
  HMUSIC& next = L().nextHandle;
  while (next == 0 || out.mixer->HasModule(next)) next++;
  HMUSIC handle = next++;
  out.mixer->AddModule(handle, std::move(module));
  return Ok(handle);
}

BassBool BASS_MusicPlayEx(HMUSIC handle, BassDword pos, int flags, BassBool reset) {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  if (!L().out.mixer) return Fail(BASS_ERROR_INIT, 0);
  if (!L().out.mixer->Play(handle, pos, flags, reset != 0)) return Fail(BASS_ERROR_HANDLE, 0);
  return Ok(1);
}

void BASS_MusicFree(HMUSIC handle) {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  if (!L().out.mixer || !L().out.mixer->Free(handle)) {
    t_error = BASS_ERROR_HANDLE;
    return;
  }
  t_error = BASS_OK;
}

BassBool BASS_ChannelStop(BassDword handle) {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  if (handle == 0) {
    StopCdStream();
    return Ok(1);
  }
  if (!L().out.mixer || !L().out.mixer->Stop(handle)) return Fail(BASS_ERROR_HANDLE, 0);
  return Ok(1);
}

BassBool BASS_SetVolume(BassDword volume) {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  if (volume > 100) return Fail(BASS_ERROR_ILLPARAM, 0);
  L().volume = volume;
  if (L().out.mixer) L().out.mixer->SetVolume(volume);
  return Ok(1);
}

BassBool BASS_CDInit(const char* drive) {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  CdDrive& cd = L().cd;
  std::lock_guard<std::mutex> io(cd.io);
  if (cd.cdio || cd.image) return Ok(1);
  // A disc image stands for the default drive when one is in use, and a
  // cue sheet may be named: both are read by the image code, never by
  // libcdio's own parser.
  if (!drive) cd.image = CdImage_Current();
  cd.imageInDrive = cd.image != nullptr;
  if (drive && IsCueSheetName(drive)) {
    std::string problem;
    cd.image = CdImage_Load(drive, &problem);
    if (!cd.image) return Fail(BASS_ERROR_DEVICE, 0);
  }
  if (cd.image) return Ok(1);
  Platform_QuietCdioLog();
  // The default drive is looked for among the real devices only; a name may
  // also be a disc image, which is how the backend is tested without a drive.
  cd.cdio = cdio_open(drive, drive ? DRIVER_UNKNOWN : DRIVER_DEVICE);
  if (!cd.cdio) return Fail(BASS_ERROR_DEVICE, 0);
  return Ok(1);
}

void BASS_CDFree() {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  StopCdStream();
  CdDrive& cd = L().cd;
  {
    std::lock_guard<std::mutex> io(cd.io);
    if (cd.cdio) cdio_destroy(cd.cdio);
    cd.cdio = nullptr;
    cd.image.reset();
    cd.imageInDrive = false;
  }
  // An output that was opened only for the CD is not needed any more.
  CloseOutputNoOneNeeds();
  t_error = BASS_OK;
}

BassBool BASS_CDInDrive() {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  if (!CdOpen()) return Fail(BASS_ERROR_INIT, 0);
  return Ok(DiscPresent() ? 1 : 0);
}

BassBool BASS_CDPlay(BassDword track, BassBool loop, BassBool wait) {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  CdDrive& cd = L().cd;
  if (!CdOpen()) return Fail(BASS_ERROR_INIT, 0);
  StopCdStream();  // the new track replaces the one that plays
  if (!DiscPresent()) return Fail(BASS_ERROR_NOCD, 0);
  lsn_t first = 0, last = 0;
  if (cd.image) {
    int code = CdImage_TrackCode(*cd.image, track);
    if (code != BASS_OK) return Fail(code, 0);
  } else {
    std::lock_guard<std::mutex> io(cd.io);
    track_t count = cdio_get_num_tracks(cd.cdio);
    track_t base = cdio_get_first_track_num(cd.cdio);
    if (count == CDIO_INVALID_TRACK || base == CDIO_INVALID_TRACK || track >= count)
      return Fail(BASS_ERROR_CDTRACK, 0);
    track_t t = track_t(base + track);
    if (cdio_get_track_format(cd.cdio, t) != TRACK_FORMAT_AUDIO)
      return Fail(BASS_ERROR_NOTAUDIO, 0);
    first = cdio_get_track_lsn(cd.cdio, t);
    last = cdio_get_track_last_lsn(cd.cdio, t);
    if (first == CDIO_INVALID_LSN || last == CDIO_INVALID_LSN || last < first)
      return Fail(BASS_ERROR_CDTRACK, 0);
  }
  Output& out = L().out;
  if (!out.device && !OpenOutput(-1, kCdFrequency, false)) return Fail(BASS_ERROR_DEVICE, 0);
  auto ring = std::make_shared<CdRingSource>(kCdRingFrames);
  cd.stream = ring;
  if (cd.image)
    cd.reader = std::thread(CdImage_ReadTrack, cd.image, track, ring, loop != 0);
  else
    cd.reader = std::thread(ReadTrack, ring, first, last, loop != 0);
  out.mixer->SetCd(ring);
  SDL_PauseAudioDevice(out.device, 0);  // CD audio plays with or without BASS_Start
  if (wait) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (ring->Buffered() == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return Ok(1);
}

int BASS_ErrorGetCode() { return t_error; }

bool BassReal_PlayVoice(std::shared_ptr<CdRingSource> voice, int rate) {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  StopVoice();
  Output& out = L().out;
  if (!out.device && !OpenOutput(-1, kCdFrequency, false)) return false;
  L().voice = voice;
  L().voiceRate = rate;
  out.mixer->SetVoice(std::move(voice), rate);
  SDL_PauseAudioDevice(out.device, 0);  // the voice speaks with or without BASS_Start
  return true;
}

void BassReal_StopVoice(const std::shared_ptr<CdRingSource>& voice) {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  if (L().voice == voice) StopVoice();
}
