// The reading state's file: its folder and name, a round trip of every
// field, the files it refuses, and a write that fails leaving the file
// before it whole.
#include "shell/reading_state.h"

#include "platform/system.h"
#include "platform/system_memory.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The hand-written texts in the tests below repeat this path and kSize as "magazine 123456
// /home/reader/mags/tavrik2/tavrik.rs". Change either constant and those texts must follow, or the
// damaged ones would be refused for their magazine line and no longer for the fault each one
// carries.
constexpr const char* kMagazine = "/home/reader/mags/tavrik2/tavrik.rs";
constexpr int64_t kSize = 123456;
constexpr const char* kFolder = "/state/tavrik";

// The values are picked to strain the text format: a name with a backslash, a space and a percent
// sign, a byte above 0x7F, and a bookmark whose title and text are both empty. The volume keeps
// its defaults, which the volume test relies on when it expects no volume line.
ReadingState Sample() {
  ReadingState s;
  s.valid = true;
  s.document = {"ARTS/keepers.TK2", 42};
  s.title = "The keepers of the mole";
  s.history = {{"ARTS/menu.TK2", 0}, {"ARTS\\odd name%.TK2", 7}};
  s.bookmarks = {{{"ARTS/keepers.TK2", 12}, "The keepers", "the lamp \x82 at night"},
                 {{"ARTS/guide.TK2", 0}, "", ""}};
  return s;
}

// Compares field by field, so a failure names the field that was lost. A new field of ReadingState
// has to be added here too, or the round trips would not notice it missing.
void ExpectSame(const ReadingState& a, const ReadingState& b) {
  EXPECT_EQ(a.valid, b.valid);
  EXPECT_EQ(a.document.name, b.document.name);
  EXPECT_EQ(a.document.row, b.document.row);
  EXPECT_EQ(a.title, b.title);
  // Fatal, since the loop indexes b by a's size. It leaves only this helper; the calling test goes
  // on.
  ASSERT_EQ(a.history.size(), b.history.size());
  for (size_t i = 0; i < a.history.size(); i++) {
    EXPECT_EQ(a.history[i].name, b.history[i].name);
    EXPECT_EQ(a.history[i].row, b.history[i].row);
  }
  ASSERT_EQ(a.bookmarks.size(), b.bookmarks.size());
  for (size_t i = 0; i < a.bookmarks.size(); i++) {
    EXPECT_EQ(a.bookmarks[i].place.name, b.bookmarks[i].place.name);
    EXPECT_EQ(a.bookmarks[i].place.row, b.bookmarks[i].place.row);
    EXPECT_EQ(a.bookmarks[i].title, b.bookmarks[i].title);
    EXPECT_EQ(a.bookmarks[i].text, b.bookmarks[i].text);
  }
  EXPECT_EQ(a.volumeLevel, b.volumeLevel);
  EXPECT_EQ(a.volumeMuted, b.volumeMuted);
}

