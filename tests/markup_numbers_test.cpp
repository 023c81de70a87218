// The bounded readers of tag numbers against the C library's sscanf on the
// same bytes, and their stop at the end of the range.
#include "document/markup_numbers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const uint8_t* B(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(MarkupNumbers, HexReadsAsScanfDoes) {
  const char* inputs[] = {"FF8000#>", "  ff#>",   "0x1A2b3C",  "0X10", "-1",
                          "+7f",      "00ff00 x", "\t\r\n 12", "g1",   "",
                          "0xg",      "7FFFFFFF", "fedcba98"};
  for (const char* in : inputs) {
    std::string s(in);
    unsigned expected = 0;
    int n = std::sscanf(in, "%X", &expected);
    uint32_t got = 0xDEADBEEF;
    bool ok = Markup_ScanHex(B(s), B(s) + s.size(), &got);
    EXPECT_EQ(ok, n == 1) << '"' << in << '"';
    if (ok && n == 1) { EXPECT_EQ(got, expected) << '"' << in << '"'; }
  }
}

TEST(MarkupNumbers, IntPairReadsAsScanfDoes) {
  const char* inputs[] = {"10, 20#>", "10,20", "10 , 20", "0x0A, 020", "-5, +6", "12#>", "x, 30",
                          "12,", "  7,\t\t9", "010, 0x", "08, 09", "2147483647, -2147483648",
                          // "0x" with no hex digit after it is read as the number 0, the "x"
                          // taken with it, so the comma that follows still matches.
                          "0x, 5", "-0X,6", "0xg, 7", "00x1, 8"};
  for (const char* in : inputs) {
    std::string s(in);
    int ea = -111, eb = -222;
    int n = std::sscanf(in, "%i, %i", &ea, &eb);
    if (n < 0) n = 0;
    int32_t a = -111, b = -222;
    EXPECT_EQ(Markup_ScanIntPair(B(s), B(s) + s.size(), &a, &b), n) << '"' << in << '"';
    EXPECT_EQ(a, ea) << '"' << in << '"';
    EXPECT_EQ(b, eb) << '"' << in << '"';
  }
}

TEST(MarkupNumbers, NeverReadPastTheEnd) {
  // The digits go on after the range: the reader stops at its end.
  std::string s = "1234";
  uint32_t v = 0;
  ASSERT_TRUE(Markup_ScanHex(B(s), B(s) + 2, &v));
  EXPECT_EQ(v, 0x12u);
  EXPECT_FALSE(Markup_ScanHex(B(s), B(s), &v));
  int32_t a = 0, b = 0;
  std::string pair = "5,6";
  EXPECT_EQ(Markup_ScanIntPair(B(pair), B(pair) + 2, &a, &b), 1);
  EXPECT_EQ(a, 5);
  std::string spaces = "   ";
  EXPECT_FALSE(Markup_ScanHex(B(spaces), B(spaces) + spaces.size(), &v));
  std::string zx = "0x";
  ASSERT_TRUE(Markup_ScanHex(B(zx), B(zx) + 2, &v));
  EXPECT_EQ(v, 0u);
}

}  // namespace
