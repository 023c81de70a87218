// Author mode, the whole reader headless: the demo issue's tree shows the
// same frames as the archive packed of it; a page changed on the disk is
// read again at its row with the history kept; a changed picture replaces
// its cached one; a page that fails shows its error page (no box, no end,
// nothing leaked), which a change mends and Esc leaves.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "base/notice.h"
#include "document/document.h"
#include "platform/bass_memory.h"
#include "platform/dialog_memory.h"
#include "platform/display_memory.h"
#include "platform/system.h"
#include "platform/system_memory.h"
#include "platform/window_memory.h"
#include "platform/window_service.h"
#include "reader/reader_run.h"
#include "resources/archive.h"
#include "support/gif_build.h"
#include "support/png_build.h"

namespace {

// On the first row of a test page, inside its first word.
constexpr int32_t kLinkX = 10, kLinkY = 68;

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// An 8 x 8 picture of one colour.
std::vector<uint8_t> Square(uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 64; i++) rgb.insert(rgb.end(), {r, g, b});
  return Png_FromRgb(8, 8, rgb, {PNG_COLOR_TYPE_RGB, 8});
}

uint16_t At(const std::vector<uint16_t>& frame, int x, int y) {
  return frame[size_t(y) * 640 + size_t(x)];
}

void OpenTheReader() {
  DialogMemory_PushKey(VK_RETURN);   // OK, with the defaults
  WindowMemory_PushTimerTick(1638);  // the first message starts the viewer
}

class AuthorTest : public ReaderRunTest {
 protected:
  // A change to the tree from the script, then the frames in which the
  // viewer sees it and shows the page read again.
  void Change(const std::string& name, const std::vector<uint8_t>& bytes) {
    WindowMemory_PushAction([name, bytes] { SysMemory_PutFile(name, bytes); });
    WaitFrames(3);
  }
};

TEST_F(AuthorTest, TheDemoTreeShowsTheFramesOfTheArchivePackedOfIt) {
  std::vector<ResPackEntry> tree = DemoTreeEntries();
  ASSERT_GT(tree.size(), 30u);
  auto script = [this] {
    int32_t setupX = 0, setupY = 0, storyX = 0, storyY = 0;
    ASSERT_TRUE(ReaderRun_PointOnCode(6, &setupX, &setupY));
    // The story, with a drop cap and justified rows.
    ASSERT_TRUE(ReaderRun_PointOnLink("ARTS/menu.TK2", "ART:ARTS/keepers.TK2", &storyX, &storyY));
    OpenTheReader();
    WaitForFrame(kFirstPage);
    WaitFrames(2);
    Snapshot("menu");
    Click(storyX, storyY);
    Snapshot("story");
    // Keys a few frames apart, so that none falls between two.
    for (int i = 0; i < 2; i++) {
      WindowMemory_PushKey(VK_RIGHT);
      WaitFrames(3);
    }
    Snapshot("scrolled");
    WindowMemory_PushKey(VK_ESCAPE);
    WaitFrames(3);
    Snapshot("back");
    // Off the link first: a press that comes in the middle of a frame acts
    // on the link under the pointer the frame started with.
    WindowMemory_PushMouseMove(setupX, setupY);
    WaitFrames(2);
    Click(setupX, setupY);
    Snapshot("setup");
    WindowMemory_PushKey('X');
  };

  // The archive exactly as "tavrik-pack create" packs the tree.
  for (const ResPackEntry& e : tree) dir_.WriteFile("tree/" + e.name, e.data);
  std::vector<ResPackEntry> packed;
  std::string error;
  ASSERT_TRUE(ResPack_CollectDir("tree", &packed, &error)) << error;
  SysMemory_RemoveAllFiles();
  dir_.WriteArchive(packed);
  WriteDemoTunes();
  script();
  ReaderOutcome fromArchive = Run();
  EXPECT_EQ(fromArchive.output, ReaderRun_NormalTraces());
  auto archiveFrames = snapshots_;

  ResetSession();
  snapshots_.clear();
  SysMemory_RemoveAllFiles();
  for (const ResPackEntry& e : tree) dir_.WriteFile(e.name, e.data);
  WriteDemoTunes();
  Res_UseFolder(".");
  options_.author = true;
  script();
  ReaderOutcome fromTree = Run();
  EXPECT_FALSE(fromTree.exited);
  EXPECT_EQ(fromTree.output, ReaderRun_NormalTraces()) << "no page failed";

  for (const char* name : {"menu", "story", "scrolled", "back", "setup"}) {
    ASSERT_TRUE(archiveFrames.count(name) && snapshots_.count(name)) << name;
    const std::vector<uint16_t>& a = archiveFrames[name];
    const std::vector<uint16_t>& t = snapshots_[name];
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < a.size() && i < t.size(); i++)
      if (a[i] != t[i] && differ++ == 0) first = i;
    EXPECT_EQ(differ, 0u) << name << ": first at x " << first % 640 << ", y " << first / 640;
  }
  EXPECT_NE(snapshots_["story"], snapshots_["menu"]);
  EXPECT_NE(snapshots_["scrolled"], snapshots_["story"]);
  EXPECT_EQ(SysMemory_LiveBlocks(), liveBlocks_);
}

