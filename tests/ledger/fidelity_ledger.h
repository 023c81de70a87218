// The check that FIDELITY.md and the code agree: every DIVERGES(key) tag in
// the code has its line in the ledger, naming the file that holds the tag,
// and every line of the ledger has its tag. Pure, so that a test can feed it
// made-up ledgers and sources.
#pragma once

#include <string>
#include <vector>

struct LedgerSource {
  std::string path;  // relative to the repository, '/' between parts
  std::string text;
};

// What is wrong, one message a problem ("path:line: ..."); empty when the
// ledger and the code agree.
std::vector<std::string> FidelityLedger_Problems(const std::string& ledger,
                                                 const std::vector<LedgerSource>& sources);
