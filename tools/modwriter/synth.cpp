// The synthesized sounds: each is drawn in doubles, then scaled to a common
// peak and stored as 16-bit samples.
#include "modwriter/synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace modwriter {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPeak = 0.94;  // of full scale, so interpolation cannot overshoot it
// The highest harmonic drawn, as a fraction of the sample rate: well short
// of the half, so that the player's interpolation leaves no images of it.
constexpr double kTopHarmonic = 0.36;

// A small deterministic generator, so that a tune is the same every time.
struct Noise {
  uint32_t s;
  double Next() {
    s = s * 1664525u + 1013904223u;
    return double(s >> 8) / double(1u << 23) - 1.0;
  }
};

// A second-order filter section (the usual cookbook forms).
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  static Biquad Make(double rate, double hz, double q, bool high) {
    Biquad f;
    double w = 2 * kPi * std::min(hz, rate * 0.4) / rate, alpha = std::sin(w) / (2 * q);
    double c = std::cos(w), a0 = 1 + alpha;
    f.b1 = (high ? -(1 + c) : 1 - c) / a0;
    f.b0 = f.b2 = (high ? (1 + c) : (1 - c)) / 2 / a0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
  }
  double Run(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

double RateAt(Pitch p) { return NoteHz(p.refNote) * p.cycle; }
double MiddleCRate(Pitch p) { return RateAt(p) * std::pow(2.0, (kMiddleC - p.refNote) / 12.0); }

// Scales the wave to the common peak; an unlooped one fades to nothing over
// its last few milliseconds so that its end does not click.
Instrument Store(const std::string& name, std::vector<double> wave, double middleCRate,
                 uint32_t loopStart, uint32_t loopLength, double rate) {
  Instrument ins;
  ins.name = name;
  ins.middleCRate = middleCRate;
  ins.loop = loopLength > 0;
  ins.loopStart = loopStart;
  ins.loopLength = loopLength;
  if (!ins.loop) {
    size_t tail = std::min(wave.size(), size_t(rate * 0.004));
    for (size_t i = 0; i < tail; i++)
      wave[wave.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(tail));
  }
  double peak = 1e-9;
  for (double v : wave) peak = std::max(peak, std::fabs(v));
  for (double v : wave) ins.data.push_back(int16_t(std::lround(v / peak * kPeak * 32767)));
  return ins;
}

// Rises from silence over the first samples, so that a sample's start
// cannot click.
void FadeIn(std::vector<double>& wave, size_t n) {
  for (size_t i = 0; i < n && i < wave.size(); i++) wave[i] *= double(i) / double(n);
}

}  // namespace

double NoteHz(double note) { return 440.0 * std::pow(2.0, (note - 57) / 12.0); }

Instrument DetunedSaws(const std::string& name, Pitch p, int beat, int voices, double brightness,
                       uint32_t seed) {
  const size_t length = size_t(beat) * p.cycle;
  std::vector<double> wave(length, 0.0);
  Noise rng{seed};
  for (int v = 0; v < voices; v++) {
    int periods = beat + v - voices / 2;  // whole periods of this voice in the loop
    double cutoff = std::max(1.0, brightness * kTopHarmonic * p.cycle);
    for (int h = 1; double(h) * periods / double(length) < kTopHarmonic; h++) {
      double amp = 1.0 / h / std::sqrt(1 + std::pow(h / cutoff, 4));
      double phase = kPi * (rng.Next() + 1);
      double step = 2 * kPi * h * periods / double(length);
      for (size_t i = 0; i < length; i++) wave[i] += amp * std::sin(phase + step * double(i));
    }
  }
  // The loop is the whole drawing; before it, its last few milliseconds rise
  // from silence, so a note starts without a click and runs into the loop.
  size_t lead = std::max(size_t(p.cycle), size_t(RateAt(p) * 0.003));
  std::vector<double> sample(wave.end() - std::ptrdiff_t(lead), wave.end());
  FadeIn(sample, lead);
  sample.insert(sample.end(), wave.begin(), wave.end());
  return Store(name, std::move(sample), MiddleCRate(p), uint32_t(lead), uint32_t(length),
               RateAt(p));
}

