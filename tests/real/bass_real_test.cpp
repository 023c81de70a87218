// The sound library's real backend through SDL's disk audio driver: modules
// written by the module writer are played and the file the driver writes is
// measured (loudness, silence after the end, looping, the master volume).
// Without a CD drive here, the CD calls are checked to fail softly.
#include "modwriter/module_writer.h"
#include "platform/bass.h"
#include "platform/cdtray.h"
#include "sound/music.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh working folder with the driver's output file in it.
class BassRealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("tavrik-sound-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", (dir_ / "out.raw").c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as the mixer goes
  }
  void TearDown() override {
    BASS_Free();
    BASS_SetVolume(100);
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }

  static void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  uintmax_t OutputBytes() const {
    std::error_code ec;
    auto n = fs::file_size(dir_ / "out.raw", ec);
    return ec ? 0 : n;
  }

  // Waits until the driver has written at least bytes.
  void WaitForOutput(uintmax_t bytes) const {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (OutputBytes() < bytes && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(OutputBytes(), bytes) << "the disk driver wrote too little";
  }

  std::vector<uint8_t> ReadOutput(size_t bytes) const {
    std::ifstream in(dir_ / "out.raw", std::ios::binary);
    std::vector<uint8_t> b(bytes);
    in.read(reinterpret_cast<char*>(b.data()), std::streamsize(bytes));
    b.resize(size_t(in.gcount()));
    return b;
  }

  // Plays a module file from its start and gives the first seconds of its
  // output as samples around zero (8-bit output is recentred and scaled).
  // SDL writes silence while the device is paused, so the music's first
  // sound marks its start: every written tune begins with a note.
  std::vector<float> Render(const std::string& file, BassDword loadFlags, double seconds,
                            BassDword freq = 44100, bool eightBit = false, BassDword volume = 100) {
    EXPECT_EQ(BASS_Init(-1, freq, eightBit ? BASS_DEVICE_8BITS : 0, nullptr), 1);
    BASS_SetVolume(volume);
    HMUSIC h = BASS_MusicLoad(0, file.c_str(), 0, 0, loadFlags);
    EXPECT_NE(h, 0u) << "error " << BASS_ErrorGetCode();
    // Output starts after the module: its first frame is the module's first.
    EXPECT_EQ(BASS_MusicPlayEx(h, 0, -1, 1), 1);
    EXPECT_EQ(BASS_Start(), 1);
    size_t frameBytes = eightBit ? 2 : 4;
    size_t bytes = size_t(seconds * freq) * frameBytes;
    uintmax_t lead = 0;
    for (;;) {
      WaitForOutput(lead + bytes);
      lead = LeadingSilence(eightBit);
      if (lead == UINTMAX_MAX) return {};
      if (OutputBytes() >= lead + bytes) break;
    }
    BASS_Free();
    std::vector<uint8_t> raw = ReadOutput(size_t(lead + bytes));
    return Samples(raw, size_t(lead), eightBit);
  }

  // The bytes of silence before the first sound, or UINTMAX_MAX after a
  // minute of output with nothing in it.
  uintmax_t LeadingSilence(bool eightBit) const {
    std::ifstream in(dir_ / "out.raw", std::ios::binary);
    uint8_t quiet = eightBit ? 128 : 0;
    uintmax_t at = 0;
    for (int c; (c = in.get()) != EOF; at++)
      if (uint8_t(c) != quiet) return at & ~uintmax_t(eightBit ? 1 : 3);
    EXPECT_LT(at, 44100u * 4 * 60) << "no sound at all";
    return at < 44100u * 4 * 60 ? at : UINTMAX_MAX;
  }

  static std::vector<float> Samples(const std::vector<uint8_t>& raw, size_t from, bool eightBit) {
    std::vector<float> samples;
    if (eightBit) {
      for (size_t i = from; i < raw.size(); i++)
        samples.push_back((float(raw[i]) - 128.0f) * 256.0f);
    } else {
      for (size_t i = from; i + 1 < raw.size(); i += 2)
        samples.push_back(float(int16_t(uint16_t(raw[i] | (raw[i + 1] << 8)))));
    }
    return samples;
  }

  fs::path dir_, previous_;
};

struct Level {
  double rms = 0, peak = 0;
};

// Loudness of the stereo samples between two times, in 16-bit units.
Level Measure(const std::vector<float>& s, double from, double to, int freq = 44100) {
  size_t a = std::min(s.size(), size_t(from * freq) * 2),
         b = std::min(s.size(), size_t(to * freq) * 2);
  Level l;
  for (size_t i = a; i < b; i++) {
    l.rms += double(s[i]) * s[i];
    l.peak = std::max(l.peak, double(std::fabs(s[i])));
  }
  if (b > a) l.rms = std::sqrt(l.rms / double(b - a));
  return l;
}

