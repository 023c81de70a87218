// The module music player against the recording sound library: the calls,
// their order and arguments, the messages, and the states between them.
#include "sound/music.h"

#include "base/window.h"
#include "platform/bass_memory.h"
#include "platform/system_memory.h"
#include "sound/cdaudio.h"
#include "support/fatal_catch.h"
#include "support/sound_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using Calls = std::vector<std::string>;

// Drives the player through its MSX_ functions and compares what reached the sound library as
// exact lists of strings, so a missing, extra or reordered call fails as surely as a wrong
// argument. Module handles count up from 1 after a reset: the start-up load gives 1 and the next
// successful load gives 2, which is how the lists tell the old module from the new one. Player
// state is global, so it is reset before a test, and again inside loops that start the player
// afresh.
class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override { SoundState_Reset(); }

  // Start-up with tune 0 at high quality, then a clean record.
  void StartPlaying(int32_t tune = 0) {
    // 107 is the one quality value that gives high quality, so later loads in these tests carry
    // flags 6.
    MSX_StartBassPlayer(tune, 107);
    // A failed assertion leaves only this helper, not the calling test, which then runs on with an
    // uncleared record.
    ASSERT_EQ(g_musicActive, 1);
    BassMemory_ClearCalls();
  }
};

TEST_F(MusicTest, StartUpAtHighQuality) {
  MSX_StartBassPlayer(0, 107);
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_GetVersion()", "BASS_Init(-1,44100,0,wnd)",
                                 "BASS_MusicLoad(0,\"nv-qh.it\",0,0,6)", "BASS_Start()",
                                 "BASS_MusicPlayEx(1,0,-1,1)"}));  // no volume set
  EXPECT_EQ(g_musicActive, 1);
  EXPECT_EQ(g_highQuality, 1);
  EXPECT_EQ(g_musicFlags, 6);
  EXPECT_EQ(g_currentTune, 0);
  EXPECT_EQ(g_musicHandle, 1u);
  EXPECT_TRUE(SysMemory_MessageBoxes().empty());
}

// The values sit close to 107 in different ways: one above, one below, its negative, and 1107 with
// the same last digits. A range check or a comparison of part of the number would let one of them
// through. Low quality changes three things together: the rate drops to 22050, the third argument
// of BASS_Init becomes 1, and the load flags become 4.
TEST_F(MusicTest, AnyQualityButMaxPerformanceIsLowQuality) {
  for (int32_t quality : {108, 0, 106, -107, 1107}) {
    SoundState_Reset();
    MSX_StartBassPlayer(1, quality);
    EXPECT_EQ(SoundCalls(), (Calls{"BASS_GetVersion()", "BASS_Init(-1,22050,1,wnd)",
                                   "BASS_MusicLoad(0,\"nameless.xm\",0,0,4)", "BASS_Start()",
                                   "BASS_MusicPlayEx(1,0,-1,1)"}))
        << "quality " << quality;
    EXPECT_EQ(g_highQuality, 0);
    EXPECT_EQ(g_musicFlags, 4);
  }
}

TEST_F(MusicTest, EachStartingTuneLoadsItsFile) {
  const char* files[3] = {"nv-qh.it", "nameless.xm", "tidewatr.xm"};
  for (int32_t tune = 0; tune < 3; tune++) {
    SoundState_Reset();
    MSX_StartBassPlayer(tune, 107);
    Calls calls = SoundCalls();
    // Five calls must exist before the third is indexed, so a short record fails here instead of
    // reading past the vector.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[2], std::string("BASS_MusicLoad(0,\"") + files[tune] + "\",0,0,6)");
    EXPECT_EQ(g_currentTune, tune);
  }
}

TEST_F(MusicTest, TheWindowGoesToTheLibraryAsItIs) {
  // A null window is printed as 0 where the others show "wnd"; start-up neither refuses it nor
  // puts another in its place.
  g_hWnd = nullptr;
  MSX_StartBassPlayer(0, 107);
  EXPECT_EQ(SoundCalls().at(1), "BASS_Init(-1,44100,0,0)");
}

TEST_F(MusicTest, AWrongLibraryVersionIsFatalBeforeAnyDeviceIsOpened) {
  // 0x00000008 carries an 8 in the low half and is still refused, so the position of the number
  // counts as well as its value.
  for (uint32_t version : {0x00070000u, 0x00000008u, 0x02040000u, 0u}) {
    SoundState_Reset();
    BassMemory_Settings().version = version;
    EXPECT_FATAL(MSX_StartBassPlayer(0, 107), "BASS version 0.8 was not loaded !");
    // The fatal path's own release, nothing opened.
    EXPECT_EQ(SoundCalls(), (Calls{"BASS_GetVersion()", "BASS_Free()"}));
    EXPECT_EQ(g_musicActive, 0);
  }
}

