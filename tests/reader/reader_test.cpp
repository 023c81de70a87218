// The whole reader, headless: start-up, the setup dialog, the cover, the
// menu, a link, back, the export, a panel button and X, with the trace in
// its order, the frames at chosen moments, the export's bytes and the exit;
// Cancel, a saved setup, the function keys, the 33rd open (which forgets
// the oldest page) and a close by the system while an article is shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fatal.h"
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
#include "shell/menu.h"

namespace {

// The link of the demo issue's contents that the sessions follow: the story.
constexpr const char* kStoryLink = "ART:ARTS/keepers.TK2";
int32_t Count(const std::vector<std::string>& calls, const std::string& call) {
  int32_t n = 0;
  for (const std::string& c : calls) n += c == call;
  return n;
}

// The text of a document of the magazine as the export writes it.
std::vector<uint8_t> Exported(const char* name) {
  std::vector<uint8_t> out;
  SysMemory_CatchExit([&] {
    int32_t length = 0;
    uint8_t* text = LoadBinary(name, &length);
    text[length] = '\n';
    text[length + 1] = '\n';
    out.resize(size_t(length) + 2);
    out.resize(size_t(Document_StripTags(text, length + 2, out.data())));
    Heap_Free(text);
  });
  return out;
}

class ReaderTest : public ReaderRunTest {};

TEST_F(ReaderTest, AReadingSessionFromTheDialogToX) {
  UseDemoIssue();
  int32_t setupX = 0, setupY = 0;
  ASSERT_TRUE(ReaderRun_PointOnCode(6, &setupX, &setupY));
  int32_t storyX = 0, storyY = 0;
  ASSERT_TRUE(ReaderRun_PointOnLink("ARTS/menu.TK2", kStoryLink, &storyX, &storyY));
  std::vector<uint8_t> menuText = Exported("ARTS/menu.TK2");

  OkToFirstPage();
  WaitFrames(2);
  Snapshot("menu");
  WindowMemory_PushMouseMove(storyX, storyY);
  WaitFrames(2);
  Snapshot("hovered");
  Click(storyX, storyY);
  Snapshot("article");
  WindowMemory_PushKey(VK_ESCAPE);
  WaitFrames(3);
  Snapshot("back");
  WindowMemory_PushKey('S');
  WaitFrames(3);
  Click(setupX, setupY);  // panel code 6: the setup page
  Snapshot("setup");
  WindowMemory_PushKey('X');

  ReaderOutcome r = Run();
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.output, ReaderRun_NormalTraces());

  for (const char* name : {"menu", "hovered", "article", "back", "setup"})
    ASSERT_TRUE(snapshots_.count(name)) << name;
  EXPECT_NE(snapshots_["hovered"], snapshots_["menu"]) << "the link under the pointer is red";
  EXPECT_NE(snapshots_["article"], snapshots_["hovered"]) << "the link opened the story";
  EXPECT_NE(snapshots_["setup"], snapshots_["menu"]) << "the panel's button opened its page";
  // Back on the menu, the pointer still rests on the link: the same frame.
  EXPECT_EQ(snapshots_["back"], snapshots_["hovered"]);

  auto exported = SysMemory_GetFile("art-0.txt");
  ASSERT_TRUE(exported.has_value()) << "S saved the page";
  EXPECT_EQ(*exported, menuText) << "the menu's text without its tags";
  EXPECT_FALSE(SysMemory_GetFile("art-1.txt").has_value()) << "one press, one file";

  std::vector<std::string> calls = BassMemory_Calls();
  EXPECT_EQ(calls.front(), "BASS_GetVersion()");
  EXPECT_EQ(Count(calls, "BASS_MusicLoad(0,\"nv-qh.it\",0,0,6)"), 1) << "the first tune";
  EXPECT_EQ(Count(calls, "BASS_SetVolume(1)"), 1) << "the closing's fade";
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "BASS_Free()") << "the music player lets go first";
  EXPECT_EQ(calls.back(), "BASS_CDFree()") << "then the CD";

  EXPECT_EQ(WindowMemory_CursorCount(), 0) << "shown again after the closing";
  EXPECT_EQ(SysMemory_LiveBlocks(), liveBlocks_) << "the viewer gave back all it took";
}

