// The sound library's mixer without an audio device: the CD ring between a
// reader thread and the audio thread, resampling of CD audio to the output
// rate, the master volume, the voice over it, the sample formats, and a
// module's end.
#include "platform/sound_mixer.h"

#include "modwriter/module_writer.h"
#include "platform/bass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

namespace {

// A CD stream of fixed frames, all there at once.
class FixedCd : public CdSource {
 public:
  FixedCd(size_t frames, int16_t left, int16_t right)
      : left_(left), right_(right), left_frames_(frames) {}
  size_t Read(int16_t* out, size_t count, bool* ended) override {
    size_t n = std::min(count, left_frames_);
    for (size_t i = 0; i < n; i++) out[2 * i] = left_, out[2 * i + 1] = right_;
    left_frames_ -= n;
    *ended = left_frames_ == 0;
    return n;
  }

 private:
  int16_t left_, right_;
  size_t left_frames_;
};

std::vector<int16_t> Mix16(SoundMixer& m, size_t frames) {
  std::vector<int16_t> out(frames * 2);
  m.Mix(reinterpret_cast<uint8_t*>(out.data()), out.size() * 2);
  return out;
}

TEST(CdRingTest, FramesArriveWholeAndInOrderAcrossThreads) {
  CdRingSource ring(1000);  // smaller than what goes through: the producer waits
  constexpr int kFrames = 50000;
  std::thread reader([&] {
    std::vector<int16_t> block(2 * 333);
    for (int at = 0; at < kFrames; at += 333) {
      int n = std::min(333, kFrames - at);
      for (int i = 0; i < n; i++)
        block[2 * i] = int16_t(at + i), block[2 * i + 1] = int16_t(-(at + i));
      ASSERT_TRUE(ring.Write(block.data(), size_t(n)));
    }
    ring.Finish();
  });
  std::vector<int16_t> got(2 * 700);
  int expected = 0;
  bool ended = false;
  while (!ended) {
    size_t n = ring.Read(got.data(), 700, &ended);
    for (size_t i = 0; i < n; i++, expected++) {
      ASSERT_EQ(got[2 * i], int16_t(expected));
      ASSERT_EQ(got[2 * i + 1], int16_t(-expected));
    }
    if (!n) std::this_thread::yield();
  }
  reader.join();
  EXPECT_EQ(expected, kFrames);
}

TEST(CdRingTest, CancelWakesAWaitingReaderThreadAndEndsTheStream) {
  CdRingSource ring(10);
  std::vector<int16_t> frames(2 * 100, 1);
  bool wrote = true;
  std::thread reader([&] { wrote = ring.Write(frames.data(), 100); });
  while (ring.Buffered() < 10) std::this_thread::yield();  // full: the writer waits
  ring.Cancel();
  reader.join();
  EXPECT_FALSE(wrote);
  bool ended = false;
  EXPECT_EQ(ring.Read(frames.data(), 10, &ended), 0u);
  EXPECT_TRUE(ended);
}

TEST(CdRingTest, AnEmptyRingThatIsNotFinishedIsAnUnderrun) {
  auto ring = std::make_shared<CdRingSource>(100);
  SoundMixer m(44100, false);
  m.SetCd(ring);
  std::vector<int16_t> out = Mix16(m, 256);
  for (int16_t v : out) ASSERT_EQ(v, 0);
  EXPECT_TRUE(m.CdPlaying());  // still there, waiting for the reader
  std::vector<int16_t> frames(2 * 100, 8000);
  ASSERT_TRUE(ring->Write(frames.data(), 100));
  out = Mix16(m, 50);
  EXPECT_NEAR(out[2 * 40], 8000, 1);
}

TEST(SoundMixerTest, CdAudioPassesAt44100AndIsResampledAt22050) {
  struct Case {
    int freq;
    size_t outFrames;
  } cases[] = {{44100, 1000}, {22050, 500}, {48000, 1088}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freq);
    SoundMixer m(c.freq, false);
    m.SetCd(std::make_shared<FixedCd>(1000, 12000, -6000));
    std::vector<int16_t> out = Mix16(m, c.outFrames);
    // Once the interpolation has its first two frames from the disc, the
    // constant comes through unchanged.
    for (size_t i = 4; i + 2 < c.outFrames; i++) {
      ASSERT_NEAR(out[2 * i], 12000, 2) << i;
      ASSERT_NEAR(out[2 * i + 1], -6000, 2) << i;
    }
    // The thousand frames are used up at the rate of the output, then the
    // stream is over.
    Mix16(m, 16);
    EXPECT_FALSE(m.CdPlaying());
  }
}

