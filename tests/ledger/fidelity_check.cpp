// fidelity_check ROOT: compares ROOT/FIDELITY.md with the DIVERGES tags in
// the sources below ROOT/src and ROOT/tools; prints each problem and exits
// 1, or exits 0 when they agree.
#include "ledger/fidelity_ledger.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

bool ReadText(const fs::path& p, std::string* text) {
  // Binary mode keeps the line ends as stored, so the checker gets the bytes of the file
  // unchanged.
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool IsSource(const fs::path& p) {
  // The comparison is exact, so a file ending in ".CPP" is not scanned for tags.
  std::string e = p.extension().string();
  return e == ".cpp" || e == ".h" || e == ".cc" || e == ".c" || e == ".hpp";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fidelity_check ROOT\n");
    // Status 2 marks a wrong call, apart from the 1 given for disagreement or an unreadable file.
    return 2;
  }
  fs::path root = argv[1];
  std::string ledger;
  if (!ReadText(root / "FIDELITY.md", &ledger)) {
    std::fprintf(stderr, "fidelity_check: cannot read %s\n", (root / "FIDELITY.md").c_str());
    return 1;
  }
  std::vector<LedgerSource> sources;
  for (const char* folder : {"src", "tools"}) {
    std::error_code ec;
    // The error_code overload returns false instead of throwing, so a root without one of the two
    // folders is still checked on the other.
    if (!fs::is_directory(root / folder, ec)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
      if (!e.is_regular_file() || !IsSource(e.path())) continue;
      // Ledger paths are compared as plain strings, so ROOT/src/a/b.cpp has to become
      // "src/a/b.cpp", with '/' on any platform.
      LedgerSource s{fs::relative(e.path(), root).generic_string(), {}};
      if (!ReadText(e.path(), &s.text)) {
        std::fprintf(stderr, "fidelity_check: cannot read %s\n", e.path().c_str());
        return 1;
      }
      sources.push_back(std::move(s));
    }
  }
  // Directory iteration has no fixed order. Sorting decides which of two places with the same key
  // counts as the first, and keeps the messages in the same order between runs.
  std::sort(sources.begin(), sources.end(),
            [](const LedgerSource& a, const LedgerSource& b) { return a.path < b.path; });
  std::vector<std::string> problems = FidelityLedger_Problems(ledger, sources);
  for (const std::string& p : problems) std::printf("%s\n", p.c_str());
  if (!problems.empty()) return 1;
  std::printf("FIDELITY.md and the code agree: every DIVERGES tag has its line\n");
  return 0;
}
