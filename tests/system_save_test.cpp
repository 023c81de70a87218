// Where the reader's own files go: the magazine's folder when it can be
// written, else the user's data folder named after it; over the memory
// backend's files, a read-only folder standing for a CD-ROM.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/system.h"
#include "platform/system_memory.h"
#include "platform/system_save.h"
#include "support/env_var.h"
#include "support/scratch_dir.h"

namespace {

// Checks which folder the reader's own files go to, by setting environment variables and read-only
// marks and then asking for the folder or the path. An empty folder string means the magazine's
// own folder, and a path there is the bare file name. Sys_SaveFolder and Sys_SavePath take a flag
// that says whether the data folder may be made. The answer follows the state at the time of the
// call, so each test sets its marks and variables first.
class SaveFolderTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
};

TEST_F(SaveFolderTest, AWritableMagazineFolderKeepsEveryFileBesideTheMagazine) {
  EnvVar data("XDG_DATA_HOME", "/data");
  EXPECT_TRUE(Sys_FolderWritable("."));
  EXPECT_EQ(Sys_SaveFolder(true), "");
  EXPECT_EQ(Sys_SavePath("tavrik.cfg", true), "tavrik.cfg");
  EXPECT_FALSE(Sys_FolderExists("/data/tavrik/magazine")) << "nothing made for nothing";
}

TEST_F(SaveFolderTest, AReadOnlyFolderSendsThemToTheDataFolderNamedAfterIt) {
  struct Case {
    const char* name;
    const char* xdg;
    const char* home;
    const char* folder;
  } cases[] = {
      {"XDG_DATA_HOME", "/data", "/home/ann", "/data/tavrik/harbour"},
      {"XDG_DATA_HOME with a slash at its end", "/store/", "/home/ann", "/store/tavrik/harbour"},
      {"a relative XDG_DATA_HOME is not taken", "data", "/home/ann",
       "/home/ann/.local/share/tavrik/harbour"},
      {"HOME alone", nullptr, "/home/bob", "/home/bob/.local/share/tavrik/harbour"},
      {"neither: the magazine's folder, where the save fails", nullptr, nullptr, ""},
  };
  dir_.WriteFile("tavrik.rs", Bytes("archive"));
  SysMemory_SetWorkingFolderName("harbour");
  SysMemory_SetFolderReadOnly("", true);
  EXPECT_FALSE(Sys_FolderWritable("."));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(Sys_FallbackSaveFolder(), c.folder);
    EXPECT_EQ(Sys_SaveFolder(false), c.folder);
    // This check needs a different folder in each case: the call with true below makes the folder,
    // and it would still be there for a later case that expected the same one.
    if (*c.folder) { EXPECT_FALSE(Sys_FolderExists(c.folder)) << "made only when asked"; }
    EXPECT_EQ(Sys_SaveFolder(true), c.folder);
    std::string path = Sys_SavePath("art-0.txt", true);
    // With a folder the path is joined by a slash, as in /data/tavrik/harbour/art-0.txt. Without
    // one no slash may be added, or the file would go to the root.
    EXPECT_EQ(path, *c.folder ? std::string(c.folder) + "/art-0.txt" : "art-0.txt");
    SysFile* f = Sys_FileOpen(path.c_str(), SYS_FILE_CREATE);
    EXPECT_EQ(f != nullptr, *c.folder != 0) << "written there, or refused beside the magazine";
    Sys_FileClose(f);
  }
  EXPECT_EQ(SysMemory_GetFile("tavrik.rs"), Bytes("archive")) << "still readable";
}

// A data folder that cannot be made is no place: the save fails beside the
// magazine, for the magazine folder's own reason.
TEST_F(SaveFolderTest, ADataFolderThatCannotBeMadeLeavesTheMagazinesFolder) {
  EnvVar data("XDG_DATA_HOME", "/data");
  SysMemory_SetFolderReadOnly("", true);
  SysMemory_SetFolderReadOnly("/data", true);
  EXPECT_EQ(Sys_SaveFolder(true), "");
  EXPECT_EQ(Sys_SavePath("tavrik.cfg", true), "tavrik.cfg");
  // The earlier failure must not be remembered: once /data can be written, the same call makes the
  // folder and returns it.
  SysMemory_SetFolderReadOnly("/data", false);
  EXPECT_EQ(Sys_SaveFolder(true), "/data/tavrik/magazine");
}

TEST_F(SaveFolderTest, AReadOnlyFolderRefusesEveryWriteButReads) {
  dir_.WriteFile("sub/page.txt", Bytes("page"));
  dir_.WriteFile("old.txt", Bytes("old"));
  SysMemory_SetFolderReadOnly("", true);
  EXPECT_EQ(Sys_FileOpen("new.txt", SYS_FILE_CREATE), nullptr);
  EXPECT_EQ(Sys_FileOpen("old.txt", SYS_FILE_WRITE), nullptr);
  // The mark was set on the working folder, yet it holds for the folders below it too.
  EXPECT_EQ(Sys_FileOpen("sub/new.txt", SYS_FILE_WRITE), nullptr);
  EXPECT_FALSE(Sys_FileRemove("old.txt"));
  EXPECT_FALSE(Sys_FileRename("old.txt", "other.txt"));
  EXPECT_FALSE(Sys_MakeFolder("newfolder"));
  EXPECT_FALSE(Sys_FolderWritable("sub"));
  EXPECT_EQ(SysMemory_GetFile("old.txt"), Bytes("old"));
  SysFile* f = Sys_FileOpen("sub/page.txt", SYS_FILE_READ);
  EXPECT_NE(f, nullptr);
  Sys_FileClose(f);
  SysMemory_SetFolderReadOnly("", false);
  EXPECT_TRUE(Sys_FolderWritable("."));
  EXPECT_TRUE(Sys_FileRemove("old.txt"));
}

TEST_F(SaveFolderTest, ANoticeNamesThePlaceFromHomeAndCutsItsFrontToFit) {
  EnvVar home("HOME", "/home/ann");
  EXPECT_EQ(Sys_SavePathShown("art-0.txt", 70), "art-0.txt");
  EXPECT_EQ(Sys_SavePathShown("/home/ann/.local/share/tavrik/demo/art-0.txt", 70),
            "~/.local/share/tavrik/demo/art-0.txt");
  // This path starts with the same characters as HOME, so a match that ignored the folder's end
  // would show ~ex/art-0.txt.
  EXPECT_EQ(Sys_SavePathShown("/home/annex/art-0.txt", 70), "/home/annex/art-0.txt")
      << "only the home folder itself";
  // The name has 13 + 80 + 11 = 104 characters. Cut to 40, the three dots leave 37 for the rest,
  // enough for the file name at the end.
  std::string longName = "/data/tavrik/" + std::string(80, 'm') + "/art-12.txt";
  std::string shown = Sys_SavePathShown(longName, 40);
  EXPECT_EQ(shown.size(), 40u);
  EXPECT_EQ(shown.substr(0, 3), "...");
  EXPECT_EQ(shown.substr(shown.size() - 11), "/art-12.txt");
}

}  // namespace