Instrument Pluck(const std::string& name, Pitch p, double seconds, double ring, double brightness,
                 uint32_t seed) {
  const double rate = RateAt(p);
  const size_t n = size_t(seconds * rate), period = size_t(p.cycle);
  std::vector<double> wave(n, 0.0);
  Noise rng{seed};
  double low = 0, mean = 0;
  for (size_t i = 0; i < period; i++) {
    low += (rng.Next() - low) * brightness;
    wave[i] = low;
    mean += low / double(period);
  }
  for (size_t i = 0; i < period; i++) wave[i] -= mean;
  // The loss per period: a symmetric three-tap average keeps the delay at
  // exactly one period, so the pitch stays true.
  for (size_t i = period; i < n; i++) {
    double before = wave[i - period + 1], at = wave[i - period];
    double after = i > period ? wave[i - period - 1] : at;
    wave[i] = ring * (0.25 * before + 0.5 * at + 0.25 * after);
  }
  // The burst's highest hiss would come back as images at high notes.
  Biquad smooth = Biquad::Make(rate, rate * 0.25, 0.7, false);
  for (double& v : wave) v = smooth.Run(v);
  FadeIn(wave, size_t(rate * 0.001));
  return Store(name, std::move(wave), MiddleCRate(p), 0, 0, rate);
}

Instrument Fm(const std::string& name, Pitch p, const FmRecipe& r) {
  const double rate = RateAt(p);
  const double step = 2 * kPi / p.cycle;
  double until = std::max(r.indexSeconds, r.tineLevel > 0 ? r.tineSeconds : 0.0);
  size_t loopStart = (size_t(until * rate) / p.cycle + 1) * p.cycle;
  std::vector<double> wave(loopStart + p.cycle);
  for (size_t i = 0; i < wave.size(); i++) {
    double t = double(i) / rate, ph = step * double(i);
    auto fall = [&](double seconds) {  // 1 at the start to exactly 0 at `seconds`
      if (t >= seconds) return 0.0;
      double k = 4.0 / seconds;
      return (std::exp(-k * t) - std::exp(-k * seconds)) / (1 - std::exp(-k * seconds));
    };
    double v = std::sin(ph + r.index * fall(r.indexSeconds) * std::sin(r.ratio * ph));
    if (r.tineLevel > 0) v += r.tineLevel * fall(r.tineSeconds) * std::sin(r.tineRatio * ph);
    wave[i] = v;
  }
  FadeIn(wave, size_t(rate * 0.0015));
  return Store(name, std::move(wave), MiddleCRate(p), uint32_t(loopStart), uint32_t(p.cycle), rate);
}

Instrument Additive(const std::string& name, Pitch p, const AdditiveRecipe& r) {
  const double rate = RateAt(p);
  const double step = 2 * kPi / p.cycle;
  size_t loopStart = (size_t(r.attackSeconds * rate) / p.cycle + 1) * p.cycle;
  std::vector<double> wave(loopStart + p.cycle, 0.0);
  size_t count = std::max(r.harmonics.size(), r.attack.size());
  for (size_t h = 1; h <= count && double(h) < p.cycle * kTopHarmonic; h++) {
    double base = h <= r.harmonics.size() ? r.harmonics[h - 1] : 0;
    double extra = h <= r.attack.size() ? r.attack[h - 1] : 0;
    for (size_t i = 0; i < wave.size(); i++) {
      double t = double(i) / rate;
      double bright = t < r.attackSeconds ? std::pow(1 - t / r.attackSeconds, 2) : 0;
      wave[i] += (base + extra * bright) * std::sin(step * double(h) * double(i));
    }
  }
  if (r.breath > 0) {
    Noise rng{r.seed};
    Biquad band = Biquad::Make(rate, r.breathHz, 1.2, false);
    Biquad high = Biquad::Make(rate, r.breathHz * 0.5, 0.7, true);
    for (size_t i = 0; i < loopStart; i++) {
      double t = double(i) / rate, s = r.attackSeconds;
      double env = std::sin(kPi * std::min(1.0, t / s)) * (t < s ? 1 : 0);
      wave[i] += r.breath * env * high.Run(band.Run(rng.Next()));
    }
  }
  return Store(name, std::move(wave), MiddleCRate(p), uint32_t(loopStart), uint32_t(p.cycle), rate);
}

