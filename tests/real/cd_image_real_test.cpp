// Disc images for real: generated images of three short tones (a raw .bin,
// WAV tracks, FLAC tracks), put in the drive's place and played by the
// reader's own CD calls through SDL's disk audio driver, whose output shows
// which tone plays; images that must be refused, each with its reason; and
// the real program started with --cd, its function keys heard in the file.
#include "platform/bass.h"
#include "platform/cd_image.h"
#include "platform/cd_image_sheet.h"
#include "real/support/program.h"
#include "real/support/reader_checks.h"
#include "real/support/xserver.h"
#include "sound/cdaudio.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr double kTrackSeconds = 3.0;
// The three tracks' tones, in Hz, at an amplitude of 10000 (RMS 7071).
constexpr double kTones[3] = {441, 882, 1323};
constexpr double kAmplitude = 10000;

// frames of a tone, interleaved over channels.
std::vector<int16_t> Tone(double hz, double seconds, int channels = 2) {
  std::vector<int16_t> s;
  auto frames = size_t(seconds * kRate);
  for (size_t i = 0; i < frames; i++) {
    auto v = int16_t(std::lround(kAmplitude * std::sin(2 * M_PI * hz * double(i) / kRate)));
    for (int c = 0; c < channels; c++) s.push_back(v);
  }
  return s;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A sound file of libsndfile's (format: SF_FORMAT_WAV | SF_FORMAT_PCM_16, ...).
void WriteSound(const fs::path& path, int format, int rate, int channels,
                const std::vector<int16_t>& samples) {
  fs::create_directories(path.parent_path());
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  sf_writef_short(f, samples.data(), sf_count_t(samples.size() / size_t(channels)));
  sf_close(f);
}

// Three tracks of kTrackSeconds in one raw file, samples little-endian; the
// second track has a gap (INDEX 00) of five sectors at the first's end.
fs::path MakeBinImage(const fs::path& dir) {
  std::string bin;
  for (double hz : kTones)
    for (int16_t v : Tone(hz, kTrackSeconds)) {
      bin.push_back(char(uint16_t(v) & 0xFF));
      bin.push_back(char(uint16_t(v) >> 8));
    }
  WriteFile(dir / "disc.bin", bin);
  WriteFile(dir / "disc.cue",
            "REM a disc of three tones\r\n"
            "FILE \"disc.bin\" BINARY\r\n"
            "  TRACK 01 AUDIO\r\n    TITLE \"low\"\r\n    INDEX 01 00:00:00\r\n"
            "  TRACK 02 AUDIO\r\n    INDEX 00 00:02:70\r\n    INDEX 01 00:03:00\r\n"
            "  TRACK 03 AUDIO\r\n    INDEX 01 00:06:00\r\n");
  return dir / "disc.cue";
}

// One file per track in a folder below the sheet: WAV, or FLAC with the
// second track in mono.
fs::path MakeTrackFilesImage(const fs::path& dir, bool flac) {
  std::string cue;
  for (int t = 0; t < 3; t++) {
    int channels = flac && t == 1 ? 1 : 2;
    std::string name = "tracks/0" + std::to_string(t + 1) + (flac ? " tone.flac" : " tone.wav");
    WriteSound(dir / name,
               flac ? SF_FORMAT_FLAC | SF_FORMAT_PCM_16 : SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate,
               channels, Tone(kTones[t], kTrackSeconds, channels));
    cue += "FILE \"" + name + "\" " + (flac ? "FLAC" : "WAVE") + "\n  TRACK 0" +
           std::to_string(t + 1) + " AUDIO\n    INDEX 01 00:00:00\n";
  }
  WriteFile(dir / "disc.cue", cue);
  return dir / "disc.cue";
}

struct Window {
  double rms = 0, peak = 0, pitch = 0;
};

// Loudness and pitch of mono samples: the pitch from the first and last
// rising zero crossings, each placed between its two samples.
Window Measure(const std::vector<float>& s) {
  Window w;
  double first = -1, last = -1;
  int rises = 0;
  for (size_t i = 0; i < s.size(); i++) {
    w.rms += double(s[i]) * s[i];
    w.peak = std::max(w.peak, double(std::fabs(s[i])));
    if (i > 0 && s[i - 1] < 0 && s[i] >= 0) {
      double at = double(i - 1) + double(s[i - 1]) / double(s[i - 1] - s[i]);
      if (first < 0) first = at;
      last = at;
      rises++;
    }
  }
  if (!s.empty()) w.rms = std::sqrt(w.rms / double(s.size()));
  if (rises >= 2) w.pitch = (rises - 1) / ((last - first) / kRate);
  return w;
}

// A track's tone: its pitch, and the loudness and peak of a sine of 10000.
int ToneOf(const Window& w) {
  for (int t = 0; t < 3; t++)
    if (std::fabs(w.pitch - kTones[t]) < kTones[t] * 0.02 && std::fabs(w.rms - 7071) < 400 &&
        std::fabs(w.peak - kAmplitude) < 600)
      return t;
  return -1;
}

// The left channel of a 16-bit stereo file of the disk driver, as the
// measures take it.
std::vector<float> LeftSamples(const fs::path& file, size_t fromFrame = 0) {
  std::vector<int16_t> left = LeftChannel(file, fromFrame);
  return {left.begin(), left.end()};
}

class CdImageRealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("tavrik-cdimage-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir_);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir_ / "out.raw").c_str(), 1);
    // The image is read on a thread of its own into a ring: the output is
    // paced as a sound card would take it.
    setenv("SDL_DISKAUDIODELAY", "23", 1);
    g_trayOpen = 0;
  }
  void TearDown() override {
    CD_Shut();
    BASS_Free();
    CdImage_UseDrive();
    g_trayOpen = 0;
    fs::remove_all(dir_);
  }

  size_t OutputFrames() const { return SizeOf(dir_ / "out.raw") / 4; }

  // The output from just after now (what was mixed already may come
  // first), seconds of it.
  Window Next(double seconds) const {
    size_t from = OutputFrames() + 8192;
    size_t frames = size_t(seconds * kRate);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (OutputFrames() < from + frames && std::chrono::steady_clock::now() < until) Pause(5);
    std::vector<float> s = LeftSamples(dir_ / "out.raw", from);
    s.resize(std::min(s.size(), frames));
    EXPECT_EQ(s.size(), frames) << "the driver wrote too little";
    return Measure(s);
  }

  fs::path dir_;
};

