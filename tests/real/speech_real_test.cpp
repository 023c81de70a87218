// The real speech backend, heard through SDL's disk audio driver: with no
// speech-dispatcher server to reach, espeak-ng speaks into the sound
// library's output, and the file the driver writes holds the voice for
// about as long as its words need; a stop silences it at once, and the
// output volume that ducks the music leaves the voice as loud as it was.
// The real program reads its page aloud on T over the music, which ducks
// until T again. Skipped, saying why, where espeak-ng cannot speak.
#include "base/fatal.h"
#include "base/magazine.h"
#include "platform/bass.h"
#include "platform/speech.h"
#include "real/support/program.h"
#include "real/support/reader_checks.h"
#include "real/support/xserver.h"
#include "resources/picture_load.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a voice reading aloud takes: a slow reader's 120 words a minute to a
// quick one's 320 (espeak-ng's voices read about 250 here).
constexpr double kSlowestWordsPerMinute = 120, kQuickestWordsPerMinute = 320;

int Words(const std::string& text) {
  int n = 0;
  bool in = false;
  for (char c : text) {
    bool letter = c != ' ' && c != '\n';
    n += letter && !in;
    in = letter;
  }
  return n;
}

class SpeechRealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("tavrik-speech-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir_);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir_ / "out.raw").c_str(), 1);
    // Paced as a sound card takes it: the voice is heard in its own time.
    setenv("SDL_DISKAUDIODELAY", "23", 1);
    // No speech-dispatcher server here, whatever the machine runs: the
    // voice is espeak-ng's, and it goes into the file.
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + (dir_ / "none.sock").string()).c_str(), 1);
  }
  void TearDown() override {
    Speech_Stop();
    BASS_Free();
    BASS_SetVolume(100);
    fs::remove_all(dir_);
  }

  // Says text; false where nothing can speak.
  static bool Say(const std::string& text) { return Speech_Say(text.c_str()); }

  // Waits until the voice is over (at most a minute).
  static void WaitUntilSpoken() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Speech_Speaking() && std::chrono::steady_clock::now() < until) Pause(10);
    EXPECT_FALSE(Speech_Speaking()) << "the voice never ended";
  }

  // The left channel of the output so far, 16-bit stereo at 44100 Hz.
  std::vector<int16_t> Output() const { return LeftChannel(dir_ / "out.raw"); }

  size_t OutputFrames() const { return SizeOf(dir_ / "out.raw") / 4; }

  fs::path dir_;
};

struct Voice {
  double first = -1, last = -1;  // seconds: the first and last sound
  double rms = 0;                // of the samples between them
};

// Where the voice is: samples louder than a whisper, at 44100 Hz.
Voice FindVoice(const std::vector<int16_t>& s, size_t from = 0) {
  Voice v;
  size_t a = SIZE_MAX, b = 0;
  for (size_t i = from; i < s.size(); i++)
    if (std::abs(int(s[i])) > 300) {
      a = std::min(a, i);
      b = i;
    }
  if (a == SIZE_MAX) return v;
  double sum = 0;
  for (size_t i = a; i <= b; i++) sum += double(s[i]) * s[i];
  v.first = double(a) / 44100;
  v.last = double(b) / 44100;
  v.rms = std::sqrt(sum / double(b - a + 1));
  return v;
}

const char kShort[] = "The keepers of the mole count the boats that come home at night.";
const char kLong[] =
    "The keepers of the mole count the boats that come home at night. They write the names "
    "in a long book with a green cover, and when the fog comes in from the sea they ring the "
    "bell by the lamp until the last boat is tied up.";

