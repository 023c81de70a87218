// The archive read from a folder tree (author mode): every name finds the
// bytes it finds in the archive "tavrik-pack create" packs of that tree,
// fails where it fails there with the same message, sees changes at once,
// and gives back what a failure took.
#include "resources/archive.h"

#include "base/fatal.h"
#include "platform/system.h"
#include "platform/system_memory.h"
#include "resources/archive_pack.h"
#include "support/archive_fixture.h"
#include "support/fatal_catch.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kNotFound = "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !";

// What a loader gets for name: the bytes, or the fatal message.
std::string Loaded(const std::string& name) {
  std::string bytes;
  auto fatal = CatchFatal([&] {
    int32_t length = -1;
    uint8_t* data = LoadBinary(name.c_str(), &length);
    bytes.assign(reinterpret_cast<char*>(data), size_t(length));
    for (int i = 0; i < 8; i++) EXPECT_EQ(data[length + i], 0) << name << ": zero tail " << i;
    Heap_Free(data);
  });
  return fatal ? "fatal: " + *fatal : bytes;
}

class ArchiveFolderTest : public ArchiveFixture {
 protected:
  void TearDown() override {
    Res_UseArchive();
    ArchiveFixture::TearDown();
  }
  // The tree below "tree/", and tavrik.rs packed of it as the packer's
  // create command packs it.
  void MakeTreeAndArchive(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, data] : files) dir_.WriteFile("tree/" + name, Bytes(data));
    std::vector<ResPackEntry> entries;
    std::string error;
    ASSERT_TRUE(ResPack_CollectDir("tree", &entries, &error)) << error;
    ASSERT_TRUE(ResPack_Write(kResArchiveName, entries, &error)) << error;
  }
};

TEST_F(ArchiveFolderTest, EveryNameFindsWhatItFindsInTheArchivePackedOfTheTree) {
  MakeTreeAndArchive({
      {"ARTS/menu.TK2", "upper menu"},
      {"arts/menu.tk2", "lower menu"},       // after "ARTS/..." in byte order: shadowed
      {"PICS/logo.gif", "slash logo"},       // '/' sorts before '\'
      {"PICS\\logo.gif", "backslash logo"},  // one file of the tree's top, named with '\'
      {"PICS\\only.gif", "only with a backslash"},
      {"empty.txt", ""},
      {"Deep/Er/Name.TXT", "deep"},
      {"DATA/panel.png", "panel"},
  });
  struct Case {
    const char* requested;
    const char* expected;  // the bytes, or "fatal: " and the message
  } cases[] = {
      {"ARTS/menu.TK2", "upper menu"},
      {"arts/MENU.tk2", "upper menu"},  // any letter case: the first in the packer's order
      {"ARTS\\menu.TK2", "fatal: KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !"},
      {"PICS/logo.gif", "slash logo"},  // finds both forms; the earlier entry wins
      {"pics\\LOGO.GIF", "backslash logo"},
      {"PICS/only.gif", "only with a backslash"},
      {"PICS\\only.gif", "only with a backslash"},
      {"empty.txt", ""},
      {"deep/er/name.txt", "deep"},
      {"DATA/panel.pn", "fatal: KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !"},
      {"DATA/panel.png ", "fatal: KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !"},
      {"missing.png", "fatal: KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !"},
      {"", "fatal: KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !"},
      {"tree/DATA/panel.png", "fatal: KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !"},
  };
  for (const Case& c : cases) {
    bool found = std::string(c.expected).rfind("fatal: ", 0) != 0;
    Res_UseArchive();
    std::string fromArchive = Loaded(c.requested);
    EXPECT_EQ(fromArchive, c.expected) << c.requested;
    EXPECT_EQ(Res_Exists(c.requested), found) << c.requested;
    Res_UseFolder("tree");
    EXPECT_EQ(Loaded(c.requested), fromArchive) << c.requested;
    EXPECT_EQ(Res_Exists(c.requested), found) << c.requested;
  }
}

