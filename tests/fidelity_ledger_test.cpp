// The check behind fidelity_ledger_matches_the_code, on made-up ledgers and
// sources: what it accepts, and each mismatch it must name.
#include "ledger/fidelity_ledger.h"

#include <gtest/gtest.h>

namespace {

// Each test passes ledger text and in-memory sources to FidelityLedger_Problems and compares the
// whole returned vector, so an extra problem fails as surely as a missing one. kLine and TaggedA()
// are two halves of one agreement, sharing the key keep-files and the path src/a.cpp; most
// mismatches come from dropping, doubling or altering one half. The expected messages spell out
// key, path and line number, so a change here has to be carried into them.
const char kLine[] =
    "- `keep-files` `src/a.cpp`: the original overwrote; we skip; why: lost data\n";

// The tag is on the second line of its source, which is why messages say src/a.cpp:2. Cases that
// need a different second source take element 0 alone.
std::vector<LedgerSource> TaggedA() {
  return {{"src/a.cpp", "int x;\n// DIVERGES(keep-files): the original overwrote them\n"},
          {"src/b.cpp", "// ORIGINAL: a quirk kept, no line needed\n"}};
}

TEST(FidelityLedgerTest, AgreementGivesNoProblem) {
  // The indented example has the backquoted key and path of an entry but no tag in the sources, so
  // reading it as an entry would give a problem.
  std::string ledger =
      std::string("# Title\n\n    - `key` `path`: an example, indented\n## Shell\n") + kLine;
  EXPECT_EQ(FidelityLedger_Problems(ledger, TaggedA()), std::vector<std::string>{});
}

TEST(FidelityLedgerTest, EachMismatchIsNamedWithItsPlace) {
  struct Case {
    std::string ledger;
    std::vector<LedgerSource> sources;
    // Where a key is doubled, the later place is reported and the earlier one named inside the
    // message.
    std::string problem;  // the one problem expected
  } cases[] = {
      {"", TaggedA(), "src/a.cpp:2: DIVERGES(keep-files) has no line in FIDELITY.md"},
      {std::string(kLine),
       {},
       "FIDELITY.md:1: `keep-files` has no DIVERGES(keep-files) tag in the code"},
      {std::string(kLine),
       {{"src/moved.cpp", "// DIVERGES(keep-files): moved\n"}},
       "FIDELITY.md:1: `keep-files` names src/a.cpp, but its tag is in src/moved.cpp"},
      {std::string(kLine) + kLine, TaggedA(), "FIDELITY.md:2: `keep-files` is also on line 1"},
      {std::string(kLine),
       {TaggedA()[0], {"src/c.cpp", "\n\n// DIVERGES(keep-files): twice\n"}},
       "src/c.cpp:3: DIVERGES(keep-files) is also at src/a.cpp:2; keys are unique"},
      {std::string(kLine),
       {TaggedA()[0], {"src/c.cpp", "// DIVERGES: no key\n"}},
       "src/c.cpp:1: a DIVERGES tag not in the form DIVERGES(words-joined-by-dashes): ..."},
      {std::string(kLine),
       {TaggedA()[0], {"src/c.cpp", "// DIVERGES(Upper_Case): bad key\n"}},
       "src/c.cpp:1: a DIVERGES tag not in the form DIVERGES(words-joined-by-dashes): ..."},
      {std::string(kLine),
       {TaggedA()[0], {"src/c.cpp", "// DIVERGES(no-colon) text\n"}},
       "src/c.cpp:1: a DIVERGES tag not in the form DIVERGES(words-joined-by-dashes): ..."},
      {"- `keep-files` src/a.cpp: the original x; we y; why: z\n",
       {},
       "FIDELITY.md:1: not in the form - `key` `path`: the original ...; we ...; why: ..."},
      {"- `keep-files` `src/a.cpp`: we skip; why: lost data\n", TaggedA(),
       "FIDELITY.md:1: `keep-files` does not say \"the original ...; we ...; why: ...\""},
      {"- `keep-files` `src/a.cpp`: the original overwrote; we skip\n", TaggedA(),
       "FIDELITY.md:1: `keep-files` does not say \"the original ...; we ...; why: ...\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FidelityLedger_Problems(c.ledger, c.sources), std::vector<std::string>{c.problem})
        << c.ledger;
}

}  // namespace
