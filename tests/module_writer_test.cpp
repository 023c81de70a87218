// The module writer: what libopenmpt reads out of its files (format, length,
// channels, patterns, samples, every cell of the demo tunes), the bounds of
// its options, and what the three tunes sound like when played: their
// length, their loop, their loudness, their harmony and their samples' seams.
#include "modwriter/module_writer.h"
#include "modwriter/files.h"

#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using modwriter::Fx;
using modwriter::Song;

openmpt_module* Load(const std::vector<uint8_t>& bytes) {
  return openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                            nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                            nullptr, nullptr);
}

struct ModuleCloser {
  void operator()(openmpt_module* m) const { openmpt_module_destroy(m); }
};
using Module = std::unique_ptr<openmpt_module, ModuleCloser>;

ModWriterOptions Tune(int style) {
  ModWriterOptions o;
  o.style = style;
  o.patterns = 0;
  return o;
}

// The file each tune ships as in the demo issue.
bool ShipsAsIt(int style) { return style == 0; }

struct Read {
  std::string type, title;
  double seconds = 0;
  int channels = 0, patterns = 0, samples = 0, orders = 0;
};

Read Open(const std::vector<uint8_t>& bytes) {
  Read r;
  openmpt_module* m = openmpt_module_create_from_memory2(
      bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
      nullptr, nullptr, nullptr, nullptr);
  if (!m) return r;
  auto text = [&](const char* key) {
    const char* v = openmpt_module_get_metadata(m, key);
    std::string s = v ? v : "";
    openmpt_free_string(v);
    return s;
  };
  r.type = text("type");
  r.title = text("title");
  r.seconds = openmpt_module_get_duration_seconds(m);
  r.channels = openmpt_module_get_num_channels(m);
  r.patterns = openmpt_module_get_num_patterns(m);
  r.samples = openmpt_module_get_num_samples(m);
  r.orders = openmpt_module_get_num_orders(m);
  openmpt_module_destroy(m);
  return r;
}

TEST(ModuleWriterTest, BothFormatsReadBackAsWritten) {
  struct Case {
    int style, patterns, rows;
  } cases[] = {{0, 4, 64}, {1, 1, 16}, {2, 3, 32}, {1, 64, 4}};
  for (const Case& c : cases) {
    ModWriterOptions o;
    o.style = c.style;
    o.patterns = c.patterns;
    o.rows = c.rows;
    o.title = "test tune";
    for (bool it : {false, true}) {
      SCOPED_TRACE(std::to_string(c.style) + "/" + std::to_string(c.patterns) + "/" +
                   std::to_string(c.rows) + (it ? " it" : " xm"));
      Read r = Open(it ? ModWriter_WriteIT(o) : ModWriter_WriteXM(o));
      EXPECT_EQ(r.type, it ? "it" : "xm");
      EXPECT_EQ(r.title, "test tune");
      EXPECT_EQ(r.channels, kModWriterChannels);
      EXPECT_EQ(r.patterns, c.patterns);
      EXPECT_EQ(r.orders, c.patterns);
      EXPECT_EQ(r.samples, kModWriterInstruments);
      EXPECT_NEAR(r.seconds, ModWriter_Seconds(o), 0.01);
    }
  }
}

TEST(ModuleWriterTest, OptionsAreBroughtIntoTheirRanges) {
  ModWriterOptions wild;
  wild.style = 9;
  wild.patterns = 1000;
  wild.rows = 1;
  ModWriterOptions tame;
  tame.style = 2;
  tame.patterns = 64;
  tame.rows = 4;
  EXPECT_EQ(ModWriter_WriteXM(wild), ModWriter_WriteXM(tame));
  EXPECT_EQ(ModWriter_WriteIT(wild), ModWriter_WriteIT(tame));
  Read r = Open(ModWriter_WriteXM(wild));
  EXPECT_EQ(r.patterns, 64);
}

TEST(ModuleWriterTest, TheStylesAreDifferentTunesAndEachIsTheSameEveryTime) {
  ModWriterOptions a, b;
  b.style = 1;
  EXPECT_NE(ModWriter_WriteXM(a), ModWriter_WriteXM(b));
  EXPECT_EQ(ModWriter_WriteXM(a), ModWriter_WriteXM(a));
  EXPECT_NE(ModWriter_Seconds(a), ModWriter_Seconds(b));  // another tempo
}