TEST(SoundMixerTest, ResamplingKeepsThePitch) {
  // A 1 kHz tone from the disc has 1000 cycles a second at either rate.
  std::vector<int16_t> tone(2 * 44100);
  for (int i = 0; i < 44100; i++)
    tone[2 * i] = tone[2 * i + 1] =
        int16_t(std::lround(10000 * std::sin(2 * M_PI * 1000 * i / 44100.0)));
  for (int freq : {44100, 22050}) {
    auto ring = std::make_shared<CdRingSource>(44100);
    ASSERT_TRUE(ring->Write(tone.data(), 44100));
    ring->Finish();
    SoundMixer m(freq, false);
    m.SetCd(ring);
    std::vector<int16_t> out = Mix16(m, size_t(freq) - 4);
    int rises = 0;
    for (size_t i = 1; i < out.size() / 2; i++) rises += out[2 * (i - 1)] < 0 && out[2 * i] >= 0;
    EXPECT_NEAR(rises, 1000, 2) << freq;
  }
}

TEST(SoundMixerTest, EightBitOutputIsUnsignedAroundHundredTwentyEight) {
  SoundMixer m(22050, true);
  std::vector<uint8_t> out(2 * 300);
  m.Mix(out.data(), out.size());
  for (uint8_t v : out) ASSERT_EQ(v, 128);  // silence
  m.SetCd(std::make_shared<FixedCd>(10000, 16384, -16384));
  m.Mix(out.data(), out.size());
  EXPECT_NEAR(out[2 * 100], 128 + 64, 1);
  EXPECT_NEAR(out[2 * 100 + 1], 128 - 64, 1);
}

TEST(SoundMixerTest, TheVolumeScalesAndGlidesFromOneBufferToTheNext) {
  SoundMixer m(44100, false);
  m.SetCd(std::make_shared<FixedCd>(100000, 20000, 20000));
  m.SetVolume(50);  // before the first buffer: at once
  std::vector<int16_t> out = Mix16(m, 1024);
  EXPECT_NEAR(out[2 * 10], 10000, 2);
  m.SetVolume(0);
  out = Mix16(m, 1024);
  EXPECT_GT(out[2 * 10], out[2 * 1000]);  // on the way down, not a jump
  EXPECT_NEAR(out[2 * 1023], 0, 12);
  out = Mix16(m, 1024);
  for (int16_t v : out) ASSERT_EQ(v, 0);
  m.SetVolume(250);  // taken as 100
  Mix16(m, 1024);
  out = Mix16(m, 1024);
  EXPECT_NEAR(out[2 * 10], 20000, 2);
}

TEST(SoundMixerTest, LoudInputIsClippedNotWrapped) {
  SoundMixer m(44100, false);
  std::vector<int16_t> frames(2 * 4096, 32767);
  auto ring = std::make_shared<CdRingSource>(4096);
  ASSERT_TRUE(ring->Write(frames.data(), 4096));
  m.SetCd(ring);
  std::vector<uint8_t> xm = ModWriter_WriteXM(ModWriterOptions{});
  m.AddModule(1, SoundModule::FromBytes(xm, BASS_MUSIC_LOOP));
  m.Play(1, 0, -1, true);
  std::vector<int16_t> out = Mix16(m, 4000);
  for (size_t i = 8; i < out.size(); i++) ASSERT_GT(out[i], 0) << i;  // never wrapped negative
}

