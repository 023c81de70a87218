// Little-endian output for the two module layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace modwriter {

struct ByteOut {
  std::vector<uint8_t> b;
  void U8(unsigned v) { b.push_back(uint8_t(v)); }
  void U16(unsigned v) { U8(v & 0xFF), U8((v >> 8) & 0xFF); }
  void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
  // A text field of n bytes, cut or padded with zero bytes.
  void Text(const std::string& s, size_t n) {
    for (size_t i = 0; i < n; i++) U8(i < s.size() ? uint8_t(s[i]) : 0);
  }
  void Zeros(size_t n) { b.insert(b.end(), n, 0); }
  void Put16(size_t at, unsigned v) { b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8); }
  void Put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
  }
  size_t Size() const { return b.size(); }
};

}  // namespace modwriter
