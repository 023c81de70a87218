// CD audio against the recording sound library and tray: the scan, the
// steps in both directions, stopping, the tray, and how it meets the music.
#include "sound/cdaudio.h"

#include "platform/bass_memory.h"
#include "platform/cdtray_memory.h"
#include "platform/system_memory.h"
#include "sound/music.h"
#include "support/sound_state.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

class CdAudioTest : public ::testing::Test {
 protected:
  void SetUp() override { SoundState_Reset(); }

  // A disc with the given track codes (0 audio, 17 data) in a ready drive.
  void Disc(std::vector<int> codes) {
    BassMemory_Settings().trackCodes = std::move(codes);
    CD_Init();
    ASSERT_EQ(g_cdReady, 1);
    BassMemory_ClearCalls();
  }

  // The probe calls of the scan for tracks 0 to last.
  static Calls Probes(int last) {
    Calls c;
    for (int j = 0; j <= last; j++) {
      c.push_back("BASS_CDPlay(" + std::to_string(j) + ",0,0)");
      c.push_back("BASS_ErrorGetCode()");
      c.push_back("BASS_ChannelStop(0)");
    }
    return c;
  }

  // The track the last call played, or -1.
  static int LastPlayed() {
    Calls c = SoundCalls();
    if (c.empty() || c.back().rfind("BASS_CDPlay(", 0) != 0) return -1;
    return std::stoi(c.back().substr(12));
  }
};

TEST_F(CdAudioTest, InitMakesTheCdReadyAndForgetsTheTable) {
  g_cdTrack = 7;
  g_cdTableValid = 1;
  CD_Init();
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_CDInit(0)"}));
  EXPECT_EQ(g_cdReady, 1);
  EXPECT_EQ(g_cdTrack, 0);
  EXPECT_EQ(g_cdTableValid, 0);
}

TEST_F(CdAudioTest, AFailedInitLeavesReadyAsItWas) {
  BassMemory_Settings().cdInitSucceeds = false;
  CD_Init();
  EXPECT_EQ(g_cdReady, 0);
  g_cdReady = 1;
  g_cdTrack = 3;
  CD_Init();
  EXPECT_EQ(g_cdReady, 1);
  EXPECT_EQ(g_cdTrack, 0);
}

TEST_F(CdAudioTest, ShutReleasesAndResets) {
  Disc({0, 0});
  CD_Forward();
  BassMemory_ClearCalls();
  CD_Shut();
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_CDFree()"}));
  EXPECT_EQ(g_cdReady, 0);
  EXPECT_EQ(g_cdTrack, 0);
  EXPECT_EQ(g_cdTableValid, 0);
}

TEST_F(CdAudioTest, TheFirstStepForwardOnATwelveTrackDiscScansThenPlaysTheSecond) {
  MSX_StartBassPlayer(0, 107);  // the tune plays and is stopped by the step
  Disc(std::vector<int>(12, 0));
  CD_Forward();
  Calls expected{"BASS_CDInDrive()"};
  for (const std::string& c : Probes(12)) expected.push_back(c);    // 12 gives 13 and ends it
  for (const char* c : {"BASS_CDInDrive()", "BASS_ChannelStop(0)",  // the scan's stop
                        "BASS_ChannelStop(1)",                      // the tune's stop
                        "BASS_CDPlay(1,0,0)"})
    expected.push_back(c);
  EXPECT_EQ(SoundCalls(), expected);
  EXPECT_EQ(g_cdTrack, 1);
  EXPECT_EQ(g_cdTableValid, 1);
  EXPECT_EQ(g_currentTune, -1);
  for (int j = 0; j < kCdTracks; j++) EXPECT_EQ(g_cdTrackTable[j], j < 12 ? 0 : 13) << j;

  // The table is known now: the next step goes straight to it.
  BassMemory_ClearCalls();
  CD_Forward();
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_CDInDrive()", "BASS_ChannelStop(1)", "BASS_CDPlay(2,0,0)"}));
}

TEST_F(CdAudioTest, TheFirstStepBackwardPlaysTheFirstTrack) {
  Disc(std::vector<int>(12, 0));
  CD_Backward();
  EXPECT_EQ(LastPlayed(), 0);
  EXPECT_EQ(g_cdTrack, 0);
}

TEST_F(CdAudioTest, ForwardFromTheLastTrackWrapsToTheFirst) {
  Disc({0, 0, 0, 0});
  for (int expected : {1, 2, 3, 0, 1}) {
    CD_Forward();
    EXPECT_EQ(LastPlayed(), expected);
  }
}

