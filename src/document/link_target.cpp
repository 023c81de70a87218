// The prefixes of link targets.
#include "document/link_target.h"

#include "resources/names.h"

#include <cstdint>
#include <cstring>

namespace {

// In the order they are tested; no prefix is a prefix of another.
const char* const kPrefixes[LINK_NONE] = {
    "URL:", "mailto:", "ART:", "PMSX:", "SILENT", "CD_TRAY", "CD_FRWD", "CD_BCKW", "CD_STOP",
};

bool StartsWithFolded(const char* text, const char* prefix) {
  for (; *prefix; text++, prefix++)
    if (Name_Fold(uint8_t(*text)) != Name_Fold(uint8_t(*prefix))) return false;
  return true;
}

}  // namespace

LinkAction Link_Classify(const char* target, const char** argument) {
  if (!target) target = "";
  for (int a = 0; a < LINK_NONE; a++) {
    if (StartsWithFolded(target, kPrefixes[a])) {
      if (argument) *argument = target + std::strlen(kPrefixes[a]);
      return static_cast<LinkAction>(a);
    }
  }
  if (argument) *argument = target;
  return LINK_NONE;
}

const char* Link_Prefix(LinkAction action) {
  return action >= 0 && action < LINK_NONE ? kPrefixes[action] : "";
}
