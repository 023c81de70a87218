// The sound library's mixer: modules through libopenmpt, the CD stream
// resampled to the output rate, the master volume, the voice over them, and
// the conversion to the output's sample format.
#include "platform/sound_mixer.h"

#include "platform/bass.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Every work buffer is sized by this: acc_, render_, voiceAcc_ and each stream's frames hold two
// samples for each of these frames, so MixChunk and AddStream must not be given more. Mix splits
// longer requests.
constexpr size_t kChunkFrames = 4096;

openmpt_module* Parse(const std::vector<uint8_t>& bytes) {
  int error = 0;
  // libopenmpt's own log would go to standard error, which the reader keeps
  // for its own lines; a module that does not load is reported by its result.
  return openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                            nullptr, openmpt_error_func_ignore, nullptr, &error,
                                            nullptr, nullptr);
}

}  // namespace

// --- SoundModule ----------------------------------------------------------------

std::unique_ptr<SoundModule> SoundModule::FromBytes(std::vector<uint8_t> bytes, uint32_t flags) {
  if (bytes.empty() || bytes.size() > kMaxBytes) return nullptr;
  openmpt_module* m = Parse(bytes);
  if (!m) return nullptr;
  // The constructor is private, so std::make_unique cannot reach it. The bytes are moved only
  // after Parse has read them.
  return std::unique_ptr<SoundModule>(new SoundModule(std::move(bytes), m, flags));
}

SoundModule::SoundModule(std::vector<uint8_t> bytes, openmpt_module* m, uint32_t flags)
    : bytes_(std::move(bytes)), mod_(m), flags_(flags) {
  ApplyFlags();
}

SoundModule::~SoundModule() { Destroy(mod_); }

void SoundModule::Destroy(openmpt_module* m) {
  if (m) openmpt_module_destroy(m);
}

void SoundModule::SetFlags(uint32_t flags) {
  flags_ = flags;
  ApplyFlags();
}

// These settings live in the libopenmpt module, not in the file's bytes, so a module swapped in by
// Replace needs them applied again.
void SoundModule::ApplyFlags() {
  // Looped: the song starts over at its end for as long as it plays.
  openmpt_module_set_repeat_count(mod_, (flags_ & BASS_MUSIC_LOOP) ? -1 : 0);
  // Ramping smooths volume steps and sample starts that would click; without
  // the flag the mixer steps at once, as the fast setting asks.
  openmpt_module_set_render_param(mod_, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH,
                                  (flags_ & BASS_MUSIC_RAMP) ? -1 : 0);
}

size_t SoundModule::Render(int freq, float* interleaved, size_t count) {
  return openmpt_module_read_interleaved_float_stereo(mod_, freq, count, interleaved);
}

void SoundModule::Seek(uint32_t order, uint32_t row) {
  openmpt_module_set_position_order_row(mod_, int32_t(order), int32_t(row));
}

// Reads nothing but bytes_, so Play may call it without the mixer's lock while the audio thread
// renders from mod_. Null when the parse fails.
openmpt_module* SoundModule::Reopened() const { return Parse(bytes_); }

// fresh must not be null, as ApplyFlags uses it at once. The old module is handed back rather than
// destroyed here, so that Play can destroy it after leaving the lock.
openmpt_module* SoundModule::Replace(openmpt_module* fresh) {
  openmpt_module* old = mod_;
  mod_ = fresh;
  ApplyFlags();
  return old;
}

// --- CdRingSource --------------------------------------------------------------

CdRingSource::CdRingSource(size_t capacityFrames)
    : ring_(std::max<size_t>(capacityFrames, 1) * 2),
      capacity_(std::max<size_t>(capacityFrames, 1)) {}

size_t CdRingSource::Read(int16_t* out, size_t count, bool* ended) {
  std::lock_guard<std::mutex> g(lock_);
  size_t n = cancelled_ ? 0 : std::min(count, count_);
  for (size_t i = 0; i < n; i++) {
    // The ring wraps: with capacity 4, head 3 and two frames stored, the frames at 3 and 0 are
    // read and the head moves to 1.
    size_t at = (head_ + i) % capacity_;
    out[2 * i] = ring_[2 * at];
    out[2 * i + 1] = ring_[2 * at + 1];
  }
  head_ = (head_ + n) % capacity_;
  count_ -= n;
  *ended = cancelled_ || (finished_ && count_ == 0);
  if (n) space_.notify_all();
  return n;
}

// Stores the frames piece by piece as room appears, so count may exceed the capacity. With
// capacity 4 and 3 frames stored, a write of 3 stores one and waits for a Read before the other
// two. After a false result, part of the frames may already be in the ring.
bool CdRingSource::Write(const int16_t* frames, size_t count) {
  std::unique_lock<std::mutex> g(lock_);
  while (count > 0) {
    space_.wait(g, [&] { return cancelled_ || count_ < capacity_; });
    if (cancelled_) return false;
    size_t n = std::min(count, capacity_ - count_);
    for (size_t i = 0; i < n; i++) {
      size_t at = (head_ + count_ + i) % capacity_;
      ring_[2 * at] = frames[2 * i];
      ring_[2 * at + 1] = frames[2 * i + 1];
    }
    count_ += n;
    frames += 2 * n;
    count -= n;
  }
  return true;
}

