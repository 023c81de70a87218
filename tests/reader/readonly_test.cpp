// The whole reader, headless, on a magazine whose folder cannot be written,
// as on a CD-ROM: the setup, the exports and F10's Save Setup go to the
// user's data folder named after the magazine's, the setup is read from
// there first, and the notice names the place. On a folder that can be
// written nothing of this happens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/magazine.h"
#include "base/notice.h"
#include "platform/dialog_memory.h"
#include "platform/system.h"
#include "platform/system_memory.h"
#include "platform/text.h"
#include "platform/window_memory.h"
#include "platform/window_service.h"
#include "reader/reader_run.h"
#include "shell/menu.h"
#include "support/env_var.h"

namespace {

// The default record with the cross-fade on.
const std::vector<uint8_t> kCrossFade = {0, 0, 0, 0, 1,    0, 0, 0, 0,    0, 0, 0,
                                         1, 0, 0, 0, 0x58, 2, 0, 0, 0x6B, 0, 0, 0};

class ReadOnlyTest : public ReaderRunTest {
 protected:
  void SetUp() override {
    ReaderRunTest::SetUp();
    UseCodePage(437);
    UseMagazine({{"ARTS/menu.TK2", Bytes("Harbour news\r\nline\r\n")}});
    SysMemory_SetWorkingFolderName("harbour");
  }
  void TearDown() override {
    SysMemory_SetFolderReadOnly("", false);
    ReaderRunTest::TearDown();
  }
  void NoticeInto(std::string* text) {
    WindowMemory_PushAction([text] {
      char buffer[kNoticeSize];
      *text = Notice_Current(Sys_Milliseconds(), buffer, sizeof buffer) ? buffer : "";
    });
  }
  // Save Setup with the cross-fade on, OK, the first page, S, X.
  ReaderOutcome SaveAll(std::string* notice) {
    DialogMemory_PushClick(IDC_CROSSFADE);
    DialogMemory_PushClick(IDC_SAVESETUP);
    DialogMemory_PushClick(IDOK);
    WindowMemory_PushTimerTick(1638);
    WaitForFrame(kFirstPage);
    WindowMemory_PushKey('S');
    WaitFrames(3);
    NoticeInto(notice);
    WindowMemory_PushKey('X');
    return Run();
  }
};

TEST_F(ReadOnlyTest, TheSetupAndTheExportsGoToTheDataFolderAndTheNoticeNamesIt) {
  struct Case {
    const char* name;
    const char* xdg;
    const char* home;
    const char* folder;
    const char* notice;
  } cases[] = {
      {"XDG_DATA_HOME", "/data", "/home/ann", "/data/tavrik/harbour",
       "saved /data/tavrik/harbour/art-0.txt"},
      {"the home folder's", nullptr, "/home/ann", "/home/ann/.local/share/tavrik/harbour",
       "saved ~/.local/share/tavrik/harbour/art-0.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSession();
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    SysMemory_SetFolderReadOnly("", true);
    std::string notice;
    ReaderOutcome r = SaveAll(&notice);
    SysMemory_SetFolderReadOnly("", false);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, ReaderRun_NormalTraces());
    std::string folder = c.folder;
    EXPECT_EQ(SysMemory_GetFile(folder + "/" + kSetupFileName), kCrossFade);
    EXPECT_TRUE(SysMemory_GetFile(folder + "/art-0.txt").has_value());
    EXPECT_EQ(notice, c.notice);
    EXPECT_FALSE(SysMemory_GetFile(kSetupFileName).has_value()) << "nothing beside the magazine";
    EXPECT_FALSE(SysMemory_GetFile("art-0.txt").has_value());
  }
}

TEST_F(ReadOnlyTest, AWritableFolderKeepsThemBesideTheMagazineAndMakesNoDataFolder) {
  EnvVar xdg("XDG_DATA_HOME", "/data");
  std::string notice;
  ReaderOutcome r = SaveAll(&notice);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(SysMemory_GetFile(kSetupFileName), kCrossFade);
  EXPECT_TRUE(SysMemory_GetFile("art-0.txt").has_value());
  EXPECT_EQ(notice, "saved art-0.txt");
  EXPECT_FALSE(Sys_FolderExists("/data/tavrik/harbour"));
}

// The magazine may bring a tavrik.cfg of its own on the CD; the reader's
// saved one in the data folder comes first, and without one the CD's is read.
TEST_F(ReadOnlyTest, TheSetupIsReadFromTheDataFolderFirst) {
  EnvVar xdg("XDG_DATA_HOME", "/data");
  struct Case {
    const char* name;
    bool saved;
    bool crossFadeShown;
  } cases[] = {{"the one saved in the data folder", true, true},
               {"the magazine's own", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSession();
    std::vector<uint8_t> defaults = kCrossFade;
    defaults[12] = 0;
    dir_.WriteFile(kSetupFileName, defaults);
    if (c.saved) {
      Sys_MakeFolder("/data/tavrik/harbour");
      SysMemory_PutFile(std::string("/data/tavrik/harbour/") + kSetupFileName, kCrossFade);
    } else {
      Sys_FileRemove((std::string("/data/tavrik/harbour/") + kSetupFileName).c_str());
    }
    SysMemory_SetFolderReadOnly("", true);
    DialogMemory_PushKey(VK_ESCAPE);
    ReaderOutcome r = Run();
    SysMemory_SetFolderReadOnly("", false);
    EXPECT_EQ(r.code, 1);
    std::vector<DialogMemoryRun> runs = DialogMemory_Runs();
    ASSERT_EQ(runs.size(), 1u);
    bool shown = false;
    for (const auto& [id, checked] : runs[0].checks)
      if (id == IDC_CROSSFADE) shown = checked;
    EXPECT_EQ(shown, c.crossFadeShown);
  }
}

TEST_F(ReadOnlyTest, F10sSaveSetupGoesToTheDataFolderToo) {
  EnvVar xdg("XDG_DATA_HOME", "/data");
  SysMemory_SetFolderReadOnly("", true);
  OkToFirstPage();
  DialogMemory_PushClick(IDC_CROSSFADE);
  DialogMemory_PushClick(IDC_SAVESETUP);
  DialogMemory_PushClick(IDOK);
  WindowMemory_PushKey(VK_F10);
  WaitFrames(3);
  WindowMemory_PushKey('X');
  ReaderOutcome r = Run();
  SysMemory_SetFolderReadOnly("", false);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(SysMemory_GetFile(std::string("/data/tavrik/harbour/") + kSetupFileName), kCrossFade);
  EXPECT_FALSE(SysMemory_GetFile(kSetupFileName).has_value());
}

}  // namespace
