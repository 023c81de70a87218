// The module writer: one song model, synthesized samples, and the two file
// layouts (FastTracker 2 XM 1.04 and Impulse Tracker 2.14 in sample mode).
#include "modwriter/module_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Samples are drawn with a 64-sample period at middle C, so they play at
// 261.6 Hz x 64 for that note.
constexpr int kPeriod = 64;
constexpr uint32_t kMiddleCRate = 16744;
// Semitone numbers count from C-0; the middle C of both trackers is 48
// (XM's C-4, IT's C-5).
constexpr int kMiddleC = 48;
constexpr int kNoteOff = -2;

struct Sample {
  std::string name;
  std::vector<int8_t> data;
  bool loop = false;
  uint32_t loopStart = 0;
  uint32_t loopLength = 0;
  uint8_t volume = 64;
};

struct Cell {
  int note = -1;       // semitone, kNoteOff, or -1 for none
  int instrument = 0;  // 1-based, 0 for none
  int volume = -1;     // 0 to 64, -1 for none
};

struct Song {
  std::string title;
  int speed = 6;
  int bpm = 125;
  int rows = 64;
  std::vector<std::vector<Cell>> patterns;  // rows x channels, row by row
  std::vector<Sample> samples;
};

int8_t Clip8(double v) {
  long s = std::lround(v * 127.0);
  return int8_t(std::clamp(s, -127L, 127L));
}

// A small deterministic generator, so that a style always gives the same file.
struct Lcg {
  uint32_t s;
  uint32_t Next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  double Unit() { return double(Next() & 0xFFFF) / 32768.0 - 1.0; }
};

Sample MakeLead() {
  // A soft square: odd harmonics rolled off, so it does not buzz.
  Sample s{"lead", {}, true, 0, kPeriod * 4, 48};
  for (int i = 0; i < kPeriod * 4; i++) {
    double ph = 2 * kPi * i / kPeriod, v = 0;
    for (int h = 1; h <= 7; h += 2) v += std::sin(h * ph) / (h * h * 0.6 + 0.4);
    s.data.push_back(Clip8(v * 0.62));
  }
  return s;
}

Sample MakeBass() {
  // A saw with five harmonics, one octave below the note's pitch.
  Sample s{"bass", {}, true, 0, kPeriod * 2, 56};
  for (int i = 0; i < kPeriod * 2; i++) {
    double ph = 2 * kPi * i / (kPeriod * 2), v = 0;
    for (int h = 1; h <= 5; h++) v += std::sin(h * ph) / h;
    s.data.push_back(Clip8(v * 0.5));
  }
  return s;
}

Sample MakeKick() {
  Sample s{"kick", {}, false, 0, 0, 64};
  double phase = 0;
  for (int i = 0; i < 5000; i++) {
    double t = double(i) / kMiddleCRate;
    double f = 45 + 110 * std::exp(-t * 30);
    phase += 2 * kPi * f / kMiddleCRate;
    s.data.push_back(Clip8(std::sin(phase) * std::exp(-t * 9)));
  }
  return s;
}

Sample MakeNoise(const char* name, int length, double decay, double tone, uint32_t seed) {
  Sample s{name, {}, false, 0, 0, 44};
  Lcg rng{seed};
  double low = 0;
  for (int i = 0; i < length; i++) {
    double t = double(i) / kMiddleCRate;
    double n = rng.Unit();
    low += (n - low) * 0.35;  // a snare keeps some body, a hat keeps the hiss
    double v = tone > 0 ? low * 0.7 + std::sin(2 * kPi * tone * t) * 0.4 : n - low;
    s.data.push_back(Clip8(v * std::exp(-t * decay)));
  }
  return s;
}

struct Style {
  int bpm;
  int root;       // semitone of the key's tonic, bass octave
  int chords[4];  // chord roots as offsets from the tonic
  bool minorChord[4];
};

const Style kStyles[3] = {
    {100, 45, {0, 8, 3, 10}, {true, false, false, false}},  // A minor, slow
    {125, 38, {0, 5, 10, 7}, {true, true, false, false}},   // D minor
    {140, 40, {0, 3, 8, 10}, {true, false, false, false}},  // E minor, quick
};

