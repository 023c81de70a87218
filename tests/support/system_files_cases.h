// The contract of the system service's files, run against whichever backend
// the test program links: the memory one in tavrik_tests, the real one in
// tavrik_real_tests (in a scratch folder).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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

inline void SystemFiles_ListInto(const char* name, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(name);
}

// Creating only a new file, and folders: made, listed, in the way.
inline void SystemFiles_FolderContract() {
  SysFile* f = Sys_FileOpen("new.txt", SYS_FILE_CREATE);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Sys_FileWrite(f, "first", 5), 5u);
  EXPECT_TRUE(Sys_FileClose(f));
  EXPECT_EQ(Sys_FileOpen("new.txt", SYS_FILE_CREATE), nullptr);  // taken: refused
  EXPECT_EQ(SystemFiles_ReadAll("new.txt"), "first");            // and left whole

  EXPECT_TRUE(Sys_FolderExists(""));
  EXPECT_TRUE(Sys_FolderExists("."));
  EXPECT_FALSE(Sys_FolderExists("sub"));
  EXPECT_EQ(Sys_FileOpen("sub/x.txt", SYS_FILE_WRITE), nullptr);  // no folder to create it in
  ASSERT_TRUE(Sys_MakeFolder("sub/deeper"));
  EXPECT_TRUE(Sys_MakeFolder("sub"));  // already there
  EXPECT_TRUE(Sys_FolderExists("sub"));
  EXPECT_TRUE(Sys_FolderExists("./sub/deeper"));
  EXPECT_FALSE(Sys_FileExists("sub"));  // a folder is no file
  EXPECT_EQ(Sys_FileOpen("sub", SYS_FILE_READ), nullptr);
  EXPECT_EQ(Sys_FileOpen("sub", SYS_FILE_WRITE), nullptr);
  EXPECT_EQ(Sys_FileOpen("sub", SYS_FILE_CREATE), nullptr);
  EXPECT_FALSE(Sys_FileRemove("sub"));
  EXPECT_TRUE(Sys_FolderExists("sub"));
  SystemFiles_WriteAll("sub/x.txt", "x");
  SystemFiles_WriteAll("sub/deeper/y.txt", "y");
  EXPECT_FALSE(Sys_MakeFolder("new.txt"));  // a file stands in the way
  EXPECT_FALSE(Sys_MakeFolder("new.txt/more"));

  std::vector<std::string> names;
  ASSERT_TRUE(Sys_ListFiles("sub", SystemFiles_ListInto, &names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"deeper/y.txt", "x.txt"}));
  names.clear();
  ASSERT_TRUE(Sys_ListFiles("./sub/deeper/", SystemFiles_ListInto, &names));
  EXPECT_EQ(names, std::vector<std::string>{"y.txt"});
  names.clear();
  ASSERT_TRUE(Sys_ListFiles(".", SystemFiles_ListInto, &names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"new.txt", "sub/deeper/y.txt", "sub/x.txt"}));
  EXPECT_FALSE(Sys_ListFiles("missing", SystemFiles_ListInto, &names));
  EXPECT_FALSE(Sys_ListFiles("new.txt", SystemFiles_ListInto, &names));

  EXPECT_FALSE(Sys_FileRename("new.txt", "nowhere/new.txt"));  // no such folder
  EXPECT_TRUE(Sys_FileRename("new.txt", "sub/deeper/new.txt"));
  EXPECT_EQ(SystemFiles_ReadAll("sub/deeper/new.txt"), "first");
}

// name is something that is no regular file (a pipe, a device), made by
// the test in its backend's way: refused for reading and for writing at
// once, never taken for a file, never removed; a rename onto it replaces it.
inline void SystemFiles_NotRegularContract(const char* name) {
  EXPECT_EQ(Sys_FileOpen(name, SYS_FILE_READ), nullptr);
  EXPECT_EQ(Sys_FileOpen(name, SYS_FILE_WRITE), nullptr);
  EXPECT_EQ(Sys_FileOpen(name, SYS_FILE_CREATE), nullptr);
  EXPECT_FALSE(Sys_FileExists(name));
  EXPECT_FALSE(Sys_FileRemove(name));
  std::vector<std::string> names;
  ASSERT_TRUE(Sys_ListFiles(".", SystemFiles_ListInto, &names));
  EXPECT_EQ(std::count(names.begin(), names.end(), std::string(name)), 0);
  SystemFiles_WriteAll("replacement.txt", "a file at last");
  EXPECT_TRUE(Sys_FileRename("replacement.txt", name));
  EXPECT_EQ(SystemFiles_ReadAll(name), "a file at last");
  EXPECT_TRUE(Sys_FileRemove(name));
}

// A rename that takes only a free name: refused, and nothing changed, when
// the name is taken; done in one step when it is free.
inline void SystemFiles_RenameNewContract() {
  SystemFiles_WriteAll("from.txt", "new");
  SystemFiles_WriteAll("taken.txt", "old");
  EXPECT_FALSE(Sys_FileRenameNew("from.txt", "taken.txt"));
  EXPECT_STRNE(Sys_FileError(), "");
  EXPECT_EQ(SystemFiles_ReadAll("taken.txt"), "old");
  EXPECT_EQ(SystemFiles_ReadAll("from.txt"), "new");
  EXPECT_TRUE(Sys_FileRenameNew("from.txt", "free.txt"));
  EXPECT_FALSE(Sys_FileExists("from.txt"));
  EXPECT_EQ(SystemFiles_ReadAll("free.txt"), "new");
  EXPECT_FALSE(Sys_FileRenameNew("missing.txt", "other.txt"));
  EXPECT_FALSE(Sys_FileExists("other.txt"));
  EXPECT_TRUE(Sys_FileRemove("free.txt"));
  EXPECT_TRUE(Sys_FileRemove("taken.txt"));
}