TEST_F(ArchiveFolderTest, AddedRemovedAndShadowingFilesCountAtTheNextOpen) {
  dir_.WriteFile("ARTS/menu.TK2", Bytes("first"));
  Res_UseFolder(".");
  EXPECT_EQ(Loaded("arts/menu.tk2"), "first");
  EXPECT_EQ(Loaded("ARTS/new.TK2"), std::string("fatal: ") + kNotFound);
  dir_.WriteFile("ARTS/new.TK2", Bytes("new"));
  EXPECT_EQ(Loaded("ARTS/new.TK2"), "new");
  // "ARTS/Menu.TK2" sorts before "ARTS/menu.TK2": the packer would store it
  // first, so it is what the name finds from now on.
  dir_.WriteFile("ARTS/Menu.TK2", Bytes("shadowing"));
  EXPECT_EQ(Loaded("ARTS/menu.TK2"), "shadowing");
  ASSERT_TRUE(Sys_FileRemove("ARTS/Menu.TK2"));
  ASSERT_TRUE(Sys_FileRemove("ARTS/new.TK2"));
  EXPECT_EQ(Loaded("ARTS/menu.TK2"), "first");
  EXPECT_EQ(Loaded("ARTS/new.TK2"), std::string("fatal: ") + kNotFound);
}

void CollectInto(const char* name, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(name ? name : "<lost track>");
}

// The tree is walked once and then followed by its watch: opens do not
// walk it again (a tree of 100,000 other files took seconds an open), and
// what changes counts at the next open all the same; the changes are
// handed on to author mode, and a watch that lost track means one walk more.
TEST_F(ArchiveFolderTest, AWatchedTreeIsWalkedOnceAndFollowedByItsWatch) {
  dir_.WriteFile("ARTS/menu.TK2", Bytes("menu"));
  for (int i = 0; i < 200; i++) dir_.WriteFile("OTHER/f" + std::to_string(i), Bytes("x"));
  Res_UseFolder(".");
  uint64_t before = SysMemory_Listings();
  EXPECT_TRUE(Res_FolderWatched());
  for (int i = 0; i < 50; i++) {
    EXPECT_EQ(Loaded("ARTS/menu.TK2"), "menu");
    EXPECT_TRUE(Res_Exists("other/F7"));
    EXPECT_FALSE(Res_Exists("ARTS/none.TK2"));
  }
  EXPECT_EQ(SysMemory_Listings(), before + 1) << "the tree was walked again";
  std::vector<std::string> changes;
  Res_FolderChanges(CollectInto, &changes);
  EXPECT_TRUE(changes.empty());

  // Made, shadowing, renamed and removed: each seen at the next open,
  // without a walk.
  dir_.WriteFile("ARTS/new.TK2", Bytes("new"));
  EXPECT_EQ(Loaded("ARTS/new.TK2"), "new");
  dir_.WriteFile("ARTS/Menu.TK2", Bytes("shadowing"));
  EXPECT_EQ(Loaded("arts/menu.tk2"), "shadowing");
  ASSERT_TRUE(Sys_FileRename("ARTS/new.TK2", "ARTS/moved.TK2"));
  EXPECT_EQ(Loaded("ARTS/new.TK2"), std::string("fatal: ") + kNotFound);
  EXPECT_EQ(Loaded("ARTS/moved.TK2"), "new");
  ASSERT_TRUE(Sys_FileRemove("ARTS/Menu.TK2"));
  EXPECT_EQ(Loaded("ARTS/menu.TK2"), "menu");
  SysMemory_PutSpecial("ARTS/moved.TK2");  // a pipe in its place is no entry
  EXPECT_FALSE(Res_Exists("ARTS/moved.TK2"));
  EXPECT_EQ(SysMemory_Listings(), before + 1);
  Res_FolderChanges(CollectInto, &changes);
  std::sort(changes.begin(), changes.end());
  EXPECT_EQ(changes, (std::vector<std::string>{"ARTS/Menu.TK2", "ARTS/Menu.TK2", "ARTS/moved.TK2",
                                               "ARTS/moved.TK2", "ARTS/new.TK2", "ARTS/new.TK2"}));

  // The watch lost track of the files: one walk more, and author mode is
  // told that anything may have changed.
  SysMemory_EnterFreshFolder();
  SysMemory_PutFile("ARTS/menu.TK2", Bytes("another tree"));
  changes.clear();
  EXPECT_EQ(Loaded("ARTS/menu.TK2"), "another tree");
  EXPECT_EQ(SysMemory_Listings(), before + 2);
  Res_FolderChanges(CollectInto, &changes);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.front(), "<lost track>");
  SysMemory_LeaveFolder();
}