TEST_F(CdAudioTest, BackwardStepsDownAndStaysAtTheFirstTrack) {
  Disc({0, 0, 0, 0});
  g_cdTableValid = 0;
  CD_Forward();
  CD_Forward();
  CD_Forward();  // track 3
  for (int expected : {2, 1, 0, 0}) {
    CD_Backward();
    EXPECT_EQ(LastPlayed(), expected);
  }
}

TEST_F(CdAudioTest, ADataTrackFirstIsSteppedOverBothWays) {
  Disc({17, 0, 0});
  CD_Backward();  // candidate 0 is data: the search goes up
  EXPECT_EQ(LastPlayed(), 1);
  EXPECT_EQ(g_cdTrackTable[0], 17);
  CD_Forward();
  EXPECT_EQ(LastPlayed(), 2);
  CD_Forward();  // wraps, and steps over the data track again
  EXPECT_EQ(LastPlayed(), 1);
}

TEST_F(CdAudioTest, BackwardOntoADataTrackRestartsTheCurrentOne) {
  Disc({0, 17, 0, 0});
  CD_Forward();  // 2: the data track at 1 is stepped over
  EXPECT_EQ(LastPlayed(), 2);
  CD_Backward();  // 1 is data: the search from it finds 2 again
  EXPECT_EQ(LastPlayed(), 2);
}

TEST_F(CdAudioTest, ADataTrackAtIndexNineEndsTheScan) {
  std::vector<int> codes(9, 0);
  codes.push_back(17);  // index 9
  codes.push_back(0);
  codes.push_back(0);
  Disc(codes);
  CD_Forward();
  Calls calls = SoundCalls();
  Calls probes = Probes(9);
  ASSERT_GT(calls.size(), probes.size());
  EXPECT_EQ(Calls(calls.begin() + 1, calls.begin() + 1 + probes.size()), probes);
  EXPECT_EQ(calls[1 + probes.size()], "BASS_CDInDrive()");  // the scan's stop, no probe of 10
  EXPECT_EQ(g_cdTrackTable[9], 17);
  EXPECT_EQ(g_cdTrackTable[10], 13);  // the tracks after it are not playable
  EXPECT_EQ(g_cdTrackTable[11], 13);

  g_cdTrack = 8;
  CD_Forward();
  EXPECT_EQ(LastPlayed(), 0);  // past 8 nothing plays: wraps to the first
}

TEST_F(CdAudioTest, ADataTrackAtIndexEightIsSteppedOverByTheScan) {
  std::vector<int> codes(8, 0);
  codes.push_back(17);  // index 8
  codes.push_back(0);
  Disc(codes);
  CD_ScanTracks();
  EXPECT_EQ(g_cdTrackTable[8], 17);
  EXPECT_EQ(g_cdTrackTable[9], 0);
  EXPECT_EQ(g_cdTrackTable[10], 13);
  g_cdTrack = 7;
  CD_Forward();
  EXPECT_EQ(LastPlayed(), 9);
}

TEST_F(CdAudioTest, AllHundredTracksAreProbedOnAFullDisc) {
  Disc(std::vector<int>(100, 0));
  CD_ScanTracks();
  Calls calls = SoundCalls();
  Calls probes = Probes(99);
  ASSERT_EQ(calls.size(), probes.size() + 2);
  EXPECT_EQ(Calls(calls.begin(), calls.begin() + probes.size()), probes);
  g_cdTrack = 99;
  CD_Forward();  // the candidate 100 finds nothing above: wraps
  EXPECT_EQ(LastPlayed(), 0);
}

TEST_F(CdAudioTest, ADiscWithoutAudioStopsTheMusicAndPlaysNothing) {
  MSX_StartBassPlayer(0, 107);
  Disc({17, 17, 17});
  for (auto step : {&CD_Forward, &CD_Backward}) {
    BassMemory_ClearCalls();
    step();
    Calls calls = SoundCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "BASS_ChannelStop(1)"), calls.end());
    EXPECT_EQ(LastPlayed(), -1);
    EXPECT_GE(g_cdTrack, 0);
    EXPECT_LT(g_cdTrack, kCdTracks);
  }
}

