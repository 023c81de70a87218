// The 555 to 565 loops over one whole frame against memcpy of the frame.
#include "bench_ratio.h"

#include "shell/convert565.h"

#include <cstring>
#include <vector>

namespace {

// Each loop and memcpy run over the same two buffers, built once on first use, and the run ends by
// dividing their CPU times per iteration. The bytes processed only add a throughput to the table.
constexpr size_t kFrameBytes = 614400;

struct Frames {
  std::vector<uint16_t> src, dst;
  Frames() : src(kFrameBytes / 2), dst(kFrameBytes / 2) {
    // Spreads varied pixel values over the source: i = 1 gives 2654435761 >> 17 = 20251.
    for (size_t i = 0; i < src.size(); i++) src[i] = uint16_t((i * 2654435761u) >> 17);
  }
};

Frames& TheFrames() {
  static Frames f;
  return f;
}

template <void (*Loop)(void*, const void*, size_t)>
void BM_Convert(benchmark::State& state) {
  Frames& f = TheFrames();
  for (auto _ : state) {
    // The count is in four-byte units, two pixels each: 614400 / 4 = 153600.
    Loop(f.dst.data(), f.src.data(), kFrameBytes / 4);
    benchmark::DoNotOptimize(f.dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}

void BM_MemcpyFrame(benchmark::State& state) {
  Frames& f = TheFrames();
  for (auto _ : state) {
    std::memcpy(f.dst.data(), f.src.data(), kFrameBytes);
    benchmark::DoNotOptimize(f.dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}

BENCHMARK(BM_MemcpyFrame);
// The ratios in main look results up by these exact names.
BENCHMARK(BM_Convert<Convert565_LoopWide>)->Name("BM_ConvertWide");
BENCHMARK(BM_Convert<Convert565_Loop32>)->Name("BM_Convert32");
BENCHMARK(BM_Convert<Convert565_Loop64>)->Name("BM_Convert64");
#if defined(__x86_64__)
BENCHMARK(BM_Convert<Convert565_LoopSse2>)->Name("BM_ConvertSse2");
#endif

}  // namespace

int main(int argc, char** argv) {
  std::printf("wide loop: %s\n", Convert565_WideName());
  // A time ratio of 1.25 is 1 / 1.25 = 0.8 of the throughput. Where the SSE2 benchmark isn't
  // built, its ratio line is left out.
  return RunWithRatios(
      argc, argv,
      {{"BM_ConvertWide", "BM_MemcpyFrame", "at most 1.25 (0.8 of memcpy's throughput)"},
       {"BM_Convert32", "BM_MemcpyFrame", "reported"},
       {"BM_Convert64", "BM_MemcpyFrame", "reported"},
       {"BM_ConvertSse2", "BM_MemcpyFrame", "reported"}});
}
