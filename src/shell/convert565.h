// RGB555 to RGB565, the conversion of every frame on its way to a 5-6-5
// display: red and green move up one bit, blue stays, and the lowest green
// bit of the result repeats the highest blue bit of the source pixel.
#pragma once

#include <cstddef>
#include <cstdint>

// Two pixels in one 32-bit word.
inline uint32_t Convert565_Word(uint32_t w) { return ((w << 1) & 0xFFE0FFE0u) | (w & 0x001F001Fu); }

// Each loop converts words 32-bit words (two pixels each) from src to dst.
// The buffers may be unaligned; they must not overlap unless they are equal.

// One word at a time.
void Convert565_Loop32(void* dst, const void* src, size_t words);
// The wide loop: the widest the processor has, chosen at run time.
void Convert565_LoopWide(void* dst, const void* src, size_t words);
// The wide loop's forms: two words in a 64-bit register, everywhere; SSE2
// (always there on x86-64) and AVX2 (when the processor has it).
void Convert565_Loop64(void* dst, const void* src, size_t words);
#if defined(__x86_64__)
void Convert565_LoopSse2(void* dst, const void* src, size_t words);
void Convert565_LoopAvx2(void* dst, const void* src, size_t words);
bool Convert565_HaveAvx2();
#endif

// The name of the form Convert565_LoopWide uses ("avx2", "sse2", "64-bit").
const char* Convert565_WideName();

// The loop the setup picks: the wide one when useWide is 1.
void Convert565_Frame(void* dst, const void* src, size_t words, int32_t useWide);
