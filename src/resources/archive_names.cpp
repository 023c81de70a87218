// The archive's name lookup.
#include "resources/archive_names.h"

#include "resources/names.h"

#include <cstring>

namespace {

// Matches names through one folded key, so a lookup is a plain hash-map find. Entries must be
// added in archive order, because the first one under a key stays. Lookups try the requested
// spelling and then its backslash form.
std::string Folded(const uint8_t* name, size_t length) {
  std::string s(reinterpret_cast<const char*>(name), length);
  for (char& c : s) c = static_cast<char>(Name_Fold(static_cast<uint8_t>(c)));
  return s;
}

}  // namespace

void ResNames_Add(ResNameIndex* index, const uint8_t* name, size_t length, int32_t entry) {
  index->first.try_emplace(Folded(name, length), entry);
}

int32_t ResNames_Find(const ResNameIndex& index, const char* name) {
  std::string wanted = Folded(reinterpret_cast<const uint8_t*>(name), std::strlen(name));
  int32_t found = -1;
  auto it = index.first.find(wanted);
  if (it != index.first.end()) found = it->second;
  if (wanted.find('/') != std::string::npos) {
    for (char& c : wanted)
      if (c == '/') c = '\\';
    it = index.first.find(wanted);
    // Both spellings may be stored, so the lower entry number wins: "a\b" as 2 beats "a/b" as 5.
    if (it != index.first.end() && (found < 0 || it->second < found)) found = it->second;
  }
  return found;
}

bool ResNames_Finds(const char* requested, const uint8_t* stored, size_t length) {
  if (!requested || std::strlen(requested) != length) return false;
  // Each spelling must match throughout: "a/b/c" does not find a stored "a/b\c".
  bool plain = true, second = true;
  for (size_t i = 0; i < length && (plain || second); i++) {
    uint8_t want = Name_Fold(static_cast<uint8_t>(requested[i]));
    uint8_t have = Name_Fold(stored[i]);
    plain = plain && have == want;
    second = second && have == (want == '/' ? uint8_t('\\') : want);
  }
  return plain || second;
}
