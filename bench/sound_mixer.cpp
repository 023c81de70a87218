// Rendering a minute of music through the sound library's mixer, the work
// the audio callback does: how many times faster than real time it runs for
// each of the demo issue's three tunes as the build writes them (goal: at
// least 100), for the short four-channel loop the tests use, and the output
// buffer the backend asks SDL for.
#include "platform/sound_mixer.h"
#include "bench_ratio.h"
#include "modwriter/module_writer.h"
#include "platform/bass.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kSeconds = 60;

// The module bytes: the short loop (four patterns, four channels, about 38
// s: it loops once in the minute) or, with style 0 to 2, that tune whole as
// the demo issue's build writes it ("nv-qh.it", "nameless.xm",
// "tidewatr.xm").
std::vector<uint8_t> Module(bool it, int style) {
  ModWriterOptions o;
  if (style >= 0) {
    o.style = style;
    o.patterns = 0;
  }
  return it ? ModWriter_WriteIT(o) : ModWriter_WriteXM(o);
}

void RenderMinute(benchmark::State& state, bool it, int freq, bool eightBit, int style = -1) {
  std::vector<uint8_t> bytes = Module(it, style);
  const int frames = SoundMixer::BufferFrames(freq);
  for (auto _ : state) {
    state.PauseTiming();
    SoundMixer mixer(freq, eightBit);
    mixer.AddModule(1, SoundModule::FromBytes(bytes, BASS_MUSIC_LOOP | BASS_MUSIC_RAMP));
    mixer.Play(1, 0, -1, false);
    std::vector<uint8_t> buffer(size_t(frames) * mixer.FrameBytes());
    state.ResumeTiming();
    for (long done = 0; done < long(kSeconds) * freq; done += frames) {
      mixer.Mix(buffer.data(), buffer.size());
      benchmark::DoNotOptimize(buffer.data());
    }
    if (!mixer.IsPlaying(1)) state.SkipWithError("the looped module stopped");
  }
  // Seconds of music per second of CPU: the factor over real time.
  state.counters["x_realtime"] =
      benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Mix60sXm44100(benchmark::State& s) { RenderMinute(s, false, 44100, false); }
void BM_Mix60sIt44100(benchmark::State& s) { RenderMinute(s, true, 44100, false); }
void BM_Mix60sXm22050x8(benchmark::State& s) { RenderMinute(s, false, 22050, true); }

void BM_MixQuietHarbourIt44100(benchmark::State& s) { RenderMinute(s, true, 44100, false, 0); }
void BM_MixNamelessXm44100(benchmark::State& s) { RenderMinute(s, false, 44100, false, 1); }
void BM_MixTidewaterXm44100(benchmark::State& s) { RenderMinute(s, false, 44100, false, 2); }
void BM_MixTidewaterXm22050x8(benchmark::State& s) { RenderMinute(s, false, 22050, true, 2); }

BENCHMARK(BM_MixQuietHarbourIt44100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_MixNamelessXm44100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_MixTidewaterXm44100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_MixTidewaterXm22050x8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Mix60sXm44100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Mix60sIt44100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Mix60sXm22050x8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  for (int freq : {44100, 22050}) {
    int frames = SoundMixer::BufferFrames(freq);
    std::printf("output buffer at %d Hz: %d frames = %.1f ms of latency\n", freq, frames,
                1000.0 * frames / freq);
  }
  const char* perSecond = "1 (times real time)";
  return RunWithRatios(
      argc, argv,
      {{"BM_MixQuietHarbourIt44100/process_time", perSecond, "at least 100", "x_realtime"},
       {"BM_MixNamelessXm44100/process_time", perSecond, "at least 100", "x_realtime"},
       {"BM_MixTidewaterXm44100/process_time", perSecond, "at least 100", "x_realtime"},
       {"BM_MixTidewaterXm22050x8/process_time", perSecond, "at least 100", "x_realtime"},
       {"BM_Mix60sXm44100/process_time", perSecond, "reported: the short loop", "x_realtime"},
       {"BM_Mix60sIt44100/process_time", perSecond, "reported: the short loop", "x_realtime"},
       {"BM_Mix60sXm22050x8/process_time", perSecond, "reported: the short loop", "x_realtime"}});
}
