// Finding and returning in the whole reader, headless, over a small
// magazine of its own: a session without the new keys shows the pages as
// the renderer composes them; the search box narrows as one types, Enter
// opens the hit at its row and Esc comes back; X and S typed there neither
// quit nor export; the place is kept at X and at a close by the system and
// continued with R or --resume; a place that no longer opens is skipped
// with a notice; bookmarks are added, listed and removed; the page of keys
// closes on any key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/notice.h"
#include "headless/headless.h"
#include "platform/dialog_memory.h"
#include "platform/display_memory.h"
#include "platform/system.h"
#include "platform/system_memory.h"
#include "platform/text.h"
#include "platform/window_memory.h"
#include "platform/window_service.h"
#include "reader/reader_run.h"
#include "resources/picture.h"
#include "shell/finder_draw.h"
#include "shell/reading_state.h"

namespace {

constexpr const char* kStateFolder = "/state/tavrik";
constexpr const char* kMagazine = "/magazines/harbour/tavrik.rs";
// Where the contents page's first link lies, and a pointer that rests on
// nothing of the page.
constexpr int32_t kStoryX = 24, kStoryY = 60 + 16 + 8;
constexpr int32_t kRestX = 600, kRestY = 30;
// The line of the story that holds "café", and its row.
constexpr int32_t kCafeRow = 40;

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<ResPackEntry> Documents() {
  std::string story = "A story of the harbour\r\n";
  for (int k = 1; k < 60; k++)
    story += k == kCafeRow ? std::string("at the caf\x82 by the mole\r\n")
                           : "line " + std::to_string(k) + " of the story\r\n";
  return {
      {"ARTS/menu.TK2", Text("Contents\r\n<#SELC ART:ARTS/story.TK2#>The story<#ENDS#>\r\n"
                             "<#SELC ART:ARTS/other.TK2#>Another page<#ENDS#>\r\n")},
      {"ARTS/story.TK2", Text(story)},
      {"ARTS/other.TK2", Text("Another page\r\nThe CAF\x90 NOIR is closed\r\n")},
      {"ARTS/broken.TK2", Text("Broken\r\n<#ICON PICS/gone.png#>\r\n")},
  };
}

// The frame the renderer composes for the document at the row, the pointer
// at rest: what the reader shows when nothing of its own is drawn over it.
std::vector<uint16_t> Composed(const std::string& document, int32_t row) {
  HeadlessRequest request;
  auto archive = SysMemory_GetFile("tavrik.rs");
  EXPECT_TRUE(archive.has_value());
  if (archive) request.magazine = *archive;
  request.document = document;
  request.topRow = row;
  request.mouseX = kRestX;
  request.mouseY = kRestY;
  request.quiet = true;
  HeadlessPage page = Headless_RenderPage(request);
  EXPECT_TRUE(page.ok) << page.error;
  return page.pixels;
}

// How many lines of the search box's list a frame shows: a slot holds one
// when its title is written in the box's gold.
int32_t ItemsShown(const std::vector<uint16_t>& frame) {
  const uint16_t gold = Picture_Pack555(240, 192, 96);
  int32_t n = 0;
  for (int32_t i = 0; i < kFinderItemsInView; i++) {
    int32_t top = kFinderListTop + i * kFinderItemHeight;
    bool any = false;
    for (int32_t y = top + 1; y < top + 17 && !any; y++)
      for (int32_t x = kFinderBoxLeft + 8; x < kFinderBoxLeft + 300 && !any; x++)
        any = frame[size_t(y * kScreenWidth + x)] == gold;
    n += any;
  }
  return n;
}

// The rows of two frames that differ.
std::vector<int32_t> RowsThatDiffer(const std::vector<uint16_t>& a,
                                    const std::vector<uint16_t>& b) {
  std::vector<int32_t> rows;
  for (int32_t y = 0; y < kScreenHeight; y++)
    for (int32_t x = 0; x < kScreenWidth; x++)
      if (a[size_t(y * kScreenWidth + x)] != b[size_t(y * kScreenWidth + x)]) {
        rows.push_back(y);
        break;
      }
  return rows;
}

class FinderTest : public ReaderRunTest {
 protected:
  void SetUp() override {
    ReaderRunTest::SetUp();
    UseCodePage(850);
    UseMagazine(Documents());
    options_.stateFolder = kStateFolder;
    options_.magazine = kMagazine;
  }

