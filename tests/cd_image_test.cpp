// Disc images' cue sheets: the names that stay in the sheet's folder, the
// sheets that parse and those refused with their line, where each track
// lies in its file, and an image in the memory files standing in the drive
// of the recording sound library and tray.
#include "platform/cd_image.h"
#include "platform/cd_image_sheet.h"

#include "platform/bass.h"
#include "platform/bass_memory.h"
#include "platform/cdtray.h"
#include "platform/cdtray_memory.h"
#include "platform/system_memory.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parses text as a sheet lying in the folder "discs". The sheet comes back even when parsing
// fails, so a test that relies on its contents passes problem and checks that it is empty first.
// Without problem a failure goes unreported.
CdImageSheet Parsed(const std::string& text, std::string* problem = nullptr) {
  CdImageSheet sheet;
  sheet.folder = "discs";
  std::string why;
  bool ok = CdImage_ParseSheet(text, &sheet, &why);
  if (problem) *problem = ok ? "" : why;
  return sheet;
}

// Gives the parser's message, or an empty string for a sheet that parses, so a sheet accepted by
// mistake can't match an expected message.
std::string Problem(const std::string& text) {
  std::string problem;
  Parsed(text, &problem);
  return problem;
}

// Both slashes separate parts. Empty and "." parts are dropped, so "./a//b.bin" gives "a/b.bin",
// while a ".." part refuses the name wherever it stands. Roots, drive letters and control
// characters are refused too.
TEST(CdImageSheet, NamesStayInTheSheetsFolder) {
  struct Case {
    const char* name;
    const char* inside;  // null: refused
  } cases[] = {
      {"disc.bin", "disc.bin"},
      {"tracks/01 tone.wav", "tracks/01 tone.wav"},
      {"tracks\\02.flac", "tracks/02.flac"},  // a sheet written on Windows
      {"./a//b.bin", "a/b.bin"},
      {"..a.bin", "..a.bin"},  // a name that begins with dots is a name
      {"", nullptr},
      {".", nullptr},
      {"/etc/passwd", nullptr},
      {"\\\\server\\share\\x.bin", nullptr},
      {"../x.bin", nullptr},
      {"a/../../x.bin", nullptr},
      {"a\\..\\x.bin", nullptr},  // even one that would come back inside
      {"C:\\disc.bin", nullptr},
      {"c:disc.bin", nullptr},
      {"a\x01.bin", nullptr},
      {"tab\there.bin", nullptr},
  };
  for (const Case& c : cases) {
    // The marker shows that a refused name leaves the output string untouched.
    std::string inside = "unchanged";
    bool ok = CdImage_NameStaysInside(c.name, &inside);
    EXPECT_EQ(ok, c.inside != nullptr) << c.name;
    EXPECT_EQ(inside, c.inside ? c.inside : "unchanged") << c.name;
  }
}

TEST(CdImageSheet, ASheetOfOneRawFile) {
  std::string problem;
  // The text begins with a UTF-8 byte order mark and ends its lines with CR LF. Neither may become
  // part of a command or a value.
  CdImageSheet s = Parsed(
      "\xEF\xBB\xBFREM GENRE Tones\r\n"
      "PERFORMER \"Nobody\"\r\n"
      "file \"disc one.bin\" binary\r\n"  // commands in any case
      "  TRACK 01 MODE1/2048\r\n"
      "    INDEX 01 00:00:00\r\n"
      "  TRACK 02 AUDIO\r\n"
      "    FLAGS DCP\r\n"
      "    PREGAP 00:02:00\r\n"
      "    INDEX 00 00:10:00\r\n"
      "    INDEX 01 00:12:00\r\n"
      "    INDEX 02 00:13:10\r\n"
      "  TRACK 03 CDG\r\n"
      "    INDEX 01 01:00:74\r\n",
      &problem);
  ASSERT_EQ(problem, "");
  ASSERT_EQ(s.files.size(), 1u);
  EXPECT_EQ(s.files[0].name, "disc one.bin");
  // The path is the sheet's folder joined to the name, while name keeps what the sheet wrote,
  // without its quotes.
  EXPECT_EQ(s.files[0].path, "discs/disc one.bin");
  EXPECT_EQ(s.files[0].kind, CD_IMAGE_RAW_LITTLE_ENDIAN);
  ASSERT_EQ(s.tracks.size(), 3u);
  EXPECT_EQ(s.tracks[0].number, 1);
  EXPECT_FALSE(s.tracks[0].audio);
  EXPECT_EQ(s.tracks[0].sectorBytes, 2048);
  EXPECT_EQ(s.tracks[1].number, 2);
  EXPECT_TRUE(s.tracks[1].audio);
  // Index times are kept as sectors, 75 to the second: 00:10:00 is 750 and 00:12:00 is 900. The
  // PREGAP of two seconds is not added to either.
  EXPECT_EQ(s.tracks[1].index0, 10 * 75);
  EXPECT_EQ(s.tracks[1].index1, 12 * 75);
  EXPECT_TRUE(s.tracks[2].audio) << "CDG is sound with graphics";
  // A CDG sector is 2352 bytes of sound followed by 96 bytes of subchannel data.
  EXPECT_EQ(s.tracks[2].sectorBytes, 2448);
  // 01:00:74 is 4500 + 74 = 4574; 74 is the highest frame a time can have.
  EXPECT_EQ(s.tracks[2].index1, 60 * 75 + 74);
  // The second argument counts from 0, so 0 is the sheet's TRACK 01 and 3 is already past the last
  // of three tracks.
  EXPECT_EQ(CdImage_TrackCode(s, 0), BASS_ERROR_NOTAUDIO);
  EXPECT_EQ(CdImage_TrackCode(s, 1), BASS_OK);
  EXPECT_EQ(CdImage_TrackCode(s, 2), BASS_OK);
  EXPECT_EQ(CdImage_TrackCode(s, 3), BASS_ERROR_CDTRACK);
  EXPECT_EQ(CdImage_TrackCode(s, 99), BASS_ERROR_CDTRACK);
}

