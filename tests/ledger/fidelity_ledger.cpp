// The ledger check: tags are "DIVERGES(key): ..." with key lowercase words
// joined by dashes; ledger lines are
//   - `key` `path/of/file.cpp`: the original ...; we ...; why: ...
#include "ledger/fidelity_ledger.h"

#include <map>
#include <sstream>

namespace {

constexpr const char* kLedger = "FIDELITY.md";
constexpr const char* kTag = "DIVERGES";

// Where a key was first tagged in the code; line counts from 1, as the messages print it.
struct Place {
  std::string path;
  int line;
};

std::string At(const std::string& path, int line) { return path + ":" + std::to_string(line); }

// Looking at s[i - 1] is within bounds because a leading '-' was turned away first, so a dash is
// met at i >= 1 only. "a-b" passes, "a--b" fails at its second dash, and an empty string fails,
// which the callers use to signal a malformed tag or line.
bool IsKey(const std::string& s) {
  if (s.empty() || s.front() == '-' || s.back() == '-') return false;
  for (size_t i = 0; i < s.size(); i++) {
    char c = s[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c == '-' && s[i - 1] != '-');
    if (!ok) return false;
  }
  return true;
}

// Splits at '\n' and drops it; a final line feed adds no empty line, and a '\r' stays at the end
// of its line. Index n is line n + 1.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The tags of one source, by key; malformed ones and repeated keys go to
// problems.
void CollectTags(const LedgerSource& source, std::map<std::string, Place>* tags,
                 std::vector<std::string>* problems) {
  std::vector<std::string> lines = Lines(source.text);
  for (size_t n = 0; n < lines.size(); n++) {
    const std::string& line = lines[n];
    int number = int(n) + 1;
    // The search goes on one byte after each hit, so several tags on one line are found.
    for (size_t at = line.find(kTag); at != std::string::npos; at = line.find(kTag, at + 1)) {
      size_t open = at + std::char_traits<char>::length(kTag);
      size_t close = line.find(')', open);
      // Stays empty unless the whole form matches, and an empty key is reported below. For
      // "DIVERGES(a-b): x", at is 0, open 8 and close 12, so the key is the 3 bytes from 9, "a-b".
      // The bare word without a key is reported too.
      std::string key;
      if (open < line.size() && line[open] == '(' && close != std::string::npos &&
          close + 1 < line.size() && line[close + 1] == ':')
        key = line.substr(open + 1, close - open - 1);
      if (!IsKey(key)) {
        problems->push_back(
            At(source.path, number) +
            ": a DIVERGES tag not in the form DIVERGES(words-joined-by-dashes): ...");
        continue;
      }
      // try_emplace keeps the first place of a key; a later one is reported against it and not
      // stored.
      auto [it, added] = tags->try_emplace(key, Place{source.path, number});
      if (!added)
        problems->push_back(At(source.path, number) + ": DIVERGES(" + key + ") is also at " +
                            At(it->second.path, it->second.line) + "; keys are unique");
    }
  }
}

// What a ledger line says: path is the file it names, while line is its own line in the ledger.
struct Entry {
  std::string path;
  int line;
};

// The ledger's lines "- `key` `path`: ...", by key.
std::map<std::string, Entry> ReadLedger(const std::string& ledger,
                                        std::vector<std::string>* problems) {
  std::map<std::string, Entry> entries;
  std::vector<std::string> lines = Lines(ledger);
  for (size_t n = 0; n < lines.size(); n++) {
    const std::string& line = lines[n];
    int number = int(n) + 1;
    // Lines with another start are taken as prose and skipped without a message.
    if (line.rfind("- `", 0) != 0) continue;
    std::string where = At(kLedger, number);
    size_t keyEnd = line.find('`', 3);
    std::string key = keyEnd == std::string::npos ? "" : line.substr(3, keyEnd - 3);
    // Skips the three bytes "` `". In "- `a-b` `src/x.cpp`: ..." keyEnd is 6 and the path starts
    // at 9. Without a closing backquote the key is empty, so IsKey fails and the comparisons after
    // it are not evaluated.
    size_t pathStart = keyEnd == std::string::npos ? keyEnd : keyEnd + 3;
    bool formed = IsKey(key) && line.compare(keyEnd + 1, 2, " `") == 0;
    size_t pathEnd = formed ? line.find('`', pathStart) : std::string::npos;
    formed = formed && pathEnd != std::string::npos && pathEnd > pathStart &&
             line.compare(pathEnd + 1, 2, ": ") == 0;
    if (!formed) {
      problems->push_back(where +
                          ": not in the form - `key` `path`: the original ...; we ...; why: ...");
      continue;
    }
    std::string path = line.substr(pathStart, pathEnd - pathStart);
    std::string text = line.substr(pathEnd + 3);
    size_t we = text.find("; we ");
    // Searching from we onwards enforces the order of the two parts; the 7 below is the length of
    // "; why: ", after which some text must remain.
    size_t why = we == std::string::npos ? we : text.find("; why: ", we);
    if (text.rfind("the original", 0) != 0 || why == std::string::npos || why + 7 >= text.size()) {
      // There is no continue here: a badly worded line still enters the map, so its tag is not
      // reported a second time as having no line.
      problems->push_back(where + ": `" + key +
                          "` does not say \"the original ...; we ...; why: ...\"");
    }
    auto [it, added] = entries.try_emplace(key, Entry{path, number});
    if (!added)
      problems->push_back(where + ": `" + key + "` is also on line " +
                          std::to_string(it->second.line));
  }
  return entries;
}

}  // namespace

std::vector<std::string> FidelityLedger_Problems(const std::string& ledger,
                                                 const std::vector<LedgerSource>& sources) {
  std::vector<std::string> problems;
  std::map<std::string, Place> tags;
  for (const LedgerSource& s : sources) CollectTags(s, &tags, &problems);
  std::map<std::string, Entry> entries = ReadLedger(ledger, &problems);
  // Messages come in a fixed order: malformed and repeated tags, then faults of the ledger's
  // lines, then tags by key, then ledger keys without a tag. With a repeated key, only the first
  // place is compared with the ledger's path.
  for (const auto& [key, place] : tags) {
    auto e = entries.find(key);
    if (e == entries.end()) {
      problems.push_back(At(place.path, place.line) + ": DIVERGES(" + key + ") has no line in " +
                         kLedger);
    } else if (e->second.path != place.path) {
      problems.push_back(At(kLedger, e->second.line) + ": `" + key + "` names " + e->second.path +
                         ", but its tag is in " + place.path);
    }
  }
  for (const auto& [key, entry] : entries)
    if (!tags.count(key))
      problems.push_back(At(kLedger, entry.line) + ": `" + key + "` has no DIVERGES(" + key +
                         ") tag in the code");
  return problems;
}
