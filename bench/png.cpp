// LoadPNG against a bare libpng decode of the same 640x480 RGB file: both
// open the entry with ResOpen and feed libpng from it; the bare decode stops
// at the decoded rows, LoadPNG goes on to RGB555 with the transparent key.
#include "bench_ratio.h"
#include "bench_scratch.h"

#include "base/fatal.h"
#include "resources/archive.h"
#include "resources/picture_load.h"
#include "support/png_build.h"

#include <png.h>

#include <cmath>
#include <random>

namespace {

// A photograph-like picture: smooth colour with a little noise.
void MakePicture() {
  static bool made = false;
  if (made) return;
  made = true;
  std::mt19937 rng(2);
  std::vector<uint8_t> rgb;
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++) {
      double a = std::sin(x / 53.0) * std::cos(y / 41.0), b = std::sin((x - y) / 77.0);
      rgb.push_back(uint8_t(128 + 90 * a + int(rng() % 7)));
      rgb.push_back(uint8_t(128 + 90 * b + int(rng() % 7)));
      rgb.push_back(uint8_t(128 + 45 * (a + b) + int(rng() % 7)));
    }
  Bench_WriteArchive({{"DATA/panel.png", Png_FromRgb(640, 480, rgb, {PNG_COLOR_TYPE_RGB, 8})}});
}

void BM_LoadPNG(benchmark::State& state) {
  MakePicture();
  for (auto _ : state) {
    Picture p;
    LoadPNG("DATA/panel.png", &p);
    benchmark::DoNotOptimize(p.pixels);
    Heap_Free(p.pixels);
  }
}
BENCHMARK(BM_LoadPNG);

void ReadMemFile(png_structp png, png_bytep out, size_t n) {
  if (ResRead(out, 1, int32_t(n), static_cast<MemFile*>(png_get_io_ptr(png))) != int32_t(n))
    png_error(png, "Read Error");
}

void BareDecode(MemFile* file, uint8_t* rows, png_bytep* pointers) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_set_read_fn(png, file, ReadMemFile);
  png_read_info(png, info);
  png_read_update_info(png, info);
  size_t rowBytes = png_get_rowbytes(png, info);
  for (int i = 0; i < 480; i++) pointers[i] = rows + size_t(i) * rowBytes;
  png_read_image(png, pointers);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
}

void BM_LibpngBare(benchmark::State& state) {
  MakePicture();
  for (auto _ : state) {
    MemFile* file = ResOpen("DATA/panel.png", "rb");
    auto* rows = static_cast<uint8_t*>(AllocOrDie(640 * 480 * 3));
    png_bytep pointers[480];
    BareDecode(file, rows, pointers);
    benchmark::DoNotOptimize(rows);
    Heap_Free(rows);
    ResClose(file);
  }
}
BENCHMARK(BM_LibpngBare);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv, {{"BM_LoadPNG", "BM_LibpngBare", "at most 1.15"}});
}