TEST(CdImageSheet, SheetsThatAreRefusedSayWhichLineAndWhy) {
  const std::string file = "FILE a.bin BINARY\n";
  const std::string track = "TRACK 01 AUDIO\nINDEX 01 00:00:00\n";
  struct Case {
    // A std::string because one case holds a zero byte; its length, 19, is given explicitly since
    // a C string would end at that byte.
    std::string text;
    const char* problem;
  } cases[] = {
      {"", "it names no track"},
      {"REM nothing\n", "it names no track"},
      {std::string("FILE a\0.bin BINARY\n", 19), "it is no cue sheet (it holds zero bytes)"},
      {"TRACK 01 AUDIO\n", "line 1: TRACK before any FILE"},
      {"INDEX 01 00:00:00\n", "line 1: INDEX before any TRACK"},
      {"FILE \"a.bin BINARY\n", "line 1: a quote is not closed"},
      {"FILE a.bin\n", "line 1: FILE takes a name and a type"},
      {"FILE a b.bin BINARY\n", "line 1: FILE takes a name and a type"},
      {"FILE a.bin ISO\n", "line 1: a file of type ISO cannot be read"},
      {"FILE ../a.bin BINARY\n", "line 1: the file name \"../a.bin\" does not stay"},
      {"FILE /a.bin BINARY\n", "line 1: the file name \"/a.bin\" does not stay"},
      {file + "TRACK 100 AUDIO\n", "line 2: the track number 100 is not 1 to 99"},
      {file + "TRACK 00 AUDIO\n", "line 2: the track number 00 is not 1 to 99"},
      {file + "TRACK x AUDIO\n", "line 2: the track number x is not 1 to 99"},
      {file + "TRACK 01 VIDEO\n", "line 2: a track of type VIDEO is not one a disc holds"},
      {file + "TRACK 01 AUDIO\nTRACK 02 AUDIO\n", "line 3: track 1 has no INDEX 01"},
      {file + "TRACK 01 AUDIO\nINDEX 00 00:00:00\n", "track 1 has no INDEX 01"},
      {file + track + "TRACK 01 AUDIO\n", "line 4: track 01 does not come after track 1"},
      {file + "TRACK 01 AUDIO\nINDEX 01 00:60:00\n", "line 3: the time 00:60:00 is not mm:ss:ff"},
      {file + "TRACK 01 AUDIO\nINDEX 01 00:00:75\n", "line 3: the time 00:00:75 is not mm:ss:ff"},
      {file + "TRACK 01 AUDIO\nINDEX 01 0:0\n", "line 3: the time 0:0 is not mm:ss:ff"},
      {file + "TRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 00 00:01:00\n",
       "line 4: INDEX 00 comes after a higher index"},
      {file + track +
           "TRACK 02 AUDIO\nINDEX 01 00:00:00\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n"
           "TRACK 04 AUDIO\nINDEX 00 00:01:00\nINDEX 01 00:00:50\n",
       "line 10: INDEX 01 lies before the index above it"},
      {file + "TRACK 01 AUDIO\nPREGAP soon\n", "line 3: PREGAP takes a time mm:ss:ff"},
      {"FILE a.wav WAVE\nTRACK 01 MODE1/2352\n", "line 2: a data track in the audio file a.wav"},
      {file + "FILE b.bin BINARY\n" + track, "line 2: the file a.bin has no track"},
      {file + track + "FILE b.bin BINARY\n", "the file b.bin has no track"},
  };
  for (const Case& c : cases) {
    std::string problem = Problem(c.text);
    // Only the start of the message is compared, so an expected text may leave out the rest of a
    // longer one.
    EXPECT_EQ(problem.substr(0, std::string(c.problem).size()), c.problem) << c.text;
  }
}

