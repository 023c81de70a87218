// The module writer's song: instruments with their sample data and volume
// envelopes, patterns of cells, the order list and the harmony it was
// composed over. Both file layouts (XM and IT) are written from it, and the
// tests read it to compare with what a player reads back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace modwriter {

// Notes count semitones from C-0; middle C (XM's C-4, IT's C-5) is 48 and
// the highest note both formats hold is B-7 (95).
constexpr int kMiddleC = 48;
constexpr int kHighestNote = 95;
constexpr int kNoNote = -1;
constexpr int kNoteOff = -2;

// The effects the tunes use. Parameters are given as XM writes them; the IT
// layout translates letters and ranges.
enum class Fx : uint8_t {
  None,
  Vibrato,       // speed in the high nibble, depth in the low one
  Portamento,    // slide to the cell's note at this speed; the note does not restart
  VolumeSlide,   // up in the high nibble, down in the low one, on each tick but the first
  NoteDelay,     // the note starts this many ticks into the row
  PositionJump,  // after this row, go on at this order
};

struct Cell {
  int16_t note = kNoNote;  // semitone, kNoteOff or kNoNote
  uint8_t instrument = 0;  // 1-based, 0 for none
  int8_t volume = -1;      // 0 to 64, -1 for none
  Fx fx = Fx::None;
  uint8_t param = 0;
  bool operator==(const Cell&) const = default;
};

// A volume envelope: points of (tick, 0 to 64); the note holds at the sustain
// point until it is released, then the envelope goes on and the fadeout runs.
struct Envelope {
  struct Point {
    uint16_t tick;
    uint8_t value;
  };
  std::vector<Point> points;
  int sustain = -1;  // index of the sustain point, -1 for none
};

struct Instrument {
  std::string name;
  std::vector<int16_t> data;  // 16-bit mono
  double middleCRate = 8363;  // the sample rate at which middle C plays, Hz
  bool loop = false;          // forward loop over [loopStart, loopStart + loopLength)
  uint32_t loopStart = 0;
  uint32_t loopLength = 0;
  uint8_t volume = 64;   // default volume, 0 to 64
  uint8_t pan = 128;     // 0 left to 255 right, applied at each note
  Envelope envelope;     // every instrument has one; notes end by it
  uint16_t fadeout = 0;  // after release: volume lost per tick, in 1/65536 of full
};

struct Pattern {
  int rows = 64;
  std::vector<Cell> cells;  // rows x channels, row by row
  bool operator==(const Pattern&) const = default;
};

// One chord of the harmony: where it starts (rows from the song's start,
// first pass) and its name as the composer wrote it.
struct HarmonySpan {
  int row;
  std::string chord;
};

// A section of the form: its name and first row.
struct Section {
  std::string name;
  int row;
};

struct Song {
  std::string title;
  int channels = 4;
  int speed = 6;    // ticks per row
  int tempo = 125;  // a tick lasts 2.5 / tempo seconds
  int rowsPerBar = 16;
  std::vector<Pattern> patterns;
  std::vector<uint8_t> orders;  // pattern indices in playing order
  int restart = 0;              // the order the song goes on from after its last
  std::vector<Instrument> instruments;
  std::vector<HarmonySpan> harmony;
  std::vector<Section> form;
  std::string key;     // for people: "D major"
  int collisions = 0;  // parts the composer wrote over each other: a fault
  double RowSeconds() const { return speed * 2.5 / tempo; }
  int Rows() const;  // rows in one pass through the orders
};

}  // namespace modwriter
