// Inside the sound library only: the mixer that the SDL audio callback runs.
// It holds the loaded modules (libopenmpt), the one CD stream, the one voice
// (the page read aloud) and the master volume, and renders them into the
// output format. Its own lock makes every
// method safe to call from any thread while the audio thread mixes; the slow
// work (parsing a module) happens outside that lock.
//
// No SDL here, so that tests and the benchmark can drive the mixer without an
// audio device.
// PLATFORM-LOCAL: included only by the platform layer, its tests and benchmarks.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

struct openmpt_module;

// A tracker module as libopenmpt plays it, with the file's bytes kept for a
// reset (a fresh module, every channel's state back at the start).
class SoundModule {
 public:
  // Refuses files larger than this: no module of a magazine comes near it,
  // and a document must not be able to make the reader swallow a disk.
  static constexpr size_t kMaxBytes = 64u << 20;

  // A module, or null when libopenmpt does not take the bytes.
  static std::unique_ptr<SoundModule> FromBytes(std::vector<uint8_t> bytes, uint32_t flags);
  ~SoundModule();
  SoundModule(const SoundModule&) = delete;
  SoundModule& operator=(const SoundModule&) = delete;

  // BASS_MUSIC_LOOP and BASS_MUSIC_RAMP bits.
  void SetFlags(uint32_t flags);
  uint32_t Flags() const { return flags_; }
  // Frames of float stereo rendered; fewer than count once the song is over.
  size_t Render(int freq, float* interleaved, size_t count);
  // Jumps to an order and row without touching the channels' state.
  void Seek(uint32_t order, uint32_t row);
  // A fresh copy of the module, at its start (see Replace).
  openmpt_module* Reopened() const;
  // Takes over a fresh module from Reopened; gives back the old one to destroy.
  openmpt_module* Replace(openmpt_module* fresh);
  static void Destroy(openmpt_module* m);

 private:
  SoundModule(std::vector<uint8_t> bytes, openmpt_module* m, uint32_t flags);
  void ApplyFlags();
  std::vector<uint8_t> bytes_;
  openmpt_module* mod_;
  uint32_t flags_;
};

// CD audio as it comes off the disc: 44100 Hz, 16-bit, stereo.
constexpr int kCdFrequency = 44100;

// A CD stream the mixer pulls from on the audio thread. Read never blocks.
class CdSource {
 public:
  virtual ~CdSource() = default;
  // Up to count frames (two samples each) into out; *ended is set once the
  // stream is over and nothing more will come. Fewer frames than asked
  // without *ended is an underrun: the mixer plays silence meanwhile.
  virtual size_t Read(int16_t* out, size_t count, bool* ended) = 0;
};

// A CD stream fed by a reader thread through a bounded ring of frames.
class CdRingSource : public CdSource {
 public:
  explicit CdRingSource(size_t capacityFrames);
  size_t Read(int16_t* out, size_t count, bool* ended) override;
  // Producer side: waits while the ring is full; false once Cancel was
  // called (the reader should stop).
  bool Write(const int16_t* frames, size_t count);
  // No more frames will come; Read reports the end once the ring is empty.
  void Finish();
  // Wakes and stops the producer; Read gives nothing more.
  void Cancel();
  // Frames written and not yet read.
  size_t Buffered();
  // Cancelled, or finished and read to its end.
  bool Over();

 private:
  std::mutex lock_;
  std::condition_variable space_;
  std::vector<int16_t> ring_;  // capacity x 2 samples
  size_t capacity_, head_ = 0, count_ = 0;
  bool finished_ = false, cancelled_ = false;
};

class SoundMixer {
 public:
  // freq in Hz; eightBit: unsigned 8-bit samples (silence 128), else signed
  // 16-bit in the machine's byte order. Always stereo.
  SoundMixer(int freq, bool eightBit);
  int Frequency() const { return freq_; }
  bool EightBit() const { return eightBit_; }
  size_t FrameBytes() const { return eightBit_ ? 2 : 4; }

  // The output buffer, in frames, for a frequency: about 23 ms, a power of two.
  static int BufferFrames(int freq);

  void AddModule(uint32_t handle, std::unique_ptr<SoundModule> module);
  bool HasModule(uint32_t handle);
  // Starts (or restarts) a module at order pos & 0xFFFF, row pos >> 16.
  // flags < 0 keeps the flags of the load. False for an unknown handle.
  bool Play(uint32_t handle, uint32_t pos, int flags, bool reset);
  bool Stop(uint32_t handle);
  bool Free(uint32_t handle);
  bool IsPlaying(uint32_t handle);

  // Replaces the CD stream (null: none); the old one is given back so that
  // the caller can stop its reader outside the mixer's lock.
  std::shared_ptr<CdSource> SetCd(std::shared_ptr<CdSource> cd);
  bool CdPlaying();

  // Replaces the voice (null: none): a stream of frames at rate Hz mixed
  // over the music and the CD at its own level, which the master volume
  // does not lower. The old one is given back.
  std::shared_ptr<CdSource> SetVoice(std::shared_ptr<CdSource> voice, int rate);
  bool VoicePlaying();

  // Master volume in percent, 0 to 100 (larger values are taken as 100).
  void SetVolume(uint32_t percent);

  // Fills bytes of output (a whole number of frames) with the mix.
  void Mix(uint8_t* out, size_t bytes);

 private:
  struct Entry {
    std::shared_ptr<SoundModule> module;
    bool playing = false;
  };
  // A stream resampled linearly to the output frequency.
  struct Stream {
    std::shared_ptr<CdSource> source;
    int rate = kCdFrequency;
    double pos = 0;
    float prev[2] = {0, 0}, next[2] = {0, 0};
    size_t at = 0, have = 0;
    std::vector<int16_t> frames;
    std::shared_ptr<CdSource> Replace(std::shared_ptr<CdSource> s, int r);
  };
  void MixChunk(float* acc, size_t frames);
  void AddStream(Stream& stream, float* acc, size_t frames);

  const int freq_;
  const bool eightBit_;
  std::mutex lock_;
  std::map<uint32_t, Entry> modules_;
  Stream cd_, voice_;
  float gain_ = 1.0f;         // wanted
  float appliedGain_ = 1.0f;  // reached at the end of the last buffer
  bool mixed_ = false;        // a buffer was mixed: later changes glide
  std::vector<float> acc_, render_, voiceAcc_;
};
