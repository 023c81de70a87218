// The authors' archive code: what it writes is what the reader finds, and
// what it refuses to unpack.
#include "resources/archive_pack.h"

#include "base/fatal.h"
#include "platform/system.h"
#include "platform/system_memory.h"
#include "resources/archive.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace {

std::string ReadText(const std::string& name) {
  auto bytes = SysMemory_GetFile(name);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

void WriteText(const std::string& name, const std::string& s) {
  SysMemory_PutFile(name, {s.begin(), s.end()});
}

TEST(PackTest, CreateFromAFolderListAndReadBack) {
  ScratchDir dir;
  WriteText("src/ARTS/menu.TK2", "menu\r\n");
  // The explicit length of 6 keeps the two zero bytes, which a plain C string would drop.
  WriteText("src/DATA/panel.png", std::string("\x89PNG\0\0", 6));
  WriteText("src/top.txt", "");
  std::vector<ResPackEntry> entries;
  std::string error;
  ASSERT_TRUE(ResPack_CollectDir("src", &entries, &error)) << error;
  ASSERT_TRUE(ResPack_Write("tavrik.rs", entries, &error)) << error;

  std::vector<ResPackListing> listing;
  ASSERT_TRUE(ResPack_List("tavrik.rs", &listing, &error)) << error;
  ASSERT_EQ(listing.size(), 3u);
  EXPECT_EQ(listing[0].name, "ARTS/menu.TK2");
  EXPECT_EQ(listing[0].size, 6u);
  // Offsets count from the start of the archive, so the first entry's data begins right behind one
  // header.
  EXPECT_EQ(listing[0].dataOffset, kResHeaderSize);
  EXPECT_EQ(listing[1].name, "DATA/panel.png");
  EXPECT_EQ(listing[2].name, "top.txt");
  EXPECT_EQ(listing[2].size, 0u);

  int32_t length = 0;
  // The entry was stored as ARTS/menu.TK2, so this lookup also shows that the reader ignores
  // letter case. The buffer belongs to the caller, who releases it with Heap_Free.
  uint8_t* data = LoadBinary("arts/MENU.tk2", &length);  // the reader finds it
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size_t(length)), "menu\r\n");
  Heap_Free(data);
}

TEST(PackTest, ExtractRestoresTheFolder) {
  ScratchDir dir;
  std::string error;
  // The second and fourth names differ only in letter case. The earlier entry is the one
  // extracted; the later one is skipped and reported in a note, and extraction still succeeds.
  ASSERT_TRUE(ResPack_Write("a.rs",
                            {{"DATA\\but_1.dat", Bytes("b1")},
                             {"ARTS/x.TK2", Bytes("x")},
                             {"empty.txt", {}},
                             {"ARTS/X.tk2", Bytes("shadowed")}},
                            &error))
      << error;
  std::vector<std::string> notes;
  ASSERT_TRUE(ResPack_Extract("a.rs", "out", &error, &notes)) << error;
  EXPECT_EQ(ReadText("out/DATA/but_1.dat"), "b1");  // backslashes become folders
  EXPECT_EQ(ReadText("out/ARTS/x.TK2"), "x");
  EXPECT_FALSE(Sys_FileExists("out/ARTS/X.tk2"));
  EXPECT_EQ(ReadText("out/empty.txt"), "");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("ARTS/X.tk2"), std::string::npos);
}

TEST(PackTest, ExtractRefusesUnsafeNamesBeforeWritingAnything) {
  for (std::string bad :
       {"/etc/passwd", "\\abs", "C:\\x", "../up", "a/../../b", "a\\..\\b", "x.."}) {
    ScratchDir dir;
    std::string error;
    // Writing accepts these names; only extraction refuses them. The harmless entry stands first,
    // so an extractor that checked each name just before writing it would leave out/fine.txt
    // behind.
    ASSERT_TRUE(ResPack_Write("a.rs", {{"fine.txt", Bytes("1")}, {bad, Bytes("2")}}, &error));
    EXPECT_FALSE(ResPack_Extract("a.rs", "out", &error, nullptr)) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
    EXPECT_FALSE(Sys_FileExists("out/fine.txt")) << "extracted before refusing " << bad;
  }
  // An empty reason means the name is accepted: dots inside a name are fine, while the trailing
  // dots of "x.." above are not.
  EXPECT_EQ(ResPack_UnsafeNameReason("ARTS/a.b.TK2"), "");
}

// The offset just behind the first entry's header and n data bytes.
std::string At(int n) { return std::to_string(kResHeaderSize + n); }

