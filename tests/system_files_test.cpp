// The memory backend of the system service's files: the shared contract,
// and the full disk that only this backend can stage.
#include "platform/system_memory.h"
#include "support/system_files_cases.h"

namespace {

class SystemFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { SysMemory_RemoveAllFiles(); }
  void TearDown() override { SysMemory_RemoveAllFiles(); }
};

TEST_F(SystemFilesTest, KeepsTheContract) { SystemFiles_Contract(); }

TEST_F(SystemFilesTest, KeepsTheFolderContract) { SystemFiles_FolderContract(); }

TEST_F(SystemFilesTest, RenamesOntoAFreeNameOnly) { SystemFiles_RenameNewContract(); }

TEST_F(SystemFilesTest, AReadOnlyFolderIsReadButNotChanged) {
  SysMemory_PutFile("kept.txt", {'k'});
  SysMemory_SetReadOnly(true);
  EXPECT_EQ(SystemFiles_ReadAll("kept.txt"), "k");
  EXPECT_EQ(Sys_FileOpen("kept.txt", SYS_FILE_WRITE), nullptr);
  EXPECT_STREQ(Sys_FileError(), "no right to do that there");
  EXPECT_EQ(Sys_FileOpen("new.txt", SYS_FILE_CREATE), nullptr);
  EXPECT_FALSE(Sys_FileRemove("kept.txt"));
  EXPECT_FALSE(Sys_FileRename("kept.txt", "moved.txt"));
  EXPECT_FALSE(Sys_MakeFolder("sub"));
  SysMemory_SetReadOnly(false);
  EXPECT_TRUE(Sys_FileRemove("kept.txt"));
}

TEST_F(SystemFilesTest, APipeOrDeviceIsNoFile) {
  SysMemory_PutFile("fifo", {'o', 'l', 'd'});
  SysMemory_PutSpecial("fifo");  // in place of the file
  EXPECT_FALSE(SysMemory_GetFile("fifo").has_value());
  SystemFiles_NotRegularContract("fifo");
  SysMemory_PutSpecial("dir/fifo");
  EXPECT_FALSE(Sys_MakeFolder("dir/fifo/below"));  // it stands in the way
}

TEST_F(SystemFilesTest, AFullDiskIsReportedByTheCloseAndKeepsWhatFitted) {
  SysMemory_SetDiskFree(4);
  SysFile* f = Sys_FileOpen("full.bin", SYS_FILE_WRITE);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Sys_FileWrite(f, "abcdef", 6), 6u);  // buffered: accepted
  EXPECT_FALSE(Sys_FileClose(f));
  EXPECT_EQ(SysMemory_GetFile("full.bin"), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));

  // Emptying the file gives its room back.
  f = Sys_FileOpen("full.bin", SYS_FILE_WRITE);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Sys_FileWrite(f, "wxyz", 4), 4u);
  EXPECT_TRUE(Sys_FileClose(f));
  EXPECT_EQ(SystemFiles_ReadAll("full.bin"), "wxyz");
}

// Writing behind the end leaves a gap of zeros; on a full disk only the
// room there is filled, whatever the gap.
TEST_F(SystemFilesTest, AWriteBehindTheEndOfAFullDiskKeepsOnlyTheRoom) {
  SysMemory_SetDiskFree(6);
  SysFile* f = Sys_FileOpen("gap.bin", SYS_FILE_WRITE);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Sys_FileWrite(f, "ab", 2), 2u);
  ASSERT_TRUE(Sys_FileSeek(f, 4, SYS_SEEK_SET));
  EXPECT_EQ(Sys_FileWrite(f, "cdef", 4), 4u);
  ASSERT_TRUE(Sys_FileSeek(f, 100, SYS_SEEK_SET));
  EXPECT_EQ(Sys_FileWrite(f, "gh", 2), 2u);  // far behind: no room left at all
  EXPECT_FALSE(Sys_FileClose(f));
  EXPECT_EQ(SysMemory_GetFile("gap.bin"), (std::vector<uint8_t>{'a', 'b', 0, 0, 'c', 'd'}));
}

TEST_F(SystemFilesTest, PutAndGetSeeTheSameFilesAsTheReader) {
  SysMemory_PutFile("./DIR/x.txt", {'h', 'i'});
  EXPECT_EQ(SystemFiles_ReadAll("DIR/x.txt"), "hi");
  EXPECT_EQ(SysMemory_FileNames(), (std::vector<std::string>{"DIR/x.txt"}));
  EXPECT_EQ(SysMemory_FolderNames(), (std::vector<std::string>{"DIR"}));  // made for it
  EXPECT_FALSE(SysMemory_GetFile("dir/x.txt").has_value());               // names are exact
}

TEST_F(SystemFilesTest, AFreshFolderHidesTheFilesBeforeItUntilItIsLeft) {
  SysMemory_PutFile("tavrik.rs", {'o', 'l', 'd'});
  SysMemory_SetDiskFree(0);
  SysMemory_EnterFreshFolder();
  EXPECT_FALSE(Sys_FileExists("tavrik.rs"));
  SystemFiles_WriteAll("tavrik.rs", "new");  // unlimited room in the fresh folder
  SysMemory_EnterFreshFolder();
  EXPECT_TRUE(SysMemory_FileNames().empty());
  SysMemory_LeaveFolder();
  EXPECT_EQ(SystemFiles_ReadAll("tavrik.rs"), "new");
  SysMemory_LeaveFolder();
  EXPECT_EQ(SystemFiles_ReadAll("tavrik.rs"), "old");
  SysFile* f = Sys_FileOpen("more", SYS_FILE_WRITE);
  EXPECT_EQ(Sys_FileWrite(f, "x", 1), 1u);
  EXPECT_FALSE(Sys_FileClose(f));  // the old folder's full disk came back with it
}

}  // namespace