// Needs no notify: only a Write waiting for room sleeps on space_, and finishing makes no room.
void CdRingSource::Finish() {
  std::lock_guard<std::mutex> g(lock_);
  finished_ = true;
}

void CdRingSource::Cancel() {
  std::lock_guard<std::mutex> g(lock_);
  cancelled_ = true;
  // Once the mixer has let go of the stream no Read will make room, so a producer asleep in Write
  // would otherwise never wake.
  space_.notify_all();
}

size_t CdRingSource::Buffered() {
  std::lock_guard<std::mutex> g(lock_);
  return count_;
}

bool CdRingSource::Over() {
  std::lock_guard<std::mutex> g(lock_);
  return cancelled_ || (finished_ && count_ == 0);
}

// --- SoundMixer ------------------------------------------------------------------

SoundMixer::SoundMixer(int freq, bool eightBit)
    : freq_(freq > 0 ? freq : 44100),
      eightBit_(eightBit),
      acc_(kChunkFrames * 2),
      render_(kChunkFrames * 2),
      voiceAcc_(kChunkFrames * 2) {
  cd_.frames.resize(kChunkFrames * 2);
  voice_.frames.resize(kChunkFrames * 2);
}

int SoundMixer::BufferFrames(int freq) {
  // The smallest power of two that holds 20 ms: short enough that a switch
  // of tune or volume is heard at once, long enough not to starve.
  int frames = 256;
  while (frames < 8192 && frames * 1000 < freq * 20) frames *= 2;
  // At 44100 Hz, 20 ms is 882 frames: 512 is too few, so the result is 1024.
  return frames;
}

void SoundMixer::AddModule(uint32_t handle, std::unique_ptr<SoundModule> module) {
  std::shared_ptr<SoundModule> m(std::move(module));
  // Declared outside the locked block, so a module replaced under the same handle is released
  // after the lock is left and its teardown does not hold up Mix.
  std::shared_ptr<SoundModule> old;
  {
    std::lock_guard<std::mutex> g(lock_);
    Entry& e = modules_[handle];
    old = std::move(e.module);
    e.module = std::move(m);
    e.playing = false;
  }
}

bool SoundMixer::HasModule(uint32_t handle) {
  std::lock_guard<std::mutex> g(lock_);
  return modules_.count(handle) != 0;
}

// Works in two locked steps with the slow parse between them. The shared pointer keeps the module
// alive if Free drops its entry meanwhile, and the second step looks the handle up again because
// it may be gone or name another module.
bool SoundMixer::Play(uint32_t handle, uint32_t pos, int flags, bool reset) {
  std::shared_ptr<SoundModule> m;
  {
    std::lock_guard<std::mutex> g(lock_);
    auto it = modules_.find(handle);
    if (it == modules_.end()) return false;
    m = it->second.module;
  }
  // The file's bytes never change, so the fresh copy is parsed unlocked.
  openmpt_module* fresh = reset ? m->Reopened() : nullptr;
  openmpt_module* old = nullptr;
  {
    std::lock_guard<std::mutex> g(lock_);
    auto it = modules_.find(handle);
    if (it == modules_.end() || it->second.module != m) {
      old = fresh;  // freed meanwhile by another caller
      fresh = nullptr;
    } else {
      // The swap comes before the flags and the seek, since both act on the module then in place.
      // Without a fresh copy the current module keeps its channels' state.
      if (fresh) old = m->Replace(fresh);
      if (flags >= 0) m->SetFlags(uint32_t(flags));
      // For example, pos 0x00100002 means order 2, row 16.
      m->Seek(pos & 0xFFFF, pos >> 16);
      it->second.playing = true;
    }
  }
  SoundModule::Destroy(old);
  return true;
}

bool SoundMixer::Stop(uint32_t handle) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = modules_.find(handle);
  if (it == modules_.end()) return false;
  it->second.playing = false;
  return true;
}

bool SoundMixer::Free(uint32_t handle) {
  // Locals are destroyed in reverse order, so this must stay declared before the guard.
  std::shared_ptr<SoundModule> m;  // destroyed after the lock is left
  std::lock_guard<std::mutex> g(lock_);
  auto it = modules_.find(handle);
  if (it == modules_.end()) return false;
  m = std::move(it->second.module);
  modules_.erase(it);
  return true;
}

bool SoundMixer::IsPlaying(uint32_t handle) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = modules_.find(handle);
  return it != modules_.end() && it->second.playing;
}

// Clears the interpolation state and the frames read ahead, so nothing of the old stream leaks
// into the new one. Both neighbours start as silence: at equal rates the first source frame is
// heard as the third output frame.
std::shared_ptr<CdSource> SoundMixer::Stream::Replace(std::shared_ptr<CdSource> s, int r) {
  std::shared_ptr<CdSource> old = std::move(source);
  source = std::move(s);
  rate = r > 0 ? r : kCdFrequency;
  pos = 0;
  prev[0] = prev[1] = next[0] = next[1] = 0;
  at = have = 0;
  return old;
}