  // The dialog's OK, the cover, the contents page with the pointer at rest.
  void Start() {
    OkToFirstPage();
    WindowMemory_PushMouseMove(kRestX, kRestY);
    WaitFrames(3);
  }
  void Key(int32_t key) {
    WindowMemory_PushKey(key);
    WaitFrames(3);
  }
  void Type(const std::u32string& text) {
    WindowMemory_PushTyping(text);
    WaitFrames(3);
  }
  // A click on a link, then the pointer back at rest.
  void Follow(int32_t x, int32_t y) {
    Click(x, y);
    WindowMemory_PushMouseMove(kRestX, kRestY);
    WaitFrames(3);
  }
  // The notice up at this step of the script, "" for none.
  void KeepNotice(std::string* into) {
    WindowMemory_PushAction([into] {
      char text[kNoticeSize];
      *into = Notice_Current(SysMemory_Now(), text, sizeof text) ? text : "";
    });
  }
  std::string StateFile() {
    return ReadingState_FileName(kStateFolder, kMagazine,
                                 int64_t(SysMemory_GetFile("tavrik.rs")->size()));
  }
  ReadingState State() {
    ReadingState s;
    EXPECT_TRUE(ReadingState_Load(StateFile(), kMagazine,
                                  int64_t(SysMemory_GetFile("tavrik.rs")->size()), &s));
    return s;
  }
  void ExpectNormalEnd(const ReaderOutcome& r) {
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, ReaderRun_NormalTraces());
  }
};

TEST_F(FinderTest, ASessionWithoutTheKeysShowsThePagesAsComposedAndWritesNothingNew) {
  std::vector<std::string> before = SysMemory_FileNames();
  Start();
  Snapshot("menu");
  Follow(kStoryX, kStoryY);
  Snapshot("story");
  Key(VK_DOWN);
  Key(VK_DOWN);
  Snapshot("scrolled");
  Key(VK_ESCAPE);
  Snapshot("back");
  Follow(kStoryX, kStoryY);
  Key('S');
  Key('X');
  ReaderOutcome r = Run();
  ExpectNormalEnd(r);

  EXPECT_EQ(snapshots_["menu"], Composed("ARTS/menu.TK2", 0));
  EXPECT_EQ(snapshots_["story"], Composed("ARTS/story.TK2", 0));
  EXPECT_EQ(snapshots_["scrolled"], Composed("ARTS/story.TK2", 2));
  EXPECT_EQ(snapshots_["back"], Composed("ARTS/menu.TK2", 0));

  // The magazine's folder holds what it held and the export; the one other
  // file is the place kept, in the state folder.
  std::vector<std::string> after = SysMemory_FileNames();
  std::vector<std::string> expected = before;
  expected.push_back("art-0.txt");
  expected.push_back(StateFile());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(after, expected);
}

TEST_F(FinderTest, ASessionThatReadsNothingKeepsNoPlace) {
  Start();
  Key('X');
  ExpectNormalEnd(Run());
  EXPECT_FALSE(SysMemory_GetFile(StateFile()).has_value());
}

TEST_F(FinderTest, TypingNarrowsTheHitsEnterOpensAtTheRowAndEscComesBack) {
  Start();
  Type(U"/");
  Snapshot("empty");
  Type(U"c");
  Snapshot("c");
  Type(U"af");
  Snapshot("caf");
  Type(U"é n");
  Snapshot("cafe n");
  for (int i = 0; i < 3; i++) Key(VK_BACK);  // back to "caf"
  Type(U"E");                                // "cafE": case and accent folded
  Snapshot("cafE");
  Key(VK_RETURN);
  Snapshot("opened");
  Key(VK_ESCAPE);
  Snapshot("back");
  Key('X');
  ExpectNormalEnd(Run());

  EXPECT_EQ(ItemsShown(snapshots_["empty"]), 0) << "no bookmarks yet";
  EXPECT_GT(ItemsShown(snapshots_["c"]), 2);
  EXPECT_EQ(ItemsShown(snapshots_["caf"]), 2) << "the story's line and the other page's";
  EXPECT_EQ(ItemsShown(snapshots_["cafe n"]), 1) << "CAFÉ NOIR";
  EXPECT_EQ(ItemsShown(snapshots_["cafE"]), 2);
  EXPECT_EQ(snapshots_["opened"], Composed("ARTS/story.TK2", kCafeRow))
      << "the first hit's page at its row, the box gone";
  EXPECT_EQ(snapshots_["back"], Composed("ARTS/menu.TK2", 0)) << "Esc: the page before";
}

