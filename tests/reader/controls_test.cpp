// The whole reader, headless, with the controls a reader of today expects
// beside the original's: the volume keys (+, -, M) and the mute while the
// window lacks the keyboard, the setup dialog over the page (F10), and the
// question before a link leaves for the web. The sound library's record
// shows what reached it; the original's own volume calls stay as they were.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/magazine.h"
#include "base/notice.h"
#include "platform/bass_memory.h"
#include "platform/dialog_memory.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/speech_memory.h"
#include "platform/system.h"
#include "platform/system_memory.h"
#include "platform/text.h"
#include "platform/window_memory.h"
#include "platform/window_service.h"
#include "reader/reader_run.h"
#include "shell/display.h"
#include "shell/menu.h"

namespace {

std::string Filler() {
  std::string s;
  for (int i = 1; i <= 30; i++) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

const char kWeb[] = "http://tavrik.example/issue2/";
const std::string kMenu = "Harbour news\r\n<#SELC URL:" + std::string(kWeb) +
                          "#>our old site<#ENDS#>\r\n"
                          "<#SELC ART:ARTS/b.TK2#>the next page<#ENDS#>\r\n"
                          "<#SELC URL:www.tavrik.example#>the short one<#ENDS#>\r\n"
                          "<#SELC mailto:editors@tavrik.example#>write to us<#ENDS#>\r\n"
                          "<#SELC URL:file:///etc/passwd#>not one to open<#ENDS#>\r\n" +
                          Filler();

// The calls after the first that starts with prefix (the whole record when
// there is none).
std::vector<std::string> CallsFrom(const std::vector<std::string>& calls, const std::string& from) {
  for (size_t i = 0; i < calls.size(); i++)
    if (calls[i].rfind(from, 0) == 0) return {calls.begin() + ptrdiff_t(i), calls.end()};
  return {};
}

size_t Count(const std::vector<std::string>& calls, const std::string& call) {
  size_t n = 0;
  for (const std::string& c : calls) n += c == call;
  return n;
}

class ControlsTest : public ReaderRunTest {
 protected:
  void SetUp() override {
    ReaderRunTest::SetUp();
    UseCodePage(437);
  }
  void UseMenu() {
    UseMagazine({{"ARTS/menu.TK2", Bytes(kMenu)}, {"ARTS/b.TK2", Bytes("Another page\r\n")}});
  }
  // A key, and a few frames. The viewer's keys are pressed while it is held
  // in its frame's presentation, so that its key checks, which come after
  // it, see them (a key that came after them would be dropped at the
  // frame's end, as the original dropped it); F10's dialog runs while the
  // viewer goes on.
  void Key(int32_t key) {
    bool held = key != VK_F10;
    if (held) WindowMemory_PushAction([] { g_displayLock.lock(); });
    WindowMemory_PushKey(key);
    if (held) WindowMemory_PushAction([] { g_displayLock.unlock(); });
    WaitFrames(3);
  }
  // The notice up at this step of the script, into *text.
  void NoticeInto(std::string* text) {
    WindowMemory_PushAction([text] {
      char buffer[kNoticeSize];
      *text = Notice_Current(Sys_Milliseconds(), buffer, sizeof buffer) ? buffer : "";
    });
  }
  // A click on the menu's link to target, the pointer then moved off it.
  void ClickLink(const char* target) {
    int32_t x = 0, y = 0;
    ASSERT_TRUE(ReaderRun_PointOnLink("ARTS/menu.TK2", target, &x, &y)) << target;
    Click(x, y);
    WindowMemory_PushMouseMove(600, 300);
    WaitFrames(3);
  }
  // The address question's box: its gold frame at the left edge, in the
  // newest frame kept.
  static bool BoxShown(const std::vector<uint16_t>& frame) {
    // Gold (120, 92, 48) in RGB555, at x 40 halfway down the text area.
    const uint16_t gold = uint16_t(120 / 8 << 10 | 92 / 8 << 5 | 48 / 8);
    return frame[size_t(kTextTop + kTextHeight / 2) * kScreenWidth + 40] == gold;
  }
};

// --- the volume --------------------------------------------------------------------

TEST_F(ControlsTest, PlusMinusAndMStepTheGainBeneathAndSayTheLevel) {
  struct Step {
    int32_t key;
    std::vector<uint32_t> gains;  // what reaches the library, in order, from the start
    const char* notice;
  } steps[] = {
      {VK_OEM_PLUS, {}, "volume 10 of 10"},  // the loudest already: nothing to set
      {VK_OEM_MINUS, {81}, "volume 9 of 10"},
      {VK_SUBTRACT, {81, 64}, "volume 8 of 10"},
      {VK_OEM_MINUS, {81, 64, 49}, "volume 7 of 10"},
      {'M', {81, 64, 49, 0}, "muted"},
      {VK_OEM_MINUS, {81, 64, 49, 0, 49}, "volume 7 of 10"},  // out of the mute, as it was
      {'M', {81, 64, 49, 0, 49, 0}, "muted"},
      {VK_ADD, {81, 64, 49, 0, 49, 0, 64}, "volume 8 of 10"},
  };
  UseMenu();
  OkToFirstPage();
  std::vector<std::string> notices(std::size(steps));
  std::vector<std::vector<uint32_t>> gains(std::size(steps));
  for (size_t i = 0; i < std::size(steps); i++) {
    Key(steps[i].key);
    NoticeInto(&notices[i]);
    WindowMemory_PushAction([&gains, i] { gains[i] = BassMemory_MasterGains(); });
  }
  WindowMemory_PushKey('X');
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.output, ReaderRun_NormalTraces()) << "the volume adds no trace line";
  for (size_t i = 0; i < std::size(steps); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(notices[i], steps[i].notice);
    EXPECT_EQ(gains[i], steps[i].gains);
  }
  EXPECT_EQ(ReaderRun_VolumesSet(), ReaderRun_ClosingFade())
      << "the closing's own fade, beneath the reader's 8 of 10";
}

// The volume keys between the original's own sound calls: every call the
// library gets, and its order, is the same as in the session without them;
// only the gain beneath differs.
TEST_F(ControlsTest, TheVolumeLeavesTheOriginalsSoundCallsAsTheyWere) {
  auto session = [&](bool volumeKeys) {
    ResetSession();
    UseMenu();
    OkToFirstPage();
    auto volume = [&](int32_t key) {
      if (volumeKeys) Key(key);
    };
    volume(VK_OEM_MINUS);
    Key(VK_F2);
    volume(VK_SUBTRACT);
    Key(VK_F9);
    volume('M');
    Key(VK_F8);
    volume(VK_ADD);
    Key(VK_F1);
    volume('M');
    WindowMemory_PushKey('X');
    ReaderOutcome r = Run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, ReaderRun_NormalTraces());
    return BassMemory_Calls();
  };
  std::vector<std::string> plain = session(false);
  EXPECT_TRUE(BassMemory_MasterGains().empty()) << "no key, no gain";
  std::vector<std::string> keyed = session(true);
  EXPECT_EQ(BassMemory_MasterGains(), (std::vector<uint32_t>{81, 64, 0, 81, 0}));
  EXPECT_EQ(keyed, plain);
  EXPECT_EQ(Count(plain, "BASS_SetVolume(100)"), 4u) << "F2, F8 and F1 set 100, and the fade";
}