ModWriterOptions ShortTune() {
  ModWriterOptions o;
  o.style = 1;
  o.patterns = 1;
  o.rows = 16;  // 16 rows at speed 6, 125 bpm: 1.92 s
  return o;
}

TEST_F(BassRealTest, ReportsVersionEight) { EXPECT_EQ(BASS_GetVersion(), 0x00080000u); }

TEST_F(BassRealTest, WrittenModulesPlayAudibly) {
  ModWriterOptions o;
  o.patterns = 2;
  WriteFile("tune.xm", ModWriter_WriteXM(o));
  WriteFile("tune.it", ModWriter_WriteIT(o));
  for (const char* file : {"tune.xm", "tune.it"}) {
    SCOPED_TRACE(file);
    std::vector<float> s = Render(file, BASS_MUSIC_LOOP | BASS_MUSIC_RAMP, 3.0);
    ASSERT_EQ(s.size(), size_t(3.0 * 44100) * 2);
    Level l = Measure(s, 0, 3.0);
    std::printf("%s at 44100 Hz 16-bit: RMS %.0f, peak %.0f of 32767\n", file, l.rms, l.peak);
    EXPECT_GT(l.rms, 1500.0);
    EXPECT_LT(l.peak, 32767.0);            // loud, but not clipped
    for (double t = 0; t < 3.0; t += 0.5)  // music all the way, no gaps
      EXPECT_GT(Measure(s, t, t + 0.5).rms, 300.0) << "at " << t << " s";
  }
}

TEST_F(BassRealTest, LowQualityPlaysEightBitsAt22050) {
  WriteFile("tune.xm", ModWriter_WriteXM(ModWriterOptions{}));
  std::vector<float> s = Render("tune.xm", BASS_MUSIC_LOOP, 2.0, 22050, true);
  ASSERT_EQ(s.size(), size_t(2.0 * 22050) * 2);
  Level l = Measure(s, 0, 2.0, 22050);
  std::printf("tune.xm at 22050 Hz 8-bit: RMS %.0f, peak %.0f (16-bit units)\n", l.rms, l.peak);
  EXPECT_GT(l.rms, 1500.0);
}

TEST_F(BassRealTest, ALoopedModuleKeepsPlayingPastItsEndAndAnUnloopedOneStops) {
  ModWriterOptions o = ShortTune();
  double length = ModWriter_Seconds(o);
  ASSERT_LT(length, 2.5);
  WriteFile("short.xm", ModWriter_WriteXM(o));

  std::vector<float> looped = Render("short.xm", BASS_MUSIC_LOOP, length * 2 + 1);
  Level again = Measure(looped, length + 0.2, length * 2);
  EXPECT_GT(again.rms, 1000.0) << "the second time round is silent";

  std::vector<float> once = Render("short.xm", 0, length * 2 + 1);
  EXPECT_GT(Measure(once, 0, length - 0.2).rms, 1000.0);
  Level after = Measure(once, length + 0.1, length * 2 + 1);
  EXPECT_EQ(after.peak, 0.0) << "an unlooped module goes on after its end";
}

TEST_F(BassRealTest, VolumeOneIsMuchQuieterThanVolumeHundredButNotSilent) {
  WriteFile("tune.it", ModWriter_WriteIT(ModWriterOptions{}));
  double full = Measure(Render("tune.it", BASS_MUSIC_LOOP, 2.0, 44100, false, 100), 0, 2.0).rms;
  double quiet = Measure(Render("tune.it", BASS_MUSIC_LOOP, 2.0, 44100, false, 1), 0, 2.0).rms;
  std::printf("RMS at volume 100: %.1f, at volume 1: %.1f (ratio %.4f)\n", full, quiet,
              quiet / full);
  EXPECT_GT(quiet, 0.0);
  EXPECT_LT(quiet / full, 0.03);
  EXPECT_GT(quiet / full, 0.003);
}

