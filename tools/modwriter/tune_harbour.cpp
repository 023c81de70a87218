// "Quiet Harbour": D major, a lilting 6/8 at 60 dotted crotchets a minute.
// A flute over plucked-string arpeggios, a soft pad and a round bass; a
// glassy bell answers it, shaker and a soft kick keep the time. Intro, A,
// A2 (with an echo), B, a bridge that turns to B minor and C major, A3 and
// an outro that leads back to A.
#include "modwriter/score.h"
#include "modwriter/synth.h"
#include "modwriter/tunes.h"

namespace modwriter {
namespace {

enum Instruments { kFlute = 1, kFluteEcho, kPluck, kPad, kBass, kBell, kShaker, kKick, kRim };
enum Channels {
  cFlute,
  cEcho,
  cArp1,
  cArp2,
  cPad1,
  cPad2,
  cPad3,
  cBass,
  cBell,
  cShaker,
  cKick,
  cRim,
  kChannels
};

std::vector<Instrument> Sounds() {
  AdditiveRecipe flute{
      {1, 0.32, 0.12, 0.06, 0.03, 0.015}, {0, 0.25, 0.25, 0.15, 0.1, 0.05}, 0.09, 0.35, 2600, 21};
  Instrument fl = Additive("flute", {69, 32}, flute);
  fl.envelope = Held(4, 10, 54, 30);
  fl.fadeout = 0xA00;
  fl.pan = 120;
  fl.volume = 64;
  Instrument echo = fl;
  echo.name = "flute echo";
  echo.pan = 200;

  Instrument pluck = Pluck("nylon", {62, 64}, 1.6, 0.9965, 0.45, 33);
  pluck.envelope = Held(0, 1, 64);
  pluck.fadeout = 0x500;
  pluck.pan = 168;

  Instrument pad = DetunedSaws("harbour pad", {69, 32}, 280, 3, 0.5, 45);
  pad.envelope = Held(16, 24, 50, 20);
  pad.fadeout = 0x1C0;
  pad.pan = 96;

  AdditiveRecipe round{
      {1, 0.35, 0.12, 0.06, 0.03}, {0, 0.3, 0.25, 0.2, 0.15, 0.1, 0.08}, 0.12, 0, 0, 1};
  Instrument bass = Additive("round bass", {31, 256}, round);
  bass.envelope = Held(0, 14, 46);
  bass.fadeout = 0x700;

  Instrument bell = Fm("glass bell", {74, 32}, FmRecipe{3.5, 1.5, 0.5, 0, 0, 0});
  bell.envelope = Struck(0, 100);
  bell.fadeout = 0x300;
  bell.pan = 72;

  Instrument shaker =
      NoiseDrum("shaker", 32000, NoiseRecipe{0.12, 0.014, 32, 4200, 11000, 1, {}, 0, 57});
  shaker.envelope = Held(0, 1, 64);
  shaker.pan = 184;
  Instrument kick = Kick("soft kick", 22050, KickRecipe{0.35, 110, 45, 30, 9, 0.08, 61});
  kick.envelope = Held(0, 1, 64);
  Instrument rim = NoiseDrum(
      "rim", 32000,
      NoiseRecipe{0.07, 0.0004, 60, 1500, 6000, 0.3, {{1750, 0.8, 70}, {820, 0.6, 50}}, 0, 63});
  rim.envelope = Held(0, 1, 64);
  rim.pan = 84;
  return {fl, echo, pluck, pad, bass, bell, shaker, kick, rim};
}

}  // namespace

Song QuietHarbour() {
  Song song;
  song.title = "Quiet Harbour";
  song.key = "D major";
  song.speed = 6;
  song.tempo = 90;  // a row is a semiquaver: a bar of 6/8 lasts two seconds
  song.instruments = Sounds();
  Score s(kChannels, 12, 4, 48);
  s.SetMaster(1.18);

  const std::vector<int> arp = {cArp1, cArp2}, pad = {cPad1, cPad2, cPad3};
  const std::vector<int> rolling = {0, 2, 3, 4, 3, 2}, climbing = {0, 1, 2, 3, 4, 5},
                         sparse = {0, 3};
  const std::string aChords = "D | A/C# | Bm7 | Gmaj7 | Em7 | D/F# | G | Asus4 A";

  std::vector<ChordSpan> all;  // the pad plays through the whole song
  LineStyle flute{kFlute, 46, 6, 0x91, 0x10, 0, -1, 0, 3, 0.4};
  LineStyle echoed = flute;
  echoed.echoChannel = cEcho;
  echoed.echoInstrument = kFluteEcho;
  echoed.echoLevel = 0.38;
  LineStyle bell{kBell, 34, 0, 0, 0x10, 0, -1, 0, 3, 0.4};

  // Intro: the pad and the strings alone, the bass from the second bar.
  s.Section("intro", 0);
  auto intro = s.Chords(0, "D | Gmaj7/D | Em7/D | Asus4 A");
  all.insert(all.end(), intro.begin(), intro.end());
  Arpeggio(s, arp, intro, rolling, 2, 50, kPluck, 30);
  Bass(s, cBass, {intro.begin() + 1, intro.end()}, "R/12", 26, kBass, 44);
  Line(s, cBell, s.Bar(1), "B5/6 D6/6 | G5/2 B5/2 E6/8 | D6/6 C#6/6", bell);

  // A: the flute's tune.
  s.Section("A", 4);
  auto a = s.Chords(4, aChords);
  all.insert(all.end(), a.begin(), a.end());
  Arpeggio(s, arp, a, rolling, 2, 50, kPluck, 30);
  Bass(s, cBass, a, "R/6 5/4 8/2", 26, kBass, 48);
  Line(s, cFlute, s.Bar(4),
       "F#5/6 E5/2 D5/2 E5/2 | C#5/4 D5/2 E5/6 | F#5/6 A5/2 F#5/2 D5/2 | B4/6 A4/2 B4/2 D5/2 |"
       "G5/6 F#5/2 E5/2 D5/2 | E5/4 D5/2 A4/6 | B4/2 D5/2 G5/2 F#5/4 E5/2 | D5/6 C#5/6",
       flute);
  Drums(s, cShaker, 4, 8, "o...o.o...o.", kShaker, 34);
  Drums(s, cKick, 4, 8, "x...........", kKick, 40);

  // A2: the tune again with a new ending, an echo across the stereo field.
  s.Section("A2", 12);
  auto a2 = s.Chords(12, "D | A/C# | Bm7 | Gmaj7 | Em7 | D/F# | G | A7");
  all.insert(all.end(), a2.begin(), a2.end());
  Arpeggio(s, arp, a2, rolling, 2, 50, kPluck, 30);
  Bass(s, cBass, a2, "R/6 5/4 8/2", 26, kBass, 48);
  Line(s, cFlute, s.Bar(12),
       "F#5/6 E5/2 F#5/2 A5/2 | E5/6 C#5/2 D5/2 E5/2 | F#5/4 E5/2 D5/4 B4/2 | D5/12 |"
       "G5/6 B5/2 A5/2 G5/2 | F#5/6 E5/2 D5/2 F#5/2 | E5/4 D5/2 B4/6 | C#5/6 E5/6",
       echoed);
  Drums(s, cShaker, 12, 8, "x.o.o.x.o.o.", kShaker, 38);
  Drums(s, cKick, 12, 8, "x.....o.....", kKick, 42);

  // B: higher, the bell answering each bar.
  s.Section("B", 20);
  auto b = s.Chords(20, "Gmaj7 | A6 | F#m7 | Bm7 | Gmaj7 | Em7 | Asus4 | A7");
  all.insert(all.end(), b.begin(), b.end());
  Arpeggio(s, arp, b, climbing, 2, 50, kPluck, 30);
  Bass(s, cBass, b, "R/6 5/4 8/2", 26, kBass, 50);
  Line(s, cFlute, s.Bar(20),
       "B5/6 A5/2 G5/2 F#5/2 | E5/6 F#5/6 | A5/6 C#6/2 B5/2 A5/2 | F#5/12 |"
       "G5/2 A5/2 B5/2 D6/6 | B5/4 A5/2 G5/6 | A5/4 E5/2 D5/6 | E5/6 C#5/2 E5/2 G5/2",
       echoed);
  Line(s, cBell, s.Bar(20),
       "r/6 F#6/6 | r/6 C#6/6 | r/6 E6/6 | r/6 D6/2 C#6/2 B5/2 | r/6 D6/6 | r/6 G6/6 |"
       "r/6 E6/6 | r/6 G6/6",
       bell);
  Drums(s, cShaker, 20, 8, "x.o.o.x.o.o.", kShaker, 40);
  Drums(s, cKick, 20, 8, "x.....o.....", kKick, 44);
  Drums(s, cRim, 20, 8, "......x.....", kRim, 24);

  // Bridge: the drums fall away; the bell carries a figure, the flute comes
  // back with long notes over the C major chord.
  s.Section("bridge", 28);
  auto bridge = s.Chords(28, "Bm7 | Gmaj7 | Dmaj7 | A | Bm7 | Cmaj7 | Gmaj7 | Asus4 A");
  all.insert(all.end(), bridge.begin(), bridge.end());
  Arpeggio(s, arp, bridge, sparse, 4, 50, kPluck, 28);
  Bass(s, cBass, bridge, "R/12", 26, kBass, 46);
  Line(s, cBell, s.Bar(28),
       "F#6/2 D6/2 B5/8 | F#6/2 D6/2 B5/8 | A5/2 C#6/2 E6/8 | E6/2 C#6/2 A5/8 |"
       "F#6/2 D6/2 B5/8 | G6/2 E6/2 C6/8 | F#6/2 D6/2 B5/8 | A5/6 C#6/6",
       bell);
  Line(s, cFlute, s.Bar(32), "D5/12 | ^E5/12 | D5/12 | E5/6 C#5/6", echoed);
  Drums(s, cShaker, 28, 8, "o.....o.....", kShaker, 32);

  // A3: the tune, with its ending come home.
  s.Section("A3", 36);
  auto a3 = s.Chords(36, aChords);
  all.insert(all.end(), a3.begin(), a3.end());
  Arpeggio(s, arp, a3, rolling, 2, 50, kPluck, 30);
  Bass(s, cBass, a3, "R/6 5/4 8/2", 26, kBass, 50);
  Line(s, cFlute, s.Bar(36),
       "F#5/6 E5/2 F#5/2 A5/2 | E5/6 C#5/2 D5/2 E5/2 | F#5/4 E5/2 D5/4 B4/2 | D5/12 |"
       "G5/6 F#5/2 E5/2 D5/2 | A5/6 F#5/6 | G5/2 F#5/2 E5/2 D5/6 | E5/12",
       echoed);
  Drums(s, cShaker, 36, 8, "x.o.o.x.o.o.", kShaker, 40);
  Drums(s, cKick, 36, 8, "x.....o.....", kKick, 44);
  Drums(s, cRim, 36, 8, "......x.....", kRim, 22);

  // Outro: the flute holds, the bell recalls the intro, and the chords turn
  // back towards A.
  s.Section("outro", 44);
  auto outro = s.Chords(44, "D | Gmaj7/D | Em7 | Asus4 A");
  all.insert(all.end(), outro.begin(), outro.end());
  Arpeggio(s, arp, outro, rolling, 2, 50, kPluck, 28);
  Bass(s, cBass, outro, "R/6 5/4 8/2", 26, kBass, 46);
  Line(s, cFlute, s.Bar(44), "F#5/18>", flute);
  Line(s, cBell, s.Bar(44), "r/6 A5/2 D6/2 F#6/2 | G6/12 | r/6 E6/2 B5/2 G5/2 | A5/6 C#6/6", bell);
  Drums(s, cShaker, 44, 4, "o.o.o.o.o.o.", kShaker, 32);

  Pad(s, pad, all, kPad, 27, 50, 69);
  return s.Finish(song, 4);
}

}  // namespace modwriter