std::string Story(const std::string& line8) {
  std::string s;
  for (int i = 1; i <= 60; i++) s += (i == 8 ? line8 : "Line " + std::to_string(i)) + "\r\n";
  return s;
}

TEST_F(AuthorTest, AChangedPageIsReadAgainAtItsRowWithTheHistoryKept) {
  UseTree({{"ARTS/menu.TK2", Text("<#SELC ART:ARTS/story.TK2#>story<#ENDS#>\r\n")},
           {"ARTS/story.TK2", Text(Story("Line 8"))}});
  OpenTheReader();
  WaitForFrame(kFirstPage);
  WindowMemory_PushMouseMove(kLinkX, kLinkY);
  WaitFrames(2);
  Snapshot("menu");
  Click(kLinkX, kLinkY);
  for (int i = 0; i < 5; i++) WindowMemory_PushKey(VK_DOWN);
  WaitFrames(3);
  Snapshot("row 5");
  Change("ARTS/story.TK2", Text(Story("<#COLR FF0000#>Line 8, now in red")));
  Snapshot("changed");
  Change("ARTS/story.TK2", Text(Story("Line 8")));
  Snapshot("as before");
  // A file the page does not name changes nothing.
  Change("ARTS/other.TK2", Text("another page\r\n"));
  Snapshot("unrelated");
  WindowMemory_PushKey(VK_ESCAPE);
  WaitFrames(3);
  Snapshot("back");
  WindowMemory_PushKey('X');

  ReaderOutcome r = Run();
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.output, ReaderRun_NormalTraces());
  for (const char* name : {"menu", "row 5", "changed", "as before", "unrelated", "back"})
    ASSERT_TRUE(snapshots_.count(name)) << name;
  EXPECT_NE(snapshots_["changed"], snapshots_["row 5"]) << "the change is on the screen";
  EXPECT_EQ(snapshots_["as before"], snapshots_["row 5"])
      << "read again, the page is shown from the same row";
  EXPECT_EQ(snapshots_["unrelated"], snapshots_["row 5"]);
  EXPECT_EQ(snapshots_["back"], snapshots_["menu"]) << "the history is kept";
  EXPECT_EQ(SysMemory_LiveBlocks(), liveBlocks_);
}

TEST_F(AuthorTest, APageThatGotShorterThanItsRowIsShownFromItsLastRow) {
  UseTree({{"ARTS/menu.TK2", Text(Story("Line 8"))}});
  OpenTheReader();
  WaitForFrame(kFirstPage);
  for (int i = 0; i < 40; i++) WindowMemory_PushKey(VK_DOWN);
  WaitFrames(3);
  Change("ARTS/menu.TK2", Text("one\r\ntwo\r\nthree\r\n"));
  Snapshot("short");
  Change("ARTS/menu.TK2", Text("one\r\ntwo\r\nTHREE\r\n"));
  Snapshot("short, changed");
  WindowMemory_PushKey('X');
  ReaderOutcome r = Run();
  EXPECT_EQ(r.output, ReaderRun_NormalTraces());
  ASSERT_TRUE(snapshots_.count("short") && snapshots_.count("short, changed"));
  // A page past its last row would never be drawn again: a later change
  // would not show.
  EXPECT_NE(snapshots_["short, changed"], snapshots_["short"]);
}