// None of the new keys or options used: the sound library gets the
// original's calls in the original's order, no gain, and the folder holds
// the original's files and no other.
TEST_F(ControlsTest, ASessionWithoutTheNewKeysCallsAndWritesWhatTheOriginalDid) {
  UseMenu();
  DialogMemory_PushClick(IDC_SAVESETUP);
  DialogMemory_PushClick(IDOK);  // Enter would press Save Setup, which has the focus
  WindowMemory_PushTimerTick(1638);
  WaitForFrame(kFirstPage);
  Key(VK_F2);
  Key('S');
  WindowMemory_PushKey('X');
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.output, ReaderRun_NormalTraces());
  std::vector<std::string> expected = {
      "BASS_GetVersion()",
      "BASS_Init(-1,44100,0,wnd)",
      "BASS_MusicLoad(0,\"nv-qh.it\",0,0,6)",
      "BASS_Start()",
      "BASS_MusicPlayEx(1,0,-1,1)",
      "BASS_CDInit(0)",
      "BASS_CDInDrive()",
      "BASS_ChannelStop(0)",
      "BASS_ChannelStop(1)",
      "BASS_MusicFree(1)",
      "BASS_MusicLoad(0,\"nameless.xm\",0,0,6)",
      "BASS_MusicPlayEx(2,0,-1,1)",
      "BASS_SetVolume(100)",
  };
  for (const std::string& v : ReaderRun_ClosingFade())
    expected.push_back("BASS_SetVolume(" + v + ")");
  expected.push_back("BASS_Free()");
  expected.push_back("BASS_CDFree()");
  EXPECT_EQ(BassMemory_Calls(), expected);
  EXPECT_TRUE(BassMemory_MasterGains().empty());
  EXPECT_EQ(SysMemory_FileNames(),
            (std::vector<std::string>{"art-0.txt", "tavrik.cfg", std::string(kResArchiveName)}));
  EXPECT_TRUE(SysMemory_FolderNames().empty()) << "no folder made beside them";
  EXPECT_TRUE(SysMemory_OpenedAddresses().empty());
}

