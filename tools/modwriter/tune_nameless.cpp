// "Nameless": C minor, a slow swung four at 88 crotchets a minute, late at
// night. An electric piano comps under a reed-like lead with an echo; an
// upright-ish plucked bass walks, brushes and a soft kick keep it moving, a
// vibraphone and dark strings join for the B part and the bridge, which
// drifts through D flat major. Intro, A, B, bridge, A', outro.
#include "modwriter/score.h"
#include "modwriter/synth.h"
#include "modwriter/tunes.h"

namespace modwriter {
namespace {

enum Instruments { kReed = 1, kReedEcho, kPiano, kBass, kKick, kBrush, kHat, kVibes, kStrings };
enum Channels {
  cLead,
  cEcho,
  cPiano1,
  cPiano2,
  cPiano3,
  cPiano4,
  cBass,
  cKick,
  cBrush,
  cHat,
  cVibes,
  cStrings1,
  cStrings2,
  cSpare,
  kChannels
};

std::vector<Instrument> Sounds() {
  AdditiveRecipe reed{{1, 0.06, 0.5, 0.05, 0.28, 0.04, 0.12, 0.03},
                      {0, 0.1, 0.2, 0.1, 0.15, 0.05, 0.1},
                      0.07,
                      0.18,
                      1800,
                      71};
  Instrument lead = Additive("reed", {67, 32}, reed);
  lead.envelope = Held(3, 14, 50, 28);
  lead.fadeout = 0x800;
  lead.pan = 136;
  Instrument echo = lead;
  echo.name = "reed echo";
  echo.pan = 48;

  Instrument piano = Fm("night piano", {60, 48}, FmRecipe{1.0, 1.7, 0.7, 11, 0.16, 0.09});
  piano.envelope = Struck(0, 150);
  piano.fadeout = 0x500;
  piano.pan = 104;

  Instrument bass = Pluck("upright", {31, 128}, 1.3, 0.995, 0.3, 73);
  bass.envelope = Held(0, 1, 64);
  bass.fadeout = 0x900;

  Instrument kick = Kick("round kick", 22050, KickRecipe{0.45, 90, 42, 22, 7, 0.1, 79});
  kick.envelope = Held(0, 1, 64);
  Instrument brush = NoiseDrum(
      "brush", 32000, NoiseRecipe{0.28, 0.008, 14, 1800, 9000, 1, {{210, 0.25, 30}}, 0, 83});
  brush.envelope = Held(0, 1, 64);
  brush.pan = 150;
  Instrument hat =
      NoiseDrum("dark hat", 32000, NoiseRecipe{0.09, 0.0005, 45, 7000, 15000, 0.7, {}, 0.5, 89});
  hat.envelope = Held(0, 1, 64);
  hat.pan = 170;

  Instrument vibes = Fm("vibes", {72, 24}, FmRecipe{4.0, 1.1, 0.4, 0, 0, 0});
  vibes.envelope = Struck(0, 120);
  vibes.fadeout = 0x400;
  vibes.pan = 190;

  Instrument strings = DetunedSaws("dark strings", {67, 32}, 260, 3, 0.4, 97);
  strings.envelope = Held(30, 30, 48, 16);
  strings.fadeout = 0x180;
  strings.pan = 70;
  return {lead, echo, piano, bass, kick, brush, hat, vibes, strings};
}

}  // namespace

Song Nameless() {
  Song song;
  song.title = "Nameless";
  song.key = "C minor";
  song.speed = 6;
  song.tempo = 88;  // a row is a semiquaver
  song.instruments = Sounds();
  Score s(kChannels, 16, 4, 40);
  s.SetMaster(1.2);

  const std::vector<int> piano = {cPiano1, cPiano2, cPiano3, cPiano4};
  const std::vector<int> strings = {cStrings1, cStrings2};
  const std::string aChords = "Cm9 | Abmaj7 | Fm9 | G7b9 | Cm9 | Ebmaj7 | Abmaj7 Dm7b5 | G7sus4 G7";
  const std::string comp = "x.........x.....", comp2 = "x.....o...x.....";
  const std::string walk = "R/4 5/4 8/4 A/4";

  LineStyle lead{kReed, 50, 4, 0x92, 0x10, 0, -1, 0, 4, 0.4};
  LineStyle echoed = lead;
  echoed.echoChannel = cEcho;
  echoed.echoInstrument = kReedEcho;
  echoed.echoLevel = 0.36;
  LineStyle vibes{kVibes, 30, 0, 0, 0x10, 0, -1, 0, 3, 0.4};

  // Intro: the piano alone, then the bass and the hats.
  s.Section("intro", 0);
  auto intro = s.Chords(0, "Cm9 | Abmaj7 | Fm9 | G7sus4 G7");
  Comp(s, piano, intro, comp, kPiano, 26, 51, 68);
  Bass(s, cBass, {intro.begin() + 2, intro.end()}, "R/8 5/8", 28, kBass, 50);
  Drums(s, cHat, 0, 4, "o.o.o.o.o.o.o.o.", kHat, 22);
  Drums(s, cKick, 2, 2, "x...............", kKick, 40);

  // A: the lead's tune over the walking bass.
  s.Section("A", 4);
  auto a = s.Chords(4, aChords);
  Comp(s, piano, a, comp, kPiano, 26, 51, 68);
  Bass(s, cBass, a, walk, 28, kBass, 52);
  Line(s, cLead, s.Bar(4),
       "r/4 G5/2 Bb5/2 D6/6 C6/2 | C6/4 Bb5/2 G5/2 Eb5/8 | r/2 F5/2 Ab5/2 C6/2 Eb6/4 D6/2 C6/2 |"
       "B5/8 Ab5/4 G5/4 | Eb6/6 D6/2 C6/4 G5/4 | Bb5/8 G5/4 F5/4 | Eb5/4 G5/4 F5/4 Ab5/4 |"
       "C6/8 B5/8",
       lead);
  Drums(s, cKick, 4, 8, "x.........x.....", kKick, 44);
  Drums(s, cBrush, 4, 8, "....x.......x...", kBrush, 34);
  Drums(s, cHat, 4, 8, "x.o.x.o.x.o.x.o.", kHat, 26);

  // B: higher and more urgent; strings and the vibraphone enter.
  s.Section("B", 12);
  auto b = s.Chords(12, "Fm9 | Bb7 | Ebmaj7 | Abmaj7 | Dm7b5 | G7b9 | Cm9 | Abmaj7 G7");
  Comp(s, piano, b, comp2, kPiano, 26, 51, 68);
  Pad(s, strings, b, kStrings, 30, 55, 70);
  Bass(s, cBass, b, walk, 28, kBass, 52);
  Line(s, cLead, s.Bar(12),
       "C6/2 Eb6/2 G6/8 F6/4 | F6/4 D6/4 Ab5/8 | G5/4 Bb5/4 D6/8 | Eb6/6 C6/2 G5/8 |"
       "F5/4 Ab5/4 C6/6 Ab5/2 | B5/8 D6/4 F6/4 | Eb6/12 D6/4 | C6/8 B5/8",
       echoed);
  Line(s, cVibes, s.Bar(12),
       "r/8 C6/4 Ab5/4 | r/8 D6/4 Bb5/4 | r/8 G5/4 Bb5/4 | r/8 C6/4 Eb6/4 | r/8 Ab5/4 F5/4 |"
       "r/8 Ab5/4 B5/4 | r/8 G5/4 Eb5/4 | r/8 F5/4 D5/4",
       vibes);
  Drums(s, cKick, 12, 8, "x.........x...o.", kKick, 44);
  Drums(s, cBrush, 12, 8, "....x.......x..o", kBrush, 36);
  Drums(s, cHat, 12, 8, "x.o.x.o.x.o.x.oo", kHat, 26);

  // Bridge: D flat major for a moment; long sliding notes, the vibraphone
  // rippling, the drums down to a pulse.
  s.Section("bridge", 20);
  auto bridge = s.Chords(20, "Dbmaj7 | Cm7 | Bbm7 | Abmaj7 | Dbmaj7 | Cm7 | Dm7b5 | G7b9");
  Comp(s, piano, bridge, "x...............", kPiano, 22, 51, 68);
  Pad(s, strings, bridge, kStrings, 34, 55, 70);
  Bass(s, cBass, bridge, "R/8 5/8", 28, kBass, 48);
  Arpeggio(s, {cVibes}, bridge, {0, 1, 2, 3, 4, 3, 2, 1}, 2, 60, kVibes, 24);
  Line(s, cLead, s.Bar(20),
       "F5/16 | ^G5/16 | F5/8 Db5/8 | Eb5/16 | Ab5/8 F5/8 | G5/8 Eb5/8 | F5/8 Ab5/8 | B5/8 D6/8",
       echoed);
  Drums(s, cKick, 20, 8, "x.......x.......", kKick, 36);
  Drums(s, cHat, 20, 8, "o...o...o...o...", kHat, 20);

  // A': the tune again, varied, with its echo.
  s.Section("A'", 28);
  auto a2 = s.Chords(28, aChords);
  Comp(s, piano, a2, comp2, kPiano, 26, 51, 68);
  Pad(s, strings, a2, kStrings, 26, 55, 70);
  Bass(s, cBass, a2, walk, 28, kBass, 52);
  Line(s, cLead, s.Bar(28),
       "r/4 G5/2 Bb5/2 D6/4 Eb6/2 D6/2 | C6/6 Bb5/2 G5/4 Eb5/4 | r/2 F5/2 Ab5/2 C6/2 F6/6 Eb6/2 |"
       "D6/4 B5/4 Ab5/4 G5/4 | G5/6 Bb5/2 D6/4 Eb6/4 | D6/8 Bb5/4 G5/4 | C6/4 Eb6/4 D6/4 C6/4 |"
       "C6/8 B5/8",
       echoed);
  Drums(s, cKick, 28, 8, "x.........x.....", kKick, 44);
  Drums(s, cBrush, 28, 8, "....x.......x...", kBrush, 34);
  Drums(s, cHat, 28, 8, "x.o.x.o.x.o.x.o.", kHat, 26);

  // Outro: the lead comes to rest on C; the turn of the last bar leads back
  // to A.
  s.Section("outro", 36);
  auto outro = s.Chords(36, "Cm9 | Abmaj7 | Fm9 | G7sus4 G7");
  Comp(s, piano, outro, comp, kPiano, 24, 51, 68);
  Bass(s, cBass, outro, "R/8 5/8", 28, kBass, 48);
  Line(s, cLead, s.Bar(36), "C6/16>", lead);
  Line(s, cVibes, s.Bar(37), "r/8 Eb6/4 C6/4 | r/8 Ab5/4 C6/4 | r/8 D6/4 B5/4", vibes);
  Drums(s, cKick, 36, 4, "x.........x.....", kKick, 40);
  Drums(s, cHat, 36, 4, "x.o.x.o.x.o.x.o.", kHat, 22);

  s.Swing(3, {cLead, cEcho, cPiano1, cPiano2, cPiano3, cPiano4, cBass, cHat, cBrush, cVibes});
  return s.Finish(song, 4);
}

}  // namespace modwriter