TEST(ModuleWriterTest, ALongTitleIsCutToTheField) {
  ModWriterOptions o;
  o.title = std::string(40, 'x');
  EXPECT_EQ(Open(ModWriter_WriteXM(o)).title, std::string(20, 'x'));
  EXPECT_EQ(Open(ModWriter_WriteIT(o)).title, std::string(25, 'x'));  // and its zero byte
}

// The tunes, composed once for all the tests below.
const Song& Composed(int style) {
  static const Song songs[3] = {ModWriter_Compose(Tune(0)), ModWriter_Compose(Tune(1)),
                                ModWriter_Compose(Tune(2))};
  return songs[style];
}

// What a player shows in the effect column for each effect, in each format.
struct Shown {
  char letter;
  unsigned param;
};
Shown Expected(const modwriter::Cell& c, bool it) {
  unsigned p = c.param;
  switch (c.fx) {
    case Fx::None: return {'.', 0};
    case Fx::Vibrato: return {it ? 'H' : '4', it ? (p & 0xF0) | std::min(15u, (p & 15) * 2) : p};
    case Fx::Portamento: return {it ? 'G' : '3', p};
    case Fx::VolumeSlide: return {it ? 'D' : 'A', p};
    case Fx::NoteDelay: return {it ? 'S' : 'E', 0xD0 | p};
    case Fx::PositionJump: return {'B', p};
  }
  return {'?', 0};
}

TEST(ModuleWriterTest, EveryCellOfEachTuneReadsBackAsComposed) {
  for (int style = 0; style < 3; style++) {
    const Song& song = Composed(style);
    for (bool it : {false, true}) {
      SCOPED_TRACE(song.title + (it ? " as IT" : " as XM"));
      std::vector<uint8_t> bytes = it ? modwriter::WriteItFile(song) : modwriter::WriteXmFile(song);
      Module m(Load(bytes));
      ASSERT_TRUE(m);
      ASSERT_EQ(openmpt_module_get_num_channels(m.get()), song.channels);
      ASSERT_EQ(openmpt_module_get_num_orders(m.get()), int(song.orders.size()));
      ASSERT_EQ(openmpt_module_get_num_patterns(m.get()), int(song.patterns.size()));
      EXPECT_EQ(openmpt_module_get_num_instruments(m.get()), int(song.instruments.size()));
      EXPECT_EQ(openmpt_module_get_num_samples(m.get()), int(song.instruments.size()));
      for (size_t i = 0; i < song.orders.size(); i++)
        EXPECT_EQ(openmpt_module_get_order_pattern(m.get(), int(i)), song.orders[i]) << i;
      int wrong = 0;
      for (size_t p = 0; p < song.patterns.size(); p++) {
        const modwriter::Pattern& pattern = song.patterns[p];
        ASSERT_EQ(openmpt_module_get_pattern_num_rows(m.get(), int(p)), pattern.rows);
        for (int r = 0; r < pattern.rows; r++) {
          for (int ch = 0; ch < song.channels; ch++) {
            const modwriter::Cell& c = pattern.cells[size_t(r) * song.channels + ch];
            auto get = [&](int command) {
              return int(
                  openmpt_module_get_pattern_row_channel_command(m.get(), int(p), r, ch, command));
            };
            // libopenmpt counts notes from 1 at C-0 of its own, an octave below
            // ours, and shows a release as 255.
            int note = c.note == modwriter::kNoteOff ? 255 : c.note >= 0 ? c.note + 13 : 0;
            const char* text = openmpt_module_format_pattern_row_channel_command(
                m.get(), int(p), r, ch, OPENMPT_MODULE_COMMAND_EFFECT);
            char letter = text && *text ? text[0] : '?';
            openmpt_free_string(text);
            Shown shown = Expected(c, it);
            bool same = get(OPENMPT_MODULE_COMMAND_NOTE) == note &&
                        get(OPENMPT_MODULE_COMMAND_INSTRUMENT) == c.instrument &&
                        get(OPENMPT_MODULE_COMMAND_VOLUME) == std::max<int>(c.volume, 0) &&
                        letter == shown.letter &&
                        unsigned(get(OPENMPT_MODULE_COMMAND_PARAMETER)) == shown.param;
            if (!same && wrong++ < 5)
              ADD_FAILURE() << "pattern " << p << " row " << r << " channel " << ch << ": wrote "
                            << c.note << " " << int(c.instrument) << " " << int(c.volume) << " "
                            << shown.letter << std::hex << shown.param << std::dec << ", read "
                            << get(OPENMPT_MODULE_COMMAND_NOTE) << " "
                            << get(OPENMPT_MODULE_COMMAND_INSTRUMENT) << " "
                            << get(OPENMPT_MODULE_COMMAND_VOLUME) << " " << letter << std::hex
                            << get(OPENMPT_MODULE_COMMAND_PARAMETER);
          }
        }
      }
      EXPECT_EQ(wrong, 0);
      for (size_t i = 0; i < song.instruments.size(); i++) {
        const char* name = openmpt_module_get_instrument_name(m.get(), int(i));
        EXPECT_EQ(std::string(name), song.instruments[i].name.substr(0, it ? 25 : 22));
        openmpt_free_string(name);
      }
    }
  }
}