// The reader's CD steps over each kind of image: F6, F6, F7, F7, F8, then
// the tray out and in again.
TEST_F(CdImageRealTest, EachKindOfImagePlaysItsTracksThroughTheReadersCdCalls) {
  struct Kind {
    const char* name;
    std::function<fs::path(const fs::path&)> make;
  } kinds[] = {{"bin", MakeBinImage},
               {"wav", [](const fs::path& d) { return MakeTrackFilesImage(d, false); }},
               {"flac", [](const fs::path& d) { return MakeTrackFilesImage(d, true); }}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    fs::path cue = kind.make(dir_ / kind.name);
    std::string problem;
    ASSERT_TRUE(CdImage_Use(cue.c_str(), &problem)) << problem;
    // The music player's output, as the reader opens it: it runs, silent or
    // not, whatever the CD does.
    ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr), 1);
    BASS_Start();
    CD_Init();
    ASSERT_EQ(g_cdReady, 1) << "BASS_CDInit(0) found the image in the drive";
    EXPECT_EQ(BASS_CDInDrive(), 1);

    struct Step {
      const char* key;
      void (*act)();
      int tone;  // -1: silence
    } steps[] = {{"F6", CD_Forward, 1},  {"F6", CD_Forward, 2},     {"F7", CD_Backward, 1},
                 {"F7", CD_Backward, 0}, {"F8", CD_Stop, -1},       {"F5", CD_ToggleTray, -1},
                 {"F6", CD_Forward, -1}, {"F5", CD_ToggleTray, -1}, {"F6", CD_Forward, 1}};
    for (const Step& step : steps) {
      step.act();
      Window w = Next(0.4);
      std::printf("%s %s: RMS %.0f, peak %.0f, %.1f Hz\n", kind.name, step.key, w.rms, w.peak,
                  w.pitch);
      if (step.tone < 0)
        EXPECT_EQ(w.peak, 0.0) << step.key << ": silence";
      else
        EXPECT_EQ(ToneOf(w), step.tone) << step.key << ": " << w.pitch << " Hz, RMS " << w.rms;
    }
    CD_Shut();
    BASS_Free();
  }
}

