// Small helpers of the linter's messages: bytes quoted for a terminal, and
// byte offsets as lines and columns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bytes in single quotes, printable ASCII as it is and every other byte
// (and the quote and backslash) escaped; longer than max bytes, the first
// max bytes and "...".
std::string Lint_Quote(const uint8_t* bytes, size_t n, size_t max = 40);
std::string Lint_Quote(const std::string& bytes, size_t max = 40);

// A byte as a character name for messages: 'x', or 0x09 (tab).
std::string Lint_ByteName(uint8_t byte);

// The length of the well-formed UTF-8 sequence of two to four bytes at s
// (before end), with its character in *character; 0 when there is none
// (an ASCII byte, a stray or missing continuation, an overlong form, a
// surrogate, a character past U+10FFFF).
int Lint_Utf8Sequence(const uint8_t* s, const uint8_t* end, uint32_t* character);

// A character written as UTF-8, for messages.
std::string Lint_Utf8(uint32_t character);

// Lines of a text: a line ends at a line feed; lines and columns count from
// 1, columns in bytes.
class LintLines {
 public:
  LintLines(const uint8_t* text, size_t length);
  int32_t Line(int32_t offset) const;
  int32_t Column(int32_t offset) const;
  // "line L, column C"
  std::string Where(int32_t offset) const;
  // Line feeds in [from, to).
  int32_t LineFeedsBetween(int32_t from, int32_t to) const;

 private:
  std::vector<int32_t> starts_;  // offset of the first byte of each line
};