TEST(SoundMixerTest, AnUnloopedModuleStopsAtItsEndALoopedOneGoesOn) {
  ModWriterOptions o;
  o.patterns = 1;
  o.rows = 8;
  std::vector<uint8_t> it = ModWriter_WriteIT(o);
  size_t length = size_t(ModWriter_Seconds(o) * 44100);
  SoundMixer m(44100, false);
  m.AddModule(1, SoundModule::FromBytes(it, 0));
  m.AddModule(2, SoundModule::FromBytes(it, BASS_MUSIC_LOOP));
  m.Play(1, 0, -1, false);
  m.Play(2, 0, -1, false);
  Mix16(m, length + 44100);  // libopenmpt lets the last notes ring out a little
  EXPECT_FALSE(m.IsPlaying(1));
  EXPECT_TRUE(m.IsPlaying(2));
  // Played again from its start, it sounds again.
  m.Stop(2);
  ASSERT_TRUE(m.Play(1, 0, -1, true));
  std::vector<int16_t> out = Mix16(m, 8192);
  int16_t peak = 0;
  for (int16_t v : out) peak = std::max<int16_t>(peak, int16_t(std::abs(v)));
  EXPECT_GT(peak, 2000);
}

// The voice (a page read aloud) is mixed over the CD at its own level: the
// master volume that ducks the CD leaves it as it is, its rate is its own,
// and it ends as its stream does.
TEST(SoundMixerTest, TheVoiceIsMixedOverTheRestAtItsOwnLevel) {
  SoundMixer m(44100, false);
  m.SetCd(std::make_shared<FixedCd>(100000, 8000, 8000));
  m.SetVoice(std::make_shared<FixedCd>(22050, 4000, -4000), 22050);  // one second
  EXPECT_TRUE(m.VoicePlaying());
  m.SetVolume(25);  // before the first buffer: at once
  std::vector<int16_t> out = Mix16(m, 4096);
  EXPECT_NEAR(out[2 * 100], 2000 + 4000, 3) << "the CD at a quarter, the voice whole";
  EXPECT_NEAR(out[2 * 100 + 1], 2000 - 4000, 3);
  // At half the output's rate each of its frames lasts two: its second of
  // frames is a second of output.
  Mix16(m, 44100 - 4096 - 2048);
  EXPECT_TRUE(m.VoicePlaying()) << "still speaking";
  out = Mix16(m, 4096);
  EXPECT_FALSE(m.VoicePlaying()) << "the voice's stream ended";
  EXPECT_NEAR(out[2 * 4000], 2000, 3) << "the CD alone after it";
  EXPECT_NEAR(out[2 * 4000 + 1], 2000, 3);
  EXPECT_TRUE(m.CdPlaying());
  m.SetVoice(std::make_shared<FixedCd>(1000, 1, 1), 22050);
  auto old = m.SetVoice(nullptr, 0);
  EXPECT_NE(old, nullptr) << "the voice taken out is given back";
  EXPECT_FALSE(m.VoicePlaying());
}

TEST(SoundMixerTest, UnknownHandlesAndRefusedBytes) {
  SoundMixer m(44100, false);
  EXPECT_FALSE(m.Play(9, 0, -1, true));
  EXPECT_FALSE(m.Stop(9));
  EXPECT_FALSE(m.Free(9));
  EXPECT_EQ(SoundModule::FromBytes({}, 0), nullptr);
  EXPECT_EQ(SoundModule::FromBytes(std::vector<uint8_t>(3000, 0x41), 0), nullptr);
  std::vector<uint8_t> xm = ModWriter_WriteXM(ModWriterOptions{});
  EXPECT_EQ(SoundModule::FromBytes(std::vector<uint8_t>(xm.begin(), xm.begin() + 40), 0), nullptr);
  m.AddModule(3, SoundModule::FromBytes(xm, 0));
  EXPECT_TRUE(m.Free(3));
  EXPECT_FALSE(m.HasModule(3));
}

TEST(SoundMixerTest, TheOutputBufferIsAboutTwentyMilliseconds) {
  EXPECT_EQ(SoundMixer::BufferFrames(44100), 1024);
  EXPECT_EQ(SoundMixer::BufferFrames(22050), 512);
  EXPECT_EQ(SoundMixer::BufferFrames(48000), 1024);
  EXPECT_EQ(SoundMixer::BufferFrames(8000), 256);
}

}  // namespace
