// The reader's rules for names.
#include "resources/names.h"

#include <cstring>

bool Name_EqualFolded(const char* a, const char* b) {
  for (;; a++, b++) {
    uint8_t x = Name_Fold(uint8_t(*a)), y = Name_Fold(uint8_t(*b));
    if (x != y) return false;
    // x equals y here, so both texts end together; a shorter one has already differed at its NUL,
    // before anything past it is read.
    if (x == 0) return true;
  }
}

const char* Name_LeavesFolder(const char* name) {
  if (!name || !*name) return "empty name";
  if (name[0] == '/' || name[0] == '\\') return "absolute name";
  uint8_t first = Name_Fold(uint8_t(name[0]));
  // The name is not empty, so name[1] is at worst the NUL; "C:x" folds to 'c' and is refused like
  // "c:x".
  if (first >= 'a' && first <= 'z' && name[1] == ':') return "absolute name (drive letter)";
  if (std::strstr(name, "..")) return "name contains \"..\"";
  return nullptr;
}
