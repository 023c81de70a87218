// The whole reader, headless, against hostile magazines and faults: files
// that are no files, pictures of absurd sizes, a folder it may not write
// in, a full disk, no setup dialog, no window, a tune that does not load.
// Each ends as a reader would want: the end with exit code 3 and the
// message for what cannot go on, a word on standard error (and in the
// notice line or a box) for what goes on, nothing half written, no hang.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/notice.h"
#include "platform/bass_memory.h"
#include "platform/dialog_memory.h"
#include "platform/display_memory.h"
#include "platform/system.h"
#include "platform/system_memory.h"
#include "platform/window_memory.h"
#include "platform/window_service.h"
#include "reader/reader_run.h"
#include "shell/menu.h"
#include "support/gif_build.h"
#include "support/png_build.h"

namespace {

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// The PNG chunk checksum (CRC-32), bit by bit.
uint32_t Crc(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; i++) {
    c ^= p[i];
    for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return c ^ 0xFFFFFFFFu;
}

// A small PNG whose header claims width x height, its checksum made right.
std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
  std::vector<uint8_t> rgb(8 * 8 * 3, 200);
  std::vector<uint8_t> f = Png_FromRgb(8, 8, rgb, {PNG_COLOR_TYPE_RGB, 8});
  for (int i = 0; i < 4; i++) {
    f[16 + size_t(i)] = uint8_t(width >> (24 - 8 * i));
    f[20 + size_t(i)] = uint8_t(height >> (24 - 8 * i));
  }
  uint32_t crc = Crc(&f[12], 17);
  for (int i = 0; i < 4; i++) f[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
  return f;
}

std::vector<uint8_t> GifClaiming(int width, int height) {
  GifLayout l;
  l.width = width;
  l.height = height;
  l.globalTable = Gif_TestPalette(4);
  l.data = Lzw_PackCodes(Lzw_Encode({0, 1, 2, 3}, 2, {}), 2);
  return Gif_Assemble(l);
}

std::string Tail(const std::string& s, size_t n) {
  return s.size() < n ? s : s.substr(s.size() - n);
}

class FaultsTest : public ReaderRunTest {
 protected:
  void TearDown() override {
    SysMemory_SetReadOnly(false);
    SysMemory_SetDiskFree(SIZE_MAX);
    ReaderRunTest::TearDown();
  }
  // The notice line when the script reaches this step, into *text.
  void ReadNotice(std::string* text) {
    WindowMemory_PushAction([text] {
      char line[kNoticeSize] = "";
      *text = Notice_Current(Sys_Milliseconds(), line, sizeof line) ? line : "";
    });
  }
  ReaderOutcome RunTellingStderr(std::string* err) {
    testing::internal::CaptureStderr();
    ReaderOutcome r = Run();
    *err = testing::internal::GetCapturedStderr();
    return r;
  }
};

// Magazines that cannot be read on: each ends with its loader's message,
// in the box and on standard output, and exit code 3, soon, without asking
// the heap for a block its absurd picture would need. One run a case: the
// process a fatal end leaves behind is not released for another.
struct HostileMagazine {
  const char* name;
  std::vector<ResPackEntry> (*documents)();
  bool archiveIsAPipe;
  const char* message;
};

std::vector<ResPackEntry> PageWith(const char* picture, std::vector<uint8_t> file) {
  return {{"ARTS/menu.TK2", Text(std::string("a picture:\r\n<#ICON ") + picture + "#>\r\n")},
          {picture, std::move(file)}};
}

const HostileMagazine kHostileMagazines[] = {
    {"ArchiveThatIsAPipe",
     [] {
       return std::vector<ResPackEntry>{{"ARTS/menu.TK2", Text("hi\r\n")}};
     },
     true, "KQ_FILESYSTEM: CANNOT OPEN RESOURCE !"},
    {"Png30000x30000", [] { return PageWith("PICS/big.png", PngClaiming(30000, 30000)); }, false,
     "PNG - too large: PICS/big.png "},
    {"Png4097x4096", [] { return PageWith("PICS/big.png", PngClaiming(4097, 4096)); }, false,
     "PNG - too large: PICS/big.png "},
    {"Gif65535x65535", [] { return PageWith("PICS/big.gif", GifClaiming(65535, 65535)); }, false,
     "ERROR LOADING GIF !"},
    {"Gif4097x4096", [] { return PageWith("PICS/big.gif", GifClaiming(4097, 4096)); }, false,
     "ERROR LOADING GIF !"},
};

class HostileMagazineTest : public FaultsTest,
                            public ::testing::WithParamInterface<HostileMagazine> {};

TEST_P(HostileMagazineTest, EndsWithItsMessageAndThree) {
  const HostileMagazine& c = GetParam();
  UseMagazine(c.documents());
  if (c.archiveIsAPipe) SysMemory_PutSpecial("tavrik.rs");
  DialogMemory_PushKey(VK_RETURN);
  WindowMemory_PushTimerTick(1638);
  size_t largest = 0;
  SysMemory_SetHeapFailure([&](size_t n) {
    largest = std::max(largest, n);
    return false;
  });
  ReaderOutcome r = Run();
  SysMemory_SetHeapFailure(nullptr);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.code, 3);
  std::string line = std::string("\n ERROR ") + c.message + " ";
  EXPECT_EQ(Tail(r.output, line.size()), line);
  ASSERT_EQ(SysMemory_MessageBoxes().size(), 1u);
  EXPECT_EQ(SysMemory_MessageBoxes()[0].text, c.message);
  EXPECT_LT(largest, size_t(64) << 20) << "a block for the absurd picture was asked for";
}