TEST_F(AuthorTest, AChangedPictureReplacesTheOneInTheCache) {
  UseTree({{"ARTS/menu.TK2", Text("<#SELC ART:ARTS/other.TK2#>other<#ENDS#>\r\n"
                                  "<#ICON PICS/a.png#>\r\n")},
           {"ARTS/other.TK2", Text("back with Esc\r\n<#ICON pics/B.PNG#>\r\n")},
           {"PICS/a.png", Square(255, 0, 0)},
           {"PICS/b.png", Square(0, 255, 0)}});
  OpenTheReader();
  WaitForFrame(kFirstPage);
  WaitFrames(2);
  Snapshot("red");
  Change("PICS/a.png", Square(0, 0, 255));
  Snapshot("blue");
  Click(kLinkX, kLinkY);
  Snapshot("green");
  WindowMemory_PushKey(VK_ESCAPE);
  WaitFrames(3);
  // A picture of a page not on the screen (named there in other letters):
  // its cached copy goes too.
  Change("PICS/b.png", Square(255, 255, 0));
  Click(kLinkX, kLinkY);
  Snapshot("yellow");
  WindowMemory_PushKey('X');

  ReaderOutcome r = Run();
  EXPECT_EQ(r.output, ReaderRun_NormalTraces());
  for (const char* name : {"red", "blue", "green", "yellow"})
    ASSERT_TRUE(snapshots_.count(name)) << name;
  // Each picture sits at the start of the page's second row: y 76.
  EXPECT_EQ(At(snapshots_["red"], 4, 80), 0x7C00);
  EXPECT_EQ(At(snapshots_["blue"], 4, 80), 0x001F);
  EXPECT_EQ(At(snapshots_["green"], 4, 80), 0x03E0);
  EXPECT_EQ(At(snapshots_["yellow"], 4, 80), 0x7FE0);
  EXPECT_EQ(SysMemory_LiveBlocks(), liveBlocks_);
}

// One way a page can fail, and the change that mends it.
struct Failure {
  const char* what;
  std::vector<ResPackEntry> files;  // besides the menu, whose first row links to ARTS/bad.TK2
  bool click;                       // the failure comes with a click on the bad page's first row
  const char* message;
  std::vector<std::string> shown;  // lines the error page holds
  std::vector<ResPackEntry> fix;
};