TEST(ModuleWriterTest, EachTuneLastsOverAMinuteAndLoopsBackPastItsIntro) {
  for (int style = 0; style < 3; style++) {
    const Song& song = Composed(style);
    SCOPED_TRACE(song.title);
    std::vector<uint8_t> bytes =
        ShipsAsIt(style) ? modwriter::WriteItFile(song) : modwriter::WriteXmFile(song);
    EXPECT_LT(bytes.size(), 400u * 1024) << "a tune this size belongs in no magazine";
    Module m(Load(bytes));
    ASSERT_TRUE(m);
    double seconds = openmpt_module_get_duration_seconds(m.get());
    std::printf("%s: %.1f s before it loops, %zu bytes\n", song.title.c_str(), seconds,
                bytes.size());
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 180.0);
    // libopenmpt rounds each tick to whole samples of its own.
    EXPECT_NEAR(seconds, ModWriter_Seconds(Tune(style)), seconds * 1e-3);
    // Played on past its end, it goes on from the first bar after the intro.
    ASSERT_GT(song.restart, 0);
    openmpt_module_set_repeat_count(m.get(), -1);
    openmpt_module_set_position_seconds(m.get(), seconds - 1.0);
    std::vector<float> buffer(2 * 44100 * 2);
    openmpt_module_read_interleaved_float_stereo(m.get(), 44100, 44100 * 2, buffer.data());
    EXPECT_EQ(openmpt_module_get_current_order(m.get()), song.restart);
    EXPECT_EQ(song.form.at(1).row, song.restart * song.patterns[0].rows);
  }
}

struct Loudness {
  double rmsDb = -200, peakDb = -200;
};

// One pass through the module at the reader's rate, as the reader hears it.
Loudness Measure(const std::vector<uint8_t>& bytes, int rate) {
  Module m(Load(bytes));
  Loudness l;
  if (!m) return l;
  std::vector<float> buffer(2 * 4096);
  double sum = 0, peak = 0;
  size_t frames = 0;
  while (size_t got =
             openmpt_module_read_interleaved_float_stereo(m.get(), rate, 4096, buffer.data())) {
    for (size_t i = 0; i < 2 * got; i++) {
      sum += double(buffer[i]) * buffer[i];
      peak = std::max(peak, double(std::fabs(buffer[i])));
    }
    frames += got;
  }
  l.rmsDb = 10 * std::log10(sum / double(2 * std::max<size_t>(frames, 1)) + 1e-30);
  l.peakDb = 20 * std::log10(peak + 1e-30);
  return l;
}