TEST_F(FinderTest, XAndSTypedIntoTheLineNeitherQuitNorExport) {
  Start();
  Type(U"/");
  Type(U"xs XS sax");
  Snapshot("typed");
  Key(VK_ESCAPE);
  Snapshot("closed");
  Key(VK_DOWN);  // a key after them, as X held would have made it quit
  Snapshot("after");
  Key('X');
  ReaderOutcome r = Run();
  ExpectNormalEnd(r);
  std::vector<uint16_t> menu = Composed("ARTS/menu.TK2", 0);
  EXPECT_NE(snapshots_["typed"], menu) << "the box was up";
  EXPECT_EQ(snapshots_["closed"], menu);
  EXPECT_EQ(snapshots_["after"], menu) << "still reading, not in the closing";
  EXPECT_FALSE(SysMemory_GetFile("art-0.txt").has_value()) << "no export from the typing";
}

TEST_F(FinderTest, ThePlaceIsKeptAtXAndContinuedWithR) {
  Start();
  Follow(kStoryX, kStoryY);
  for (int i = 0; i < 3; i++) Key(VK_DOWN);
  Key('X');
  ExpectNormalEnd(Run());
  ReadingState kept = State();
  EXPECT_EQ(kept.document.name, "ARTS/story.TK2");
  EXPECT_EQ(kept.document.row, 3);
  EXPECT_EQ(kept.title, "A story of the harbour");
  ASSERT_EQ(kept.history.size(), 1u);
  EXPECT_EQ(kept.history[0].name, "ARTS/menu.TK2");

  ResetSession();
  snapshots_.clear();
  Start();
  Snapshot("offer");
  Key('R');
  Snapshot("continued");
  Key(VK_ESCAPE);
  Snapshot("back");
  Key('X');
  ExpectNormalEnd(Run());
  std::vector<uint16_t> menu = Composed("ARTS/menu.TK2", 0);
  std::vector<int32_t> rows = RowsThatDiffer(snapshots_["offer"], menu);
  ASSERT_FALSE(rows.empty()) << "the contents page offers to continue";
  EXPECT_GE(rows.front(), kResumeLineTop) << "over the panel's bottom line only";
  EXPECT_EQ(snapshots_["continued"], Composed("ARTS/story.TK2", 3));
  EXPECT_EQ(snapshots_["back"], menu) << "the history came back with it, the offer gone";

  // A click on the line does what R does; the page below it takes no step.
  ResetSession();
  snapshots_.clear();
  Start();
  Follow(300, kResumeLineTop + 8);
  Snapshot("clicked");
  Key(VK_ESCAPE);
  Snapshot("back");
  Key('X');
  ExpectNormalEnd(Run());
  EXPECT_EQ(snapshots_["clicked"], Composed("ARTS/story.TK2", 3));
  EXPECT_EQ(snapshots_["back"], menu) << "the contents page as it was, not a row down";
}

TEST_F(FinderTest, ThePlaceIsKeptAtACloseByTheSystemAndResumeGoesThereAtOnce) {
  Start();
  Follow(kStoryX, kStoryY);
  Key(VK_RIGHT);  // a page down
  WindowMemory_PushSystemClose();
  ExpectNormalEnd(Run());
  ReadingState kept = State();
  EXPECT_EQ(kept.document.name, "ARTS/story.TK2");
  int32_t row = kept.document.row;
  EXPECT_GT(row, 0);

  ResetSession();
  snapshots_.clear();
  options_.resume = true;
  Start();
  Snapshot("first");
  Key(VK_ESCAPE);
  Snapshot("back");
  Key('X');
  ExpectNormalEnd(Run());
  EXPECT_EQ(snapshots_["first"], Composed("ARTS/story.TK2", row)) << "straight after the cover";
  EXPECT_EQ(snapshots_["back"], Composed("ARTS/menu.TK2", 0));
}

