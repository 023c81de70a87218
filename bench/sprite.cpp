// BlitSprite of a 320x240 sprite onto the 640x480 page against memcpy of
// the same rows to the same place.
#include "bench_ratio.h"

#include "resources/sprite.h"

#include <cstring>
#include <random>
#include <vector>

namespace {

struct Scene {
  std::vector<uint16_t> sprite, page;
  Scene() : sprite(320 * 240), page(640 * 480, 0x1234) {
    // A picture on a transparent ground: a disc of colour, black around it.
    std::mt19937 rng(3);
    for (int y = 0; y < 240; y++)
      for (int x = 0; x < 320; x++) {
        int dx = x - 160, dy = y - 120;
        bool inside = dx * dx + dy * dy < 110 * 110;
        sprite[size_t(y) * 320 + size_t(x)] = inside ? uint16_t(rng() % 0x7FFF + 1) : 0;
      }
  }
};

Scene& TheScene() {
  static Scene s;
  return s;
}

void BM_BlitSprite(benchmark::State& state) {
  Scene& s = TheScene();
  Picture sprite{320, 240, s.sprite.data()}, page{640, 480, s.page.data()};
  for (auto _ : state) {
    BlitSprite(sprite, page, 100, 130, 420, 370, 60);
    benchmark::DoNotOptimize(s.page.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BlitSprite);

void BM_MemcpyRows(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    for (int y = 0; y < 240; y++)
      std::memcpy(&s.page[size_t(130 + y) * 640 + 100], &s.sprite[size_t(y) * 320], 320 * 2);
    benchmark::DoNotOptimize(s.page.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyRows);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv,
                       {{"BM_BlitSprite", "BM_MemcpyRows", "reported: how close to a plain copy"}});
}