TEST_F(ControlsTest, MuteUnfocusedSilencesOnlyWithTheOptionWhileTheKeyboardIsElsewhere) {
  for (bool option : {false, true}) {
    SCOPED_TRACE(option ? "--mute-unfocused" : "without it");
    ResetSession();
    UseMenu();
    options_.muteUnfocused = option;
    OkToFirstPage();
    Key(VK_OEM_MINUS);  // 9 of 10
    std::optional<uint32_t> away, back;
    WindowMemory_PushMessage(WM_ACTIVATE, 0, 0);
    WaitFrames(2);
    WindowMemory_PushAction([&] { away = BassMemory_MasterGain(); });
    WindowMemory_PushMessage(WM_ACTIVATE, 1, 0);
    WaitFrames(2);
    WindowMemory_PushAction([&] { back = BassMemory_MasterGain(); });
    WindowMemory_PushKey('X');
    ReaderOutcome r = Run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(away, option ? 0u : 81u);
    EXPECT_EQ(back, 81u) << "the level the reader chose";
    EXPECT_EQ(ReaderRun_VolumesSet(), ReaderRun_ClosingFade());
  }
}

// The level goes with the magazine's reading state: kept when the reader
// ends, given back at the next start before any music plays, and not
// written at all by a run that never changed it.
TEST_F(ControlsTest, TheLevelIsKeptWithTheReadingStateAndComesBackBeforeTheMusic) {
  const std::string folder = "/state/tavrik";
  auto stateText = [&]() {
    for (const std::string& name : SysMemory_FileNames())
      if (name.rfind(folder + "/", 0) == 0 && name.size() > 6 &&
          name.compare(name.size() - 6, 6, ".state") == 0) {
        auto bytes = SysMemory_GetFile(name);
        return std::string(bytes->begin(), bytes->end());
      }
    return std::string("<none>");
  };
  struct Session {
    std::vector<int32_t> keys;
    std::vector<uint32_t> atStart;  // the gains set by the first page
    std::vector<uint32_t> gains;    // the run's gains in all
    const char* kept;               // the state file's volume line; null: no file
  } sessions[] = {
      {{}, {}, {}, nullptr},  // untouched: nothing written
      {{VK_OEM_MINUS, VK_OEM_MINUS, VK_OEM_MINUS}, {}, {81, 64, 49}, "volume 7 on\n"},
      {{'M'}, {49}, {49, 0}, "volume 7 muted\n"},  // 7 of 10 before any music
      {{'M', VK_ADD, VK_ADD, VK_ADD}, {0}, {0, 49, 64, 81, 100}, "volume 10 on\n"},
      {{}, {}, {}, "volume 10 on\n"},
  };
  int n = 0;
  for (const Session& session : sessions) {
    SCOPED_TRACE(n++);
    ResetSession();
    UseMenu();
    options_.stateFolder = folder;
    options_.magazine = "/mags/harbour/tavrik.rs";
    OkToFirstPage();
    std::vector<uint32_t> atStart;
    WindowMemory_PushAction([&] { atStart = BassMemory_MasterGains(); });
    for (int32_t key : session.keys) Key(key);
    WindowMemory_PushKey('X');
    ReaderOutcome r = Run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(atStart, session.atStart);
    EXPECT_EQ(BassMemory_MasterGains(), session.gains);
    std::string text = stateText();
    if (!session.kept) {
      EXPECT_EQ(text, "<none>");
    } else {
      EXPECT_NE(text.find(std::string("\n") + session.kept), std::string::npos) << text;
    }
  }
}

