/*
 * Enters a memory folder on construction and leaves it on destruction, so a test's writes belong
 * between the two.
 */
#include "support/scratch_dir.h"

#include "platform/system_memory.h"

#include <gtest/gtest.h>

ScratchDir::ScratchDir() { SysMemory_EnterFreshFolder(); }

ScratchDir::~ScratchDir() { SysMemory_LeaveFolder(); }

void ScratchDir::WriteArchive(const std::vector<ResPackEntry>& entries) const {
  std::string error;
  // A failed ASSERT_TRUE returns from this method only; the calling test runs on.
  ASSERT_TRUE(ResPack_Write("tavrik.rs", entries, &error)) << error;
}

void ScratchDir::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
  SysMemory_PutFile(name, bytes);
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