std::vector<Failure> Failures() {
  std::vector<uint8_t> good = Square(200, 200, 200);
  GifLayout gif;
  gif.width = 2;
  gif.globalTable = {0, 0, 0, 90, 90, 90};
  gif.data = Lzw_PackCodes(Lzw_Encode(std::vector<uint8_t>(2, 1), 2, {}), 2);
  return {
      {"a missing picture",
       {{"ARTS/bad.TK2", Text("a picture:\r\n<#ICON PICS/none.png#>\r\n")}},
       false,
       "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !",
       {"page    ARTS/bad.TK2", "file    PICS/none.png", "line    2 of ARTS/bad.TK2"},
       {{"PICS/none.png", good}}},
      {"a damaged PNG",
       {{"ARTS/bad.TK2", Text("<#ICON PICS/bad.png#>\r\n")},
        {"PICS/bad.png", Text("\x89PNG\r\n\x1a\nnot a picture at all")}},
       false,
       "PNG - damaged file: PICS/bad.png ",
       {"file    PICS/bad.png", "line    1 of ARTS/bad.TK2"},
       {{"PICS/bad.png", good}}},
      {"a damaged GIF as a hover picture",
       {{"ARTS/bad.TK2", Text("\r\n\r\n<#ICON PICS/ok.png*PICS/hover.gif*ART:ARTS/menu.TK2#>\r\n")},
        {"PICS/ok.png", good},
        {"PICS/hover.gif", Text("GIF89a")}},
       false,
       "ERROR LOADING GIF !",
       {"file    PICS/hover.gif", "line    3 of ARTS/bad.TK2"},
       {{"PICS/hover.gif", Gif_Assemble(gif)}}},
      {"a picture whose format the name does not tell",
       {{"ARTS/bad.TK2", Text("<#ICON PICS/logo.v2.png#>\r\n")}, {"PICS/logo.png", good}},
       false,
       "Unsupported PIC format !",
       {"file    PICS/logo.v2.png", "line    1 of ARTS/bad.TK2"},
       {{"ARTS/bad.TK2", Text("<#ICON PICS/logo.png#>\r\n")}}},
      {"a document named by a link that is not there",
       {},
       false,
       "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !",
       {"page    ARTS/bad.TK2", "line    1 of ARTS/menu.TK2"},
       {{"ARTS/bad.TK2", Text("here now\r\n")}}},
      {"bitmap text in a justified row",
       {{"ARTS/bad.TK2", Text("one\r\n<#JUST#>two\r\n<#FTPE BITS#>three\r\n<#JEND#>\r\n")}},
       false,
       "BITFONTS INSIDE JUSTIFICATION BLOCK !",
       {"page    ARTS/bad.TK2", "line    3 of ARTS/bad.TK2"},
       {{"ARTS/bad.TK2", Text("one\r\n<#JUST#>two\r\nthree\r\n<#JEND#>\r\n")}}},
      {"a module that does not load",
       {{"ARTS/bad.TK2", Text("<#SELC PMSX:gone.xm#>play it<#ENDS#>\r\n")}},
       true,
       "Can't play the file - open/load/format error !",
       {"file    gone.xm", "line    1 of ARTS/bad.TK2"},
       {{"gone.xm", Text("a module")}}},
  };
}

TEST_F(AuthorTest, APageThatFailsShowsItsErrorUntilAChangeMendsIt) {
  for (const Failure& f : Failures()) {
    SCOPED_TRACE(f.what);
    ResetSession();
    snapshots_.clear();
    SysMemory_RemoveAllFiles();
    std::vector<ResPackEntry> files = f.files;
    files.push_back({"ARTS/menu.TK2", Text("<#SELC ART:ARTS/bad.TK2#>open it<#ENDS#>\r\n")});
    UseTree(files);
    BassMemory_Settings().unloadable = {"gone.xm"};

    OpenTheReader();
    WaitForFrame(kFirstPage);
    WindowMemory_PushMouseMove(kLinkX, kLinkY);
    WaitFrames(2);
    Snapshot("menu");
    Click(kLinkX, kLinkY);
    if (f.click) Click(kLinkX, kLinkY);
    Snapshot("error");
    WindowMemory_PushKey('S');  // the page on the screen, as text
    WaitFrames(3);
    PassTime(kNoticeMs);  // the notice "saved art-0.txt" goes before the frames below
    for (const ResPackEntry& e : f.fix) Change(e.name, e.data);
    Snapshot("mended");
    WindowMemory_PushKey(VK_ESCAPE);
    WaitFrames(3);
    Snapshot("back");
    WindowMemory_PushKey('X');

    ReaderOutcome r = Run();
    EXPECT_FALSE(r.exited) << "the reader goes on";
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(SysMemory_MessageBoxes().empty()) << "no box";
    std::string line = std::string("\n ERROR ") + f.message + " ";
    size_t at = r.output.find(line);
    EXPECT_NE(at, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(line, at + 1), std::string::npos) << "one failure, one line";
    EXPECT_NE(r.output.find("Thread END"), std::string::npos);

    auto page = SysMemory_GetFile("art-0.txt");
    ASSERT_TRUE(page.has_value()) << "S saved the error page";
    std::string text(page->begin(), page->end());
    EXPECT_NE(text.find(f.message), std::string::npos) << text;
    for (const std::string& s : f.shown)
      EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;

    for (const char* name : {"menu", "error", "mended", "back"})
      ASSERT_TRUE(snapshots_.count(name)) << name;
    EXPECT_NE(snapshots_["error"], snapshots_["menu"]);
    EXPECT_NE(snapshots_["mended"], snapshots_["error"]) << "the change mended the page";
    EXPECT_EQ(snapshots_["back"], snapshots_["menu"]) << "Esc goes back";
    EXPECT_EQ(SysMemory_LiveBlocks(), liveBlocks_) << "the failed pages gave back what they took";
    SysMemory_JoinThreads();
  }
}

