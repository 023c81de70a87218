// LoadGIF against giflib's DGifSlurp on one 640x480 256-colour picture from
// the archive. Both read the entry the same way (LoadBinary); giflib then
// decodes it from memory.
#include "bench_ratio.h"
#include "bench_scratch.h"

#include "base/fatal.h"
#include "resources/archive.h"
#include "resources/gif.h"
#include "support/gif_build.h"

#include <gif_lib.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// A photograph-like picture: smooth shading with a little noise, as a
// picture reduced to 256 colours with dithering looks.
void MakePicture() {
  static bool made = false;
  if (made) return;
  made = true;
  GiflibImage image;
  image.width = 640;
  image.height = 480;
  image.colours = 256;
  std::mt19937 rng(1);
  for (int i = 0; i < 256; i++) {
    image.palette.push_back(uint8_t(i));
    image.palette.push_back(uint8_t(255 - i));
    image.palette.push_back(uint8_t(i * 3));
  }
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++) {
      double v = 128 + 60 * std::sin(x / 37.0) * std::cos(y / 29.0) + 50 * std::sin((x + y) / 91.0);
      image.indices.push_back(uint8_t(int(v) + int(rng() % 5) - 2));
    }
  Bench_WriteArchive({{"DATA/pic.gif", Giflib_Encode(image)}});
}

void BM_LoadGIF(benchmark::State& state) {
  MakePicture();
  uint8_t palette[768];
  for (auto _ : state) {
    GifImage image;
    LoadGIF("DATA/pic.gif", &image, palette);
    benchmark::DoNotOptimize(image.pixels);
    Heap_Free(image.pixels);
  }
}
BENCHMARK(BM_LoadGIF);

struct Source {
  const uint8_t* data;
  int32_t size, pos;
};

int ReadSource(GifFileType* gif, GifByteType* out, int n) {
  auto* s = static_cast<Source*>(gif->UserData);
  int take = std::min(n, s->size - s->pos);
  std::memcpy(out, s->data + s->pos, size_t(take));
  s->pos += take;
  return take;
}

void BM_GiflibSlurp(benchmark::State& state) {
  MakePicture();
  for (auto _ : state) {
    int32_t length = 0;
    uint8_t* file = LoadBinary("DATA/pic.gif", &length);
    Source src{file, length, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&src, ReadSource, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) std::abort();
    benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
    DGifCloseFile(gif, &error);
    Heap_Free(file);
  }
}
BENCHMARK(BM_GiflibSlurp);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv, {{"BM_LoadGIF", "BM_GiflibSlurp", "at most 1.0"}});
}