TEST(PackTest, DamagedArchivesAreNamedWithTheirOffset) {
  ScratchDir dir;
  // One header and 5 data bytes. Each case below damages a copy, and At(5) is the offset where a
  // second entry would begin. The cut copy keeps 3 of the 5 bytes, and its error gives the start
  // of the data, At(0), not the end of the file.
  std::vector<uint8_t> good = ResPack_Build({{"a", Bytes("12345")}});
  struct Case {
    std::vector<uint8_t> bytes;
    std::string expected;
  } cases[] = {
      {{good.begin(), good.end() - 2}, "data is cut short at offset " + At(0)},
      {[&] {
         auto v = good;
         // Ten more bytes are too few for a header, so the length is reported before the magic
         // matters.
         v.resize(v.size() + 10, 0x66);
         return v;
       }(),
       "truncated entry header at offset " + At(5)},
      {[&] {
         auto v = good;
         auto h = ResPack_Build({{"b", {}}});
         // The header stays complete and only its first byte changes, so the magic check is what
         // fails.
         h[0] = 0x67;
         v.insert(v.end(), h.begin(), h.end());
         return v;
       }(),
       "without the magic 0x666 at offset " + At(5)},
  };
  for (const Case& c : cases) {
    dir.WriteFile("bad.rs", c.bytes);
    std::vector<ResPackListing> listing;
    std::string error;
    EXPECT_FALSE(ResPack_List("bad.rs", &listing, &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // In the first case the listed entry is the damaged one itself: its header was whole, only its
    // data was short.
    EXPECT_EQ(listing.size(), 1u);  // what came before the damage is still listed
  }
  std::vector<ResPackListing> listing;
  std::string error;
  EXPECT_FALSE(ResPack_List("missing.rs", &listing, &error));
  EXPECT_NE(error.find("cannot open the archive missing.rs"), std::string::npos) << error;
}

TEST(PackTest, NamesThatDoNotFitAreRefused) {
  ScratchDir dir;
  std::string error;
  // The longest accepted name is kResNameSize - 1 characters; a name of the full size and an empty
  // one are both refused.
  EXPECT_FALSE(ResPack_Write("a.rs", {{std::string(kResNameSize, 'n'), {}}}, &error));
  EXPECT_FALSE(ResPack_Write("a.rs", {{"", {}}}, &error));
  EXPECT_TRUE(ResPack_Write("a.rs", {{std::string(kResNameSize - 1, 'n'), {}}}, &error)) << error;
  EXPECT_FALSE(Sys_FileExists("a.rs.tmp"));
}

// A full disk: the file that did not fit is named and removed, what was
// written before it is whole, and nothing after it is written.
TEST(PackTest, ExtractOntoAFullDiskFailsAndLeavesNoPartialFile) {
  ScratchDir dir;
  std::string error;
  ASSERT_TRUE(ResPack_Write("a.rs",
                            {{"first.txt", Bytes(std::string(10, '1'))},
                             {"DATA/second.bin", Bytes(std::string(100, '2'))},
                             {"third.txt", Bytes("3")}},
                            &error));
  // Set after the archive is written, so only extraction is limited. The first file takes 10 of
  // the 50 bytes and the second needs 100. The third, at 1 byte, would still fit, so its absence
  // shows that extraction stopped at the failure.
  SysMemory_SetDiskFree(50);
  EXPECT_FALSE(ResPack_Extract("a.rs", "out", &error, nullptr));
  EXPECT_NE(error.find("out/DATA/second.bin"), std::string::npos) << error;
  EXPECT_EQ(ReadText("out/first.txt"), std::string(10, '1'));
  EXPECT_FALSE(Sys_FileExists("out/DATA/second.bin"));
  EXPECT_FALSE(Sys_FileExists("out/third.txt"));
}

// An archive that does not fit leaves the one it was to replace as it was.
TEST(PackTest, WriteOntoAFullDiskKeepsTheOldArchive) {
  ScratchDir dir;
  std::string error;
  ASSERT_TRUE(ResPack_Write("tavrik.rs", {{"old", Bytes("old")}}, &error));
  std::string before = ReadText("tavrik.rs");
  // Enough for the 100 data bytes alone, but not together with their header.
  SysMemory_SetDiskFree(300);
  EXPECT_FALSE(ResPack_Write("tavrik.rs", {{"new", Bytes(std::string(100, 'n'))}}, &error));
  // The error names the temporary file: the new archive is written there first, so a failure never
  // touches the old one.
  EXPECT_NE(error.find("tavrik.rs.tmp"), std::string::npos) << error;
  EXPECT_EQ(ReadText("tavrik.rs"), before);
  EXPECT_FALSE(Sys_FileExists("tavrik.rs.tmp"));
}

TEST(PackTest, CreateOfAMissingFolderOrAFileIsRefused) {
  ScratchDir dir;
  WriteText("file.txt", "x");
  std::vector<ResPackEntry> entries;
  std::string error;
  for (const char* notAFolder : {"missing", "file.txt"}) {
    EXPECT_FALSE(ResPack_CollectDir(notAFolder, &entries, &error));
    // The exact match also shows that the second failure replaces the first message instead of
    // adding to it.
    EXPECT_EQ(error, std::string("not a folder: ") + notAFolder);
  }
}

}  // namespace