Instrument Kick(const std::string& name, double rate, const KickRecipe& r) {
  std::vector<double> wave(size_t(r.seconds * rate));
  Noise rng{r.seed};
  Biquad soft = Biquad::Make(rate, 3000, 0.7, false);
  double phase = 0;
  for (size_t i = 0; i < wave.size(); i++) {
    double t = double(i) / rate;
    double hz = r.endHz + (r.startHz - r.endHz) * std::exp(-t * r.sweep);
    phase += 2 * kPi * hz / rate;
    double body = std::sin(phase) * std::exp(-t * r.decay);
    wave[i] = body + r.click * soft.Run(rng.Next()) * std::exp(-t * 250);
  }
  FadeIn(wave, size_t(rate * 0.0005));
  return Store(name, std::move(wave), rate, 0, 0, rate);
}

Instrument NoiseDrum(const std::string& name, double rate, const NoiseRecipe& r) {
  std::vector<double> wave(size_t(r.seconds * rate));
  Noise rng{r.seed};
  Biquad high = Biquad::Make(rate, r.lowCut, 0.7, true);
  Biquad high2 = Biquad::Make(rate, r.lowCut, 0.7, true);
  Biquad low = Biquad::Make(rate, r.highCut, 0.7, false);
  // The ring of two 808-style metal plates: squares at unrelated pitches.
  const double metals[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
  for (size_t i = 0; i < wave.size(); i++) {
    double t = double(i) / rate;
    double env = std::min(1.0, t / std::max(r.attack, 1e-4)) * std::exp(-t * r.decay);
    double v = r.noise * rng.Next();
    if (r.metal > 0) {
      double m = 0;
      for (double hz : metals) m += std::sin(2 * kPi * hz * 1.7 * t) > 0 ? 1 : -1;
      v += r.metal * m / 6;
    }
    v = low.Run(high2.Run(high.Run(v))) * env;
    for (const auto& tone : r.tones) {
      double e = std::min(1.0, t / std::max(r.attack, 1e-4)) * std::exp(-t * tone.decay);
      v += tone.level * std::sin(2 * kPi * tone.hz * t) * e;
    }
    wave[i] = v;
  }
  FadeIn(wave, size_t(rate * 0.0005));
  return Store(name, std::move(wave), rate, 0, 0, rate);
}

Envelope Held(int attack, int decay, int level, int start) {
  Envelope e;
  uint16_t a = uint16_t(std::max(attack, 0)), d = uint16_t(std::max(decay, 1));
  if (a == 0) {
    e.points = {{0, 64}, {d, uint8_t(level)}};
  } else {
    e.points = {{0, uint8_t(start)}, {a, 64}, {uint16_t(a + d), uint8_t(level)}};
  }
  e.sustain = int(e.points.size()) - 1;
  return e;
}

Envelope Struck(int attack, int ticks) {
  // An exponential fall drawn as straight pieces, about halving at each.
  Envelope e;
  int a = std::max(attack, 0);
  if (a > 0) e.points.push_back({0, 0});
  e.points.push_back({uint16_t(a), 64});
  const uint8_t levels[] = {40, 24, 13, 6, 2, 0};
  for (int i = 0; i < 6; i++) e.points.push_back({uint16_t(a + ticks * (i + 1) / 6), levels[i]});
  return e;
}

}  // namespace modwriter
