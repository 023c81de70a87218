// The instruments' sounds, drawn by the writer itself: detuned saws, plucked
// strings (Karplus-Strong), FM bells and electric pianos, additive leads and
// basses, and drums from swept sines and filtered noise. Every sound is
// deterministic: the noise comes from a seeded generator.
#pragma once

#include "modwriter/song.h"

#include <cstdint>
#include <string>
#include <vector>

namespace modwriter {

// A tonal sample is drawn at the pitch of refNote with cycle samples to one
// period; played at another note it is resampled.
struct Pitch {
  int refNote;
  int cycle;
};

double NoteHz(double note);  // 440 Hz at note 57, the A above middle C

// Several saws a little apart in pitch; the loop holds a whole number of
// periods of each, so the beating between them loops without a seam. beat
// is the periods of the middle voice in the loop (more: slower beating);
// brightness (0 to 1) sets where the harmonics start to fall away.
Instrument DetunedSaws(const std::string& name, Pitch p, int beat, int voices, double brightness,
                       uint32_t seed);

// A plucked string: a burst of filtered noise circulating in a delay line of
// one period, losing its highs as it rings.
Instrument Pluck(const std::string& name, Pitch p, double seconds, double ring, double brightness,
                 uint32_t seed);

// Two-operator FM with the index falling to nothing, plus an optional high
// partial that dies quickly (the tine of an electric piano); the sample then
// loops one period of the pure tone and the envelope decays it.
struct FmRecipe {
  double ratio = 1.0;  // modulator frequency over carrier frequency
  double index = 2.0;
  double indexSeconds = 0.5;  // until the index reaches zero
  double tineRatio = 0;       // 0 for none
  double tineLevel = 0;
  double tineSeconds = 0.05;
};
Instrument Fm(const std::string& name, Pitch p, const FmRecipe& r);

// A sum of harmonics that starts brighter (extra amplitude per harmonic,
// fading out over attackSeconds) and with a breath of band-passed noise,
// then loops one period.
struct AdditiveRecipe {
  std::vector<double> harmonics;  // amplitude of harmonic 1, 2, ...
  std::vector<double> attack;     // extra amplitude of harmonic 1, 2, ... at the start
  double attackSeconds = 0.1;
  double breath = 0;  // level of the noise at the start
  double breathHz = 2000;
  uint32_t seed = 1;
};
Instrument Additive(const std::string& name, Pitch p, const AdditiveRecipe& r);

// A sine falling in pitch with a click at its start.
struct KickRecipe {
  double seconds = 0.4;
  double startHz = 150, endHz = 48, sweep = 25;  // sweep: how fast the pitch falls, 1/s
  double decay = 7;                              // 1/s
  double click = 0.3;
  uint32_t seed = 3;
};
Instrument Kick(const std::string& name, double rate, const KickRecipe& r);

// Filtered noise under an attack and a decay, with optional tones (the body
// of a snare) and metallic squares (the ring of a hi-hat).
struct NoiseRecipe {
  double seconds = 0.2;
  double attack = 0.001;  // seconds to full level
  double decay = 20;      // 1/s
  double lowCut = 200, highCut = 12000;
  double noise = 1.0;
  struct Tone {
    double hz, level, decay;
  };
  std::vector<Tone> tones;
  double metal = 0;  // level of the inharmonic squares
  uint32_t seed = 5;
};
Instrument NoiseDrum(const std::string& name, double rate, const NoiseRecipe& r);

// Envelopes, in ticks. Held: rises from `start` (0 to 64), settles at
// `level` and holds until released; a note that follows another on its
// channel starts again from `start`, so a legato line wants it above 0.
// Struck: dies away by itself over about `ticks` ticks.
Envelope Held(int attack, int decay, int level, int start = 0);
Envelope Struck(int attack, int ticks);

}  // namespace modwriter