INSTANTIATE_TEST_SUITE_P(Faults, HostileMagazineTest, ::testing::ValuesIn(kHostileMagazines),
                         [](const ::testing::TestParamInfo<HostileMagazine>& info) {
                           return std::string(info.param.name);
                         });

// A "tavrik.cfg" that is a pipe is no setup: the defaults, and the reader
// goes on.
TEST_F(FaultsTest, ASetupFileThatIsAPipeGivesTheDefaults) {
  UseMagazine({{"ARTS/menu.TK2", Text("hello\r\n")}});
  SysMemory_PutSpecial("tavrik.cfg");
  OkToFirstPage();
  WindowMemory_PushKey('X');
  ReaderOutcome r = Run();
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.code, 0);
  std::vector<DialogMemoryRun> runs = DialogMemory_Runs();
  ASSERT_EQ(runs.size(), 1u);
  for (auto [id, checked] : runs[0].checks)
    EXPECT_EQ(checked, id == IDC_MSXPLAYER || id == IDC_TUNE1 || id == IDC_MAXPERFORMANCE) << id;
}

// In a folder the reader may not write to, each save says it failed: the
// setup on standard error and, once the first page is up, in the notice;
// S on standard error and in the notice. Nothing is written.
TEST_F(FaultsTest, EverySaveThatFailsInAReadOnlyFolderSaysSo) {
  UseMagazine({{"ARTS/menu.TK2", Text("a page to keep\r\n")}});
  std::vector<std::string> before = SysMemory_FileNames();
  SysMemory_SetReadOnly(true);
  DialogMemory_PushClick(IDC_SAVESETUP);
  DialogMemory_PushClick(IDOK);
  WindowMemory_PushTimerTick(1638);
  WaitForFrame(kFirstPage + 2);
  std::string afterCover, afterS;
  ReadNotice(&afterCover);
  WindowMemory_PushKey('S');
  WaitFrames(3);
  ReadNotice(&afterS);
  WindowMemory_PushKey('X');
  std::string err;
  ReaderOutcome r = RunTellingStderr(&err);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(SysMemory_FileNames(), before) << "nothing was written";
  EXPECT_NE(err.find("tavrik: the setup could not be saved in tavrik.cfg: no right to do that "
                     "there\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("tavrik: the page could not be saved as art-0.txt: no right to do that "
                     "there\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(afterCover, "setup not saved: no right to do that there");
  EXPECT_EQ(afterS, "art-0.txt not saved: no right to do that there");
}

// S on a full disk: no empty or short art-0.txt, and the reader told.
TEST_F(FaultsTest, AnExportOnAFullDiskLeavesNoFileAndSaysSo) {
  UseMagazine({{"ARTS/menu.TK2", Text("a page longer than the room left on the disk\r\n")}});
  OkToFirstPage();
  WindowMemory_PushAction([] { SysMemory_SetDiskFree(10); });
  WindowMemory_PushKey('S');
  WaitFrames(3);
  WindowMemory_PushKey('X');
  std::string err;
  ReaderOutcome r = RunTellingStderr(&err);
  EXPECT_EQ(r.code, 0);
  EXPECT_FALSE(SysMemory_GetFile("art-0.txt").has_value());
  EXPECT_FALSE(SysMemory_GetFile("art-0.txt.tmp").has_value());
  EXPECT_NE(err.find("tavrik: the page could not be saved as art-0.txt: the disk is full\n"),
            std::string::npos)
      << err;
}

// A setup dialog that cannot be shown is no Cancel: the reader says so and
// ends with 3; started from the desktop it says so in a box too.
TEST_F(FaultsTest, ASetupDialogThatCannotBeShownEndsWithThreeAndSaysSo) {
  for (bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "from a terminal" : "from the desktop");
    ResetSession();
    UseMagazine({{"ARTS/menu.TK2", Text("hello\r\n")}});
    SysMemory_SetTerminal(terminal);
    DialogMemory_FailNextRun();
    std::string err;
    ReaderOutcome r = RunTellingStderr(&err);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(err, "tavrik: the setup dialog cannot be shown.\n");
    std::vector<SysMessageBoxRecord> boxes = SysMemory_MessageBoxes();
    ASSERT_EQ(boxes.size(), terminal ? 0u : 1u);
    if (!terminal) { EXPECT_EQ(boxes[0].text, "the setup dialog cannot be shown."); }
    EXPECT_TRUE(DisplayMemory_Calls().empty());
  }
}

TEST_F(FaultsTest, AWindowThatCannotBeMadeEndsWithThree) {
  UseMagazine({{"ARTS/menu.TK2", Text("hello\r\n")}});
  WindowMemory_FailNextCreate();
  ReaderOutcome r = Run();
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.output, ReaderRun_Traces({"EXEC start"}));
}

// A tune that does not load ends the reader with the original's message,
// and a line on standard error names the file.
TEST_F(FaultsTest, ATuneThatDoesNotLoadNamesItself) {
  UseMagazine({{"ARTS/menu.TK2", Text("hello\r\n")}});
  BassMemory_Settings().unloadable = {"nv-qh.it"};
  DialogMemory_PushKey(VK_RETURN);
  std::string err;
  ReaderOutcome r = RunTellingStderr(&err);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.code, 3);
  ASSERT_EQ(SysMemory_MessageBoxes().size(), 1u);
  EXPECT_EQ(SysMemory_MessageBoxes()[0].text, "Can't play the file - load error !(0)");
  EXPECT_NE(err.find("tavrik: the tune file nv-qh.it cannot be played: it does not exist\n"),
            std::string::npos)
      << err;
}

}  // namespace
