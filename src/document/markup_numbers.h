// The numbers in tag values, read as the C library's scanf reads "%X" and
// "%i, %i", but over a bounded byte range: a tag value is not a string of its
// own, and scanning the whole rest of a large document for each tag (as
// sscanf does, measuring it first) would make parsing quadratic.
#pragma once

#include <cstdint>

// "%X": leading white space skipped, an optional sign, an optional 0x, then
// hexadecimal digits of either case. False when no digit could be read.
// Digits beyond 32 bits wrap, as a 32-bit accumulator would.
bool Markup_ScanHex(const uint8_t* s, const uint8_t* end, uint32_t* value);
// The same; on success *next is the first byte not read.
bool Markup_ScanHexNext(const uint8_t* s, const uint8_t* end, uint32_t* value,
                        const uint8_t** next);

// "%i": like "%X", but a leading 0x gives hexadecimal, a leading 0 octal,
// anything else decimal. On success *next is the first byte not read.
bool Markup_ScanInt(const uint8_t* s, const uint8_t* end, int32_t* value, const uint8_t** next);

// "%i, %i": the number of values read and stored (0, 1 or 2). The comma must
// follow the first number at once; white space may follow the comma.
int Markup_ScanIntPair(const uint8_t* s, const uint8_t* end, int32_t* first, int32_t* second);
