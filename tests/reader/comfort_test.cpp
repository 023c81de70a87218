// The whole reader, headless, with the keys and options a reader adds to
// the original's: T reads the page aloud from its first row on screen (the
// recording speech backend hears the text, the recording sound library the
// ducking), --export-utf8 saves the page as UTF-8, and a disc image in the
// drive's place gives the same calls to the sound library as a drive with
// the same tracks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/magazine.h"
#include "base/notice.h"
#include "platform/bass_memory.h"
#include "platform/cd_image.h"
#include "platform/cdtray_memory.h"
#include "platform/dialog_memory.h"
#include "platform/speech_memory.h"
#include "platform/system.h"
#include "platform/system_memory.h"
#include "platform/text.h"
#include "platform/window_memory.h"
#include "platform/window_service.h"
#include "reader/reader_run.h"

namespace {

// Lines enough to scroll: the page is longer than the text area.
std::string Filler() {
  std::string s;
  for (int i = 1; i <= 30; i++) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

const std::string kMenu =
    "Harbour news\r\n"
    "<#SELC ART:ARTS/b.TK2#>Caf\x82 by the mole<#ENDS#> \xC9\xCD\xBB\r\n" +
    Filler();

// What the voice is given for the menu from its second row on: the text in
// UTF-8, tags gone, the frame's pieces spaces.
std::string SpokenFromRowOne() {
  std::string s = "Café by the mole    \n";
  for (int i = 1; i <= 30; i++) s += "line " + std::to_string(i) + "\n";
  return s + "\n\n";
}

std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ComfortTest : public ReaderRunTest {
 protected:
  void SetUp() override {
    ReaderRunTest::SetUp();
    UseCodePage(437);
  }
  void UseMenu() {
    UseMagazine({{"ARTS/menu.TK2", Bytes(kMenu)}, {"ARTS/b.TK2", Bytes("Another page\r\n")}});
  }
  void Key(int32_t key) {
    WindowMemory_PushKey(key);
    WaitFrames(3);
  }
  // The notice up at this step of the script, into *text.
  void NoticeInto(std::string* text) {
    WindowMemory_PushAction([text] {
      char buffer[kNoticeSize];
      *text = Notice_Current(Sys_Milliseconds(), buffer, sizeof buffer) ? buffer : "";
    });
  }
};

TEST_F(ComfortTest, TReadsFromTheFirstRowOnScreenWithTheMusicDuckedUntilItIsOver) {
  UseMenu();
  OkToFirstPage();
  Key(VK_DOWN);  // the first row off the screen
  Key('T');
  WindowMemory_PushAction([] { SpeechMemory_FinishSpeaking(); });
  WaitFrames(3);
  WindowMemory_PushKey('X');
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.output, ReaderRun_NormalTraces()) << "reading aloud adds no trace line";
  EXPECT_EQ(SpeechMemory_Said(), std::vector<std::string>{SpokenFromRowOne()});
  EXPECT_EQ(SpeechMemory_Calls().size(), 1u) << "read out to its end: nothing to stop";
  EXPECT_EQ(ReaderRun_VolumesSet(), Then({"25", "100"}, ReaderRun_ClosingFade()))
      << "down while it speaks, back once it is over, then the closing's fade";
}

TEST_F(ComfortTest, TAgainAnotherPageOrXStopsTheReading) {
  struct Case {
    const char* name;
    std::function<void()> after;  // what follows T
  } cases[] = {
      {"T again", [this] { Key('T'); }},
      {"a link to another page", [this] { Click(20, kTextTop + 16 + 8); }},
      {"X", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSession();
    UseMenu();
    OkToFirstPage();
    Key('T');
    c.after();
    WindowMemory_PushKey('X');
    ReaderOutcome r = Run();
    EXPECT_EQ(r.code, 0);
    std::vector<std::string> calls = SpeechMemory_Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("Speech_Say(Harbour news\nCafé", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1], "Speech_Stop()");
    EXPECT_EQ(ReaderRun_VolumesSet(), Then({"25", "100"}, ReaderRun_ClosingFade()))
        << "the music back before the fade";
  }
}

TEST_F(ComfortTest, TWithoutAVoiceOrWithoutWordsSaysSoAndLeavesTheMusic) {
  struct Case {
    const char* name;
    bool voice;
    std::string menu;
    const char* notice;
  } cases[] = {
      {"no voice", false, kMenu, "No voice: install espeak-ng-data or run speech-dispatcher"},
      {"no words", true, "<#COLR 00FF00#>\r\n\xC4\xC4\xC4\xC4\r\n", "Nothing to read aloud here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSession();
    UseMagazine({{"ARTS/menu.TK2", Bytes(c.menu)}});
    SpeechMemory_SetAvailable(c.voice);
    std::string notice;
    OkToFirstPage();
    Key('T');
    NoticeInto(&notice);
    WindowMemory_PushKey('X');
    ReaderOutcome r = Run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(notice, c.notice);
    EXPECT_TRUE(SpeechMemory_Said().empty());
    EXPECT_EQ(ReaderRun_VolumesSet(), ReaderRun_ClosingFade()) << "no ducking";
  }
}

TEST_F(ComfortTest, ExportUtf8SavesThePageAsItsCharacters) {
  UseMenu();
  options_.exportUtf8 = true;
  OkToFirstPage();
  Key('S');
  WindowMemory_PushKey('X');
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  auto exported = SysMemory_GetFile("art-0.txt");
  ASSERT_TRUE(exported.has_value());
  std::string text(exported->begin(), exported->end());
  std::string expected = "Harbour news\nCafé by the mole ╔═╗\n";
  for (int i = 1; i <= 30; i++) expected += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(text, expected + "\n\n");
}

// The F keys over a disc image of three audio tracks and over a drive with
// the same three tracks: the same calls to the sound library and the tray,
// in the same order, the tray's disc out of the drive between F5 and F5.
TEST_F(ComfortTest, ADiscImageGetsTheCallsOfADriveWithItsTracks) {
  const std::vector<int32_t> keys = {VK_F6, VK_F6, VK_F7, VK_F7, VK_F8,
                                     VK_F5, VK_F6, VK_F5, VK_F6, VK_F8};
  auto session = [&](bool image) {
    ResetSession();
    UseMenu();
    if (image) {
      dir_.WriteFile("disc/tones.bin", std::vector<uint8_t>(2352 * 75 * 9));
      dir_.WriteFile("disc/tones.cue",
                     Bytes("FILE tones.bin BINARY\n"
                           "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                           "TRACK 02 AUDIO\nINDEX 00 00:02:70\nINDEX 01 00:03:00\n"
                           "TRACK 03 AUDIO\nINDEX 01 00:06:00\n"));
      std::string problem;
      EXPECT_TRUE(CdImage_Use("disc/tones.cue", &problem)) << problem;
      BassMemory_Settings().cdInitSucceeds = false;  // no drive in this machine
      BassMemory_Settings().discInDrive = false;
    } else {
      BassMemory_Settings().trackCodes = {0, 0, 0};
    }
    OkToFirstPage();
    for (int32_t key : keys) {
      WindowMemory_PushKey(key);
      // A drive's tray takes its disc out with it (the image's does so
      // itself).
      if (key == VK_F5 && !image)
        WindowMemory_PushAction(
            [] { BassMemory_Settings().discInDrive = !BassMemory_Settings().discInDrive; });
    }
    WaitFrames(2);
    WindowMemory_PushKey('X');
    ReaderOutcome r = Run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, ReaderRun_NormalTraces());
    return std::make_pair(BassMemory_Calls(), CdTrayMemory_Calls());
  };
  auto drive = session(false);
  auto image = session(true);
  EXPECT_EQ(image.first, drive.first) << "the sound library's calls";
  EXPECT_EQ(image.second, drive.second) << "the tray's";
  EXPECT_EQ(image.second, (std::vector<std::string>{"open", "close"}));
  int plays = 0;
  for (const std::string& c : image.first) plays += c == "BASS_CDPlay(1,0,0)";
  EXPECT_GE(plays, 3) << "the second track, probed and played";
}

}  // namespace