// Reading aloud ducks the music to a quarter and back to 100 beneath the
// reader's level: back at 100 is back at 7 of 10, not at the full volume.
TEST_F(ControlsTest, TheDuckUnderAVoiceEndsAtTheReadersOwnLevel) {
  UseMenu();
  OkToFirstPage();
  for (int i = 0; i < 3; i++) Key(VK_OEM_MINUS);
  Key('T');
  WindowMemory_PushAction([] { SpeechMemory_FinishSpeaking(); });
  WaitFrames(3);
  uint32_t gainAfter = 0;
  WindowMemory_PushAction([&] { gainAfter = BassMemory_MasterGain(); });
  WindowMemory_PushKey('X');
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  std::vector<std::string> volumes = ReaderRun_VolumesSet();
  ASSERT_GE(volumes.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(volumes.begin(), volumes.begin() + 2),
            (std::vector<std::string>{"25", "100"}));
  EXPECT_EQ(BassMemory_MasterGains(), (std::vector<uint32_t>{81, 64, 49}));
  EXPECT_EQ(gainAfter, 49u) << "the reader's 7 of 10 beneath the 100";
}

// --- the setup over the page -----------------------------------------------------------

// What OK in F10's dialog does to the music, as the sound library sees it
// from the F10 on.
TEST_F(ControlsTest, F10AppliesTheMusicAtOnceAsTheKeysAndTheStartDo) {
  struct Case {
    const char* name;
    std::vector<int32_t> clicks;  // in F10's dialog, before OK
    std::vector<std::string> calls;
    std::vector<int32_t> keysAfter;  // pressed after the dialog
  } cases[] = {
      {"nothing changed", {}, {}, {}},
      {"another starting tune: switched to as F2 does",
       {IDC_TUNE2},
       {"BASS_CDInDrive()", "BASS_ChannelStop(0)", "BASS_ChannelStop(1)", "BASS_MusicFree(1)",
        "BASS_MusicLoad(0,\"nameless.xm\",0,0,6)", "BASS_MusicPlayEx(2,0,-1,1)",
        "BASS_SetVolume(100)"},
       {}},
      {"music off: F1 then does nothing",
       {IDC_MSXPLAYER},
       {"BASS_ChannelStop(1)", "BASS_MusicFree(1)"},
       {VK_F1, VK_F9}},
      {"the other quality: the player again on a new output",
       {IDC_MAXSPEED},
       {"BASS_ChannelStop(1)", "BASS_MusicFree(1)", "BASS_Free()", "BASS_GetVersion()",
        "BASS_Init(-1,22050,1,wnd)", "BASS_MusicLoad(0,\"nv-qh.it\",0,0,4)", "BASS_Start()",
        "BASS_MusicPlayEx(2,0,-1,1)"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSession();
    UseMenu();
    OkToFirstPage();
    WindowMemory_PushAction([] { BassMemory_ClearCalls(); });
    for (int32_t id : c.clicks) DialogMemory_PushClick(id);
    DialogMemory_PushKey(VK_RETURN);
    Key(VK_F10);
    for (int32_t key : c.keysAfter) Key(key);
    std::vector<std::string> calls;
    WindowMemory_PushAction([&] { calls = BassMemory_Calls(); });
    WindowMemory_PushKey('X');
    ReaderOutcome r = Run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, ReaderRun_NormalTraces());
    ASSERT_EQ(DialogMemory_Runs().size(), 2u);
    EXPECT_EQ(DialogMemory_Runs()[1].result, IDOK);
    EXPECT_EQ(calls, c.calls);
    EXPECT_FALSE(SysMemory_GetFile(kSetupFileName).has_value()) << "no Save Setup, no file";
  }
}

TEST_F(ControlsTest, MusicOffThenOnAgainWhileReadingLoadsTheStartingTuneOnTheSameOutput) {
  UseMenu();
  OkToFirstPage();
  DialogMemory_PushClick(IDC_MSXPLAYER);  // off
  DialogMemory_PushKey(VK_RETURN);
  Key(VK_F10);
  WindowMemory_PushAction([] { BassMemory_ClearCalls(); });
  DialogMemory_PushClick(IDC_MSXPLAYER);  // on again, with the third tune
  DialogMemory_PushClick(IDC_TUNE3);
  DialogMemory_PushKey(VK_RETURN);
  Key(VK_F10);
  std::vector<std::string> calls;
  WindowMemory_PushAction([&] { calls = BassMemory_Calls(); });
  WindowMemory_PushKey('X');
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(CallsFrom(calls, "BASS_MusicLoad"),
            (std::vector<std::string>{"BASS_MusicLoad(0,\"tidewatr.xm\",0,0,6)",
                                      "BASS_MusicPlayEx(2,0,-1,1)", "BASS_SetVolume(100)"}));
  EXPECT_EQ(Count(calls, "BASS_Init(-1,44100,0,wnd)"), 0u) << "the output was kept";
}

TEST_F(ControlsTest, F10TurnsTheCrossFadeAndTheVsyncWaitOnForTheNextPages) {
  UseMenu();
  OkToFirstPage();
  DialogMemory_PushClick(IDC_CROSSFADE);
  DialogMemory_PushClick(IDC_WAITVSYNC);
  DialogMemory_PushKey(VK_RETURN);
  Key(VK_F10);
  size_t applied = 0;
  WindowMemory_PushAction([&] { applied = DisplayMemory_Calls().size(); });
  // The clock across a page change: the fade's eight steps take 50 ms each.
  uint32_t t0 = 0, t1 = 0, t2 = 0, t3 = 0;
  WindowMemory_PushAction([&] { t0 = SysMemory_Now(); });
  ClickLink("ART:ARTS/b.TK2");
  WaitFrames(20);  // the eight steps of a fade are over by then
  WindowMemory_PushAction([&] { t1 = SysMemory_Now(); });
  // Off again: the copy of the page goes, and the page before comes at once.
  DialogMemory_PushClick(IDC_CROSSFADE);
  DialogMemory_PushKey(VK_RETURN);
  Key(VK_F10);
  WindowMemory_PushAction([&] { t2 = SysMemory_Now(); });
  Key(VK_ESCAPE);
  WaitFrames(20);
  WindowMemory_PushAction([&] { t3 = SysMemory_Now(); });
  WindowMemory_PushKey('X');
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.output, ReaderRun_NormalTraces());
  EXPECT_EQ(SysMemory_LiveBlocks(), liveBlocks_) << "the page's copy was freed";
  EXPECT_GE(t1 - t0, 400u) << "the new page faded in";
  EXPECT_LT(t3 - t2, 400u) << "the page came at once";
  // The pages flipped at once before F10 and with the wait after it.
  std::vector<std::string> calls = DisplayMemory_Calls();
  ASSERT_GT(applied, 0u);
  size_t novsyncBefore = 0, novsyncAfter = 0;
  for (size_t i = 0; i < calls.size(); i++)
    if (calls[i] == "Flip(" + std::to_string(DISPLAY_FLIP_NOVSYNC) + ")")
      (i < applied ? novsyncBefore : novsyncAfter)++;
  EXPECT_GT(novsyncBefore, 0u);
  EXPECT_EQ(novsyncAfter, 0u) << "Wait for Vsync stays on";
}