// Where each track's sound lies, for files whose lengths are known.
TEST(CdImageSheet, TracksLieFromTheirIndexOneToTheNextTrack) {
  // begin is the first position of the track and end the one just past its last, both counted from
  // the start of the track's own file.
  struct Expected {
    int64_t begin, end;
  };
  struct Case {
    const char* name;
    std::string text;
    // Raw files are measured in bytes, 2352 * 75 to a second of sound; WAVE and FLAC files in
    // sample frames, 44100 to a second. The expected positions use the same unit as their file.
    std::vector<int64_t> lengths;  // per file
    // In the first case track 1 ends at sector 150, track 2's INDEX 00, and track 2 begins at 225,
    // its INDEX 01, so the gap between belongs to neither. Track 3 has no INDEX 00, so track 2
    // ends at its INDEX 01, sector 375. The last track runs to the end of the file. After a data
    // track, the offset counts that track's own sector size: 2048 * 150, not 2352 * 150.
    std::vector<Expected> tracks;
  } cases[] = {
      {"one raw file",
       "FILE d.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
       "INDEX 00 00:02:00\nINDEX 01 00:03:00\nTRACK 03 AUDIO\nINDEX 01 00:05:00\n",
       {2352 * 75 * 7},
       {{0, 2352 * 150}, {2352 * 225, 2352 * 375}, {2352 * 375, 2352 * 525}}},
      {"a data track of 2048-byte sectors first",
       "FILE d.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
       "INDEX 01 00:02:00\n",
       {2048 * 150 + 2352 * 75},
       {{0, 2048 * 150}, {2048 * 150, 2048 * 150 + 2352 * 75}}},
      {"a file per track",
       "FILE 1.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE 2.wav WAVE\nTRACK 02 AUDIO\n"
       "INDEX 00 00:00:00\nINDEX 01 00:01:00\n",
       {44100 * 3, 44100 * 2},
       {{0, 44100 * 3}, {44100, 44100 * 2}}},
      {"the next track's gap at the end of a file",
       "FILE 1.flac FLAC\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
       "INDEX 00 00:02:00\nFILE 2.flac FLAC\nINDEX 01 00:00:00\n",
       {44100 * 3, 44100 * 4},
       {{0, 44100 * 2}, {0, 44100 * 4}}},
      {"big-endian samples",
       "FILE d.bin MOTOROLA\nTRACK 01 AUDIO\nINDEX 01 00:00:10\n",
       {2352 * 75},
       {{2352 * 10, 2352 * 75}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problem;
    CdImageSheet s = Parsed(c.text, &problem);
    ASSERT_EQ(problem, "");
    ASSERT_EQ(s.files.size(), c.lengths.size());
    // The sheet's text doesn't tell how long its files are, so the lengths must be filled in
    // before the layout, which needs them for each file's last track.
    for (size_t f = 0; f < s.files.size(); f++) s.files[f].length = c.lengths[f];
    ASSERT_TRUE(CdImage_LayOut(&s, &problem)) << problem;
    ASSERT_EQ(s.tracks.size(), c.tracks.size());
    for (size_t t = 0; t < s.tracks.size(); t++) {
      EXPECT_EQ(s.tracks[t].begin, c.tracks[t].begin) << "track " << t + 1;
      EXPECT_EQ(s.tracks[t].end, c.tracks[t].end) << "track " << t + 1;
    }
  }
}

TEST(CdImageSheet, ATrackPastItsFileOrWithoutSoundIsRefused) {
  std::string problem;
  CdImageSheet s = Parsed(
      "FILE d.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:04:00\n");
  // The file holds 225 sectors, but track 2 starts at four seconds, sector 300.
  s.files[0].length = 2352 * 75 * 3;
  EXPECT_FALSE(CdImage_LayOut(&s, &problem));
  EXPECT_EQ(problem, "track 2 starts past the end of d.bin");

  // Both tracks start at sector 75, so track 1 would begin and end at the same byte.
  s = Parsed(
      "FILE d.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:01:00\nTRACK 02 AUDIO\n"
      "INDEX 01 00:01:00\n");
  s.files[0].length = 2352 * 75 * 3;
  EXPECT_FALSE(CdImage_LayOut(&s, &problem));
  EXPECT_EQ(problem, "track 1 holds no sound");
}

// An image in the memory files: the recording library and tray take it for
// the drive, its tracks' kinds for the disc's, its tray for the drive's.
class CdImageMemory : public ::testing::Test {
 protected:
  // The settings and recorded calls are global and would otherwise carry over from the test
  // before.
  void SetUp() override {
    SysMemory_Reset();
    BassMemory_Reset();
    CdTrayMemory_Reset();
  }
  // The image in use is global as well. TearDown runs even after a failed ASSERT, so no later test
  // finds this image in the drive.
  void TearDown() override { CdImage_UseDrive(); }
  ScratchDir dir_;
};

TEST_F(CdImageMemory, AnImageInTheDriveGivesItsTracksAndMovesWithTheTray) {
  // Three seconds of zero bytes, one second for each track of the sheet.
  dir_.WriteFile("discs/d.bin", std::vector<uint8_t>(2352 * 75 * 3));
  dir_.WriteFile("discs/d.cue", Bytes("FILE d.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                      "TRACK 02 MODE1/2352\nINDEX 01 00:01:00\n"
                                      "TRACK 03 AUDIO\nINDEX 01 00:02:00\n"));
  BassMemory_Settings().cdInitSucceeds = false;  // no drive on this machine
  // The settings' disc has five audio tracks and the image three, the second of them data. Tracks
  // 1 and 3 therefore answer differently depending on which disc is in the drive.
  BassMemory_Settings().trackCodes = {0, 0, 0, 0, 0};
  std::string problem;
  ASSERT_TRUE(CdImage_Use("discs/d.cue", &problem)) << problem;
  ASSERT_NE(CdImage_Current(), nullptr);
  EXPECT_EQ(CdImage_Current()->tracks.size(), 3u);
  EXPECT_EQ(BASS_CDInit(nullptr), 1) << "the image is in the drive";
  EXPECT_EQ(BASS_CDInDrive(), 1);
  struct Case {
    BassDword track;
    BassBool result;
    int code;
  } cases[] = {
      {0, 1, BASS_OK}, {1, 0, BASS_ERROR_NOTAUDIO}, {2, 1, BASS_OK}, {3, 0, BASS_ERROR_CDTRACK}};
  for (const Case& c : cases) {
    EXPECT_EQ(BASS_CDPlay(c.track, 0, 0), c.result) << c.track;
    // The code is read straight after the play call it belongs to; a play that succeeds sets it to
    // BASS_OK.
    EXPECT_EQ(BASS_ErrorGetCode(), c.code) << c.track;
  }
  EXPECT_TRUE(CdTray_Open());
  EXPECT_TRUE(CdImage_TrayOpen());
  EXPECT_EQ(BASS_CDInDrive(), 0) << "the disc is out with the tray";
  EXPECT_EQ(BASS_CDPlay(0, 0, 0), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOCD);
  EXPECT_TRUE(CdTray_Close());
  EXPECT_EQ(BASS_CDInDrive(), 1);
  // The image follows the tray, yet both commands still reach the recording tray, once each.
  EXPECT_EQ(CdTrayMemory_Calls(), (std::vector<std::string>{"open", "close"}));

  CdImage_UseDrive();
  EXPECT_EQ(BASS_CDInit(nullptr), 0) << "the drive again: none here";
  // Track 3 was past the end of the image, so playing it now shows that the image is gone.
  EXPECT_EQ(BASS_CDPlay(3, 0, 0), 1) << "the settings' disc again";
}

TEST_F(CdImageMemory, AnImageThatCannotBeUsedLeavesTheImageBefore) {
  dir_.WriteFile("d.bin", std::vector<uint8_t>(2352 * 75));
  dir_.WriteFile("good.cue", Bytes("FILE d.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"));
  dir_.WriteFile("gone.cue", Bytes("FILE gone.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"));
  dir_.WriteFile("bad.cue", Bytes("FILE ../d.bin BINARY\n"));
  // The problem pointer may be null.
  ASSERT_TRUE(CdImage_Use("good.cue", nullptr));
  // Kept to compare by identity: a failed call must leave this very image in use, not an equal one
  // built anew.
  auto good = CdImage_Current();
  // Each case fails at a different stage: a sheet that parses but names a file that isn't there, a
  // sheet the parser refuses, and no sheet at all.
  struct Case {
    const char* cue;
    const char* problem;
  } cases[] = {{"gone.cue", "the file gone.bin does not exist"},
               {"bad.cue", "line 1: the file name \"../d.bin\" does not stay"},
               {"none.cue", "the cue sheet does not exist"}};
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(CdImage_Use(c.cue, &problem)) << c.cue;
    EXPECT_EQ(problem.substr(0, std::string(c.problem).size()), c.problem) << c.cue;
    EXPECT_EQ(CdImage_Current(), good) << c.cue;
  }
  std::string problem;
  // A null path is refused like a bad sheet and also leaves the current image in place.
  EXPECT_FALSE(CdImage_Use(nullptr, &problem));
  EXPECT_EQ(CdImage_Current(), good);
}

}  // namespace