TEST_F(FinderTest, APlaceThatNoLongerOpensIsSkippedWithANotice) {
  struct Case {
    const char* document;
    bool resume;
  };
  for (Case c : {Case{"ARTS/gone.TK2", false}, Case{"ARTS/broken.TK2", false},
                 Case{"ARTS/gone.TK2", true}, Case{"ARTS/broken.TK2", true}}) {
    ResetSession();
    snapshots_.clear();
    ReadingState stale;
    stale.valid = true;
    stale.document = {c.document, 5};
    stale.title = "A page that was";
    stale.history = {{"ARTS/menu.TK2", 0}};
    ASSERT_TRUE(ReadingState_Save(kStateFolder, StateFile(), kMagazine,
                                  int64_t(SysMemory_GetFile("tavrik.rs")->size()), stale));
    options_.resume = c.resume;
    Start();
    if (!c.resume) Key('R');
    std::string notice;
    KeepNotice(&notice);
    Snapshot("after");
    // The notice's two seconds later: the contents page alone, no offer.
    WindowMemory_PushAction([] { SysMemory_SetNow(SysMemory_Now() + kNoticeMs); });
    WaitFrames(3);
    Snapshot("later");
    Key('X');
    ReaderOutcome r = Run();
    ExpectNormalEnd(r);
    EXPECT_EQ(notice, std::string("cannot open ") + c.document + ": it is gone or broken")
        << c.document;
    // The contents page, the offer gone; only the notice over the panel's
    // bottom line differs.
    std::vector<int32_t> rows = RowsThatDiffer(snapshots_["after"], Composed("ARTS/menu.TK2", 0));
    ASSERT_FALSE(rows.empty()) << c.document << ": the notice is on the screen";
    EXPECT_GE(rows.front(), kScreenHeight - 18) << c.document;
    EXPECT_EQ(snapshots_["later"], Composed("ARTS/menu.TK2", 0)) << c.document;
  }
}

TEST_F(FinderTest, BookmarksAreAddedListedOpenedAndRemoved) {
  Start();
  Follow(kStoryX, kStoryY);
  for (int i = 0; i < 5; i++) Key(VK_DOWN);
  Key('B');
  Key('B');  // the same row again: one mark
  Key(VK_ESCAPE);
  Key('X');
  ExpectNormalEnd(Run());
  ReadingState kept = State();
  ASSERT_EQ(kept.bookmarks.size(), 1u);
  EXPECT_EQ(kept.bookmarks[0].place.name, "ARTS/story.TK2");
  EXPECT_EQ(kept.bookmarks[0].place.row, 5);
  EXPECT_EQ(kept.bookmarks[0].text, "line 5 of the story");

  ResetSession();
  snapshots_.clear();
  Start();
  Type(U"/");
  Snapshot("listed");
  Key(VK_RETURN);
  Snapshot("opened");
  Type(U"/");
  Key(VK_DELETE);
  Snapshot("removed");
  Key(VK_ESCAPE);
  Key('X');
  ExpectNormalEnd(Run());
  EXPECT_EQ(ItemsShown(snapshots_["listed"]), 1) << "the empty line lists the marks";
  EXPECT_EQ(snapshots_["opened"], Composed("ARTS/story.TK2", 5));
  EXPECT_EQ(ItemsShown(snapshots_["removed"]), 0);
  EXPECT_TRUE(State().bookmarks.empty()) << "Delete removed it from the file too";
}

TEST_F(FinderTest, AFailedSaveAtTheEndKeepsTheFileBefore) {
  Start();
  Follow(kStoryX, kStoryY);
  Key(VK_DOWN);
  Key('X');
  ExpectNormalEnd(Run());
  std::vector<uint8_t> before = *SysMemory_GetFile(StateFile());

  ResetSession();
  Start();
  Key('R');
  Key(VK_DOWN);
  Key(VK_DOWN);
  WindowMemory_PushAction([] { SysMemory_SetDiskFree(0); });  // the disk full as it quits
  Key('X');
  ExpectNormalEnd(Run());
  SysMemory_SetDiskFree(SIZE_MAX);
  EXPECT_EQ(*SysMemory_GetFile(StateFile()), before) << "the place before, whole";
  EXPECT_FALSE(SysMemory_GetFile(StateFile() + ".tmp").has_value());
}

TEST_F(FinderTest, ThePageOfKeysClosesOnAnyKeyAndThatKeyDoesNothingElse) {
  Start();
  Type(U"?");
  Snapshot("help");
  Key('X');  // closes the page; does not quit
  Snapshot("closed");
  Type(U"?");
  WindowMemory_PushClick(300, 200);  // a click closes it too, and opens nothing
  WaitFrames(3);
  Snapshot("clicked");
  Key('X');
  ExpectNormalEnd(Run());
  std::vector<uint16_t> menu = Composed("ARTS/menu.TK2", 0);
  EXPECT_NE(snapshots_["help"], menu);
  EXPECT_EQ(snapshots_["closed"], menu);
  EXPECT_EQ(snapshots_["clicked"], menu);
}

}  // namespace
