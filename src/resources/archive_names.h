// How the archive finds an entry by name: the letters A to Z folded to a to
// z (every other byte must be equal), a requested name written with '/'
// also finding a stored name written with '\', and the first entry of a
// name in archive order winning. The reader's index and the authors' tools
// look names up through this one rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

// Stored names by their folded form, each with its first entry.
struct ResNameIndex {
  std::unordered_map<std::string, int32_t> first;
};

// Records entry under its stored name, unless an earlier entry has it.
void ResNames_Add(ResNameIndex* index, const uint8_t* name, size_t length, int32_t entry);

// The first entry that name, or name with every '/' turned into '\', finds;
// -1 when none does.
int32_t ResNames_Find(const ResNameIndex& index, const char* name);

// True when the requested name finds the stored name (length bytes) by the
// same rule: equal with A-Z folded, as it is or with every '/' as '\'.
bool ResNames_Finds(const char* requested, const uint8_t* stored, size_t length);