Song MakeSong(const ModWriterOptions& o) {
  Song song;
  int style = std::clamp(o.style, 0, 2);
  const Style& st = kStyles[style];
  song.title = o.title.empty() ? "tavrik tune " + std::to_string(style) : o.title;
  song.bpm = st.bpm;
  song.rows = std::clamp(o.rows, 4, 256);
  int patterns = std::clamp(o.patterns, 1, 64);
  song.samples = {MakeLead(), MakeBass(), MakeKick(), MakeNoise("snare", 3200, 14, 180, 7u),
                  MakeNoise("hat", 900, 40, 0, 11u)};
  Lcg rng{0x5EEDu + uint32_t(style) * 977u};
  int leadStep = 2;  // position in the chord's scale, walked up and down
  for (int p = 0; p < patterns; p++) {
    int chord = st.root + st.chords[p % 4];
    bool minor = st.minorChord[p % 4];
    // The chord tones and passing notes the lead may choose from.
    const int minorSet[6] = {0, 3, 7, 10, 12, 15};
    const int majorSet[6] = {0, 4, 7, 9, 12, 16};
    const int* set = minor ? minorSet : majorSet;
    std::vector<Cell> cells(size_t(song.rows) * kModWriterChannels);
    for (int r = 0; r < song.rows; r++) {
      Cell* row = &cells[size_t(r) * kModWriterChannels];
      if (r % 4 == 0) {
        if (rng.Next() % 5 == 0 && r > 0) {
          row[0].note = kNoteOff;
        } else {
          leadStep = std::clamp(leadStep + int(rng.Next() % 3) - 1, 0, 5);
          row[0] = {chord + 12 + set[leadStep], 1, 48};
        }
      }
      if (r % 8 == 0) row[1] = {chord, 2, 64};
      if (r % 8 == 6) row[1] = {chord + 7, 2, 44};  // the fifth, softer
      if (r % 16 == 0 || r % 16 == 10) row[2] = {kMiddleC, 3, 64};
      if (r % 8 == 4) row[2] = {kMiddleC, 4, 52};
      if (r % 2 == 0) row[3] = {kMiddleC + 12, 5, r % 4 == 0 ? 40 : 24};
    }
    song.patterns.push_back(std::move(cells));
  }
  return song;
}

struct Out {
  std::vector<uint8_t> b;
  void U8(unsigned v) { b.push_back(uint8_t(v)); }
  void U16(unsigned v) { U8(v & 0xFF), U8((v >> 8) & 0xFF); }
  void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
  void Text(const std::string& s, size_t n) {
    for (size_t i = 0; i < n; i++) U8(i < s.size() ? uint8_t(s[i]) : 0);
  }
  void Zeros(size_t n) { b.insert(b.end(), n, 0); }
  void Put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
  }
  void Put16(size_t at, unsigned v) { b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8); }
};

}  // namespace

double ModWriter_Seconds(const ModWriterOptions& o) {
  Song s = MakeSong(o);
  // A tick lasts 2.5 / bpm seconds; a row is speed ticks.
  return double(s.patterns.size()) * s.rows * s.speed * 2.5 / s.bpm;
}

std::vector<uint8_t> ModWriter_WriteXM(const ModWriterOptions& options) {
  Song song = MakeSong(options);
  Out o;
  o.Text("Extended Module: ", 17);
  o.Text(song.title, 20);
  o.U8(0x1A);
  o.Text("tavrik-modwriter", 20);
  o.U16(0x0104);
  o.U32(276);                             // header size, counted from this field
  o.U16(unsigned(song.patterns.size()));  // song length in orders
  o.U16(0);                               // restart position
  o.U16(kModWriterChannels);
  o.U16(unsigned(song.patterns.size()));
  o.U16(unsigned(song.samples.size()));  // one instrument per sample
  o.U16(1);                              // linear frequency table
  o.U16(unsigned(song.speed));
  o.U16(unsigned(song.bpm));
  for (size_t i = 0; i < 256; i++) o.U8(i < song.patterns.size() ? unsigned(i) : 0);

  for (const auto& cells : song.patterns) {
    o.U32(9);  // pattern header length
    o.U8(0);   // packing type
    o.U16(unsigned(song.rows));
    size_t sizeAt = o.b.size();
    o.U16(0);
    size_t start = o.b.size();
    for (const Cell& c : cells) {
      unsigned note = c.note == kNoteOff ? 97 : c.note >= 0 ? unsigned(c.note + 1) : 0;
      unsigned mask = 0x80 | (note ? 1 : 0) | (c.instrument ? 2 : 0) | (c.volume >= 0 ? 4 : 0);
      o.U8(mask);
      if (note) o.U8(note);
      if (c.instrument) o.U8(unsigned(c.instrument));
      if (c.volume >= 0) o.U8(0x10 + unsigned(c.volume));
    }
    o.Put16(sizeAt, unsigned(o.b.size() - start));
  }

  for (const Sample& s : song.samples) {
    o.U32(263);  // instrument header size
    o.Text(s.name, 22);
    o.U8(0);
    o.U16(1);          // one sample
    o.U32(40);         // sample header size
    o.Zeros(96);       // every note plays sample 0
    o.Zeros(96);       // no envelope points
    o.Zeros(8);        // envelope counts, sustain and loop points
    o.U8(0), o.U8(0);  // envelopes off
    o.Zeros(4);        // no auto-vibrato
    o.U16(0);          // fadeout
    o.Zeros(22);
    o.U32(uint32_t(s.data.size()));
    o.U32(s.loopStart);
    o.U32(s.loop ? s.loopLength : 0);
    o.U8(s.volume);
    o.U8(0);               // finetune
    o.U8(s.loop ? 1 : 0);  // forward loop, 8-bit
    o.U8(128);             // panning
    o.U8(12);              // relative note: the drawn period sits an octave up
    o.U8(0);
    o.Text(s.name, 22);
    int8_t previous = 0;  // XM sample data is stored as differences
    for (int8_t v : s.data) {
      o.U8(uint8_t(int8_t(v - previous)));
      previous = v;
    }
  }
  return o.b;
}

