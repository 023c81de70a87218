// Arrays for the parser, sized from counts that a large document can make
// larger than one allocation may be.
#pragma once

#include "base/fatal.h"

#include <cstdint>

// A zero-filled block for count elements of size bytes; a size that a
// 32-bit request cannot carry is the allocator's "Alloc error !".
inline void* Document_AllocArray(int64_t count, int64_t size) {
  int64_t bytes = count * size;
  return AllocOrDie(count < 0 || bytes > int64_t(INT32_MAX) - 8 ? -1 : int32_t(bytes));
}
