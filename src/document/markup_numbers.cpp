// Bounded readers for the numbers of COLR and FTSZ values.
#include "document/markup_numbers.h"

namespace {

bool IsSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The digit's value in base, or -1.
int DigitValue(uint8_t c, int base) {
  int v;
  if (c >= '0' && c <= '9') {
    v = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    v = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    v = c - 'A' + 10;
  } else {
    return -1;
  }
  return v < base ? v : -1;
}

// Reads a number in base (0: decided by its prefix as "%i" does).
bool ScanNumber(const uint8_t* s, const uint8_t* end, int base, uint32_t* value,
                const uint8_t** next) {
  while (s < end && IsSpace(*s)) s++;
  bool negative = false;
  if (s < end && (*s == '+' || *s == '-')) {
    negative = *s == '-';
    s++;
  }
  uint32_t v = 0;
  bool any = false;
  if (s < end && *s == '0' && (base == 0 || base == 16)) {
    // "0" is a digit on its own. An "x" after it is taken even when no hex
    // digit follows, as scanf takes it (it can put back only one byte): the
    // number is then the 0, and "0x, 5" still reads two numbers.
    any = true;
    s++;
    if (s < end && (*s == 'x' || *s == 'X')) {
      s++;
      base = 16;
    } else if (base == 0) {
      base = 8;
    }
  }
  if (base == 0) base = 10;
  for (int d; s < end && (d = DigitValue(*s, base)) >= 0; s++) {
    v = v * uint32_t(base) + uint32_t(d);
    any = true;
  }
  if (!any) return false;
  *value = negative ? 0u - v : v;
  if (next) *next = s;
  return true;
}

}  // namespace

bool Markup_ScanHex(const uint8_t* s, const uint8_t* end, uint32_t* value) {
  return ScanNumber(s, end, 16, value, nullptr);
}

bool Markup_ScanHexNext(const uint8_t* s, const uint8_t* end, uint32_t* value,
                        const uint8_t** next) {
  return ScanNumber(s, end, 16, value, next);
}

bool Markup_ScanInt(const uint8_t* s, const uint8_t* end, int32_t* value, const uint8_t** next) {
  uint32_t v;
  if (!ScanNumber(s, end, 0, &v, next)) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

int Markup_ScanIntPair(const uint8_t* s, const uint8_t* end, int32_t* first, int32_t* second) {
  const uint8_t* p;
  if (!Markup_ScanInt(s, end, first, &p)) return 0;
  if (p >= end || *p != ',') return 1;
  p++;
  return Markup_ScanInt(p, end, second, nullptr) ? 2 : 1;
}
