// The short loop: four chords of a style's key at its tempo, a lead walking
// the chord's tones, bass on the root and fifth, a plain beat. Small and
// quick to render, so the sound tests use it as their fixture.
#include "modwriter/synth.h"
#include "modwriter/tunes.h"

#include <algorithm>

namespace modwriter {
namespace {

struct LoopStyle {
  int tempo;
  int root;  // the bass's tonic
  int chords[4];
  bool minor[4];
};

const LoopStyle kLoopStyles[3] = {
    {100, 33, {0, 8, 3, 10}, {true, false, false, false}},  // A minor, slow
    {125, 26, {0, 5, 10, 7}, {true, true, false, false}},   // D minor
    {140, 28, {0, 3, 8, 10}, {true, false, false, false}},  // E minor, quick
};

struct Walk {
  uint32_t s;
  uint32_t Next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
};

std::vector<Instrument> LoopInstruments() {
  AdditiveRecipe lead{{1, 0, 0.33, 0, 0.15, 0, 0.07}, {}, 0.01, 0, 2000, 1};
  AdditiveRecipe bass{{1, 0.5, 0.33, 0.25, 0.2}, {}, 0.01, 0, 2000, 1};
  NoiseRecipe snare{0.2, 0.0005, 14, 150, 9000, 0.8, {{180, 0.5, 20}}, 0, 7};
  NoiseRecipe hat{0.06, 0.0005, 40, 6000, 14000, 1.0, {}, 0, 11};
  std::vector<Instrument> v = {
      Additive("lead", {kMiddleC + 12, 32}, lead),
      Additive("bass", {kMiddleC - 24, 128}, bass),
      Kick("kick", 16744, KickRecipe{}),
      NoiseDrum("snare", 22050, snare),
      NoiseDrum("hat", 32000, hat),
  };
  const uint8_t volumes[5] = {48, 56, 64, 44, 44};
  for (size_t i = 0; i < v.size(); i++) {
    v[i].volume = volumes[i];
    v[i].envelope = Held(0, 1, 64);
    v[i].fadeout = 0xFFF;  // a released note stops almost at once
  }
  return v;
}

}  // namespace

Song ShortLoop(int style, int patterns, int rows) {
  const LoopStyle& st = kLoopStyles[std::clamp(style, 0, 2)];
  Song song;
  song.title = "tavrik tune " + std::to_string(std::clamp(style, 0, 2));
  song.tempo = st.tempo;
  song.channels = kModWriterChannels;
  song.rowsPerBar = 16;
  song.instruments = LoopInstruments();
  Walk rng{0x5EEDu + uint32_t(std::clamp(style, 0, 2)) * 977u};
  int leadStep = 2;  // position among the chord's tones, walked up and down
  for (int p = 0; p < patterns; p++) {
    int chord = st.root + st.chords[p % 4];
    bool minor = st.minor[p % 4];
    const int minorSet[6] = {0, 3, 7, 10, 12, 15};
    const int majorSet[6] = {0, 4, 7, 9, 12, 16};
    const int* set = minor ? minorSet : majorSet;
    Pattern pattern;
    pattern.rows = rows;
    pattern.cells.resize(size_t(rows) * kModWriterChannels);
    for (int r = 0; r < rows; r++) {
      Cell* row = &pattern.cells[size_t(r) * kModWriterChannels];
      if (r % 4 == 0) {
        if (rng.Next() % 5 == 0 && r > 0) {
          row[0].note = kNoteOff;
        } else {
          leadStep = std::clamp(leadStep + int(rng.Next() % 3) - 1, 0, 5);
          row[0] = {int16_t(chord + 24 + set[leadStep]), 1, 48};
        }
      }
      if (r % 8 == 0) row[1] = {int16_t(chord), 2, 64};
      if (r % 8 == 6) row[1] = {int16_t(chord + 7), 2, 44};  // the fifth, softer
      if (r % 16 == 0 || r % 16 == 10) row[2] = {kMiddleC, 3, 64};
      if (r % 8 == 4) row[2] = {kMiddleC, 4, 52};
      if (r % 2 == 0) row[3] = {kMiddleC, 5, int8_t(r % 4 == 0 ? 40 : 24)};
    }
    song.orders.push_back(uint8_t(p));
    song.patterns.push_back(std::move(pattern));
  }
  return song;
}

}  // namespace modwriter
