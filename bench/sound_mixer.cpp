// Rendering a minute of music through the sound library's mixer, the work
// the audio callback does: how many times faster than real time it runs
// (goal: at least 100), and the output buffer the backend asks SDL for.
#include "platform/sound_mixer.h"
#include "modwriter/module_writer.h"
#include "platform/bass.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kSeconds = 60;

void RenderMinute(benchmark::State& state, bool it, int freq, bool eightBit) {
  ModWriterOptions o;  // four patterns, four channels, about 38 s: it loops once
  std::vector<uint8_t> bytes = it ? ModWriter_WriteIT(o) : ModWriter_WriteXM(o);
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
  std::printf("goal: x_realtime at least 100\n");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