TEST_F(ControlsTest, SaveSetupInF10WritesTheFileAsAtTheStartEvenWithCancel) {
  struct Case {
    const char* name;
    int32_t end;  // the key that ends F10's dialog
    bool applied;
  } cases[] = {{"OK", VK_RETURN, true}, {"Cancel", VK_ESCAPE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSession();
    Sys_FileRemove(kSetupFileName);  // the case before saved one
    UseMenu();
    OkToFirstPage();
    WindowMemory_PushAction([] { BassMemory_ClearCalls(); });
    DialogMemory_PushClick(IDC_TUNE3);
    DialogMemory_PushClick(IDC_SAVESETUP);
    DialogMemory_PushClick(IDC_CROSSFADE);  // after Save Setup: still in the file
    DialogMemory_PushKey(c.end);
    Key(VK_F10);
    std::vector<std::string> calls;
    WindowMemory_PushAction([&] { calls = BassMemory_Calls(); });
    WindowMemory_PushKey('X');
    ReaderOutcome r = Run();
    EXPECT_EQ(r.code, 0) << "Cancel over the page does not end the reader";
    auto file = SysMemory_GetFile(kSetupFileName);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file,
              (std::vector<uint8_t>{0,    0,    0, 0, 1,    0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,  //
                                    0x5A, 0x02, 0, 0, 0x6B, 0, 0, 0}));
    EXPECT_EQ(Count(calls, "BASS_MusicLoad(0,\"tidewatr.xm\",0,0,6)"), c.applied ? 1u : 0u);
  }
}

