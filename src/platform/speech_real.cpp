// Speech for real: speech-dispatcher when its server runs (the desktop's own
// voice and settings, as a screen reader uses them), else espeak-ng's
// library, synthesised on a thread of its own into a ring that the sound
// library mixes over the music as the voice. The server is never started
// here: a reader who runs none hears espeak-ng.
#include "platform/speech.h"

#include "platform/bass_real.h"
#include "platform/sound_mixer.h"

#include <espeak-ng/speak_lib.h>
#include <libspeechd.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Synthesis runs ahead of the voice by at most this much.
constexpr int kAheadSeconds = 1;
constexpr int kEspeakBufferMs = 200;

struct Engine {
  std::mutex lock;  // held by every Speech_ call for its whole length

  // speech-dispatcher: the connection, the message said last and the
  // highest message the server reported over (read out or cancelled).
  SPDConnection* dispatcher = nullptr;
  std::atomic<uint64_t> said{0}, over{0};

  // espeak-ng: set up once; one synthesis thread at a time.
  bool espeakTried = false;
  int espeakRate = 0;  // 0: espeak-ng cannot speak here
  std::thread synthesis;
  std::shared_ptr<CdRingSource> voice;
};

Engine& E() {
  static Engine* e = new Engine;  // used up to the end of the process
  return *e;
}

// The ring the synthesis thread fills; only that thread touches these.
thread_local CdRingSource* t_ring = nullptr;
thread_local std::vector<int16_t> t_frames;

// espeak-ng hands over its mono samples; the voice takes stereo frames.
// Non-zero stops the synthesis: the voice was stopped.
int TakeSamples(short* samples, int count, espeak_EVENT* /*events*/) {
  if (!samples || count <= 0 || !t_ring) return 0;
  t_frames.resize(size_t(count) * 2);
  for (int i = 0; i < count; i++)
    t_frames[size_t(2 * i)] = t_frames[size_t(2 * i + 1)] = samples[i];
  return t_ring->Write(t_frames.data(), size_t(count)) ? 0 : 1;
}

void DispatcherOver(size_t message, size_t /*client*/, SPDNotificationType /*state*/) {
  std::atomic<uint64_t>& over = E().over;
  uint64_t seen = over.load();
  while (seen < message && !over.compare_exchange_weak(seen, message)) {}
}

// A connection to a running server; null when none runs. Lock held.
SPDConnection* Dispatcher() {
  Engine& e = E();
  if (e.dispatcher) return e.dispatcher;
  char* error = nullptr;
  SPDConnectionAddress* address = spd_get_default_address(&error);
  std::free(error);
  error = nullptr;
  if (!address) return nullptr;
  // A server's socket that is not there is not tried: most desktops run
  // none, and the library's failed open leaves memory behind each time.
  struct stat st;
  bool there = address->method != SPD_METHOD_UNIX_SOCKET ||
               (address->unix_socket_name && stat(address->unix_socket_name, &st) == 0 &&
                S_ISSOCK(st.st_mode));
  // No autospawn: without a server of the reader's own the voice is espeak-ng's.
  SPDConnection* c =
      there ? spd_open2("tavrik", "reader", nullptr, SPD_MODE_THREADED, address, 0, &error)
            : nullptr;
  std::free(error);
  SPDConnectionAddress__free(address);
  if (!c) return nullptr;
  c->callback_end = DispatcherOver;
  c->callback_cancel = DispatcherOver;
  spd_set_notification_on(c, SPD_END);
  spd_set_notification_on(c, SPD_CANCEL);
  e.dispatcher = c;
  return c;
}

// The language of the user's locale as espeak-ng names its voices ("en-us",
// then "en"), English when none is set.
std::vector<std::string> LocaleVoices() {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) {
      locale = v;
      break;
    }
  }
  std::vector<std::string> voices;
  std::string l = locale ? locale : "";
  l = l.substr(0, l.find_first_of(".@"));
  for (char& c : l) c = c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
  if (!l.empty() && l != "c" && l != "posix") {
    voices.push_back(l);
    if (l.find('-') != std::string::npos) voices.push_back(l.substr(0, l.find('-')));
  }
  voices.push_back("en");
  return voices;
}

// espeak-ng's sample rate once it is set up, 0 when it cannot speak (its
// voice data missing). Lock held.
int Espeak() {
  Engine& e = E();
  if (e.espeakTried) return e.espeakRate;
  e.espeakTried = true;
  // Without DONT_EXIT the library ends the process when its data is missing.
  int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kEspeakBufferMs, nullptr,
                               espeakINITIALIZE_DONT_EXIT);
  if (rate <= 0) return 0;
  espeak_SetSynthCallback(TakeSamples);
  for (const std::string& v : LocaleVoices())
    if (espeak_SetVoiceByName(v.c_str()) == EE_OK) break;
  e.espeakRate = rate;
  return rate;
}

void Synthesise(std::shared_ptr<CdRingSource> ring, std::string text) {
  t_ring = ring.get();
  espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
               nullptr);
  t_ring = nullptr;
  ring->Finish();
}

// Lock held.
void StopLocked() {
  Engine& e = E();
  if (e.dispatcher && e.said > e.over) {
    spd_cancel(e.dispatcher);
    e.over = e.said.load();
  }
  if (e.voice) {
    e.voice->Cancel();  // the synthesis stops at its next samples
    BassReal_StopVoice(e.voice);
  }
  if (e.synthesis.joinable()) e.synthesis.join();
  e.voice.reset();
}

}  // namespace

bool Speech_Say(const char* text) {
  Engine& e = E();
  std::lock_guard<std::mutex> g(e.lock);
  StopLocked();
  if (!text) return false;
  if (SPDConnection* c = Dispatcher()) {
    int message = spd_say(c, SPD_TEXT, text);
    if (message > 0) {
      e.said = uint64_t(message);
      return true;
    }
    // The server went away: espeak-ng speaks, and the next call looks again.
    spd_close(c);
    e.dispatcher = nullptr;
    e.said = e.over = 0;
  }
  int rate = Espeak();
  if (!rate) return false;
  auto ring = std::make_shared<CdRingSource>(size_t(rate) * kAheadSeconds);
  if (!BassReal_PlayVoice(ring, rate)) return false;
  e.voice = ring;
  e.synthesis = std::thread(Synthesise, ring, std::string(text));
  return true;
}

void Speech_Stop() {
  std::lock_guard<std::mutex> g(E().lock);
  StopLocked();
}

bool Speech_Speaking() {
  Engine& e = E();
  std::lock_guard<std::mutex> g(e.lock);
  if (e.dispatcher && e.said > e.over) return true;
  return e.voice && !e.voice->Over();
}