TEST_F(ReaderTest, CancelEndsWithOneWithoutTouchingTheDisplay) {
  UseDemoIssue();
  DialogMemory_PushKey(VK_ESCAPE);
  ReaderOutcome r = Run();
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.output, ReaderRun_Traces({"EXEC start"}));
  EXPECT_TRUE(DisplayMemory_Calls().empty());
  EXPECT_TRUE(BassMemory_Calls().empty()) << "no music starts";
  EXPECT_FALSE(SysMemory_GetFile("tavrik.cfg").has_value()) << "nothing saved";
}

TEST_F(ReaderTest, SaveSetupThenAChangeThenOkKeepsTheSettingsOfOk) {
  UseDemoIssue();
  DialogMemory_PushClick(IDC_SAVESETUP);
  DialogMemory_PushClick(IDC_CROSSFADE);
  DialogMemory_PushClick(IDC_TUNE3);
  DialogMemory_PushKey(VK_RETURN);
  WindowMemory_PushKey('X');  // during the cover: straight to the closing
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.output, ReaderRun_NormalTraces());
  auto cfg = SysMemory_GetFile("tavrik.cfg");
  ASSERT_TRUE(cfg.has_value());
  EXPECT_EQ(*cfg, (std::vector<uint8_t>{0, 0, 0, 0, 1,    0, 0, 0, 0,    0, 0, 0,
                                        1, 0, 0, 0, 0x5A, 2, 0, 0, 0x6B, 0, 0, 0}))
      << "cross-fade on and the third tune, as at OK";
  EXPECT_EQ(Count(BassMemory_Calls(), "BASS_MusicLoad(0,\"tidewatr.xm\",0,0,6)"), 1);
}

TEST_F(ReaderTest, AStoredRecordOutsideItsValuesIsUsedAsItStands) {
  UseDemoIssue();
  // startTune 700 and soundQuality 5: no control shows them, the player
  // starts no tune and runs at low quality, and F1 loads the first tune.
  SysMemory_PutFile("tavrik.cfg",
                    {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xBC, 2, 0, 0, 5, 0, 0, 0});
  OkToFirstPage();
  WindowMemory_PushKey(VK_F1);
  WindowMemory_PushKey('X');
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  std::vector<std::string> calls = BassMemory_Calls();
  EXPECT_EQ(Count(calls, "BASS_Init(-1,22050,1,wnd)"), 1) << "any quality but 107 is low";
  ASSERT_EQ(Count(calls, "BASS_MusicLoad(0,\"nv-qh.it\",0,0,4)"), 1) << "F1, not the start";
  EXPECT_LT(std::find(calls.begin(), calls.end(), "BASS_Start()") - calls.begin(),
            std::find(calls.begin(), calls.end(), "BASS_MusicLoad(0,\"nv-qh.it\",0,0,4)") -
                calls.begin());
}

TEST_F(ReaderTest, AViewerThreadThatCannotBeMadeIsAFatalErrorNotAWindowThatNeverCloses) {
  UseDemoIssue();
  SysMemory_SetThreadCreationFails(true);
  DialogMemory_PushKey(VK_RETURN);
  WindowMemory_PushTimerTick(1638);  // the first message after start-up starts the viewer
  WindowMemory_PushSystemClose();    // a close that would be swallowed for ever
  ReaderOutcome r = Run();
  SysMemory_SetThreadCreationFails(false);
  EXPECT_TRUE(r.exited);
  EXPECT_NE(r.output.find("\n ERROR CreateThread FAILED "), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Thread BEGIN"), std::string::npos);
  std::vector<SysMessageBoxRecord> boxes = SysMemory_MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "CreateThread FAILED");
  EXPECT_EQ(boxes.back().caption, "ERROR");
}