TEST_F(MusicTest, ABusyDeviceWarnsOnceAndTheRunIsSilent) {
  // Only BASS_Init fails here. The player stays inactive, and that state turns the later
  // operations into no-ops; shutting down does not look at it and still calls BASS_Free.
  BassMemory_Settings().initSucceeds = false;
  MSX_StartBassPlayer(0, 107);
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_GetVersion()", "BASS_Init(-1,44100,0,wnd)"}));
  auto boxes = SysMemory_MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "WARNING");
  EXPECT_EQ(boxes[0].text, "Sound Device BUSY - Press <ENTER>");
  EXPECT_EQ(g_musicActive, 0);

  BassMemory_ClearCalls();
  MSX_SelectTune(1);
  MSX_PlayModuleFile("nameless.xm");
  MSX_StopTune();
  MSX_RestartTune();
  EXPECT_TRUE(SoundCalls().empty());
  EXPECT_EQ(SysMemory_MessageBoxes().size(), 1u);  // no retry, no second box
  MSX_ShutBassPlayer();
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_Free()"}));
}

TEST_F(MusicTest, WithoutTheStartUpNothingActsNotEvenOnTheCd) {
  g_cdReady = 1;  // a CD plays; the music operations must not touch it
  // Tune 0 equals the current tune after a reset and tune 2 does not, so both paths of a selection
  // are shown to stop before touching the CD.
  MSX_SelectTune(0);
  MSX_SelectTune(2);
  MSX_PlayModuleFile("x.xm");
  MSX_StopTune();
  MSX_RestartTune();
  EXPECT_TRUE(SoundCalls().empty());
  EXPECT_EQ(g_currentTune, 0);
  MSX_ShutBassPlayer();
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_Free()"}));
}

TEST_F(MusicTest, AStartingTuneThatDoesNotLoadIsFatalWithItsMessage) {
  const char* files[3] = {"nv-qh.it", "nameless.xm", "tidewatr.xm"};
  // The number in the message is not the tune index: tunes 0, 1 and 2 report 0, 2 and 3.
  const char* messages[3] = {"Can't play the file - load error !(0)",
                             "Can't play the file - load error !(2)",
                             "Can't play the file - load error !(3)"};
  for (int tune = 0; tune < 3; tune++) {
    SoundState_Reset();
    BassMemory_Settings().unloadable = {files[tune]};
    EXPECT_FATAL(MSX_StartBassPlayer(tune, 108), messages[tune]);
    EXPECT_EQ(g_musicActive, 0);
  }
}

TEST_F(MusicTest, AStartingTuneOutsideTheThreeLoadsNothingButThePlayerIsActive) {
  // With no file to load, the module handle stays 0 and is still handed to BASS_MusicPlayEx.
  for (int32_t tune : {-1, 3, 5, -600}) {
    SoundState_Reset();
    MSX_StartBassPlayer(tune, 107);
    EXPECT_EQ(SoundCalls(), (Calls{"BASS_GetVersion()", "BASS_Init(-1,44100,0,wnd)", "BASS_Start()",
                                   "BASS_MusicPlayEx(0,0,-1,1)"}))
        << "tune " << tune;
    EXPECT_EQ(g_musicActive, 1);
    EXPECT_EQ(g_currentTune, tune);

    // The first function key loads a tune.
    BassMemory_ClearCalls();
    // Tune 2 differs from the four starting values, so the selection is not taken for the tune
    // already playing. No CD is ready, so BASS_ChannelStop(0) here stops module handle 0, not the
    // CD.
    MSX_SelectTune(2);
    EXPECT_EQ(SoundCalls(), (Calls{"BASS_CDInDrive()", "BASS_ChannelStop(0)", "BASS_MusicFree(0)",
                                   "BASS_MusicLoad(0,\"tidewatr.xm\",0,0,6)",
                                   "BASS_MusicPlayEx(1,0,-1,1)", "BASS_SetVolume(100)"}));
    EXPECT_EQ(g_currentTune, 2);
  }
}

TEST_F(MusicTest, SelectingAnotherTuneStopsTheCdFreesAndLoads) {
  StartPlaying(0);
  g_cdReady = 1;
  MSX_SelectTune(1);
  // BASS_SetVolume(100) closes a switch, while start-up sets no volume.
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_CDInDrive()", "BASS_ChannelStop(0)",  // the CD first
                                 "BASS_ChannelStop(1)", "BASS_MusicFree(1)",
                                 "BASS_MusicLoad(0,\"nameless.xm\",0,0,6)",
                                 "BASS_MusicPlayEx(2,0,-1,1)", "BASS_SetVolume(100)"}));
  EXPECT_EQ(g_currentTune, 1);
  EXPECT_EQ(g_musicHandle, 2u);
}

