// The plain-text export: the stripping rule, the numbered files, the wait,
// and a file that cannot be written: told, and never left half written
// under the export's name.
#include "document/document.h"

#include "base/fatal.h"
#include "base/notice.h"
#include "platform/system.h"
#include "platform/system_memory.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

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
  ~TextDocument() { Heap_Free(doc.text); }
};

std::string ReadFile(const std::string& name) {
  auto bytes = SysMemory_GetFile(name);
  EXPECT_TRUE(bytes.has_value()) << name << " was not written";
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

void PutText(const std::string& name, const std::string& text) {
  SysMemory_PutFile(name, {text.begin(), text.end()});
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
    Sys_FileRemove("art-0.txt");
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
  PutText("art-1.txt", "saved in an earlier session");
  for (int k = 0; k < 3; k++) Document_ExportText(&d.doc);
  EXPECT_EQ(g_exportCounter, 3);
  for (const char* name : {"art-0.txt", "art-2.txt", "art-3.txt"})
    EXPECT_EQ(ReadFile(name), "text\n\n") << name;
  EXPECT_EQ(ReadFile("art-1.txt"), "saved in an earlier session");  // kept, its number skipped
  EXPECT_FALSE(Sys_FileExists("art-4.txt"));
  EXPECT_EQ(SysMemory_TotalSlept(), 1500u);
}

// A fresh run starts at art-0.txt again with exports of earlier runs on
// the disk: each export takes the first number from the counter on whose
// file does not exist, and the counter moves on by one per export.
TEST_F(DocumentExport, ExportsOfEarlierSessionsAreNeverOverwritten) {
  for (const char* name : {"art-0.txt", "art-1.txt", "art-3.txt"}) PutText(name, name);
  TextDocument d("new");
  for (int k = 0; k < 4; k++) Document_ExportText(&d.doc);
  EXPECT_EQ(g_exportCounter, 4);
  for (const char* name : {"art-0.txt", "art-1.txt", "art-3.txt"})
    EXPECT_EQ(ReadFile(name), name) << "an earlier export was overwritten";
  for (const char* name : {"art-2.txt", "art-4.txt", "art-5.txt", "art-6.txt"})
    EXPECT_EQ(ReadFile(name), "new\n\n") << name;
  EXPECT_EQ(SysMemory_FileNames().size(), 7u);
  EXPECT_EQ(SysMemory_TotalSlept(), 2000u);
}

// Past the largest number the counter wraps, as it always did, and the
// names go on with it.
TEST_F(DocumentExport, TheNumberWrapsWithTheCounter) {
  g_exportCounter = INT32_MAX;
  PutText("art-2147483647.txt", "taken");
  TextDocument d("t");
  Document_ExportText(&d.doc);
  EXPECT_EQ(g_exportCounter, INT32_MIN);
  EXPECT_EQ(ReadFile("art--2147483648.txt"), "t\n\n");
  EXPECT_EQ(ReadFile("art-2147483647.txt"), "taken");
}

// Whatever has an export's name (a folder, a pipe) is never written over:
// its number is skipped like a file's, and the temporary file goes.
TEST_F(DocumentExport, AFolderOrAPipeInTheWayIsSkippedLikeAFile) {
  ASSERT_TRUE(Sys_MakeFolder("art-0.txt"));
  SysMemory_PutSpecial("art-1.txt");
  TextDocument d("text");
  size_t live = SysMemory_LiveBlocks();
  Document_ExportText(&d.doc);
  EXPECT_EQ(g_exportCounter, 1);
  EXPECT_EQ(ReadFile("art-2.txt"), "text\n\n");
  EXPECT_EQ(SysMemory_FileNames(), std::vector<std::string>{"art-2.txt"});
  EXPECT_TRUE(Sys_FolderExists("art-0.txt"));
  EXPECT_EQ(SysMemory_LiveBlocks(), live) << "the output buffer is freed";
  EXPECT_EQ(SysMemory_TotalSlept(), 500u);
}

// What an export that cannot be written leaves: never a file under the
// export's name that is not the whole text, and a word on standard error
// and in the notice line that names the file and why.
TEST_F(DocumentExport, AFailedExportLeavesNothingAndSaysSo) {
  struct Case {
    const char* what;
    std::function<void()> stage;
    const char* why;
  };
  std::vector<Case> cases = {
      {"a full disk", [] { SysMemory_SetDiskFree(3); }, "the disk is full"},
      {"a disk with no room at all", [] { SysMemory_SetDiskFree(0); }, "the disk is full"},
      {"a read-only folder", [] { SysMemory_SetReadOnly(true); }, "no right to do that there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir fresh;
    g_exportCounter = 0;
    SysMemory_Reset();
    Notice_Clear();
    c.stage();
    TextDocument d("a page of text that does not fit");
    testing::internal::CaptureStderr();
    Document_ExportText(&d.doc);
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(SysMemory_FileNames(), std::vector<std::string>{}) << "a file was left";
    EXPECT_EQ(told,
              std::string("tavrik: the page could not be saved as art-0.txt: ") + c.why + "\n");
    char notice[kNoticeSize] = "";
    ASSERT_TRUE(Notice_Current(SysMemory_Now(), notice, sizeof notice));
    EXPECT_EQ(std::string(notice), std::string("art-0.txt not saved: ") + c.why);
    EXPECT_EQ(g_exportCounter, 1);
    EXPECT_EQ(SysMemory_TotalSlept(), 500u) << "a held S does not fail every frame";
  }
  SysMemory_SetReadOnly(false);
}

// Killed in the middle of the write, the reader would leave what stands
// under the export's name at that moment: at every write, nothing does.
TEST_F(DocumentExport, WhileTheTextIsWrittenNoFileHasTheExportsName) {
  TextDocument d("the text");
  int writes = 0, seen = 0;
  SysMemory_SetWriteHook([&](const std::string&) {
    writes++;
    if (SysMemory_GetFile("art-0.txt").has_value()) seen++;
  });
  Document_ExportText(&d.doc);
  SysMemory_SetWriteHook(nullptr);
  EXPECT_GT(writes, 0);
  EXPECT_EQ(seen, 0) << "a cut file stood under the final name while it was written";
  EXPECT_EQ(ReadFile("art-0.txt"), "the text\n\n");
  EXPECT_EQ(SysMemory_FileNames(), std::vector<std::string>{"art-0.txt"});
}

// A temporary file of the same number left by a killed reader is replaced;
// one that is no regular file is left alone and the export says so.
TEST_F(DocumentExport, ALeftoverTemporaryFileIsReplaced) {
  PutText("art-0.txt.tmp", "half a page");
  TextDocument d("whole");
  Document_ExportText(&d.doc);
  EXPECT_EQ(ReadFile("art-0.txt"), "whole\n\n");
  EXPECT_FALSE(Sys_FileExists("art-0.txt.tmp"));
  SysMemory_PutSpecial("art-1.txt.tmp");
  testing::internal::CaptureStderr();
  Document_ExportText(&d.doc);
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(Sys_FileExists("art-1.txt"));
  EXPECT_EQ(told, "tavrik: the page could not be saved as art-1.txt: it is no regular file\n");
}

}  // namespace