std::shared_ptr<CdSource> SoundMixer::SetCd(std::shared_ptr<CdSource> cd) {
  std::lock_guard<std::mutex> g(lock_);
  return cd_.Replace(std::move(cd), kCdFrequency);
}

bool SoundMixer::CdPlaying() {
  std::lock_guard<std::mutex> g(lock_);
  return cd_.source != nullptr;
}

std::shared_ptr<CdSource> SoundMixer::SetVoice(std::shared_ptr<CdSource> voice, int rate) {
  std::lock_guard<std::mutex> g(lock_);
  return voice_.Replace(std::move(voice), rate);
}

bool SoundMixer::VoicePlaying() {
  std::lock_guard<std::mutex> g(lock_);
  return voice_.source != nullptr;
}

void SoundMixer::SetVolume(uint32_t percent) {
  std::lock_guard<std::mutex> g(lock_);
  gain_ = float(std::min<uint32_t>(percent, 100)) / 100.0f;
  // Before the first buffer there is nothing to click, so the volume applies at once instead of
  // gliding down from full.
  if (!mixed_) appliedGain_ = gain_;
}

// Runs with the lock held. pos is the place between prev and next, from 0 up to but not including
// 1, and step is the source frames used per output frame. A 22050 Hz voice at 44100 Hz output has
// step 0.5, so every second output frame is the midpoint of two source frames.
void SoundMixer::AddStream(Stream& s, float* acc, size_t frames) {
  const double step = double(s.rate) / freq_;
  for (size_t i = 0; i < frames && s.source; i++) {
    float t = float(s.pos);
    acc[2 * i] += s.prev[0] + (s.next[0] - s.prev[0]) * t;
    acc[2 * i + 1] += s.prev[1] + (s.next[1] - s.prev[1]) * t;
    double next = s.pos + step;
    while (next >= 1.0) {
      if (s.at == s.have) {
        bool ended = false;
        s.have = s.source->Read(s.frames.data(), kChunkFrames, &ended);
        s.at = 0;
        // The end counts only with an empty read, so a last batch that arrives together with the
        // end is still played. Dropping the source is what turns CdPlaying or VoicePlaying false.
        if (s.have == 0) {
          if (ended) s.source.reset();
          return;  // an underrun: silence until the reader catches up
        }
      }
      s.prev[0] = s.next[0];
      s.prev[1] = s.next[1];
      s.next[0] = s.frames[2 * s.at] / 32768.0f;
      s.next[1] = s.frames[2 * s.at + 1] / 32768.0f;
      s.at++;
      next -= 1.0;
    }
    s.pos = next;
  }
}

// Runs with the lock held. The sum may go beyond -1 to 1, as Mix clamps only after the volume is
// applied.
void SoundMixer::MixChunk(float* acc, size_t frames) {
  std::fill(acc, acc + 2 * frames, 0.0f);
  for (auto& [handle, e] : modules_) {
    if (!e.playing) continue;
    size_t got = e.module->Render(freq_, render_.data(), frames);
    for (size_t i = 0; i < 2 * got; i++) acc[i] += render_[i];
    if (got < frames) e.playing = false;  // the song is over
  }
  if (cd_.source) AddStream(cd_, acc, frames);
}

void SoundMixer::Mix(uint8_t* out, size_t bytes) {
  std::lock_guard<std::mutex> g(lock_);
  size_t frames = bytes / FrameBytes();
  while (frames > 0) {
    size_t n = std::min(frames, kChunkFrames);
    MixChunk(acc_.data(), n);
    // The voice gets a buffer of its own so that the master gain, applied to acc_ alone, leaves it
    // at its level.
    std::fill(voiceAcc_.begin(), voiceAcc_.begin() + ptrdiff_t(2 * n), 0.0f);
    if (voice_.source) AddStream(voice_, voiceAcc_.data(), n);
    // The volume glides to its new value over the chunk instead of jumping,
    // which would click.
    float from = appliedGain_, delta = (gain_ - appliedGain_) / float(n);
    for (size_t i = 0; i < n; i++) {
      // Counting from i + 1 makes the last frame land on the wanted gain: from 1.0 to 0.5 over
      // 1024 frames, the first gets about 0.9995 and the last 0.5.
      float gain = from + delta * float(i + 1);
      for (int c = 0; c < 2; c++) {
        // Clamped before the conversion, because a louder sum would not fit the integer sample.
        float v = std::clamp(acc_[2 * i + c] * gain + voiceAcc_[2 * i + c], -1.0f, 1.0f);
        if (eightBit_) {
          *out++ = uint8_t(std::lround(128.0f + v * 127.0f));
        } else {
          int16_t s = int16_t(std::lround(v * 32767.0f));
          // Copied bytewise because out is a byte pointer with no promise of 16-bit alignment.
          std::memcpy(out, &s, 2);
          out += 2;
        }
      }
    }
    appliedGain_ = gain_;
    mixed_ = true;
    frames -= n;
  }
  // Bytes short of a whole frame at the end are silence.
  size_t rest = bytes % FrameBytes();
  std::memset(out, eightBit_ ? 128 : 0, rest);
}
