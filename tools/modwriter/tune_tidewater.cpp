// "Project Tidewater": E minor, a driving four at 126 crotchets a minute. A
// bright detuned-saw lead with an echo, a square-wave arpeggio in
// semiquavers bouncing across the stereo field, a wide pad, an octave bass
// and a full kit. Intro, A, B, a breakdown that drops the drums and builds
// again, A' with the tune varied, B' with a second voice, and an outro that
// turns back to A.
#include "modwriter/score.h"
#include "modwriter/synth.h"
#include "modwriter/tunes.h"

namespace modwriter {
namespace {

enum Instruments {
  kSaw = 1,
  kSawEcho,
  kSawHarmony,
  kSquare,
  kSquareEcho,
  kPad,
  kBass,
  kKick,
  kSnare,
  kHat,
  kOpenHat,
  kCrash
};
enum Channels {
  cLead,
  cEcho,
  cHarmony,
  cArp,
  cArpEcho,
  cPad1,
  cPad2,
  cPad3,
  cBass,
  cKick,
  cSnare,
  cHat,
  cOpenHat,
  cCrash,
  kChannels
};

std::vector<Instrument> Sounds() {
  Instrument lead = DetunedSaws("tide lead", {72, 28}, 110, 3, 0.9, 101);
  lead.envelope = Held(1, 20, 52, 40);
  lead.fadeout = 0xA00;
  lead.pan = 112;
  Instrument echo = lead;
  echo.name = "tide lead echo";
  echo.pan = 204;
  Instrument harmony = lead;
  harmony.name = "tide lead harmony";
  harmony.pan = 56;

  AdditiveRecipe square{{1, 0, 0.33, 0, 0.2, 0, 0.14, 0, 0.11, 0, 0.09, 0, 0.07},
                        {0, 0.1, 0.1, 0.1, 0.15, 0.1, 0.15, 0.1, 0.12, 0.08, 0.1, 0.06, 0.08},
                        0.05,
                        0,
                        0,
                        1};
  Instrument arp = Additive("square pluck", {64, 32}, square);
  arp.envelope = Struck(0, 26);
  arp.fadeout = 0x800;
  arp.pan = 168;
  Instrument arpEcho = arp;
  arpEcho.name = "square pluck echo";
  arpEcho.pan = 76;

  Instrument pad = DetunedSaws("wide pad", {71, 32}, 300, 5, 0.7, 103);
  pad.envelope = Held(10, 20, 44);
  pad.fadeout = 0x200;

  AdditiveRecipe saw{{1, 0.5, 0.3, 0.2, 0.14, 0.1, 0.07, 0.05, 0.035, 0.025},
                     {0, 0.2, 0.3, 0.3, 0.3, 0.25, 0.25, 0.2, 0.2, 0.15, 0.15, 0.1},
                     0.1,
                     0,
                     0,
                     1};
  Instrument bass = Additive("octave bass", {28, 256}, saw);
  bass.envelope = Held(0, 10, 40);
  bass.fadeout = 0xC00;

  Instrument kick = Kick("punch kick", 22050, KickRecipe{0.4, 160, 48, 35, 8, 0.35, 107});
  Instrument snare = NoiseDrum(
      "snare", 32000,
      NoiseRecipe{0.25, 0.0005, 16, 400, 10000, 1, {{185, 0.6, 25}, {330, 0.3, 35}}, 0, 109});
  snare.pan = 140;
  Instrument hat =
      NoiseDrum("hat", 32000, NoiseRecipe{0.07, 0.0003, 55, 7500, 15000, 0.6, {}, 0.6, 113});
  hat.pan = 176;
  Instrument open =
      NoiseDrum("open hat", 32000, NoiseRecipe{0.35, 0.0005, 9, 7000, 15000, 0.6, {}, 0.6, 127});
  open.pan = 80;
  Instrument crash =
      NoiseDrum("crash", 26000, NoiseRecipe{0.8, 0.001, 3.5, 3500, 12000, 1, {}, 0.4, 131});
  crash.pan = 150;
  std::vector<Instrument> v = {lead, echo, harmony, arp, arpEcho, pad,
                               bass, kick, snare,   hat, open,    crash};
  for (size_t i = kKick - 1; i < v.size(); i++) v[i].envelope = Held(0, 1, 64);
  return v;
}

// The same chords `rows` later, for a part that echoes another; cut at the
// song's end.
std::vector<ChordSpan> Later(std::vector<ChordSpan> spans, int rows, int end) {
  for (ChordSpan& c : spans) c.row += rows;
  while (!spans.empty() && spans.back().row >= end) spans.pop_back();
  if (!spans.empty()) spans.back().rows = std::min(spans.back().rows, end - spans.back().row);
  return spans;
}

}  // namespace

Song Tidewater() {
  Song song;
  song.title = "Project Tidewater";
  song.key = "E minor";
  song.speed = 6;
  song.tempo = 126;  // a row is a semiquaver
  song.instruments = Sounds();
  Score s(kChannels, 16, 4, 48);
  s.SetMaster(1.42);

  const std::vector<int> pad = {cPad1, cPad2, cPad3};
  const std::vector<int> figure = {0, 2, 4, 2, 1, 3, 5, 3};
  const std::string aChords = "Em | C | G | D | Em | C | Am7 | B7sus4 B7";
  const std::string bChords = "Cmaj7 | D | Bm7 | Em7 | Am7 | D | G | B7";
  const std::string octaves = "R/2. 8/2. R/2. 8/2. R/2. 8/2. R/2. 8/2.";
  const std::string drive = "R/2. R/2. 8/2. R/2. R/2. 5/2. 8/2. R/2.";
  std::vector<ChordSpan> all;  // the pad and the arpeggio run through the song
  auto add = [&](const std::vector<ChordSpan>& c) { all.insert(all.end(), c.begin(), c.end()); };

  LineStyle lead{kSaw, 50, 6, 0x71, 0x10, 0, cEcho, kSawEcho, 3, 0.35};
  LineStyle harmony{kSawHarmony, 34, 6, 0x71, 0x10, 0, -1, 0, 3, 0.35};
  const std::string aTune =
      "E5/4 G5/2 B5/6 A5/2 G5/2 | G5/6 E5/2 C5/4 E5/4 | D5/4 G5/2 B5/6 D6/4 | A5/6 F#5/2 D5/8 |"
      "E5/4 G5/2 B5/4 E6/6 | D6/4 C6/2 B5/4 G5/6 | A5/4 C6/2 E6/4 D6/2 C6/4 | E6/8 D#6/8";
  const std::string bTune =
      "B5/12 G5/4 | A5/12 F#5/4 | F#5/4 B5/4 D6/8 | E6/12 D6/4 | C6/8 A5/4 E5/4 |"
      "F#5/4 A5/4 D6/8 | D6/8 B5/8 | A5/4 F#5/4 D#5/8";

  auto kit = [&](int bar, int bars, bool busy) {
    Drums(s, cKick, bar, bars, "x...x...x...x...", kKick, 46);
    Drums(s, cSnare, bar, bars, busy ? "....x.......x..o" : "....x.......x...", kSnare, 44);
    Drums(s, cHat, bar, bars, busy ? "o.x.o.x.o.x.o.xo" : "..x...x...x...x.", kHat, 30);
    if (busy) Drums(s, cOpenHat, bar, bars, "..............x.", kOpenHat, 24);
    Drums(s, cCrash, bar, 1, "X...............", kCrash, 40);
  };

  // Intro: the arpeggio and the pad, the kick and bass from the third bar.
  s.Section("intro", 0);
  auto intro = s.Chords(0, "Em | Cmaj7 | G | D");
  add(intro);
  Bass(s, cBass, {intro.begin() + 2, intro.end()}, octaves, 28, kBass, 40);
  Drums(s, cKick, 2, 2, "x...x...x...x...", kKick, 42);
  Drums(s, cHat, 0, 4, "..o...o...o...o.", kHat, 22);

  s.Section("A", 4);
  auto a = s.Chords(4, aChords);
  add(a);
  Bass(s, cBass, a, octaves, 28, kBass, 44);
  Line(s, cLead, s.Bar(4), aTune, lead);
  kit(4, 8, false);

  s.Section("B", 12);
  auto b = s.Chords(12, bChords);
  add(b);
  Bass(s, cBass, b, drive, 28, kBass, 44);
  Line(s, cLead, s.Bar(12), bTune, lead);
  kit(12, 8, true);

  // Breakdown: the drums drop out, long sliding notes over held bass; the
  // kick comes back halfway and a snare roll builds into A'.
  s.Section("breakdown", 20);
  auto down = s.Chords(20, "Cmaj7 | D | Em | Em/D | Cmaj7 | Am7 | B7sus4 | B7");
  add(down);
  Bass(s, cBass, {down.begin(), down.begin() + 4}, "R/16", 28, kBass, 38);
  Bass(s, cBass, {down.begin() + 4, down.end()}, "R/4 R/4 R/4 R/4", 28, kBass, 40);
  Line(s, cLead, s.Bar(20),
       "E5/16 | ^F#5/16 | G5/16 | A5/8 B5/8 | G5/16 | E5/16 | E5/8 F#5/8 | D#5/16", lead);
  Drums(s, cHat, 20, 4, "o...o...o...o...", kHat, 20);
  Drums(s, cKick, 24, 3, "x...x...x...x...", kKick, 40);
  Drums(s, cHat, 24, 4, "..x...x...x...x.", kHat, 26);
  Drums(s, cSnare, 26, 1, "....x.......x...", kSnare, 36);
  Drums(s, cSnare, 27, 1, "x.x.x.x.xxxxXXXX", kSnare, 40);

  s.Section("A'", 28);
  auto a2 = s.Chords(28, aChords);
  add(a2);
  Bass(s, cBass, a2, octaves, 28, kBass, 44);
  Line(s, cLead, s.Bar(28),
       "E5/2 F#5/2 G5/2 B5/6 A5/2 G5/2 | G5/4 E5/2 G5/2 C6/8 | B5/4 A5/2 G5/2 D6/8 |"
       "F#6/6 E6/2 D6/8 | E6/4 D6/2 B5/4 G5/6 | E6/4 D6/2 C6/4 G5/6 | A5/4 C6/2 E6/4 G6/2 E6/4 |"
       "F#6/8 D#6/8",
       lead);
  kit(28, 8, false);

  // B': the B tune with a second voice a third or so below.
  s.Section("B'", 36);
  auto b2 = s.Chords(36, bChords);
  add(b2);
  Bass(s, cBass, b2, drive, 28, kBass, 44);
  Line(s, cLead, s.Bar(36), bTune, lead);
  Line(s, cHarmony, s.Bar(36),
       "G5/12 E5/4 | F#5/12 D5/4 | D5/4 F#5/4 B5/8 | B5/12 G5/4 | A5/8 E5/4 C5/4 |"
       "D5/4 F#5/4 A5/8 | B5/8 G5/8 | F#5/4 D#5/4 B4/8",
       harmony);
  kit(36, 8, true);

  // Outro: the tune's last notes, the kit thinning, the turn back to A.
  s.Section("outro", 44);
  auto outro = s.Chords(44, "Em | C | Am7 | B7sus4 B7");
  add(outro);
  Bass(s, cBass, outro, octaves, 28, kBass, 40);
  Line(s, cLead, s.Bar(44), "B5/8 G5/8 | E5/16>", lead);
  Drums(s, cKick, 44, 4, "x...x...x...x...", kKick, 42);
  Drums(s, cHat, 44, 4, "..x...x...x...x.", kHat, 26);
  Drums(s, cSnare, 44, 3, "....x.......x...", kSnare, 40);
  Drums(s, cCrash, 44, 1, "X...............", kCrash, 36);

  Pad(s, pad, all, kPad, 24, 52, 71);
  Arpeggio(s, {cArp}, all, figure, 1, 52, kSquare, 23);
  Arpeggio(s, {cArpEcho}, Later(all, 3, s.Rows()), figure, 1, 52, kSquareEcho, 10);
  return s.Finish(song, 4);
}

}  // namespace modwriter