TEST_F(BassRealTest, AStoppedModuleFallsSilentAndPlaysAgainFromItsStart) {
  WriteFile("tune.xm", ModWriter_WriteXM(ModWriterOptions{}));
  ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr), 1);
  HMUSIC h = BASS_MusicLoad(0, "tune.xm", 0, 0, BASS_MUSIC_LOOP);
  ASSERT_NE(h, 0u);
  BASS_MusicPlayEx(h, 0, -1, 1);
  BASS_Start();
  uintmax_t onset = 0;
  do {  // the music has begun and played a second
    WaitForOutput(onset + 44100 * 4);
    onset = LeadingSilence(false);
    ASSERT_NE(onset, UINTMAX_MAX);
  } while (OutputBytes() < onset + 44100 * 4);
  EXPECT_EQ(BASS_ChannelStop(h), 1);
  uintmax_t stoppedAt = OutputBytes() + 8192 * 4;  // what was already mixed may follow
  WaitForOutput(stoppedAt + 44100 * 4);
  EXPECT_EQ(BASS_MusicPlayEx(h, 0, -1, 1), 1);
  uintmax_t restartedAt = OutputBytes() + 8192 * 4;
  WaitForOutput(restartedAt + 44100 * 4);
  BASS_Free();
  std::vector<uint8_t> raw = ReadOutput(size_t(restartedAt + 44100 * 4));
  auto quiet = [&](uintmax_t from, uintmax_t to) {
    for (uintmax_t i = from; i < to; i++)
      if (raw[i]) return false;
    return true;
  };
  EXPECT_FALSE(quiet(onset, onset + 44100 * 4));
  EXPECT_TRUE(quiet(stoppedAt, stoppedAt + 44100 * 4));
  EXPECT_FALSE(quiet(restartedAt, restartedAt + 44100 * 4));
}

TEST_F(BassRealTest, LoadFailuresGiveZeroAndTheirReason) {
  EXPECT_EQ(BASS_MusicLoad(0, "tune.xm", 0, 0, 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);  // no output yet

  ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr), 1);
  WriteFile("noise.xm", std::vector<uint8_t>(5000, 0x55));
  WriteFile("empty.it", {});
  fs::create_directory("folder.xm");
  {
    // Larger than any module the library takes; sparse, so it costs no disk.
    std::ofstream("huge.it", std::ios::binary).put('I');
    fs::resize_file("huge.it", (64u << 20) + 1);
  }
  struct Case {
    const char* name;
    int error;
  } cases[] = {{"missing.xm", BASS_ERROR_FILEOPEN},
               {"folder.xm", BASS_ERROR_FILEOPEN},
               {"noise.xm", BASS_ERROR_FORMAT},
               {"empty.it", BASS_ERROR_FORMAT},
               {"huge.it", BASS_ERROR_FORMAT}};
  for (const Case& c : cases) {
    EXPECT_EQ(BASS_MusicLoad(0, c.name, 0, 0, BASS_MUSIC_LOOP), 0u) << c.name;
    EXPECT_EQ(BASS_ErrorGetCode(), c.error) << c.name;
  }
  EXPECT_EQ(BASS_MusicPlayEx(12345, 0, -1, 1), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  EXPECT_EQ(BASS_ChannelStop(12345), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(BassRealTest, LoadsFromMemoryAndHandlesAreDistinct) {
  ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr), 1);
  std::vector<uint8_t> xm = ModWriter_WriteXM(ShortTune());
  std::vector<uint8_t> padded(16, 0);
  padded.insert(padded.end(), xm.begin(), xm.end());
  HMUSIC a = BASS_MusicLoad(1, padded.data(), 16, BassDword(xm.size()), 0);
  HMUSIC b = BASS_MusicLoad(1, xm.data(), 0, BassDword(xm.size()), 0);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  BASS_MusicFree(a);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
  EXPECT_EQ(BASS_MusicPlayEx(a, 0, -1, 1), 0);  // freed
  EXPECT_EQ(BASS_MusicPlayEx(b, 0, -1, 1), 1);
}

TEST_F(BassRealTest, InitFailsWhenNoOutputCanBeOpenedAndWorksAgainAfterwards) {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  std::string saved = driver ? driver : "disk";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(BASS_Init(-1, 44100, 0, nullptr), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
  EXPECT_EQ(BASS_Start(), 0);
  setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  EXPECT_EQ(BASS_Init(-1, 44100, 0, nullptr), 1);
  EXPECT_EQ(BASS_Init(-1, 44100, 0, nullptr), 0);  // once is enough
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
  EXPECT_EQ(BASS_Init(7, 44100, 0, nullptr), 0);
}

TEST_F(BassRealTest, FreeIsCallableAnyTime) {
  BASS_Free();
  BASS_Free();
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
  EXPECT_EQ(BASS_Init(-1, 22050, BASS_DEVICE_8BITS, nullptr), 1);
  BASS_Free();
  BASS_Free();
}

TEST_F(BassRealTest, VolumeIsZeroToHundred) {
  EXPECT_EQ(BASS_SetVolume(0), 1);
  EXPECT_EQ(BASS_SetVolume(100), 1);
  EXPECT_EQ(BASS_SetVolume(101), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
}

TEST_F(BassRealTest, EachThreadHasItsOwnErrorCode) {
  ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr), 1);
  EXPECT_EQ(BASS_MusicLoad(0, "missing.xm", 0, 0, 0), 0u);
  int other = -99;
  std::thread([&] {
    BASS_SetVolume(50);
    other = BASS_ErrorGetCode();
  }).join();
  EXPECT_EQ(other, BASS_OK);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
}