TEST_F(CdImageRealTest, ATrackPlaysToItsEndAndNoFurther) {
  fs::path cue = MakeTrackFilesImage(dir_ / "wav", false);
  ASSERT_TRUE(CdImage_Use(cue.c_str(), nullptr));
  ASSERT_EQ(BASS_CDInit(nullptr), 1);
  ASSERT_EQ(BASS_CDPlay(2, 0, 1), 1);
  Window playing = Next(1.0);
  EXPECT_EQ(ToneOf(playing), 2);
  Pause(2500);
  EXPECT_EQ(Next(1.0).peak, 0.0) << "the last track ended, nothing after it";
  struct Case {
    BassDword track;
    int code;
  } cases[] = {{0, BASS_OK}, {2, BASS_OK}, {3, BASS_ERROR_CDTRACK}, {99, BASS_ERROR_CDTRACK}};
  for (const Case& c : cases) {
    EXPECT_EQ(BASS_CDPlay(c.track, 0, 0), c.code == BASS_OK ? 1 : 0) << c.track;
    EXPECT_EQ(BASS_ErrorGetCode(), c.code) << c.track;
    BASS_ChannelStop(0);
  }
}

// Every image that cannot be played is refused with its reason, before
// anything reads a byte of what it names, and the drive stays as it was.
TEST_F(CdImageRealTest, ImagesThatCannotBePlayedAreRefusedWithTheirReason) {
  fs::path outside = dir_ / "outside.bin";
  WriteFile(outside, std::string(2352 * 75, '\0'));
  auto sheet = [](const std::string& file, const std::string& type) {
    return "FILE \"" + file + "\" " + type + "\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
  };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;  // writes dir/disc.cue and what it names
    const char* problem;                        // a part of the reason
  } cases[] = {
      {"absolute", [&](const fs::path& d) { WriteFile(d / "disc.cue", sheet(outside, "BINARY")); },
       "does not stay in the cue sheet's folder"},
      {"dot-dot",
       [&](const fs::path& d) { WriteFile(d / "disc.cue", sheet("../outside.bin", "BINARY")); },
       "does not stay in the cue sheet's folder"},
      {"backslashes",
       [&](const fs::path& d) {
         WriteFile(d / "disc.cue", sheet("a\\..\\..\\outside.bin", "BINARY"));
       },
       "does not stay in the cue sheet's folder"},
      {"drive letter",
       [&](const fs::path& d) { WriteFile(d / "disc.cue", sheet("C:disc.bin", "BINARY")); },
       "does not stay in the cue sheet's folder"},
      {"link out",
       [&](const fs::path& d) {
         WriteFile(d / "disc.cue", sheet("link.bin", "BINARY"));
         fs::create_symlink(outside, d / "link.bin");
       },
       "leads outside the cue sheet's folder"},
      {"missing",
       [&](const fs::path& d) { WriteFile(d / "disc.cue", sheet("gone.bin", "BINARY")); },
       "the file gone.bin does not exist"},
      {"pipe",
       [&](const fs::path& d) {
         WriteFile(d / "disc.cue", sheet("pipe.bin", "BINARY"));
         ASSERT_EQ(mkfifo((d / "pipe.bin").c_str(), 0600), 0);
       },
       "the file pipe.bin is not a regular file"},
      {"48 kHz",
       [&](const fs::path& d) {
         WriteFile(d / "disc.cue", sheet("t.wav", "WAVE"));
         WriteSound(d / "t.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, Tone(440, 0.5));
       },
       "is at 48000 Hz"},
      {"four channels",
       [&](const fs::path& d) {
         WriteFile(d / "disc.cue", sheet("t.wav", "WAVE"));
         WriteSound(d / "t.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 4, Tone(440, 0.5, 4));
       },
       "has 4 channels"},
      {"no sound",
       [&](const fs::path& d) {
         WriteFile(d / "disc.cue", sheet("t.flac", "FLAC"));
         WriteFile(d / "t.flac", std::string(5000, 'x'));
       },
       "is no sound file"},
      {"short file",
       [&](const fs::path& d) {
         WriteFile(d / "disc.bin", std::string(2352 * 75, '\0'));
         WriteFile(d / "disc.cue",
                   sheet("disc.bin", "BINARY") + "TRACK 02 AUDIO\nINDEX 01 00:05:00\n");
       },
       "track 2 starts past the end of disc.bin"},
      {"no file line", [&](const fs::path& d) { WriteFile(d / "disc.cue", "TRACK 01 AUDIO\n"); },
       "line 1: TRACK before any FILE"},
      {"no sheet", [&](const fs::path&) {}, "the cue sheet does not exist"},
      {"folder", [&](const fs::path& d) { fs::create_directories(d / "disc.cue"); },
       "the cue sheet is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path d = dir_ / "cases" / c.name;
    fs::create_directories(d);
    c.make(d);
    std::string problem;
    EXPECT_FALSE(CdImage_Use((d / "disc.cue").c_str(), &problem));
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    EXPECT_EQ(CdImage_Current(), nullptr) << "the drive stays the drive";
  }
}

// The real program with --cd: the magazine's music, then F6, F6, F7, F7
// play the tracks' tones in their order, F8 brings the music back, the tray
// taken out silences F6 until it is put back, and F8 once more.
TEST(CdImageEndToEnd, TheReaderPlaysADiscImageWithItsFunctionKeys) {
  std::string why;
  if (!XServer_Need(&why)) GTEST_SKIP() << why;
  fs::path folder = fs::temp_directory_path() / ("tavrik-cd-e2e-" + std::to_string(getpid()));
  fs::remove_all(folder);
  CopyDemoMagazine(folder / "mag");
  fs::path cue = MakeBinImage(folder / "disc");

  fs::path output = folder / "out.txt", audio = folder / "audio.raw";
  RealProgram program({TAVRIK_PROGRAM, "--window", "--cd", cue.string(), (folder / "mag").string()},
                      output, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio.string()}});
  ASSERT_TRUE(FocusWindow("Tavrik#2")) << "the setup dialog did not appear";
  XDoTool({"key", "Return"});  // OK: the music on, the first tune
  ASSERT_TRUE(FocusWindow("Tavrik"));
  Pause(3000);  // the tune plays
  for (const char* key : {"F6", "F6", "F7", "F7", "F8", "F5", "F6", "F5", "F6", "F8"}) {
    XDoTool({"key", key});
    Pause(1600);
  }
  XDoTool({"key", "x"});
  EXPECT_EQ(program.Wait(30), 0);
  EXPECT_EQ(ReadText(output), NormalTrace()) << "the image writes nothing on standard output";

  // The file in windows of 50 ms: a track's tone, the music, or silence;
  // then runs of half a second or more of one kind.
  std::vector<float> s = LeftSamples(audio);
  const size_t window = kRate / 20;
  std::vector<int> kinds;  // 0 to 2 a tone, 3 music, 4 silence
  for (size_t at = 0; at + window <= s.size(); at += window) {
    Window w =
        Measure(std::vector<float>(s.begin() + ptrdiff_t(at), s.begin() + ptrdiff_t(at + window)));
    int tone = ToneOf(w);
    kinds.push_back(tone >= 0 ? tone : w.rms > 300 ? 3 : 4);
  }
  std::vector<int> heard;
  for (size_t i = 0; i < kinds.size();) {
    size_t j = i;
    while (j < kinds.size() && kinds[j] == kinds[i]) j++;
    bool tone = kinds[i] <= 2;
    // Music is heard in its own windows between its quiet ones; a tone is
    // heard whole.
    if (j - i >= 10 && (tone || kinds[i] == 3) && (heard.empty() || heard.back() != kinds[i]))
      heard.push_back(kinds[i]);
    if (tone) {
      Window w = Measure(
          std::vector<float>(s.begin() + ptrdiff_t(i * window), s.begin() + ptrdiff_t(j * window)));
      std::printf("%.2f s to %.2f s: track %d, RMS %.0f, peak %.0f, %.1f Hz\n",
                  double(i * window) / kRate, double(j * window) / kRate, kinds[i] + 1, w.rms,
                  w.peak, w.pitch);
    }
    i = j;
  }
  std::string sequence;
  for (int k : heard) sequence += k == 3 ? "music " : "track" + std::to_string(k + 1) + " ";
  std::printf("heard: %s\n", sequence.c_str());
  EXPECT_EQ(sequence, "music track2 track3 track2 track1 music track2 music ")
      << "F6 F6 F7 F7, F8 with the music back, F6 silent with the tray out, F6 once it is "
         "in, F8 and the music to the end";
  fs::remove_all(folder);
}

}  // namespace