// The reader switches between the tunes: none may clip, and none may be much
// louder than another. Each is measured as it ships and in the other format,
// which must come out the same (the two layouts translate volumes, pans and
// effects alike).
TEST(ModuleWriterTest, TheTunesAreMatchedInLoudnessAndNeverClip) {
  double loudest = -200, quietest = 0;
  for (int style = 0; style < 3; style++) {
    const Song& song = Composed(style);
    SCOPED_TRACE(song.title);
    Loudness shipped = Measure(
        ShipsAsIt(style) ? modwriter::WriteItFile(song) : modwriter::WriteXmFile(song), 44100);
    Loudness other = Measure(
        ShipsAsIt(style) ? modwriter::WriteXmFile(song) : modwriter::WriteItFile(song), 22050);
    std::printf("%s: RMS %.1f dBFS, peak %.1f dBFS (%s: RMS %.1f, peak %.1f)\n", song.title.c_str(),
                shipped.rmsDb, shipped.peakDb, ShipsAsIt(style) ? "as XM" : "as IT", other.rmsDb,
                other.peakDb);
    EXPECT_LT(shipped.peakDb, -1.0);
    EXPECT_LT(other.peakDb, -1.0);
    EXPECT_GT(shipped.rmsDb, -23.0);
    EXPECT_LT(shipped.rmsDb, -15.0);
    EXPECT_NEAR(other.rmsDb, shipped.rmsDb, 1.0);
    loudest = std::max(loudest, shipped.rmsDb);
    quietest = std::min(quietest, shipped.rmsDb);
  }
  EXPECT_LT(loudest - quietest, 3.0);
}

// A melody over changing chords: the harmony moves at least every two bars
// all through each tune, and the parts never write over each other.
TEST(ModuleWriterTest, TheHarmonyMovesAtLeastEveryTwoBarsAndNoPartOverwritesAnother) {
  for (int style = 0; style < 3; style++) {
    const Song& song = Composed(style);
    SCOPED_TRACE(song.title);
    EXPECT_EQ(song.collisions, 0);
    ASSERT_FALSE(song.harmony.empty());
    EXPECT_EQ(song.harmony.front().row, 0);
    int longest = 0;
    for (size_t i = 0; i < song.harmony.size(); i++) {
      int end = i + 1 < song.harmony.size() ? song.harmony[i + 1].row : song.Rows();
      longest = std::max(longest, end - song.harmony[i].row);
    }
    double minutes = song.Rows() * song.RowSeconds() / 60;
    std::printf("%s: %s, %zu chords, %.0f a minute, the longest %.1f bars; form:",
                song.title.c_str(), song.key.c_str(), song.harmony.size(),
                double(song.harmony.size()) / minutes, double(longest) / song.rowsPerBar);
    for (const modwriter::Section& sec : song.form)
      std::printf(" %s@%d", sec.name.c_str(), sec.row / song.rowsPerBar);
    std::printf("\n");
    EXPECT_LE(longest, 2 * song.rowsPerBar);
    EXPECT_GE(double(song.harmony.size()) / minutes, 20.0);
  }
}

// Clicks: a sample that starts away from zero clicks at every note unless
// its envelope rises from silence; an unlooped one that ends away from zero
// clicks at its end; a loop whose end does not meet its start clicks at
// every turn, which in a held note is a buzz.
TEST(ModuleWriterTest, SamplesStartAndEndQuietlyAndLoopWithoutASeam) {
  for (int style = 0; style < 3; style++) {
    for (const modwriter::Instrument& ins : Composed(style).instruments) {
      SCOPED_TRACE(Composed(style).title + ": " + ins.name);
      const std::vector<int16_t>& d = ins.data;
      ASSERT_GT(d.size(), 64u);
      bool fadesIn = !ins.envelope.points.empty() && ins.envelope.points[0].value == 0;
      if (!fadesIn) { EXPECT_LE(std::abs(d[0]), 600); }
      if (!ins.loop) {
        EXPECT_LE(std::abs(d.back()), 300);
        continue;
      }
      ASSERT_GT(ins.loopLength, 1u);
      ASSERT_LE(ins.loopStart + ins.loopLength, d.size());
      int steepest = 0;
      for (size_t i = ins.loopStart + 1; i < ins.loopStart + ins.loopLength; i++)
        steepest = std::max(steepest, std::abs(d[i] - d[i - 1]));
      int seam = std::abs(d[ins.loopStart] - d[ins.loopStart + ins.loopLength - 1]);
      EXPECT_LE(seam, steepest * 3 / 2 + 2);
    }
  }
}

TEST(ModuleWriterTest, EachTuneIsTheSameEveryTime) {
  for (int style = 0; style < 3; style++)
    EXPECT_EQ(ModWriter_WriteXM(Tune(style)), modwriter::WriteXmFile(Composed(style)));
}

}  // namespace