TEST_F(ArchiveFolderTest, APathTooLongForAnEntryNameIsNoEntry) {
  std::string longName = "ARTS/" + std::string(260, 'a') + ".TK2";
  dir_.WriteFile(longName, Bytes("long"));
  dir_.WriteFile("ARTS/menu.TK2", Bytes("menu"));
  Res_UseFolder(".");
  EXPECT_EQ(Loaded(longName), std::string("fatal: ") + kNotFound);
  EXPECT_FALSE(Res_Exists(longName.c_str()));
  EXPECT_EQ(Loaded("ARTS/menu.TK2"), "menu") << "the rest of the tree is read";
}

TEST_F(ArchiveFolderTest, ATreeThatIsNoFolderCannotBeOpened) {
  Res_UseFolder("no-such-tree");
  EXPECT_EQ(Loaded("ARTS/menu.TK2"), "fatal: KQ_FILESYSTEM: CANNOT OPEN RESOURCE !");
  EXPECT_FALSE(Res_Exists("ARTS/menu.TK2"));
}

// In author mode a failed open is unwound to a recovery step, so nothing
// it took may stay behind: no block, no open file.
TEST_F(ArchiveFolderTest, AFailedOpenUnwoundToARecoveryStepGivesBackWhatItTook) {
  dir_.WriteFile("tree/ARTS/menu.TK2", Bytes("menu"));
  for (const char* folder : {"tree", "no-such-tree"}) {
    Res_UseFolder(folder);
    for (const char* name : {"missing.png", "ARTS/menu.TK2"}) {
      size_t live = SysMemory_LiveBlocks();
      char message[128];
      testing::internal::CaptureStdout();
      bool ok = Fatal_RunRecoverable(
          [](void* n) {
            int32_t length = 0;
            Heap_Free(LoadBinary(static_cast<const char*>(n), &length));
          },
          const_cast<char*>(name), message, sizeof message);
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(ok, std::string(folder) == "tree" && std::string(name) == "ARTS/menu.TK2")
          << folder << " " << name << ": " << message;
      EXPECT_EQ(SysMemory_LiveBlocks(), live) << folder << " " << name;
      EXPECT_EQ(SysMemory_OpenFiles(), open_) << folder << " " << name;
    }
  }
  // An exhausted heap for the entry's own bytes, too.
  Res_UseFolder("tree");
  size_t live = SysMemory_LiveBlocks();
  SysMemory_SetHeapFailure([](size_t size) { return size == 4 + 8; });
  char message[128];
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Fatal_RunRecoverable(
      [](void*) {
        int32_t length = 0;
        Heap_Free(LoadBinary("ARTS/menu.TK2", &length));
      },
      nullptr, message, sizeof message));
  testing::internal::GetCapturedStdout();
  SysMemory_SetHeapFailure(nullptr);
  EXPECT_STREQ(message, "Alloc error !");
  EXPECT_EQ(SysMemory_LiveBlocks(), live);
  EXPECT_EQ(SysMemory_OpenFiles(), open_);
}

TEST_F(ArchiveFolderTest, TheLastRequestIsTheNameAskedForAndWhetherItWasServed) {
  dir_.WriteFile("ARTS/menu.TK2", Bytes("menu"));
  Res_UseFolder(".");
  uint32_t before = 0, after = 0;
  bool served = false;
  Res_LastRequest(&before, nullptr);
  Loaded("ARTS/menu.TK2");
  EXPECT_STREQ(Res_LastRequest(&after, &served), "ARTS/menu.TK2");
  EXPECT_TRUE(served);
  Loaded("PICS/Missing.PNG");
  EXPECT_STREQ(Res_LastRequest(&after, &served), "PICS/Missing.PNG");
  EXPECT_EQ(after, before + 2);
  EXPECT_FALSE(served) << "the open failed";
  Res_UseArchive();
  dir_.WriteArchive({{"a.png", Bytes("a")}});
  Loaded("A.PNG");
  EXPECT_STREQ(Res_LastRequest(nullptr, &served), "A.PNG");
  EXPECT_TRUE(served) << "the archive tells alike";
}

}  // namespace