TEST_F(ControlsTest, XAndSPressedInF10sDialogNeitherQuitNorExport) {
  UseMenu();
  OkToFirstPage();
  DialogMemory_PushKey('X');
  DialogMemory_PushKey('S');
  DialogMemory_PushKey(VK_RETURN);
  Key(VK_F10);
  int32_t flips = 0;
  WaitFrames(5);
  WindowMemory_PushAction([&] { flips = DisplayMemory_FlipCount(); });
  WindowMemory_PushKey('X');
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  EXPECT_GT(flips, kFirstPage + 5) << "still reading after the dialog";
  EXPECT_FALSE(SysMemory_GetFile("art-0.txt").has_value());
}

// --- the question before the web ------------------------------------------------------

TEST_F(ControlsTest, ALinksAddressIsShownAndOpensOnlyOnEnter) {
  struct Case {
    const char* name;
    const char* target;
    int32_t answer;
    std::vector<std::string> opened;
  } cases[] = {
      {"Enter opens it", "URL:http://tavrik.example/issue2/", VK_RETURN, {kWeb}},
      {"Esc stays", "URL:http://tavrik.example/issue2/", VK_ESCAPE, {}},
      {"a bare www. address, Enter",
       "URL:www.tavrik.example",
       VK_RETURN,
       {"http://www.tavrik.example"}},
      {"a mail address, Enter",
       "mailto:editors@tavrik.example",
       VK_RETURN,
       {"mailto:editors@tavrik.example"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSession();
    UseMenu();
    OkToFirstPage();
    WindowMemory_PushMouseMove(600, 300);
    WaitFrames(2);
    Snapshot("page");
    ClickLink(c.target);
    std::vector<std::string> openedWhileAsked;
    WindowMemory_PushAction([&] { openedWhileAsked = SysMemory_OpenedAddresses(); });
    Snapshot("asked");
    Key(c.answer);
    Snapshot("answered");
    WindowMemory_PushKey('X');
    ReaderOutcome r = Run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, ReaderRun_NormalTraces()) << "the question adds no trace line";
    EXPECT_TRUE(openedWhileAsked.empty()) << "nothing leaves before the answer";
    EXPECT_EQ(SysMemory_OpenedAddresses(), c.opened);
    EXPECT_FALSE(BoxShown(snapshots_["page"]));
    EXPECT_TRUE(BoxShown(snapshots_["asked"]));
    EXPECT_EQ(snapshots_["answered"], snapshots_["page"]) << "the page as it was, at the same row";
  }
}

TEST_F(ControlsTest, WhileAskedThePageTakesNoKeyOrClickAndXStillQuits) {
  UseMenu();
  OkToFirstPage();
  WindowMemory_PushMouseMove(600, 300);
  WaitFrames(2);
  Snapshot("page");
  ClickLink("URL:http://tavrik.example/issue2/");
  // The page's keys and a click on the next page's link, under the box.
  for (int32_t key : {VK_DOWN, VK_NEXT, VK_END, int32_t('S'), int32_t('T'), VK_SPACE}) Key(key);
  ClickLink("ART:ARTS/b.TK2");
  WindowMemory_PushMessage(WM_MOUSEWHEEL, uintptr_t(uint32_t(-240) << 16), 0);
  WaitFrames(3);
  Snapshot("still asked");
  Key(VK_ESCAPE);
  Snapshot("answered");
  // X with the question up again: the reader ends, nothing opened.
  ClickLink("URL:http://tavrik.example/issue2/");
  WindowMemory_PushKey('X');
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.output, ReaderRun_NormalTraces());
  EXPECT_TRUE(SysMemory_OpenedAddresses().empty());
  EXPECT_FALSE(SysMemory_GetFile("art-0.txt").has_value()) << "S under the box exports nothing";
  EXPECT_TRUE(BoxShown(snapshots_["still asked"]));
  EXPECT_EQ(snapshots_["answered"], snapshots_["page"])
      << "no scroll, no other page, no step back by the Esc that answered";
}

TEST_F(ControlsTest, NoConfirmLinksOpensAtOnceAndARefusedAddressIsNeverAsked) {
  struct Case {
    const char* name;
    bool confirm;
    const char* target;
    std::vector<std::string> opened;
    bool box;
    const char* trace;  // a line beside the normal ones, before "Thread END"
  } cases[] = {
      {"--no-confirm-links", false, "URL:http://tavrik.example/issue2/", {kWeb}, false, nullptr},
      {"a refused address",
       true,
       "URL:file:///etc/passwd",
       {},
       false,
       "Link address refused: file:///etc/passwd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSession();
    UseMenu();
    options_.confirmLinks = c.confirm;
    OkToFirstPage();
    ClickLink(c.target);
    Snapshot("after");
    WindowMemory_PushKey('X');
    ReaderOutcome r = Run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(SysMemory_OpenedAddresses(), c.opened);
    EXPECT_EQ(BoxShown(snapshots_["after"]), c.box);
    std::string traces = ReaderRun_NormalTraces();
    if (c.trace) {
      std::string line = ReaderRun_Traces({c.trace});
      traces.insert(traces.find(ReaderRun_Traces({"Thread END"})), line);
    }
    EXPECT_EQ(r.output, traces);
  }
}

}  // namespace
