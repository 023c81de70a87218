// The 555 to 565 loops: every form gives the word formula's result for every
// pixel value, in either half of a word, at any alignment and length.
#include "shell/convert565.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Loop = void (*)(void*, const void*, size_t);

struct NamedLoop {
  const char* name;
  Loop loop;
};

std::vector<NamedLoop> Loops() {
  std::vector<NamedLoop> loops = {
      {"32-bit", Convert565_Loop32}, {"64-bit", Convert565_Loop64}, {"wide", Convert565_LoopWide}};
#if defined(__x86_64__)
  loops.push_back({"sse2", Convert565_LoopSse2});
  if (Convert565_HaveAvx2()) loops.push_back({"avx2", Convert565_LoopAvx2});
#endif
  return loops;
}

// One 16-bit pixel as the display wants it: the reference for every loop.
uint16_t Expected(uint16_t p) {
  uint16_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
  // The new lowest green bit is what was bit 4 of blue, shifted up.
  return uint16_t(r << 11 | g << 6 | (b >> 4) << 5 | b);
}

TEST(Convert565, TheWordFormulaMovesRedAndGreenUpAndKeepsBlue) {
  EXPECT_EQ(Convert565_Word(0x7FFF), 0xFFFFu) << "white";
  EXPECT_EQ(Convert565_Word(0x001F), 0x003Fu) << "blue repeats its top bit as green's lowest";
  EXPECT_EQ(Convert565_Word(0x03E0), 0x07C0u) << "green doubles";
  EXPECT_EQ(Convert565_Word(0x7C00), 0xF800u) << "red";
  EXPECT_EQ(Convert565_Word(0x7FFF001F), 0xFFFF003Fu) << "two pixels, one word";
  // Bit 15 of the low pixel would move into the high pixel: it is dropped.
  EXPECT_EQ(Convert565_Word(0x00008000), 0u);
  for (uint32_t p = 0; p < 0x8000; p++)
    ASSERT_EQ(Convert565_Word(p), Expected(uint16_t(p))) << std::hex << p;
}

// All 65536 values as the low pixel and, shifted by one, as the high one.
TEST(Convert565, EveryLoopEqualsTheWordLoopOnEveryPixelValue) {
  std::vector<uint16_t> src(65536 * 2);
  for (uint32_t i = 0; i < 65536; i++) {
    src[2 * i] = uint16_t(i);
    src[2 * i + 1] = uint16_t(i * 40503u + 1);  // every value once, in another order
  }
  std::vector<uint16_t> want(src.size());
  Convert565_Loop32(want.data(), src.data(), src.size() / 2);
  for (size_t i = 0; i < src.size(); i++) {
    if (src[i] < 0x8000) { ASSERT_EQ(want[i], Expected(src[i])) << std::hex << src[i]; }
  }
  for (const NamedLoop& l : Loops()) {
    std::vector<uint16_t> got(src.size(), 0xAAAA);
    l.loop(got.data(), src.data(), src.size() / 2);
    ASSERT_EQ(got, want) << l.name;
  }
}

// Every length from 0 to 40 words at every byte offset: the tails after the
// last whole vector, and nothing written past the end.
TEST(Convert565, TailsAndUnalignedBuffersAreConvertedExactly) {
  for (const NamedLoop& l : Loops()) {
    for (size_t offset = 0; offset < 4; offset++) {
      for (size_t words = 0; words <= 40; words++) {
        std::vector<uint8_t> src(words * 4 + 8), dst(words * 4 + 16, 0x5A);
        for (size_t i = 0; i < src.size(); i++) src[i] = uint8_t(i * 37 + words);
        l.loop(dst.data() + offset, src.data() + offset, words);
        for (size_t w = 0; w < words; w++) {
          uint32_t in, out;
          std::memcpy(&in, src.data() + offset + 4 * w, 4);
          std::memcpy(&out, dst.data() + offset + 4 * w, 4);
          ASSERT_EQ(out, Convert565_Word(in)) << l.name << " words " << words << " at " << w;
        }
        for (size_t i = 0; i < offset; i++) ASSERT_EQ(dst[i], 0x5A) << l.name;
        for (size_t i = offset + 4 * words; i < dst.size(); i++)
          ASSERT_EQ(dst[i], 0x5A) << l.name << " wrote past " << words << " words";
      }
    }
  }
}

TEST(Convert565, TheWideLoopIsTheWidestTheProcessorHas) {
  std::string name = Convert565_WideName();
#if defined(__x86_64__)
  EXPECT_EQ(name, Convert565_HaveAvx2() ? "avx2" : "sse2");
#else
  EXPECT_EQ(name, "64-bit");
#endif
}

}  // namespace