TEST_F(SpeechRealTest, TheVoiceLastsAboutAsLongAsItsWordsNeed) {
  if (!Say(kShort)) GTEST_SKIP() << "espeak-ng cannot speak here (is espeak-ng-data installed?)";
  EXPECT_TRUE(Speech_Speaking());
  WaitUntilSpoken();
  Pause(300);
  Voice shortVoice = FindVoice(Output());
  size_t longFrom = OutputFrames();

  ASSERT_TRUE(Say(kLong));
  WaitUntilSpoken();
  Pause(300);
  Voice longVoice = FindVoice(Output(), longFrom);

  ASSERT_GE(shortVoice.first, 0) << "the short text was not heard";
  ASSERT_GE(longVoice.first, 0) << "the long text was not heard";
  double shortSeconds = shortVoice.last - shortVoice.first;
  double longSeconds = longVoice.last - longVoice.first;
  std::printf(
      "espeak-ng through the disk driver: %d words in %.2f s (%.0f a minute), %d words "
      "in %.2f s (%.0f a minute); RMS %.0f\n",
      Words(kShort), shortSeconds, Words(kShort) * 60 / shortSeconds, Words(kLong), longSeconds,
      Words(kLong) * 60 / longSeconds, longVoice.rms);
  for (auto [words, seconds] :
       {std::pair{Words(kShort), shortSeconds}, std::pair{Words(kLong), longSeconds}}) {
    EXPECT_GT(seconds, words * 60 / kQuickestWordsPerMinute) << words << " words";
    EXPECT_LT(seconds, words * 60 / kSlowestWordsPerMinute) << words << " words";
  }
  double wordRatio = double(Words(kLong)) / Words(kShort);
  EXPECT_NEAR(longSeconds / shortSeconds, wordRatio, wordRatio * 0.25)
      << "the time grows with the words";
  EXPECT_GT(longVoice.rms, 1000.0) << "a voice, not a murmur";
}

TEST_F(SpeechRealTest, AStopSilencesTheVoiceAtOnce) {
  if (!Say(kLong)) GTEST_SKIP() << "espeak-ng cannot speak here (is espeak-ng-data installed?)";
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (FindVoice(Output()).first < 0 && std::chrono::steady_clock::now() < until) Pause(20);
  Pause(1000);  // a second of it
  Speech_Stop();
  EXPECT_FALSE(Speech_Speaking());
  size_t stoppedAt = OutputFrames() + 8192;  // what was already mixed may follow
  until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (OutputFrames() < stoppedAt + 44100 && std::chrono::steady_clock::now() < until) Pause(20);
  std::vector<int16_t> s = Output();
  ASSERT_GE(s.size(), stoppedAt + 44100);
  EXPECT_GE(FindVoice(s).first, 0) << "the voice was heard before the stop";
  EXPECT_LT(FindVoice(s, stoppedAt).first, 0) << "the voice went on after the stop";
}

// The music ducks under the voice through the output volume; the voice
// itself is as loud at volume 10 as at volume 100.
TEST_F(SpeechRealTest, TheOutputVolumeLeavesTheVoiceAsLoudAsItWas) {
  if (!Say(kShort)) GTEST_SKIP() << "espeak-ng cannot speak here (is espeak-ng-data installed?)";
  WaitUntilSpoken();
  Pause(300);
  Voice full = FindVoice(Output());
  size_t from = OutputFrames();
  BASS_SetVolume(10);
  ASSERT_TRUE(Say(kShort));
  WaitUntilSpoken();
  Pause(300);
  Voice ducked = FindVoice(Output(), from);
  std::printf("the voice's RMS at volume 100: %.0f, at volume 10: %.0f\n", full.rms, ducked.rms);
  ASSERT_GT(full.rms, 0);
  EXPECT_NEAR(ducked.rms / full.rms, 1.0, 0.05);
}

TEST_F(SpeechRealTest, NothingIsSpokenWithoutText) {
  EXPECT_FALSE(Speech_Say(nullptr));
  EXPECT_FALSE(Speech_Speaking());
  Speech_Stop();  // nothing under way: nothing happens
  EXPECT_FALSE(Speech_Speaking());
}

}  // namespace