std::vector<uint8_t> ModWriter_WriteIT(const ModWriterOptions& options) {
  Song song = MakeSong(options);
  const unsigned orders = unsigned(song.patterns.size()) + 1;  // with the end mark
  const unsigned samples = unsigned(song.samples.size());
  const unsigned patterns = unsigned(song.patterns.size());
  Out o;
  o.Text("IMPM", 4);
  o.Text(song.title.substr(0, 25), 26);  // the name ends with a zero byte
  o.U16(0x1004);                         // row highlights
  o.U16(orders);
  o.U16(0);  // no instruments: sample mode
  o.U16(samples);
  o.U16(patterns);
  o.U16(0x0214), o.U16(0x0214);
  o.U16(1 | 8);  // stereo, linear slides
  o.U16(0);
  o.U8(128), o.U8(48);  // global and mix volume
  o.U8(unsigned(song.speed)), o.U8(unsigned(song.bpm));
  o.U8(128), o.U8(0);            // panning separation, pitch wheel depth
  o.U16(0), o.U32(0), o.U32(0);  // no message
  for (int c = 0; c < 64; c++) o.U8(c < kModWriterChannels ? (c % 2 ? 44 : 20) : 32 + 128);
  for (int c = 0; c < 64; c++) o.U8(64);
  for (unsigned i = 0; i + 1 < orders; i++) o.U8(i);
  o.U8(255);
  size_t sampleTable = o.b.size();
  o.Zeros(4 * samples);
  size_t patternTable = o.b.size();
  o.Zeros(4 * patterns);

  std::vector<size_t> headerAt;
  for (unsigned i = 0; i < samples; i++) {
    const Sample& s = song.samples[i];
    o.Put32(sampleTable + 4 * i, uint32_t(o.b.size()));
    headerAt.push_back(o.b.size());
    o.Text("IMPS", 4);
    o.Text(s.name, 12);
    o.U8(0);
    o.U8(64);                     // global volume
    o.U8(1 | (s.loop ? 16 : 0));  // data present, looped
    o.U8(s.volume);
    o.Text(s.name.substr(0, 25), 26);
    o.U8(1);   // signed samples
    o.U8(32);  // default pan, not used
    o.U32(uint32_t(s.data.size()));
    o.U32(s.loopStart);
    o.U32(s.loop ? s.loopStart + s.loopLength : 0);  // loop end is exclusive
    o.U32(kMiddleCRate);                             // C5Speed: IT's C-5 is our middle C
    o.U32(0), o.U32(0);                              // no sustain loop
    o.U32(0);                                        // data pointer, filled below
    o.Zeros(4);                                      // no vibrato
  }
  for (unsigned p = 0; p < patterns; p++) {
    o.Put32(patternTable + 4 * p, uint32_t(o.b.size()));
    size_t lengthAt = o.b.size();
    o.U16(0);
    o.U16(unsigned(song.rows));
    o.Zeros(4);
    size_t start = o.b.size();
    const auto& cells = song.patterns[p];
    for (int r = 0; r < song.rows; r++) {
      for (int c = 0; c < kModWriterChannels; c++) {
        const Cell& cell = cells[size_t(r) * kModWriterChannels + c];
        unsigned mask =
            (cell.note != -1 ? 1 : 0) | (cell.instrument ? 2 : 0) | (cell.volume >= 0 ? 4 : 0);
        if (!mask) continue;
        o.U8(unsigned(c + 1) | 128);
        o.U8(mask);
        if (mask & 1) o.U8(cell.note == kNoteOff ? 255 : unsigned(cell.note + 12));
        if (mask & 2) o.U8(unsigned(cell.instrument));
        if (mask & 4) o.U8(unsigned(cell.volume));
      }
      o.U8(0);  // end of row
    }
    o.Put16(lengthAt, unsigned(o.b.size() - start));
  }
  for (unsigned i = 0; i < samples; i++) {
    o.Put32(headerAt[i] + 72, uint32_t(o.b.size()));
    for (int8_t v : song.samples[i].data) o.U8(uint8_t(v));
  }
  return o.b;
}
