// A test that works in a fresh folder of its own (where it writes its
// tavrik.rs) and fails when a heap block it took, or a file it opened, is
// still held at its end.
#pragma once

#include "platform/system_memory.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

class ArchiveFixture : public ::testing::Test {
 protected:
  void SetUp() override { SysMemory_Reset(); }
  void TearDown() override {
    EXPECT_EQ(SysMemory_LiveBlocks(), live_) << "a block leaked";
    EXPECT_EQ(SysMemory_OpenFiles(), open_) << "a file was left open";
  }
  ScratchDir dir_;
  size_t live_ = SysMemory_LiveBlocks();
  size_t open_ = SysMemory_OpenFiles();
};