TEST_F(AuthorTest, AnExhaustedHeapInTheMiddleOfAParseIsAnErrorPageToo) {
  std::string big;
  for (int i = 0; i < 1000; i++) big += "x\r\n";
  UseTree({{"ARTS/menu.TK2", Text("<#SELC ART:ARTS/big.TK2#>open it<#ENDS#>\r\n")},
           {"ARTS/big.TK2", Text(big)}});
  // The run array of that page alone: its tags, line feeds and 32 more runs.
  size_t runArray = (0 + 1002 + 32) * sizeof(TextRun) + 8;
  OpenTheReader();
  WaitForFrame(kFirstPage);
  WindowMemory_PushMouseMove(kLinkX, kLinkY);
  WaitFrames(2);
  Snapshot("menu");
  WindowMemory_PushAction(
      [runArray] { SysMemory_SetHeapFailure([runArray](size_t n) { return n == runArray; }); });
  Click(kLinkX, kLinkY);
  Snapshot("error");
  WindowMemory_PushAction([] { SysMemory_SetHeapFailure(nullptr); });
  Change("ARTS/big.TK2", Text(big));
  Snapshot("mended");
  WindowMemory_PushKey(VK_ESCAPE);
  WaitFrames(3);
  Snapshot("back");
  WindowMemory_PushKey('X');

  ReaderOutcome r = Run();
  EXPECT_FALSE(r.exited);
  EXPECT_NE(r.output.find("\n ERROR Alloc error ! "), std::string::npos);
  for (const char* name : {"menu", "error", "mended", "back"})
    ASSERT_TRUE(snapshots_.count(name)) << name;
  EXPECT_NE(snapshots_["error"], snapshots_["menu"]);
  EXPECT_NE(snapshots_["mended"], snapshots_["error"]);
  EXPECT_EQ(snapshots_["back"], snapshots_["menu"]);
  EXPECT_EQ(SysMemory_LiveBlocks(), liveBlocks_) << "the half-built page was released whole";
}

TEST_F(AuthorTest, AMenuThatFailsAtTheStartIsAnErrorPageAndOutsideAuthorModeTheEnd) {
  std::vector<ResPackEntry> documents = {{"ARTS/menu.TK2", Text("<#ICON PICS/none.png#>\r\n")}};
  UseTree(documents);
  OpenTheReader();
  WaitForFrame(kFirstPage);
  Change("PICS/none.png", Square(255, 0, 0));
  Snapshot("mended");
  WindowMemory_PushKey('X');
  ReaderOutcome r = Run();
  EXPECT_FALSE(r.exited);
  ASSERT_TRUE(snapshots_.count("mended"));
  EXPECT_EQ(At(snapshots_["mended"], 4, 64), 0x7C00) << "the picture the change brought";

  // The same magazine without author mode: the message box and the end.
  ResetSession();
  SysMemory_RemoveAllFiles();
  Res_UseArchive();
  options_.author = false;
  UseMagazine(documents);
  OpenTheReader();
  r = Run();
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.code, 3);
  ASSERT_EQ(SysMemory_MessageBoxes().size(), 1u);
  EXPECT_EQ(SysMemory_MessageBoxes()[0].text, "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !");
}

}  // namespace