// The comparison with the current tune comes after the CD is stopped, so pressing the key of the
// playing tune silences the CD and leaves the module running under handle 1.
TEST_F(MusicTest, SelectingTheTuneThatPlaysOnlyStopsTheCd) {
  StartPlaying(0);
  g_cdReady = 1;
  MSX_SelectTune(0);
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_CDInDrive()", "BASS_ChannelStop(0)"}));
  EXPECT_EQ(g_musicHandle, 1u);
}

TEST_F(MusicTest, ATuneThatDoesNotLoadOnASwitchIsFatalWithItsMessage) {
  const char* files[3] = {"nv-qh.it", "nameless.xm", "tidewatr.xm"};
  const char* messages[3] = {"Can't play the file - load error.(0) !",
                             "Can't play the file - load error.(2) !",
                             "Can't play the file - load error.(3) !"};
  for (int tune = 0; tune < 3; tune++) {
    SoundState_Reset();
    // The player must start on a different tune, or the selection would return before trying to
    // load: tune 0 is reached from 1, tunes 1 and 2 from 0.
    MSX_StartBassPlayer(tune == 0 ? 1 : 0, 107);
    BassMemory_Settings().unloadable = {files[tune]};
    BassMemory_ClearCalls();
    EXPECT_FATAL(MSX_SelectTune(tune), messages[tune]);
    // The previous module was freed before the load failed; the fatal path
    // releases the library.
    Calls calls = SoundCalls();
    // Guards the index below, since size() - 3 on a shorter list would wrap to a huge unsigned
    // value.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3], "BASS_MusicFree(1)");
    EXPECT_EQ(calls.back(), "BASS_Free()");
  }
}

TEST_F(MusicTest, StopThenCdStopRestartsTheSameModuleAndTheNextKeyReloadsIt) {
  StartPlaying(0);
  // Stopping keeps the module loaded under handle 1 and only marks the current tune as -1. That
  // lets a restart play it without a load, and makes the next selection of tune 0 see a different
  // tune and reload it as handle 2.
  MSX_StopTune();  // F9
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_ChannelStop(1)"}));
  EXPECT_EQ(g_currentTune, -1);

  BassMemory_ClearCalls();
  CD_Stop();  // F8
  MSX_RestartTune();
  EXPECT_EQ(SoundCalls(),
            (Calls{"BASS_CDInDrive()", "BASS_MusicPlayEx(1,0,-1,1)", "BASS_SetVolume(100)"}));
  EXPECT_EQ(g_currentTune, -1);  // playing again, but not counted as tune 0

  BassMemory_ClearCalls();
  MSX_SelectTune(0);  // F1 for the same tune reloads and restarts it
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_CDInDrive()", "BASS_ChannelStop(1)", "BASS_MusicFree(1)",
                                 "BASS_MusicLoad(0,\"nv-qh.it\",0,0,6)",
                                 "BASS_MusicPlayEx(2,0,-1,1)", "BASS_SetVolume(100)"}));
  EXPECT_EQ(g_currentTune, 0);
}

// A link sets the current tune to -1 and compares no names, so the same file is freed and loaded
// again on a second request.
TEST_F(MusicTest, ALinkedModuleIsLoadedAgainEvenWhenItPlays) {
  StartPlaying(0);
  MSX_PlayModuleFile("nv-qh.it");
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_CDInDrive()", "BASS_ChannelStop(1)", "BASS_MusicFree(1)",
                                 "BASS_MusicLoad(0,\"nv-qh.it\",0,0,6)",
                                 "BASS_MusicPlayEx(2,0,-1,1)", "BASS_SetVolume(100)"}));
  EXPECT_EQ(g_currentTune, -1);

  BassMemory_ClearCalls();
  MSX_PlayModuleFile("nv-qh.it");
  EXPECT_EQ(SoundCalls().at(2), "BASS_MusicFree(2)");
  EXPECT_EQ(SoundCalls().at(3), "BASS_MusicLoad(0,\"nv-qh.it\",0,0,6)");
}

TEST_F(MusicTest, ALinkedModuleNameIsPassedUnchanged) {
  StartPlaying(0);
  // Index 3 is the load, after the CD check, the stop and the free. Subfolders, a leading "./" and
  // a backslash inside the name are accepted as they stand.
  for (const char* name : {"extra/song one.xm", "Tune.IT", "a.b.c.mod", "./here.xm", "dir\\f.it"}) {
    BassMemory_ClearCalls();
    MSX_PlayModuleFile(name);
    EXPECT_EQ(SoundCalls().at(3), std::string("BASS_MusicLoad(0,\"") + name + "\",0,0,6)");
  }
}

