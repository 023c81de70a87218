// The composer's desk: a timeline of rows and channels that the parts are
// written into (melodies from a small text notation, chords voiced for pads,
// arpeggios, bass lines, drum grids), cut into patterns at the end.
#pragma once

#include "modwriter/song.h"

#include <string>
#include <vector>

namespace modwriter {

// A chord: root and bass as pitch classes (0 is C), tones as semitones above
// the root.
struct Chord {
  std::string name;
  int root = 0;
  int bass = 0;
  std::vector<int> tones;
  // The chord's pitches in order from the lowest at or above `low`, through
  // `octaves` octaves.
  std::vector<int> Ascending(int low, int octaves) const;
};

// "F#m7", "Bbmaj7", "A/C#", "G7sus4", "Dm7b5", "Cm9", ... An unknown name is
// a fault of the composer's and throws.
Chord ParseChord(const std::string& name);

struct ChordSpan {
  int row;   // from the song's start
  int rows;  // how long it lasts
  Chord chord;
};

// A melodic line's manner of playing.
struct LineStyle {
  int instrument = 1;
  int volume = 48;
  int vibratoAfter = 0;    // rows into a note before vibrato starts; 0 for none
  int vibrato = 0x24;      // its speed and depth
  int slideSpeed = 0x20;   // for notes written ^NOTE
  int transpose = 0;       // semitones
  int echoChannel = -1;    // a second channel that repeats the line later, quieter
  int echoInstrument = 0;  // the same sound panned elsewhere; 0: the line's own
  int echoDelay = 3;       // rows
  double echoLevel = 0.4;
};

class Score {
 public:
  Score(int channels, int rowsPerBar, int barsPerPattern, int bars);

  int Bar(int bar) const { return bar * rowsPerBar_; }
  int RowsPerBar() const { return rowsPerBar_; }
  int Rows() const { return rows_; }
  // Every volume written is scaled by this, to set the tune's loudness.
  void SetMaster(double master) { master_ = master; }

  // A note with its instrument and volume. A note where another note already
  // stands is a collision of parts; over a release it simply wins.
  void Note(int ch, int row, int note, int instrument, int volume);
  // A slide from the sounding note to `note`, which does not restart.
  void Slide(int ch, int row, int note, int volume, int speed);
  // Releases the channel's note, unless a note starts there.
  void Off(int ch, int row);
  void Effect(int ch, int row, Fx fx, int param);
  bool HasNote(int ch, int row) const;

  // Chords from bar `bar` on, bars between "|", a bar's chords sharing it
  // evenly unless one is given rows as "Asus4:8"; the spans are kept as the
  // song's harmony.
  std::vector<ChordSpan> Chords(int bar, const std::string& text);
  void Section(const std::string& name, int bar);
  // On these channels, notes on the second eighth of each beat (rows 2, 6,
  // 10, ... of four-row beats) start this many ticks late.
  void Swing(int ticks, const std::vector<int>& channels);

  // The song: patterns cut from the timeline (equal ones shared), the order
  // list, and a jump at the end back to the bar the song loops to.
  Song Finish(Song base, int loopBar);

 private:
  Cell& At(int ch, int row);
  int Volume(int v) const;

  int channels_, rowsPerBar_, barsPerPattern_, rows_;
  double master_ = 1.0;
  int collisions_ = 0;
  int swingTicks_ = 0;
  std::vector<int> swingChannels_;
  std::vector<Cell> cells_;
  std::vector<HarmonySpan> harmony_;
  std::vector<modwriter::Section> form_;
};

// A melodic line written as text: NOTE/ROWS tokens such as "F#5/6 Eb4/2",
// "r/4" for a rest (the note is released), "^A5/4" to slide into a note, a
// trailing "!" for an accent, a trailing ">" for a note that dies away (and
// has no vibrato); the length may be left out to keep the last one; "|" is
// ignored (bar lines for the reader). Returns the row after the
// line; its last note is released there.
int Line(Score& s, int ch, int row, const std::string& text, const LineStyle& style);

// Voices held through each chord, each moving to the nearest tone of the
// next chord between `low` and `high`; a voice whose note stays is not
// struck again.
void Pad(Score& s, const std::vector<int>& channels, const std::vector<ChordSpan>& chords,
         int instrument, int volume, int low, int high);

// Chords struck together by all the voices (voiced as for a pad) at each
// chord's start and on the rows of `grid`, one character a row through each
// bar as for drums.
void Comp(Score& s, const std::vector<int>& channels, const std::vector<ChordSpan>& chords,
          const std::string& grid, int instrument, int volume, int low, int high);

// An arpeggio: the chord's pitches from `low` upward, taken in `order`, one
// every `step` rows, the channels taking turns so that each note rings on.
void Arpeggio(Score& s, const std::vector<int>& channels, const std::vector<ChordSpan>& chords,
              const std::vector<int>& order, int step, int low, int instrument, int volume);

// A bass line: for each chord the pattern's tokens DEGREE/ROWS in turn, cut
// at the chord's end. Degrees: R the chord's bass note, 5 its fifth, 8 the
// octave above, 3 and 7 the chord's third and seventh, A a step leading to
// the next chord's bass, "-" a rest; a trailing "." plays the note short.
void Bass(Score& s, int ch, const std::vector<ChordSpan>& chords, const std::string& pattern,
          int low, int instrument, int volume);

// A drum part: one character a row, repeated for `bars` bars from `bar`:
// "X" accent, "x" normal, "o" soft, "." nothing.
void Drums(Score& s, int ch, int bar, int bars, const std::string& grid, int instrument,
           int volume);

}  // namespace modwriter