TEST_F(BassRealTest, WithoutADriveTheCdCallsFailSoftly) {
  if (BASS_CDInit(nullptr)) {
    BASS_CDFree();
    GTEST_SKIP() << "this machine has a CD drive";
  }
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
  EXPECT_EQ(BASS_CDInDrive(), 0);
  EXPECT_EQ(BASS_CDPlay(0, 0, 0), 0);
  EXPECT_NE(BASS_ErrorGetCode(), BASS_OK);
  EXPECT_EQ(BASS_ChannelStop(0), 1);
  BASS_CDFree();
  EXPECT_FALSE(CdTray_Open());
  EXPECT_FALSE(CdTray_Close());
}

// Calls from two threads while the audio thread mixes: nothing is used after
// it was freed, nothing deadlocks.
TEST_F(BassRealTest, CallsFromTwoThreadsWhileTheMixerRuns) {
  WriteFile("a.xm", ModWriter_WriteXM(ShortTune()));
  WriteFile("b.it", ModWriter_WriteIT(ShortTune()));
  ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr), 1);
  BASS_Start();
  std::atomic<bool> stop{false};
  std::thread loader([&] {
    while (!stop) {
      HMUSIC h = BASS_MusicLoad(0, "b.it", 0, 0, BASS_MUSIC_LOOP);
      BASS_MusicPlayEx(h, 0, -1, 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      BASS_ChannelStop(h);
      BASS_MusicFree(h);
    }
  });
  HMUSIC a = BASS_MusicLoad(0, "a.xm", 0, 0, BASS_MUSIC_LOOP | BASS_MUSIC_RAMP);
  ASSERT_NE(a, 0u);
  for (int i = 0; i < 200; i++) {
    BASS_MusicPlayEx(a, 0, -1, i % 2);
    BASS_SetVolume(BassDword(i % 101));
    BASS_ChannelStop(i % 3 ? a : 0);
  }
  stop = true;
  loader.join();
  BASS_Free();
  EXPECT_GT(OutputBytes(), 0u);
}

// A disc image stands in for a drive: two audio tracks of two seconds
// (a 441 Hz tone, then 882 Hz) and a data track.
class CdImageTest : public BassRealTest {
 protected:
  void SetUp() override {
    BassRealTest::SetUp();
    // The CD is read on a thread of its own into a ring, so the output must
    // not outrun it: the driver is paced at about one 23 ms buffer at a time,
    // as a sound card would take it, or a loaded machine hears gaps.
    setenv("SDL_DISKAUDIODELAY", "23", 1);
    std::vector<uint8_t> bin;
    for (int track = 0; track < 2; track++) {
      double hz = 441.0 * (track + 1);
      for (int i = 0; i < 150 * 588; i++) {
        auto v = uint16_t(int16_t(std::lround(10000 * std::sin(2 * M_PI * hz * i / 44100.0))));
        for (int c = 0; c < 2; c++) bin.push_back(uint8_t(v)), bin.push_back(uint8_t(v >> 8));
      }
    }
    bin.resize(bin.size() + 20 * 2352, 0);  // the data track
    WriteFile("disc.bin", bin);
    std::string cue =
        "FILE \"disc.bin\" BINARY\n"
        "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
        "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n"
        "  TRACK 03 MODE1/2352\n    INDEX 01 00:04:00\n";
    WriteFile("disc.cue", std::vector<uint8_t>(cue.begin(), cue.end()));
    ASSERT_EQ(BASS_CDInit("disc.cue"), 1);
  }
  void TearDown() override {
    BASS_CDFree();
    BassRealTest::TearDown();
  }

  // seconds of output from the first sound on.
  std::vector<float> Capture(double seconds, int freq = 44100, bool eightBit = false) {
    size_t bytes = size_t(seconds * freq) * (eightBit ? 2 : 4);
    uintmax_t lead = 0;
    do {
      WaitForOutput(lead + bytes);
      lead = LeadingSilence(eightBit);
      if (lead == UINTMAX_MAX) return {};
    } while (OutputBytes() < lead + bytes);
    return Samples(ReadOutput(size_t(lead + bytes)), size_t(lead), eightBit);
  }