namespace {

struct MidSide {
  double mid = 0, side = 0;  // RMS of (L + R) / 2 and (L - R) / 2
};

// The voice is the same on both sides and the music is not: the side
// signal is the music's alone.
MidSide Measure(const std::vector<uint8_t>& raw, double from, double to) {
  MidSide m;
  size_t a = size_t(from * 44100) * 4, b = std::min(raw.size(), size_t(to * 44100) * 4);
  size_t n = 0;
  for (size_t i = a; i + 3 < b; i += 4, n++) {
    double l = int16_t(uint16_t(raw[i] | raw[i + 1] << 8));
    double r = int16_t(uint16_t(raw[i + 2] | raw[i + 3] << 8));
    m.mid += (l + r) * (l + r) / 4;
    m.side += (l - r) * (l - r) / 4;
  }
  if (n) m.mid = std::sqrt(m.mid / double(n)), m.side = std::sqrt(m.side / double(n));
  return m;
}

TEST(SpeechEndToEnd, TReadsThePageOverTheMusicDuckedUntilTAgain) {
  std::string why;
  if (!XServer_Need(&why)) GTEST_SKIP() << why;
  fs::path folder = fs::temp_directory_path() / ("tavrik-speech-e2e-" + std::to_string(getpid()));
  fs::remove_all(folder);
  CopyDemoMagazine(folder / "mag");
  fs::path previous = fs::current_path();
  fs::current_path(folder / "mag");
  Picture panel;
  LoadPNG(kPanelPicture, &panel);
  fs::current_path(previous);

  fs::path output = folder / "out.txt", audio = folder / "audio.raw";
  // Whether espeak-ng speaks on this machine, asked in this process.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (folder / "probe.raw").c_str(), 1);
  setenv("SPEECHD_ADDRESS", ("unix_socket:" + (folder / "none.sock").string()).c_str(), 1);
  bool speaks = Speech_Say("a");
  Speech_Stop();
  BASS_Free();
  if (!speaks) GTEST_SKIP() << "espeak-ng cannot speak here (is espeak-ng-data installed?)";
  auto audioSeconds = [&] { return double(SizeOf(audio) / 4) / 44100; };
  RealProgram program({TAVRIK_PROGRAM, "--window", (folder / "mag").string()}, output,
                      {{"SDL_AUDIODRIVER", "disk"},
                       {"SDL_DISKAUDIOFILE", audio.string()},
                       {"SPEECHD_ADDRESS", "unix_socket:" + (folder / "none.sock").string()}});
  ASSERT_TRUE(FocusWindow("Tavrik#2")) << "the setup dialog did not appear";
  XDoTool({"key", "Return"});
  ASSERT_TRUE(FocusWindow("Tavrik"));
  ASSERT_FALSE(WaitForPanel(panel, 30).empty()) << "no page after the cover";
  Pause(2500);
  double said = audioSeconds();
  XDoTool({"key", "t"});
  Pause(4000);
  double stopped = audioSeconds();
  XDoTool({"key", "t"});
  Pause(3000);
  XDoTool({"key", "x"});
  EXPECT_EQ(program.Wait(30), 0);
  EXPECT_EQ(ReadText(output), NormalTrace()) << "the voice writes nothing on standard output";

  std::vector<uint8_t> raw = ReadFile(audio);
  MidSide before = Measure(raw, said - 2.0, said - 0.2);
  MidSide during = Measure(raw, said + 0.7, stopped - 0.2);
  MidSide after = Measure(raw, stopped + 0.5, stopped + 2.5);
  // The music's share of the middle while it is ducked, from its sides; the
  // rest of the middle is the voice.
  double ducking = during.side / before.side;
  double voice =
      std::sqrt(std::max(0.0, during.mid * during.mid - std::pow(before.mid * ducking, 2)));
  std::printf(
      "before T: mid %.0f side %.0f; reading: mid %.0f side %.0f (the music at %.0f%%, "
      "the voice %.0f); after T: mid %.0f side %.0f\n",
      before.mid, before.side, during.mid, during.side, ducking * 100, voice, after.mid,
      after.side);
  ASSERT_GT(before.side, 100.0) << "the tune is heard on both sides";
  EXPECT_GT(ducking, 0.1);
  EXPECT_LT(ducking, 0.45) << "the music ducks to a quarter while the page is read";
  EXPECT_GT(voice, 1000.0) << "the voice is heard over it";
  EXPECT_GT(after.side / before.side, 0.6) << "the music back after T again";
  Heap_Free(panel.pixels);
  fs::remove_all(folder);
}

}  // namespace
