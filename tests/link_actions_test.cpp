// Link actions: the prefix table (any letter case, the first match wins,
// the rest of the target is the argument), the open request, and which
// addresses reach the desktop.
#include "document/document_links.h"

#include "platform/bass_memory.h"
#include "platform/cdtray_memory.h"
#include "platform/system.h"
#include "platform/system_memory.h"
#include "sound/cdaudio.h"
#include "sound/music.h"
#include "support/sound_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

class LinkActions : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override { SoundState_Reset(); }
  // Music playing tune 0 and the CD ready, with a clean record.
  static void Start() {
    SoundState_Reset();
    MSX_StartBassPlayer(0, 107);
    CD_Init();
    BassMemory_ClearCalls();
    g_openPending = 0;
    std::memset(g_pendingDocument, 0, sizeof g_pendingDocument);
  }
  // What the sound library and the tray saw, and how long was slept.
  static std::string Effects() {
    std::string s;
    for (const std::string& c : BassMemory_Calls()) s += c + ";";
    for (const std::string& c : CdTrayMemory_Calls()) s += c + ";";
    return s + " slept " + std::to_string(SysMemory_TotalSlept());
  }
};

// Each target does what the operation it names does, from the same state.
TEST_F(LinkActions, EachPrefixRunsItsOperationAndOnlyThat) {
  struct Case {
    const char* target;
    std::function<void()> direct;
  };
  const Case cases[] = {
      {"PMSX:songs/linked.xm", [] { MSX_PlayModuleFile("songs/linked.xm"); }},
      {"pmsx: spaced.xm", [] { MSX_PlayModuleFile(" spaced.xm"); }},
      {"SILENT", [] { MSX_StopTune(); }},
      {"silent please", [] { MSX_StopTune(); }},
      {"CD_TRAY", [] { CD_ToggleTray(); }},
      {"cd_frwd", [] { CD_Forward(); }},
      {"CD_BCKW now", [] { CD_Backward(); }},
      {"CD_STOP",
       [] {
         CD_Stop();
         MSX_RestartTune();
       }},
      {"", [] {}},
      {"plain.TK2", [] {}},
      {"CD_", [] {}},
      {"SILEN", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Start();
    c.direct();
    std::string want = Effects();
    Start();
    PerformLinkAction(c.target);
    EXPECT_EQ(Effects(), want);
    EXPECT_EQ(g_openPending, 0);
    EXPECT_TRUE(SysMemory_OpenedAddresses().empty());
  }
  // A target that names nothing acts on nothing.
  Start();
  PerformLinkAction("nothing at all");
  PerformLinkAction(nullptr);
  EXPECT_EQ(Effects(), " slept 0");
}

TEST_F(LinkActions, ArtRecordsTheRestOfTheTargetAsTheNextDocument) {
  PerformLinkAction("art:ARTS/Next One.TK2");
  EXPECT_EQ(g_openPending, 1);
  EXPECT_STREQ(g_pendingDocument, "ARTS/Next One.TK2");
  PerformLinkAction("ART:b.TK2");  // a second request replaces the first
  EXPECT_STREQ(g_pendingDocument, "b.TK2");
  EXPECT_EQ(BassMemory_Calls(), Calls{});

  // The longest target a document holds still fits with its terminator.
  std::string name(507, 'n');
  PerformLinkAction(("ART:" + name).c_str());
  EXPECT_EQ(std::string(g_pendingDocument), name);
}

TEST_F(LinkActions, UrlHandsOverTheTextAfterThePrefixAndMailtoTheWholeTarget) {
  PerformLinkAction("URL:http://tavrik.example/issue2/");
  PerformLinkAction("url:HTTPS://tavrik.example/a?b=c");
  PerformLinkAction("Url:ftp://files.example/pub");
  PerformLinkAction("URL:www.tavrik.example");
  PerformLinkAction("mailto:editors@tavrik.example");
  PerformLinkAction("MAILTO:editors@tavrik.example?subject=Issue 2");
  EXPECT_EQ(
      SysMemory_OpenedAddresses(),
      (Calls{"http://tavrik.example/issue2/", "HTTPS://tavrik.example/a?b=c",
             "ftp://files.example/pub", "http://www.tavrik.example",
             "mailto:editors@tavrik.example", "MAILTO:editors@tavrik.example?subject=Issue 2"}));
}

// What a document could name that is no web or mail address never reaches
// the desktop; the refusal is traced, with unprintable bytes written out.
TEST_F(LinkActions, AnythingButWebAndMailAddressesIsRefusedWithATrace) {
  const char* refused[] = {
      "URL:/usr/bin/xterm",
      "URL:C:\\WINDOWS\\calc.exe",
      "URL:file:///etc/passwd",
      "URL:javascript:alert(1)",
      "URL:gopher://old.example/",
      "URL:tavrik.example",
      "URL: http://tavrik.example",  // the argument is taken unchanged
      "URL:http://",
      "URL:http:///etc/passwd",
      "URL:https://tavrik.example/\nsecond line",
      "URL:http://tavrik.example/\x1b[2J",
      "URL:http://t\xe4vrik.example/",
      "URL:-e http://tavrik.example",
      "URL:",
      "mailto:",
      "mailto:nobody",
      "mailto:@tavrik.example",
      "mailto:editors@",
      "mailto:two words@tavrik.example",
  };
  for (const char* target : refused) {
    SCOPED_TRACE(target);
    testing::internal::CaptureStdout();
    PerformLinkAction(target);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(SysMemory_OpenedAddresses().empty());
    EXPECT_EQ(out.rfind("\n DEBUG: Link address refused: ", 0), 0u) << out;
    EXPECT_EQ(out.find('\n', 1), std::string::npos) << "one trace line";
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
  }
  testing::internal::CaptureStdout();
  PerformLinkAction("URL:a\tb\\c");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n DEBUG: Link address refused: a\\x09b\\x5Cc ");
}

TEST_F(LinkActions, TheServiceRefusesTheSameAddressesWhicheverCallerAsks) {
  EXPECT_FALSE(Sys_OpenAddress("file:///etc/passwd"));
  EXPECT_FALSE(Sys_OpenAddress("/bin/sh"));
  EXPECT_FALSE(Sys_OpenAddress(nullptr));
  EXPECT_TRUE(SysMemory_OpenedAddresses().empty()) << "a refusal records nothing";
  EXPECT_TRUE(Sys_IsOpenableAddress("www.tavrik.example"));
  EXPECT_TRUE(Sys_OpenAddress("WWW.tavrik.example/x"));
  EXPECT_EQ(SysMemory_OpenedAddresses(), (Calls{"http://WWW.tavrik.example/x"}));
  // An address the desktop cannot open is reported, not traced as refused.
  SysMemory_SetOpenAddressResult(false);
  testing::internal::CaptureStdout();
  PerformLinkAction("URL:http://down.example/");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(SysMemory_OpenedAddresses().size(), 2u);
}

}  // namespace
