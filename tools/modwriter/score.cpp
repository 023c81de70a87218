// The composer's desk: the timeline, chord names and the part writers.
#include "modwriter/score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

namespace modwriter {
namespace {

// Writes notes and effects into one grid, a row of cells per step of the song and a column per
// channel, and cuts it into patterns at the end. Chord text first becomes spans of rows; the
// chordal parts and the bass read these, while melodies and drums bring their own text. Writing
// over a note or an effect does not fail but is counted as a collision. Finishing comes last,
// because the swing and the loop jump depend on what the parts have put in the cells.
int PitchClass(const std::string& s, size_t* at) {
  static const int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  char c = char(std::toupper(static_cast<unsigned char>(s.at(*at))));
  if (c < 'A' || c > 'G') throw std::invalid_argument("not a note: " + s);
  int pc = kLetters[c - 'A'];
  // From here *at moves past the sharps and flats, and stops where a chord's quality or a melody
  // note's octave begins.
  ++*at;
  while (*at < s.size() && (s[*at] == '#' || s[*at] == 'b')) pc += s[(*at)++] == '#' ? 1 : -1;
  // Wraps the accidentals: Cb is -1 and becomes 11, B# is 12 and becomes 0.
  return (pc + 12) % 12;
}

// Words between blanks and bar lines.
std::vector<std::string> Tokens(std::string text) {
  // Bar lines in melody and bass text therefore only help the eye; nothing checks them against the
  // bar's length.
  std::replace(text.begin(), text.end(), '|', ' ');
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

// The nearest pitch of class pc to `near`, kept within [low, high] when it can be.
int Nearest(int pc, int near, int low, int high) {
  // The scan runs upward and replaces only on a smaller distance, so of two equally near pitches
  // the lower one stays.
  int best = -1;
  for (int p = low; p <= high; p++)
    if (p % 12 == pc && (best < 0 || std::abs(p - near) < std::abs(best - near))) best = p;
  // A range shorter than an octave may lack the class. Then the closest pitch at or below near is
  // taken, even outside the range: near 40 and class 2 give 38.
  return best >= 0 ? best : near - ((near - pc) % 12 + 12) % 12;
}

// A small deterministic spread of volumes, so repeated hits are not all alike.
int Humanize(int row, int ch) {
  // Computed from row and channel alone, so the same song gives the same volumes on each run. The
  // result lies between -2 and 2.
  uint32_t h = uint32_t(row) * 2654435761u ^ uint32_t(ch) * 40503u;
  return int((h >> 13) % 5) - 2;
}

}  // namespace

// The list starts at the lowest chord tone from low up, which need not be the root: G major from
// 48 begins 50, 55, 59. Tones an octave apart share a class, and the break keeps a pitch from
// being added twice for them.
std::vector<int> Chord::Ascending(int low, int octaves) const {
  std::vector<int> out;
  for (int p = low; p < low + 12 * octaves; p++)
    for (int t : tones)
      if ((root + t) % 12 == p % 12) {
        out.push_back(p);
        break;
      }
  return out;
}

Chord ParseChord(const std::string& name) {
  // Intervals are semitones above the root. Ninths and higher keep their octave (14, not 2), since
  // Voicings tells a ninth from a suspended second by it.
  static const std::map<std::string, std::vector<int>> kQualities = {
      {"", {0, 4, 7}},
      {"m", {0, 3, 7}},
      {"6", {0, 4, 7, 9}},
      {"m6", {0, 3, 7, 9}},
      {"7", {0, 4, 7, 10}},
      {"maj7", {0, 4, 7, 11}},
      {"m7", {0, 3, 7, 10}},
      {"m7b5", {0, 3, 6, 10}},
      {"dim", {0, 3, 6}},
      {"sus2", {0, 2, 7}},
      {"sus4", {0, 5, 7}},
      {"7sus4", {0, 5, 7, 10}},
      {"add9", {0, 4, 7, 14}},
      {"madd9", {0, 3, 7, 14}},
      {"9", {0, 4, 7, 10, 14}},
      {"m9", {0, 3, 7, 10, 14}},
      {"maj9", {0, 4, 7, 11, 14}},
      {"7b9", {0, 4, 7, 10, 13}},
      {"13", {0, 4, 7, 10, 14, 21}},
      {"m11", {0, 3, 7, 10, 14, 17}},
  };
  Chord c;
  c.name = name;
  size_t at = 0;
  c.root = PitchClass(name, &at);
  size_t slash = name.find('/', at);
  std::string quality =
      name.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
  // The quality must match an entry exactly. "F#m7/C#" splits into root 6, quality "m7" and bass
  // 1.
  auto q = kQualities.find(quality);
  if (q == kQualities.end()) throw std::invalid_argument("unknown chord: " + name);
  c.tones = q->second;
  c.bass = c.root;
  if (slash != std::string::npos) {
    size_t b = slash + 1;
    c.bass = PitchClass(name, &b);
  }
  return c;
}

Score::Score(int channels, int rowsPerBar, int barsPerPattern, int bars)
    : channels_(channels),
      rowsPerBar_(rowsPerBar),
      barsPerPattern_(barsPerPattern),
      rows_(rowsPerBar * bars),
      cells_(size_t(rowsPerBar) * bars * channels) {}

Cell& Score::At(int ch, int row) {
  if (ch < 0 || ch >= channels_ || row < 0 || row >= rows_)
    throw std::out_of_range("a part writes outside the song");
  // Cells lie row by row, so Finish can copy a pattern as one unbroken stretch.
  return cells_[size_t(row) * channels_ + ch];
}

// The clamp comes after scaling and also catches what the parts add for accents and humanizing.
int Score::Volume(int v) const { return std::clamp(int(std::lround(v * master_)), 0, 64); }

// A row outside the song answers false, where At would throw. The channel is not checked and must
// be valid.
bool Score::HasNote(int ch, int row) const {
  return row >= 0 && row < rows_ && cells_[size_t(row) * channels_ + ch].note >= 0;
}

void Score::Note(int ch, int row, int note, int instrument, int volume) {
  Cell& c = At(ch, row);
  if (c.note >= 0) collisions_++;
  // Thrown before the cell is changed, though a collision may already have been counted.
  if (note < 0 || note > kHighestNote) throw std::out_of_range("a note outside the formats' range");
  c.note = int16_t(note);
  c.instrument = uint8_t(instrument);
  c.volume = int8_t(Volume(volume));
}

void Score::Slide(int ch, int row, int note, int volume, int speed) {
  Cell& c = At(ch, row);
  if (c.note >= 0) collisions_++;
  c.note = int16_t(note);
  c.instrument = 0;  // a slide keeps the sounding note and its envelope
  c.volume = int8_t(Volume(volume));
  Effect(ch, row, Fx::Portamento, speed);
}

void Score::Off(int ch, int row) {
  if (row >= rows_) return;  // the song's end releases everything anyway
  Cell& c = At(ch, row);
  // Only an empty cell takes the release, so a part can close its phrase on the row where the next
  // one has already begun. In the other order, a later Note simply replaces the release.
  if (c.note == kNoNote) c.note = kNoteOff;
}

void Score::Effect(int ch, int row, Fx fx, int param) {
  Cell& c = At(ch, row);
  if (c.fx != Fx::None) collisions_++;
  c.fx = fx;
  c.param = uint8_t(param);
}

std::vector<ChordSpan> Score::Chords(int bar, const std::string& text) {
  std::vector<ChordSpan> spans;
  std::vector<std::string> bars;
  std::string current;
  // The added bar line closes the last bar. Bars without names are skipped and take up no rows, so
  // a leading or doubled bar line shifts nothing.
  for (char ch : text + "|") {
    if (ch == '|') {
      bars.push_back(current);
      current.clear();
    } else {
      current += ch;
    }
  }
  int row = Bar(bar);
  for (const std::string& b : bars) {
    std::vector<std::string> names = Tokens(b);
    if (names.empty()) continue;
    int fixed = 0, free = 0;
    for (const std::string& n : names) {
      size_t colon = n.find(':');
      if (colon == std::string::npos)
        free++;
      else
        fixed += std::atoi(n.c_str() + colon + 1);
    }
    // Names without a length share what the fixed ones leave: with 16 rows, "C:4 F G" gives C 4
    // rows and F and G 6 each. Rows simply run on into the next bar, so a bar's lengths must add
    // up to rowsPerBar_ for it to start on the bar line.
    int share = free ? (rowsPerBar_ - fixed) / free : 0;
    for (const std::string& n : names) {
      size_t colon = n.find(':');
      int rows = colon == std::string::npos ? share : std::atoi(n.c_str() + colon + 1);
      spans.push_back({row, rows, ParseChord(n.substr(0, colon))});
      harmony_.push_back({row, n.substr(0, colon)});
      row += rows;
    }
  }
  return spans;
}

void Score::Section(const std::string& name, int bar) { form_.push_back({name, Bar(bar)}); }

// Only stored here; Finish applies it, to parts written before or after this call. A second call
// replaces the first.
void Score::Swing(int ticks, const std::vector<int>& channels) {
  swingTicks_ = ticks;
  swingChannels_ = channels;
}

Song Score::Finish(Song song, int loopBar) {
  // Rows 2, 6, 10 and so on of the swung channels are delayed, releases included. This runs before
  // the loop jump is placed, so that the search for a free effect sees the delays.
  for (int ch : swingChannels_)
    for (int row = 2; row < rows_; row += 4)
      if (At(ch, row).note != kNoNote) Effect(ch, row, Fx::NoteDelay, swingTicks_);
  // Orders count whole patterns, so the loop bar should begin one: bar 8 with four bars to a
  // pattern is order 2, while bar 9 would also go back to order 2.
  const int loopOrder = loopBar / barsPerPattern_;
  if (loopBar > 0) {
    // The song goes back to its loop from its last row, on the last channel
    // with a free effect there.
    int ch = channels_ - 1;
    while (ch > 0 && At(ch, rows_ - 1).fx != Fx::None) ch--;
    // If no channel is free, the search ends at channel 0, whose effect is replaced and counted as
    // a collision.
    Effect(ch, rows_ - 1, Fx::PositionJump, loopOrder);
  }
  const int patternRows = barsPerPattern_ * rowsPerBar_;
  for (int start = 0; start < rows_; start += patternRows) {
    Pattern p;
    p.rows = std::min(patternRows, rows_ - start);
    p.cells.assign(cells_.begin() + ptrdiff_t(start) * channels_,
                   cells_.begin() + ptrdiff_t(start + p.rows) * channels_);
    auto same = std::find(song.patterns.begin(), song.patterns.end(), p);
    // For a new pattern, same is the end, and its distance is the index the pattern gets on the
    // next line. The order must be taken first, because push_back can invalidate the iterator.
    song.orders.push_back(uint8_t(same - song.patterns.begin()));
    if (same == song.patterns.end()) song.patterns.push_back(std::move(p));
  }
  song.channels = channels_;
  song.rowsPerBar = rowsPerBar_;
  song.restart = loopOrder;
  song.harmony = harmony_;
  song.form = form_;
  song.collisions = collisions_;
  return song;
}

// Reads tokens such as "C4/8!", "^D4" or "r/4": ^ slides from the note before, r rests, ! accents
// and > fades. A length in rows holds for later tokens until changed, and must directly follow the
// octave or the r. The return value is the row after the last token, where a following phrase can
// begin.
int Line(Score& s, int ch, int row, const std::string& text, const LineStyle& style) {
  int length = 4, previous = -1;
  // Echo writes that would fall past the song's end are dropped here, since At would throw for
  // them.
  auto echo = [&](int at, auto&& write) {
    if (style.echoChannel >= 0 && at + style.echoDelay < s.Rows()) write(at + style.echoDelay);
  };
  // Taken from the style's volume, so an accent does not reach the echo.
  int echoVolume = int(std::lround(style.volume * style.echoLevel));
  int echoInstrument = style.echoInstrument ? style.echoInstrument : style.instrument;
  for (const std::string& t : Tokens(text)) {
    size_t at = 0;
    bool slide = t[0] == '^';
    if (slide) at++;
    bool rest = t[at] == 'r';
    int note = -1;
    if (rest) {
      at++;
    } else {
      int pc = PitchClass(t, &at);
      int octave = std::atoi(t.c_str() + at);
      while (at < t.size() && std::isdigit(static_cast<unsigned char>(t[at]))) at++;
      // Octaves start at C, so C4 is 4 * 12 + 0 = 48 before transposing.
      note = octave * 12 + pc + style.transpose;
    }
    if (at < t.size() && t[at] == '/') length = std::atoi(t.c_str() + at + 1);
    bool accent = t.find('!') != std::string::npos;
    bool fade = t.find('>') != std::string::npos;
    int volume = std::min(64, style.volume + (accent ? 8 : 0));
    if (rest) {
      s.Off(ch, row);
      echo(row, [&](int r) { s.Off(style.echoChannel, r); });
    } else if (slide && previous >= 0) {
      // Glide over up to three rows: each of a row's five moving ticks
      // covers speed/16 of a semitone.
      int rows = std::min(length, 3);
      // Rounded up so that the glide arrives: two semitones over 3 rows need 32 / 15, which
      // becomes 3. The length must be at least 1, since the rows are in the divisor.
      int speed =
          std::max(style.slideSpeed, (std::abs(note - previous) * 16 + 5 * rows - 1) / (5 * rows));
      s.Slide(ch, row, note, volume, speed);
      for (int r = 1; r < rows; r++) s.Effect(ch, row + r, Fx::Portamento, speed);
      echo(row, [&](int r) {
        s.Slide(style.echoChannel, r, note, echoVolume, speed);
        // The echo helper checked only the first row, so the rows after it need their own test.
        for (int k = 1; k < rows && r + k < s.Rows(); k++)
          s.Effect(style.echoChannel, r + k, Fx::Portamento, speed);
      });
    } else {
      // A slide with no note before it also comes here and is struck as a plain note.
      s.Note(ch, row, note, style.instrument, volume);
      echo(row, [&](int r) { s.Note(style.echoChannel, r, note, echoInstrument, echoVolume); });
    }
    if (!rest && fade) {
      for (int r = 1; r < length; r++) {
        // The low digit lowers the volume. The first row is left alone, so the note starts at full
        // volume.
        s.Effect(ch, row + r, Fx::VolumeSlide, 0x01);
        echo(row + r, [&](int e) { s.Effect(style.echoChannel, e, Fx::VolumeSlide, 0x01); });
      }
    } else if (!rest && style.vibratoAfter > 0) {
      // After a slide, vibrato waits at least 3 rows, because the glide's effects may fill that
      // many.
      int from = slide ? std::max(style.vibratoAfter, 3) : style.vibratoAfter;
      for (int r = from; r < length; r++) {
        s.Effect(ch, row + r, Fx::Vibrato, style.vibrato);
        echo(row + r, [&](int e) { s.Effect(style.echoChannel, e, Fx::Vibrato, style.vibrato); });
      }
    }
    // A rest leaves previous alone, so a slide after it still measures from the last note.
    if (!rest) previous = note;
    row += length;
  }
  s.Off(ch, row);
  echo(row, [&](int r) { s.Off(style.echoChannel, r); });
  return row;
}

// Gives one pitch per voice for each chord, in voice order and not sorted. All ways of sharing out
// the chord's tones are tried, and the one that moves the voices least wins; the work grows with
// the factorial of n.
std::vector<std::vector<int>> Voicings(const std::vector<ChordSpan>& chords, int n, int low,
                                       int high) {
  std::vector<int> voices(n);
  // Spreads the imagined starting voices evenly: three voices from 48 to 72 begin at 52, 60 and
  // 68.
  for (int i = 0; i < n; i++) voices[i] = low + (high - low) * (2 * i + 1) / (2 * n);
  std::vector<std::vector<int>> out;
  for (const ChordSpan& span : chords) {
    // The tones that say most about the chord go first: third, seventh or
    // sixth, colours, fifth, root.
    std::vector<int> tones = span.chord.tones;
    auto rank = [&](int t) {
      int i = t % 12;
      // A 2 or 5 ranks with the thirds only below 12, where it is a suspension. For three voices a
      // "9" chord keeps 4, 10 and 14 and drops the fifth and root.
      if (i == 3 || i == 4 || ((i == 5 || i == 2) && t < 12)) return 0;
      if (i == 9 || i == 10 || i == 11 || i == 6) return 1;
      if (t >= 12) return 2;
      return i == 7 ? 3 : 4;
    };
    std::stable_sort(tones.begin(), tones.end(), [&](int a, int b) { return rank(a) < rank(b); });
    while (int(tones.size()) < n) tones.push_back(tones[tones.size() % span.chord.tones.size()]);
    // Extra tones are cut from the back of the ranking, while missing ones were doubled from its
    // front: a major triad in four voices doubles its third.
    tones.resize(n);
    std::vector<int> pcs;
    for (int t : tones) pcs.push_back((span.chord.root + t) % 12);
    // next_permutation reaches all orders only when it starts from the sorted one.
    std::sort(pcs.begin(), pcs.end());
    std::vector<int> best;
    int bestCost = 1 << 30;
    do {
      std::vector<int> v(n);
      int cost = 0;
      for (int i = 0; i < n; i++) {
        v[i] = Nearest(pcs[i], voices[i], low, high);
        cost += std::abs(v[i] - voices[i]);
      }
      std::vector<int> sorted = v;
      std::sort(sorted.begin(), sorted.end());
      for (int i = 1; i < n; i++) {
        // Large enough to outweigh ordinary movement, so two voices share a pitch only when the
        // alternatives are worse.
        if (sorted[i] == sorted[i - 1]) cost += 100;
        if (sorted[i] - sorted[i - 1] == 1) cost += 3;  // a rub between neighbours
      }
      if (cost < bestCost) bestCost = cost, best = v;
    } while (std::next_permutation(pcs.begin(), pcs.end()));
    // The next chord is measured from these pitches, which keeps the voices moving in small steps.
    voices = best;
    out.push_back(best);
  }
  return out;
}

void Pad(Score& s, const std::vector<int>& channels, const std::vector<ChordSpan>& chords,
         int instrument, int volume, int low, int high) {
  std::vector<std::vector<int>> voiced = Voicings(chords, int(channels.size()), low, high);
  std::vector<int> sounding(channels.size(), -1);
  for (size_t k = 0; k < chords.size(); k++) {
    for (size_t i = 0; i < channels.size(); i++) {
      // A voice that keeps its pitch is held, not struck again. Three voices from 48 to 72 play C
      // as 52, 60, 67 and a following Am as 52, 60, 69, so only the third channel gets a new note.
      if (voiced[k][i] != sounding[i])
        s.Note(channels[i], chords[k].row, voiced[k][i], instrument, volume);
      sounding[i] = voiced[k][i];
    }
  }
  if (!chords.empty())
    for (int ch : channels) s.Off(ch, chords.back().row + chords.back().rows);
}

void Comp(Score& s, const std::vector<int>& channels, const std::vector<ChordSpan>& chords,
          const std::string& grid, int instrument, int volume, int low, int high) {
  std::vector<std::vector<int>> voiced = Voicings(chords, int(channels.size()), low, high);
  for (size_t k = 0; k < chords.size(); k++) {
    const ChordSpan& span = chords[k];
    for (int row = span.row; row < span.row + span.rows; row++) {
      // Counted from the bar line, so a short grid repeats inside the bar and starts over with the
      // next. The grid must not be empty, and blanks in it count as rows.
      char c = grid[size_t(row % s.RowsPerBar()) % grid.size()];
      // A chord's first row sounds even where the grid has no hit, so that a change of harmony is
      // heard.
      double level = c == 'X' ? 1.0 : c == 'x' ? 0.8 : c == 'o' ? 0.5 : row == span.row ? 0.8 : 0;
      if (level == 0) continue;
      for (size_t i = 0; i < channels.size(); i++)
        s.Note(channels[i], row, voiced[k][i], instrument,
               int(std::lround(volume * level)) + Humanize(row, channels[i]));
    }
  }
  if (!chords.empty())
    for (int ch : channels) s.Off(ch, chords.back().row + chords.back().rows);
}

void Arpeggio(Score& s, const std::vector<int>& channels, const std::vector<ChordSpan>& chords,
              const std::vector<int>& order, int step, int low, int instrument, int volume) {
  // Runs on across chords, so notes pass from channel to channel and ring until their channel's
  // next turn.
  size_t turn = 0;
  int end = 0;
  for (const ChordSpan& span : chords) {
    std::vector<int> pitches = span.chord.Ascending(low, 3);
    for (int r = 0, k = 0; r < span.rows; r += step, k++) {
      // The order starts afresh with each chord. Indexes past the top are held to the highest
      // pitch: a triad has 9 pitches in three octaves, so 10 becomes 8.
      int index = std::min(order[size_t(k) % order.size()], int(pitches.size()) - 1);
      int ch = channels[turn++ % channels.size()];
      int row = span.row + r;
      s.Note(ch, row, pitches[size_t(index)], instrument,
             volume + (k == 0 ? 4 : 0) + Humanize(row, ch));
    }
    end = span.row + span.rows;
  }
  for (int ch : channels) s.Off(ch, end);
}

void Bass(Score& s, int ch, const std::vector<ChordSpan>& chords, const std::string& pattern,
          int low, int instrument, int volume) {
  std::vector<std::string> tokens = Tokens(pattern);
  int end = 0;
  for (size_t i = 0; i < chords.size(); i++) {
    const ChordSpan& span = chords[i];
    const Chord& c = span.chord;
    // The range is exactly one octave and holds each pitch class once, so the bass is the same
    // wherever the chord appears.
    int bass = Nearest(c.bass, low + 6, low, low + 11);
    auto above = [&](int interval) {  // the chord's tone `interval` above its root, over the bass
      // Gives the tone's first pitch above the bass. For C/E with low 36 the bass is 40 and the
      // fifth, G, comes out as 43; a tone equal to the bass goes up an octave.
      int p = bass + ((c.root + interval - bass) % 12 + 12) % 12;
      return p == bass ? p + 12 : p;
    };
    // The first wanted interval found in the chord wins, so '3' plays a suspended tone when there
    // is no third.
    auto find = [&](std::initializer_list<int> wanted, int fallback) {
      for (int w : wanted)
        if (std::find(c.tones.begin(), c.tones.end(), w) != c.tones.end()) return above(w);
      return above(fallback);
    };
    int nextBass =
        i + 1 < chords.size() ? Nearest(chords[i + 1].chord.bass, low + 6, low, low + 11) : bass;
    int row = span.row, stop = span.row + span.rows;
    for (size_t k = 0; row < stop; k++) {
      const std::string& t = tokens[k % tokens.size()];
      size_t slash = t.find('/');
      // The pattern restarts with each chord, and its last token is cut at the chord's end. Tokens
      // need a slash and at least 1 row, or the loop would not advance.
      int rows = std::min(std::atoi(t.c_str() + slash + 1), stop - row);
      bool shortNote = t.back() == '.';
      char d = t[0];
      int note = d == 'R'   ? bass
                 : d == '5' ? find({7, 6}, 7)
                 : d == '8' ? bass + 12
                 : d == '3' ? find({3, 4, 5, 2}, 4)
                 : d == '7' ? find({10, 11, 9}, 10)
                 : d == 'A' ? nextBass + (nextBass >= bass ? -1 : 1)
                            : -1;
      if (note < 0) {
        s.Off(ch, row);
      } else {
        s.Note(ch, row, note, instrument, volume + (row == span.row ? 4 : 0));
        // Releases halfway through. With one row the release lands on the next token's row, where
        // a note replaces it.
        if (shortNote) s.Off(ch, row + std::max(1, rows / 2));
      }
      row += rows;
    }
    end = stop;
  }
  s.Off(ch, end);
}

void Drums(Score& s, int ch, int bar, int bars, const std::string& text, int instrument,
           int volume) {
  std::string grid;
  for (char c : text)
    if (c != ' ' && c != '|') grid += c;
  // The grid is counted from the first bar of the part, not from each bar line, so a pattern may
  // span several bars before it repeats.
  for (int row = s.Bar(bar), k = 0; row < s.Bar(bar + bars); row++, k++) {
    char c = grid[size_t(k) % grid.size()];
    double level = c == 'X' ? 1.0 : c == 'x' ? 0.8 : c == 'o' ? 0.5 : 0;
    if (level > 0)
      s.Note(ch, row, kMiddleC, instrument, int(std::lround(volume * level)) + Humanize(row, ch));
  }
}

}  // namespace modwriter