TEST_F(CdAudioTest, WithoutADiscNothingPlaysAndTheTableIsForgotten) {
  MSX_StartBassPlayer(0, 107);
  Disc({0, 0, 0});
  CD_Forward();
  ASSERT_EQ(g_cdTrack, 1);
  BassMemory_Settings().discInDrive = false;
  for (auto step : {&CD_Forward, &CD_Backward}) {
    g_cdTrack = 2;
    g_cdTableValid = 1;
    BassMemory_ClearCalls();
    step();
    EXPECT_EQ(SoundCalls(), (Calls{"BASS_CDInDrive()"}));  // returns before the music stops
    EXPECT_EQ(g_cdTrack, 0);
    EXPECT_EQ(g_cdTableValid, 0);
  }
  // F8 still restarts the tune.
  g_cdTrack = 2;
  g_cdTableValid = 1;
  BassMemory_ClearCalls();
  CD_Stop();
  MSX_RestartTune();
  EXPECT_EQ(SoundCalls(),
            (Calls{"BASS_CDInDrive()", "BASS_MusicPlayEx(1,0,-1,1)", "BASS_SetVolume(100)"}));
  EXPECT_EQ(g_cdTrack, 0);
  EXPECT_EQ(g_cdTableValid, 0);
}

TEST_F(CdAudioTest, StepsWithoutReadyCdFunctionsPlayNothing) {
  BassMemory_Settings().cdInitSucceeds = false;
  BassMemory_Settings().trackCodes = {0, 0};
  CD_Init();
  BassMemory_ClearCalls();
  CD_Forward();
  CD_Backward();
  CD_Stop();
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_CDInDrive()", "BASS_CDInDrive()", "BASS_CDInDrive()"}));
}

TEST_F(CdAudioTest, StopKeepsTheTrackSoTheNextStepContinues) {
  Disc({0, 0, 0, 0});
  CD_Forward();
  CD_Forward();  // 2
  BassMemory_ClearCalls();
  CD_Stop();
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_CDInDrive()", "BASS_ChannelStop(0)"}));
  EXPECT_EQ(g_cdTrack, 2);
  CD_Forward();
  EXPECT_EQ(LastPlayed(), 3);
}

TEST_F(CdAudioTest, StopWithTheMusicOffOnlyStopsTheCd) {
  Disc({0, 0});
  CD_Forward();
  BassMemory_ClearCalls();
  CD_Stop();  // F8 with musicOn 0
  MSX_RestartTune();
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_CDInDrive()", "BASS_ChannelStop(0)"}));
}

TEST_F(CdAudioTest, TheTrayOpensThenClosesEachTimeWithAPauseAndAFreshStart) {
  Disc({0, 0, 0});
  CD_Forward();
  ASSERT_EQ(g_cdTableValid, 1);
  for (int press = 0; press < 2; press++) {
    BassMemory_ClearCalls();
    uint64_t slept = SysMemory_TotalSlept();
    CD_ToggleTray();
    EXPECT_EQ(SoundCalls(), (Calls{"BASS_CDFree()", "BASS_CDInit(0)"}));
    EXPECT_EQ(SysMemory_TotalSlept() - slept, 500u);
    EXPECT_EQ(g_trayOpen, press == 0 ? 1 : 0);
    EXPECT_EQ(g_cdReady, 1);
    EXPECT_EQ(g_cdTrack, 0);
    EXPECT_EQ(g_cdTableValid, 0);
  }
  EXPECT_EQ(CdTrayMemory_Calls(), (Calls{"open", "close"}));
  // The disc may have changed: the next step probes it again.
  BassMemory_Settings().trackCodes = {0, 0};
  BassMemory_ClearCalls();
  CD_Forward();
  Calls calls = SoundCalls();
  EXPECT_EQ(Calls(calls.begin() + 1, calls.begin() + 1 + Probes(2).size()), Probes(2));
  EXPECT_EQ(LastPlayed(), 1);
}

TEST_F(CdAudioTest, ARefusedTrayCommandStillRestartsTheCdFunctions) {
  CdTrayMemory_SetResult(false);
  CD_OpenTray();
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_CDFree()", "BASS_CDInit(0)"}));
  EXPECT_EQ(CdTrayMemory_Calls(), (Calls{"open"}));
  EXPECT_EQ(g_cdReady, 1);
  EXPECT_EQ(g_trayOpen, 0);  // only the toggle keeps the tray flag
}

TEST_F(CdAudioTest, ATuneKeyWhileACdTrackPlaysStopsTheCdAndLoadsTheTune) {
  MSX_StartBassPlayer(1, 107);
  Disc({0, 0});
  CD_Forward();  // the tune stops, the CD plays
  BassMemory_ClearCalls();
  MSX_SelectTune(0);  // F1
  EXPECT_EQ(SoundCalls(), (Calls{"BASS_CDInDrive()", "BASS_ChannelStop(0)", "BASS_ChannelStop(1)",
                                 "BASS_MusicFree(1)", "BASS_MusicLoad(0,\"nv-qh.it\",0,0,6)",
                                 "BASS_MusicPlayEx(2,0,-1,1)", "BASS_SetVolume(100)"}));
}

}  // namespace
