// The plain-text export: the stripping rule, the numbered files, the wait
// and the silent skip of a file that cannot be made.
#include "document/document.h"

#include "platform/system_memory.h"
#include "shell/fatal.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A document holding only the text the export reads, as the parser leaves
// it: the bytes, two line feeds, zero bytes after.
struct TextDocument {
  Document doc{};
  explicit TextDocument(const std::string& file) {
    std::string loaded = file + "\n\n";
    doc.textLength = int32_t(loaded.size());
    doc.text = static_cast<uint8_t*>(AllocOrDie(doc.textLength));
    std::memcpy(doc.text, loaded.data(), loaded.size());
  }
  ~TextDocument() { FreeMemory(doc.text); }
};

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name << " was not written";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DocumentExport : public ::testing::Test {
 protected:
  void SetUp() override {
    SysMemory_Reset();
    g_exportCounter = 0;
  }
  ScratchDir dir_;
};

TEST_F(DocumentExport, StripsEveryConstructUpToHashGreater) {
  struct Case {
    const char* file;
    const char* written;  // the two line feeds of loading included
  } cases[] = {
      {"no tags at all\r\nsecond line\r\n", "no tags at all\r\nsecond line\r\n\n\n"},
      {"Hi <#COLR FF0000#>red\r\n", "Hi red\r\n\n\n"},
      {"a<#>b", "ab\n\n"},                           // "<", "#", ">" go whole
      {"a<#ZZZZ shown by the parser#>b", "ab\n\n"},  // unlisted names go too
      {"<#SELC ART:x>y#>link<#ENDS#>", "link\n\n"},  // ends at "#>", not ">"
      {"x<#ICON a.png*b.png*URL:q#>y", "xy\n\n"},
      {"a<b#>c<#", "a<b#>c"},  // no "#>": the rest goes, line feeds too
      {"keep # and > and < alone", "keep # and > and < alone\n\n"},
      {"<#COLR 1#><#COLR 2#>\r\n", "\r\n\n\n"},
      {"\xC4\xE9\x01\x7F", "\xC4\xE9\x01\x7F\n\n"},  // bytes keep their code page
  };
  for (const Case& c : cases) {
    g_exportCounter = 0;
    TextDocument d(c.file);
    Document_ExportText(&d.doc);
    EXPECT_EQ(ReadFile("art-0.txt"), c.written) << c.file;
  }
}

TEST_F(DocumentExport, KeepsZeroBytesAndStopsAtTheTextLength) {
  std::string file("a\0b<#COLR 0#>c", 14);
  TextDocument d(file);
  Document_ExportText(&d.doc);
  EXPECT_EQ(ReadFile("art-0.txt"), std::string("a\0bc\n\n", 6));
}

TEST_F(DocumentExport, EmptyFileGivesTheTwoLineFeeds) {
  TextDocument d("");
  Document_ExportText(&d.doc);
  EXPECT_EQ(ReadFile("art-0.txt"), "\n\n");
}

TEST_F(DocumentExport, NumbersFilesAndWaitsHalfASecondEach) {
  TextDocument d("text");
  std::ofstream("art-1.txt") << "older content that is longer than the export";
  for (int k = 0; k < 3; k++) Document_ExportText(&d.doc);
  EXPECT_EQ(g_exportCounter, 3);
  for (const char* name : {"art-0.txt", "art-1.txt", "art-2.txt"})
    EXPECT_EQ(ReadFile(name), "text\n\n") << name << " is created or overwritten";
  EXPECT_FALSE(std::filesystem::exists("art-3.txt"));
  EXPECT_EQ(SysMemory_TotalSlept(), 1500u);
}

TEST_F(DocumentExport, FileThatCannotBeMadeIsSkippedWithoutWaiting) {
  // A folder in the way of art-0.txt: no file, no wait, but the number is used.
  std::filesystem::create_directory("art-0.txt");
  TextDocument d("text");
  size_t live = SysMemory_LiveBlocks();
  Document_ExportText(&d.doc);
  EXPECT_EQ(g_exportCounter, 1);
  EXPECT_EQ(SysMemory_TotalSlept(), 0u);
  EXPECT_EQ(SysMemory_LiveBlocks(), live) << "the output buffer is freed";
  EXPECT_TRUE(SysMemory_MessageBoxes().empty());
  Document_ExportText(&d.doc);
  EXPECT_EQ(ReadFile("art-1.txt"), "text\n\n");
  EXPECT_EQ(SysMemory_TotalSlept(), 500u);
}

}  // namespace