TEST_F(MusicTest, ALinkedModuleThatDoesNotLoadIsFatal) {
  StartPlaying(0);
  BassMemory_Settings().unloadable = {"missing.xm"};
  EXPECT_FATAL(MSX_PlayModuleFile("missing.xm"), "Can't play the file - open/load/format error !");
  // The current tune is already -1 after the failure, so tune 0 no longer counts as playing.
  EXPECT_EQ(g_currentTune, -1);
}

TEST_F(MusicTest, ALinkedModuleOutsideTheWorkingDirectoryIsRefusedAsUnloadable) {
  // Two dots are refused wherever they stand, so "a..b.xm" fails although it names no parent
  // folder. "c:x.xm" has no slash but still names a drive.
  for (const char* name : {"/etc/passwd", "../tunes/x.xm", "music/../../x.xm", "..", "a..b.xm",
                           "\\\\server\\x.it", "\\x.it", "C:\\x.xm", "c:x.xm"}) {
    SCOPED_TRACE(name);
    // The fatal path has released the library in the previous round, so the player is started anew
    // for the next name.
    SoundState_Reset();
    StartPlaying(0);
    EXPECT_FATAL(MSX_PlayModuleFile(name), "Can't play the file - open/load/format error !");
    // The name never reached the library; the old module was freed first,
    // as for any module that does not load.
    Calls calls = SoundCalls();
    for (const std::string& c : calls) EXPECT_EQ(c.find("BASS_MusicLoad"), std::string::npos);
    EXPECT_EQ(calls, (Calls{"BASS_CDInDrive()", "BASS_ChannelStop(1)", "BASS_MusicFree(1)",
                            "BASS_Free()"}));
  }
}

TEST_F(MusicTest, ShuttingDownReleasesTheLibraryWhetherOrNotItStarted) {
  MSX_ShutBassPlayer();
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_Free()"}));
  StartPlaying(0);
  MSX_ShutBassPlayer();
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_Free()"}));
}

// A function key on the main thread and link actions on the viewer thread:
// every operation's calls stay together.
TEST_F(MusicTest, OperationsFromTwoThreadsNeverInterleave) {
  BassMemory_Settings().trackCodes = {0, 0, 0};
  StartPlaying(0);
  CD_Init();
  // Start-up and CD_Init are dropped from the record, leaving only what the two threads cause.
  BassMemory_ClearCalls();
  constexpr int kRounds = 2000;
  std::atomic<int> ready{0};
  // Without this meeting point one thread could finish many rounds before the other began, and
  // there would be little overlap to test.
  auto together = [&] {  // both threads begin at the same moment
    ready++;
    while (ready.load() < 2) std::this_thread::yield();
  };
  std::thread keys([&] {
    together();
    // Consecutive rounds ask for different tunes, and a link in between leaves -1, so only the
    // first round, asking for tune 0 while it plays, can find nothing to load.
    for (int i = 0; i < kRounds; i++) MSX_SelectTune(i % 3);
  });
  std::thread links([&] {
    together();
    for (int i = 0; i < kRounds; i++) {
      CD_Forward();
      MSX_PlayModuleFile("linked.xm");
    }
  });
  keys.join();
  links.join();
  // Read after both joins, so the record is complete and no longer growing.
  Calls calls = SoundCalls();
  size_t loads = 0;
  for (size_t i = 0; i < calls.size(); i++) {
    // BASS_MusicFree marks the start of a replacement. The three calls after it must be the load,
    // the play and the volume; a CD call or the other thread's free among them means the
    // operations were not kept apart.
    if (calls[i].rfind("BASS_MusicFree(", 0) != 0) continue;
    ASSERT_LT(i + 3, calls.size());
    bool whole = calls[i + 1].rfind("BASS_MusicLoad(", 0) == 0 &&
                 calls[i + 2].rfind("BASS_MusicPlayEx(", 0) == 0 &&
                 calls[i + 3] == "BASS_SetVolume(100)";
    // Stops at the first broken sequence, as one interleaving could otherwise be reported over and
    // over.
    ASSERT_TRUE(whole) << "another operation ran into a switch at call " << i << ": "
                       << calls[i + 1] << ", " << calls[i + 2] << ", " << calls[i + 3];
    loads++;
  }
  EXPECT_GE(loads, size_t(kRounds));  // every link loaded, and the keys' switches
}

}  // namespace