TEST_F(ReaderTest, FunctionKeysReachTheSoundLibraryWhileTheViewerRuns) {
  UseDemoIssue();
  OkToFirstPage();
  WindowMemory_PushKey(VK_F2);
  WindowMemory_PushKey(VK_F9);
  WindowMemory_PushKey(VK_F6);
  WindowMemory_PushKey('X');
  BassMemory_Settings().trackCodes = {0, 0, 0};
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  std::vector<std::string> calls = BassMemory_Calls();
  EXPECT_EQ(Count(calls, "BASS_MusicLoad(0,\"nameless.xm\",0,0,6)"), 1) << "F2";
  EXPECT_GE(Count(calls, "BASS_ChannelStop(2)"), 1) << "F9 stops the second module";
  EXPECT_EQ(Count(calls, "BASS_CDPlay(1,0,0)"), 2) << "F6: the scan's probe, then the track";
}

TEST_F(ReaderTest, TheThirtyThirdOpenInARowForgetsTheOldestPage) {
  // The menu and 33 pages in a chain, each saying which it is.
  std::vector<ResPackEntry> documents;
  documents.push_back({"ARTS/menu.TK2", Bytes("<#SELC ART:ARTS/c1.TK2#>next<#ENDS#> menu\r\n")});
  for (int i = 1; i <= 33; i++)
    documents.push_back({"ARTS/c" + std::to_string(i) + ".TK2",
                         Bytes("<#SELC ART:ARTS/c" + std::to_string(i + 1) +
                               ".TK2#>next<#ENDS#> page " + std::to_string(i) + "\r\n")});
  UseMagazine(documents);
  OkToFirstPage();
  WindowMemory_PushMouseMove(10, 68);
  WaitFrames(2);
  Snapshot("menu");
  Click(10, 68);
  Snapshot("page 1");
  Click(10, 68);
  Snapshot("page 2");
  for (int i = 2; i < 33; i++) Click(10, 68);  // the 33rd open: page 33 from page 32
  Snapshot("page 33");
  for (int i = 0; i < 31; i++) {
    WindowMemory_PushKey(VK_ESCAPE);
    WaitFrames(3);
  }
  Snapshot("31 back");
  WindowMemory_PushKey(VK_ESCAPE);
  WaitFrames(3);
  Snapshot("32 back");
  WindowMemory_PushKey(VK_ESCAPE);  // the menu was forgotten: nothing to go back to
  WaitFrames(3);
  Snapshot("33 back");
  WindowMemory_PushKey('X');
  ReaderOutcome r = Run();
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.output, ReaderRun_NormalTraces()) << "no \"Menu Recursion Error !\"";
  EXPECT_TRUE(SysMemory_MessageBoxes().empty());
  for (const char* name : {"menu", "page 1", "page 2", "page 33", "31 back", "32 back", "33 back"})
    ASSERT_TRUE(snapshots_.count(name)) << name;
  EXPECT_NE(snapshots_["page 33"], snapshots_["page 2"]);
  EXPECT_EQ(snapshots_["31 back"], snapshots_["page 2"]) << "31 steps back from page 33";
  EXPECT_EQ(snapshots_["32 back"], snapshots_["page 1"]) << "the oldest page kept";
  EXPECT_EQ(snapshots_["33 back"], snapshots_["page 1"]) << "the menu is forgotten";
  EXPECT_NE(snapshots_["33 back"], snapshots_["menu"]);
  EXPECT_EQ(SysMemory_LiveBlocks(), liveBlocks_);
}

TEST_F(ReaderTest, ACloseByTheSystemMidArticleEndsThroughTheClosing) {
  UseDemoIssue();
  int32_t storyX = 0, storyY = 0;
  ASSERT_TRUE(ReaderRun_PointOnLink("ARTS/menu.TK2", kStoryLink, &storyX, &storyY));
  OkToFirstPage();
  Click(storyX, storyY);
  WindowMemory_PushSystemClose();
  ReaderOutcome r = Run();
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.output, ReaderRun_NormalTraces()) << "the viewer ended before the release";
  EXPECT_EQ(Count(BassMemory_Calls(), "BASS_SetVolume(1)"), 1) << "through the closing sequence";
  EXPECT_EQ(SysMemory_LiveBlocks(), liveBlocks_);
}

}  // namespace
