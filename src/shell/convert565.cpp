// The 555 to 565 loops: one 32-bit word at a time, and the wide loop that
// the setup's "MMX" choice picks, four to sixteen pixels at a time in the
// widest registers the processor has.
#include "shell/convert565.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The words after the last whole vector, one by one.
void ConvertTail(uint8_t* d, const uint8_t* s, size_t words) {
  // Serves as the whole 32-bit loop and as the remainder step of the wider ones; zero words leaves
  // dst untouched.
  for (size_t i = 0; i < words; i++) {
    uint32_t w;
    // memcpy keeps the access valid at any alignment. The word is read in full before its result
    // is stored, so converting in place with dst equal to src works.
    std::memcpy(&w, s + 4 * i, 4);
    // For a pixel 0x0010, the shift gives 0x0020, the kept blue is 0x0010, and the result is
    // 0x0030: the top blue bit also fills the new low green bit.
    w = Convert565_Word(w);
    std::memcpy(d + 4 * i, &w, 4);
  }
}

}  // namespace

void Convert565_Loop32(void* dst, const void* src, size_t words) {
  ConvertTail(static_cast<uint8_t*>(dst), static_cast<const uint8_t*>(src), words);
}

void Convert565_Loop64(void* dst, const void* src, size_t words) {
  auto* d = static_cast<uint8_t*>(dst);
  auto* s = static_cast<const uint8_t*>(src);
  size_t pairs = words / 2;
  for (size_t i = 0; i < pairs; i++, d += 8, s += 8) {
    uint64_t v;
    std::memcpy(&v, s, 8);
    // Each 32-bit lane shifts on its own: the mask drops the bit that
    // crosses from one pixel into the next.
    v = ((v << 1) & 0xFFE0FFE0FFE0FFE0ull) | (v & 0x001F001F001F001Full);
    std::memcpy(d, &v, 8);
  }
  // d and s have moved past the whole pairs, so an odd count leaves one word here: 5 words make
  // two pairs and a tail of 1.
  ConvertTail(d, s, words % 2);
}

#if defined(__x86_64__)

void Convert565_LoopSse2(void* dst, const void* src, size_t words) {
  auto* d = static_cast<uint8_t*>(dst);
  auto* s = static_cast<const uint8_t*>(src);
  const __m128i high = _mm_set1_epi32(int32_t(0xFFE0FFE0u));
  const __m128i blue = _mm_set1_epi32(0x001F001F);
  size_t n = words / 8;
  for (size_t i = 0; i < n; i++, d += 32, s += 32) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
    // The shift pushes bit 15 of the lower pixel into bit 0 of the upper one; high clears it, and
    // blue then restores the upper pixel's own low bits from the unshifted value.
    a = _mm_or_si128(_mm_and_si128(_mm_slli_epi32(a, 1), high), _mm_and_si128(a, blue));
    b = _mm_or_si128(_mm_and_si128(_mm_slli_epi32(b, 1), high), _mm_and_si128(b, blue));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), b);
  }
  // With 21 words, two rounds convert 16 and the last 5 are done here.
  ConvertTail(d, s, words % 8);
}

// The attribute enables AVX2 for this function alone, so the rest still runs on processors without
// it. Call it only after Convert565_HaveAvx2 returns true; elsewhere its instructions would fault.
__attribute__((target("avx2"))) void Convert565_LoopAvx2(void* dst, const void* src, size_t words) {
  auto* d = static_cast<uint8_t*>(dst);
  auto* s = static_cast<const uint8_t*>(src);
  const __m256i high = _mm256_set1_epi32(int32_t(0xFFE0FFE0u));
  const __m256i blue = _mm256_set1_epi32(0x001F001F);
  size_t n = words / 16;
  for (size_t i = 0; i < n; i++, d += 64, s += 64) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32));
    a = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi32(a, 1), high), _mm256_and_si256(a, blue));
    b = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi32(b, 1), high), _mm256_and_si256(b, blue));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32), b);
  }
  ConvertTail(d, s, words % 16);
}

bool Convert565_HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

#endif

namespace {

using ConvertLoop = void (*)(void*, const void*, size_t);

// Pairs a loop with its name, so the name reported is that of the loop that runs.
struct WideChoice {
  ConvertLoop loop;
  const char* name;
};

WideChoice ChooseWide() {
#if defined(__x86_64__)
  if (Convert565_HaveAvx2()) return {Convert565_LoopAvx2, "avx2"};
  return {Convert565_LoopSse2, "sse2"};
#else
  return {Convert565_Loop64, "64-bit"};
#endif
}

const WideChoice& Wide() {
  // Chosen on first use and then fixed for the process; initialization of a local static is
  // thread-safe.
  static const WideChoice choice = ChooseWide();
  return choice;
}

}  // namespace

void Convert565_LoopWide(void* dst, const void* src, size_t words) { Wide().loop(dst, src, words); }

const char* Convert565_WideName() { return Wide().name; }

void Convert565_Frame(void* dst, const void* src, size_t words, int32_t useWide) {
  // Only exactly 1 selects the wide loop; 0, 2 or a negative value takes the 32-bit one.
  if (useWide == 1)
    Convert565_LoopWide(dst, src, words);
  else
    Convert565_Loop32(dst, src, words);
}
