// The authors' archive code: what it writes is what the reader finds, and
// what it refuses to unpack.
#include "resources/archive_pack.h"

#include "resources/archive.h"
#include "shell/fatal.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& p, const std::string& s) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << s;
}

TEST(PackTest, CreateFromAFolderListAndReadBack) {
  ScratchDir dir;
  WriteText("src/ARTS/menu.TK2", "menu\r\n");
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
  EXPECT_EQ(listing[0].dataOffset, 268);
  EXPECT_EQ(listing[1].name, "DATA/panel.png");
  EXPECT_EQ(listing[2].name, "top.txt");
  EXPECT_EQ(listing[2].size, 0u);

  int32_t length = 0;
  uint8_t* data = LoadBinary("arts/MENU.tk2", &length);  // the reader finds it
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size_t(length)), "menu\r\n");
  FreeMemory(data);
}

TEST(PackTest, ExtractRestoresTheFolder) {
  ScratchDir dir;
  std::string error;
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
  EXPECT_FALSE(fs::exists("out/ARTS/X.tk2"));
  EXPECT_TRUE(fs::exists("out/empty.txt"));
  EXPECT_EQ(fs::file_size("out/empty.txt"), 0u);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("ARTS/X.tk2"), std::string::npos);
}

TEST(PackTest, ExtractRefusesUnsafeNamesBeforeWritingAnything) {
  for (std::string bad :
       {"/etc/passwd", "\\abs", "C:\\x", "../up", "a/../../b", "a\\..\\b", "x.."}) {
    ScratchDir dir;
    std::string error;
    ASSERT_TRUE(ResPack_Write("a.rs", {{"fine.txt", Bytes("1")}, {bad, Bytes("2")}}, &error));
    EXPECT_FALSE(ResPack_Extract("a.rs", "out", &error, nullptr)) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
    EXPECT_FALSE(fs::exists("out/fine.txt")) << "extracted before refusing " << bad;
  }
  EXPECT_EQ(ResPack_UnsafeNameReason("ARTS/a.b.TK2"), "");
}

TEST(PackTest, DamagedArchivesAreNamedWithTheirOffset) {
  ScratchDir dir;
  std::vector<uint8_t> good = ResPack_Build({{"a", Bytes("12345")}});
  struct Case {
    std::vector<uint8_t> bytes;
    std::string expected;
  } cases[] = {
      {{good.begin(), good.end() - 2}, "data is cut short at offset 268"},
      {[&] {
         auto v = good;
         v.resize(v.size() + 10, 0x66);
         return v;
       }(),
       "truncated entry header at offset 273"},
      {[&] {
         auto v = good;
         auto h = ResPack_Build({{"b", {}}});
         h[0] = 0x67;
         v.insert(v.end(), h.begin(), h.end());
         return v;
       }(),
       "without the magic 0x666 at offset 273"},
  };
  for (const Case& c : cases) {
    dir.WriteFile("bad.rs", c.bytes);
    std::vector<ResPackListing> listing;
    std::string error;
    EXPECT_FALSE(ResPack_List("bad.rs", &listing, &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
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
  EXPECT_FALSE(ResPack_Write("a.rs", {{std::string(260, 'n'), {}}}, &error));
  EXPECT_FALSE(ResPack_Write("a.rs", {{"", {}}}, &error));
  EXPECT_TRUE(ResPack_Write("a.rs", {{std::string(259, 'n'), {}}}, &error)) << error;
  EXPECT_FALSE(fs::exists("a.rs.tmp"));
}

}  // namespace