// The marker keeps a missing file apart from an empty one, which would give "".
std::string FileText(const std::string& name) {
  auto bytes = SysMemory_GetFile(name);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

class ReadingStateFile : public ::testing::Test {
 protected:
  void SetUp() override { SysMemory_Reset(); }
  // Runs even when a test stops at a fatal check, so a small disk limit does not reach the next
  // test.
  void TearDown() override { SysMemory_SetDiskFree(SIZE_MAX); }
  ScratchDir dir_;
  std::string file_ = ReadingState_FileName(kFolder, kMagazine, kSize);
};

TEST(ReadingStateFolder, XdgStateHomeWhenAbsoluteElseHome) {
  EXPECT_EQ(ReadingState_Folder("/x/state", "/home/r"), "/x/state/tavrik");
  // A relative XDG_STATE_HOME counts as unset, as does an empty one; with neither variable there
  // is no folder and the result is empty.
  EXPECT_EQ(ReadingState_Folder("relative/state", "/home/r"), "/home/r/.local/state/tavrik");
  EXPECT_EQ(ReadingState_Folder("", "/home/r"), "/home/r/.local/state/tavrik");
  EXPECT_EQ(ReadingState_Folder(nullptr, nullptr), "");
}

TEST(ReadingStateName, OneFilePerMagazinePathAndSize) {
  std::string a = ReadingState_FileName(kFolder, kMagazine, kSize);
  // rfind from position 0 can match only at the start, so this checks the prefix.
  EXPECT_EQ(a.rfind(std::string(kFolder) + "/", 0), 0u);
  EXPECT_NE(a, ReadingState_FileName(kFolder, kMagazine, kSize + 1)) << "a new edition";
  EXPECT_NE(a, ReadingState_FileName(kFolder, "/elsewhere/tavrik.rs", kSize));
  EXPECT_EQ(a, ReadingState_FileName(kFolder, kMagazine, kSize));
}

TEST(ReadingStateText, EveryFieldComesBack) {
  ReadingState s = Sample();
  std::string text = ReadingState_Encode(kMagazine, kSize, s);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  ReadingState back;
  ASSERT_TRUE(ReadingState_Decode(text, kMagazine, kSize, &back));
  ExpectSame(back, s);
}

TEST(ReadingStateText, RefusesAnotherMagazineAndDamagedText) {
  std::string text = ReadingState_Encode(kMagazine, kSize, Sample());
  ReadingState back;
  EXPECT_FALSE(ReadingState_Decode(text, kMagazine, kSize + 1, &back)) << "another size";
  EXPECT_FALSE(ReadingState_Decode(text, "/other/tavrik.rs", kSize, &back)) << "another path";
  EXPECT_FALSE(ReadingState_Decode(text.substr(0, text.size() - 5), kMagazine, kSize, &back))
      << "cut short";
  // In order: no text, another number in the first line, a magazine line with nothing after it, a
  // negative row, a percent sign with just one character after it, a name that is a lone percent
  // sign, and an unknown line after a good document line.
  const std::string damaged[] = {
      "",
      "tavrik reading state 2\n",
      "tavrik reading state 1\nmagazine 123456 /home/reader/mags/tavrik2/tavrik.rs\n",
      "tavrik reading state 1\nmagazine 123456 /home/reader/mags/tavrik2/tavrik.rs\n"
      "document -1 ARTS/a.TK2 %\n",
      "tavrik reading state 1\nmagazine 123456 /home/reader/mags/tavrik2/tavrik.rs\n"
      "document 1 ARTS/a%2 %\n",
      "tavrik reading state 1\nmagazine 123456 /home/reader/mags/tavrik2/tavrik.rs\n"
      "document 1 % %\n",
      "tavrik reading state 1\nmagazine 123456 /home/reader/mags/tavrik2/tavrik.rs\n"
      "document 1 ARTS/a.TK2 %\nsomething else\n",
  };
  for (const std::string& d : damaged) {
    // Reset on each pass, so the check below tells whether this very call set it.
    back.valid = false;
    EXPECT_FALSE(ReadingState_Decode(d, kMagazine, kSize, &back)) << d;
    EXPECT_FALSE(back.valid) << "untouched";
  }
}

// The reader's volume is kept beside the place, and alone when the run
// kept no place; a state with neither, or a volume line out of its range,
// is none.
TEST(ReadingStateText, TheVolumeComesBackWithThePlaceOrAlone) {
  ReadingState withPlace = Sample();
  withPlace.volumeLevel = 7;
  withPlace.volumeMuted = true;
  // Sets neither valid nor a document, so its text goes from the magazine line straight to the
  // volume line.
  ReadingState alone;
  alone.volumeLevel = 3;
  for (const ReadingState& s : {withPlace, alone}) {
    std::string text = ReadingState_Encode(kMagazine, kSize, s);
    ReadingState back;
    ASSERT_TRUE(ReadingState_Decode(text, kMagazine, kSize, &back)) << text;
    ExpectSame(back, s);
  }
  // Pins the exact bytes: level 3, not muted, is written as "volume 3 on".
  EXPECT_EQ(ReadingState_Encode(kMagazine, kSize, alone),
            "tavrik reading state 1\nmagazine 123456 /home/reader/mags/tavrik2/tavrik.rs\n"
            "volume 3 on\n");
  EXPECT_EQ(ReadingState_Encode(kMagazine, kSize, Sample()).find("volume"), std::string::npos)
      << "none kept, none written";
  const std::string head =
      "tavrik reading state 1\nmagazine 123456 /home/reader/mags/tavrik2/tavrik.rs\n";
  // Levels 0 and 11 fall just outside the range, while 3 and 7 were taken above. A level with
  // leading zeros and a second volume line are refused too, though 7 and each single line would
  // do.
  for (const char* line : {"volume 0 on\n", "volume 11 on\n", "volume 5 loud\n", "volume -1 on\n",
                           "volume 5\n", "volume 5 on\nvolume 6 on\n", "volume 007 on\n"}) {
    ReadingState back;
    EXPECT_FALSE(ReadingState_Decode(head + line, kMagazine, kSize, &back)) << line;
  }
}

TEST_F(ReadingStateFile, SavedThenLoadedInAFolderItMakes) {
  ASSERT_TRUE(ReadingState_Save(kFolder, file_, kMagazine, kSize, Sample()));
  EXPECT_TRUE(Sys_FolderExists(kFolder));
  EXPECT_FALSE(SysMemory_GetFile(file_ + ".tmp").has_value()) << "no temporary left";
  ReadingState back;
  ASSERT_TRUE(ReadingState_Load(file_, kMagazine, kSize, &back));
  ExpectSame(back, Sample());
  // No file has this name, so loading reports failure.
  EXPECT_FALSE(ReadingState_Load(file_ + "x", kMagazine, kSize, &back));
}

TEST_F(ReadingStateFile, AFailedWriteKeepsTheFileBefore) {
  ASSERT_TRUE(ReadingState_Save(kFolder, file_, kMagazine, kSize, Sample()));
  std::string before = FileText(file_);
  ReadingState next = Sample();
  // Differs from the saved state, so a file still equal to the old text shows that the failed save
  // did not replace it.
  next.document = {"ARTS/guide.TK2", 3};
  // The write fails at its first byte, after a few bytes, and about midway.
  for (size_t room : {size_t(0), size_t(10), before.size() / 2}) {
    SysMemory_SetDiskFree(room);
    EXPECT_FALSE(ReadingState_Save(kFolder, file_, kMagazine, kSize, next)) << room;
    EXPECT_EQ(FileText(file_), before) << "the state before, whole, with " << room << " bytes free";
    EXPECT_FALSE(SysMemory_GetFile(file_ + ".tmp").has_value());
  }
  // With room again the same state saves, so the failures came from the disk limit and leave
  // nothing behind that blocks a later save.
  SysMemory_SetDiskFree(SIZE_MAX);
  ASSERT_TRUE(ReadingState_Save(kFolder, file_, kMagazine, kSize, next));
  ReadingState back;
  ASSERT_TRUE(ReadingState_Load(file_, kMagazine, kSize, &back));
  EXPECT_EQ(back.document.name, "ARTS/guide.TK2");
}

TEST_F(ReadingStateFile, AFileInTheWayOfTheFolderIsAFailedSave) {
  // A plain file takes kFolder's own path, so the folder cannot be made and the save has to return
  // false.
  SysMemory_PutFile("/state/tavrik", Bytes("not a folder"));
  EXPECT_FALSE(ReadingState_Save(kFolder, file_, kMagazine, kSize, Sample()));
}

}  // namespace
