// The contract of the system service's files, run against whichever backend
// the test program links: the memory one in tavrik_tests, the real one in
// tavrik_real_tests (in a scratch folder).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/system.h"

inline std::string SystemFiles_ReadAll(const char* name) {
  SysFile* f = Sys_FileOpen(name, SYS_FILE_READ);
  if (!f) return "<none>";
  std::string s;
  char buffer[7];
  size_t n;
  while ((n = Sys_FileRead(f, buffer, sizeof buffer)) > 0) s.append(buffer, n);
  EXPECT_TRUE(Sys_FileClose(f));
  return s;
}

inline void SystemFiles_WriteAll(const char* name, const std::string& text) {
  SysFile* f = Sys_FileOpen(name, SYS_FILE_WRITE);
  ASSERT_NE(f, nullptr) << name;
  EXPECT_EQ(Sys_FileWrite(f, text.data(), text.size()), text.size());
  EXPECT_TRUE(Sys_FileClose(f));
}

inline void SystemFiles_Contract() {
  EXPECT_EQ(Sys_FileOpen("no-such-file", SYS_FILE_READ), nullptr);
  EXPECT_FALSE(Sys_FileExists("no-such-file"));
  EXPECT_FALSE(Sys_FileRemove("no-such-file"));

  SystemFiles_WriteAll("a.bin", "hello, world");
  EXPECT_TRUE(Sys_FileExists("a.bin"));
  EXPECT_EQ(SystemFiles_ReadAll("a.bin"), "hello, world");
  EXPECT_EQ(SystemFiles_ReadAll("./a.bin"), "hello, world");

  // Writing empties the file first.
  SystemFiles_WriteAll("a.bin", "short");
  EXPECT_EQ(SystemFiles_ReadAll("a.bin"), "short");

  // Seeking: from the start, the position, the end; a negative result is
  // refused and leaves the position.
  SysFile* f = Sys_FileOpen("a.bin", SYS_FILE_READ);
  ASSERT_NE(f, nullptr);
  char c = 0;
  EXPECT_TRUE(Sys_FileSeek(f, 2, SYS_SEEK_SET));
  EXPECT_EQ(Sys_FileRead(f, &c, 1), 1u);
  EXPECT_EQ(c, 'o');
  EXPECT_TRUE(Sys_FileSeek(f, -2, SYS_SEEK_END));
  EXPECT_EQ(Sys_FileTell(f), 3);
  EXPECT_FALSE(Sys_FileSeek(f, -10, SYS_SEEK_CUR));
  EXPECT_EQ(Sys_FileTell(f), 3);
  EXPECT_TRUE(Sys_FileSeek(f, 100, SYS_SEEK_SET));
  EXPECT_EQ(Sys_FileRead(f, &c, 1), 0u);  // past the end reads nothing
  SysFileInfo before{};
  ASSERT_TRUE(Sys_FileGetInfo(f, &before));
  EXPECT_EQ(before.size, 5);
  EXPECT_TRUE(Sys_FileClose(f));

  // Another content gives another identity.
  SystemFiles_WriteAll("b.bin", "other text");
  ASSERT_TRUE(Sys_FileRename("b.bin", "a.bin"));
  EXPECT_FALSE(Sys_FileExists("b.bin"));
  EXPECT_EQ(SystemFiles_ReadAll("a.bin"), "other text");
  f = Sys_FileOpen("a.bin", SYS_FILE_READ);
  ASSERT_NE(f, nullptr);
  SysFileInfo after{};
  ASSERT_TRUE(Sys_FileGetInfo(f, &after));
  EXPECT_TRUE(std::memcmp(before.identity, after.identity, sizeof before.identity) != 0);
  EXPECT_EQ(after.size, 10);
  EXPECT_TRUE(Sys_FileClose(f));

  EXPECT_FALSE(Sys_FileRename("b.bin", "c.bin"));
  EXPECT_TRUE(Sys_FileRemove("a.bin"));
  EXPECT_FALSE(Sys_FileExists("a.bin"));
  EXPECT_TRUE(Sys_FileClose(nullptr));
}
