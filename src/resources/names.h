// Names of files and archive entries, as the reader compares and trusts
// them: the one ASCII case fold, and the one check that a name given by a
// document or an archive stays inside the folder it is used in.
#pragma once

#include <cstdint>

// A to Z become a to z; every other byte, the code page's letters
// included, stays as it is.
inline uint8_t Name_Fold(uint8_t c) { return (c >= 'A' && c <= 'Z') ? uint8_t(c + 32) : c; }

// The two texts are equal with Name_Fold applied to every byte.
bool Name_EqualFolded(const char* a, const char* b);

// Why name may not be used below a folder, or null when it may: an empty
// name, an absolute one ('/' or '\' first, or a drive letter and ':'), and
// one that contains ".." anywhere are refused.
const char* Name_LeavesFolder(const char* name);