  // Rising zero crossings of the left channel per second.
  static double Pitch(const std::vector<float>& s, int freq) {
    int rises = 0;
    for (size_t i = 2; i < s.size(); i += 2) rises += s[i - 2] < 0 && s[i] >= 0;
    return rises / (double(s.size() / 2) / freq);
  }
};

TEST_F(CdImageTest, TracksAreProbedWithTheirCodes) {
  EXPECT_EQ(BASS_CDInDrive(), 1);
  struct Case {
    BassDword track;
    BassBool result;
    int code;
  } cases[] = {{0, 1, BASS_OK},
               {1, 1, BASS_OK},
               {2, 0, BASS_ERROR_NOTAUDIO},
               {3, 0, BASS_ERROR_CDTRACK},
               {99, 0, BASS_ERROR_CDTRACK}};
  for (const Case& c : cases) {
    EXPECT_EQ(BASS_CDPlay(c.track, 0, 0), c.result) << c.track;
    EXPECT_EQ(BASS_ErrorGetCode(), c.code) << c.track;
    EXPECT_EQ(BASS_ChannelStop(0), 1);
  }
}

TEST_F(CdImageTest, ATrackPlaysWithoutTheMusicOutputAndStops) {
  ASSERT_EQ(BASS_CDPlay(0, 0, 1), 1);  // no BASS_Init: the output opens for the CD
  std::vector<float> s = Capture(1.5);
  Level l = Measure(s, 0.1, 1.4);
  std::printf("CD track 1 at 44100 Hz: RMS %.0f, peak %.0f, %.1f Hz\n", l.rms, l.peak,
              Pitch(s, 44100));
  EXPECT_NEAR(l.rms, 7071, 150);
  EXPECT_NEAR(Pitch(s, 44100), 441, 3);
  EXPECT_EQ(BASS_ChannelStop(0), 1);
  uintmax_t stoppedAt = OutputBytes() + 8192 * 4;
  WaitForOutput(stoppedAt + 44100 * 4);
  std::vector<uint8_t> raw = ReadOutput(size_t(stoppedAt + 44100 * 4));
  for (size_t i = size_t(stoppedAt); i < raw.size(); i++) ASSERT_EQ(raw[i], 0) << i;
}

TEST_F(CdImageTest, ATrackPlaysResampledInTheLowQualityOutput) {
  ASSERT_EQ(BASS_Init(-1, 22050, BASS_DEVICE_8BITS, nullptr), 1);
  BASS_Start();
  ASSERT_EQ(BASS_CDPlay(1, 0, 1), 1);
  std::vector<float> s = Capture(1.5, 22050, true);
  std::printf("CD track 2 at 22050 Hz 8-bit: %.1f Hz\n", Pitch(s, 22050));
  EXPECT_NEAR(Pitch(s, 22050), 882, 5);
  EXPECT_NEAR(Measure(s, 0.1, 1.4, 22050).rms, 7071, 300);
}

TEST_F(CdImageTest, ATrackEndsUnlessLooped) {
  ASSERT_EQ(BASS_CDPlay(0, 0, 1), 1);
  std::vector<float> once = Capture(3.5);
  EXPECT_GT(Measure(once, 0.1, 1.9).rms, 5000.0);
  EXPECT_EQ(Measure(once, 2.1, 3.5).peak, 0.0);
  BASS_Free();

  ASSERT_EQ(BASS_CDPlay(0, 1, 1), 1);
  std::vector<float> looped = Capture(3.5);
  EXPECT_GT(Measure(looped, 2.1, 3.5).rms, 5000.0);
}

// The reader's own start-up: a magazine folder with the starting tune, and
// the tune is heard.
TEST_F(BassRealTest, TheStartingTunePlaysThroughThePlayer) {
  ModWriterOptions o;
  o.style = 0;
  WriteFile("nv-qh.it", ModWriter_WriteIT(o));
  MSX_StartBassPlayer(0, 107);
  ASSERT_EQ(g_musicActive, 1);
  uintmax_t lead = 0;
  do {
    WaitForOutput(lead + 44100 * 4 * 2);
    lead = LeadingSilence(false);
    ASSERT_NE(lead, UINTMAX_MAX);
  } while (OutputBytes() < lead + 44100 * 4 * 2);
  MSX_ShutBassPlayer();
  std::vector<float> s = Samples(ReadOutput(size_t(lead + 44100 * 4 * 2)), size_t(lead), false);
  EXPECT_GT(Measure(s, 0, 2.0).rms, 1000.0);
}

}  // namespace
