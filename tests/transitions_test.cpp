// The cover and closing sequences over the memory display and the virtual
// clock: the dissolve's levels and pacing, the catch-up of a slow machine,
// the wipe's first frame and count, the volume fade, pictures of another
// size, and a skip asked for before either starts.
#include "shell/transitions.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/input.h"
#include "platform/bass_memory.h"
#include "platform/display_memory.h"
#include "platform/system_memory.h"
#include "platform/window_service.h"
#include "resources/picture_load.h"
#include "shell/display.h"
#include "shell/viewer.h"
#include "support/fatal_catch.h"
#include "support/png_build.h"
#include "support/scratch_dir.h"
#include "support/sound_state.h"

namespace {

// The frame's size. SetUp writes both pictures at this size too, so a frame and a picture can be
// compared whole or by the same index.
constexpr int kW = 640, kH = 480;

// A picture with no pure black, whose every pixel differs from its
// neighbours: (x, y) has red x, green y, blue x ^ y, each at least 8.
std::vector<uint8_t> Rgb(int width, int height) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      // The remainder keeps each sum between 8 and 255, so the cast loses nothing: x = 247 gives
      // 255 and x = 248 starts again at 8. As no channel is 0, a 0 in a frame can be read as a
      // pixel the sequence has not painted.
      rgb.push_back(uint8_t(8 + x % 248));
      rgb.push_back(uint8_t(8 + y % 248));
      rgb.push_back(uint8_t(8 + (x ^ y) % 248));
    }
  return rgb;
}

class Transitions : public ::testing::Test {
 protected:
  // The archive and the frame buffer must be in place before a test calls ShowCover or
  // ShowClosing. Opening the display comes last of the big steps, with its standard output
  // captured so that it does not mix with the test's own.
  void SetUp() override {
    SoundState_Reset();
    DisplayMemory_Reset();
    Write(kW, kH, kW, kH);
    frame_.assign(size_t(kW) * kH, 0);
    // FrameBuffer only borrows the vector's storage. Resizing frame_ after this would leave the
    // pointer dangling, and TearDown sets it to null before the vector is destroyed.
    FrameBuffer = {kW, kH, frame_.data()};
    testing::internal::CaptureStdout();
    OpenDisplay(nullptr);
    testing::internal::GetCapturedStdout();
    // Some tests compare the whole list of calls or its length, so it must hold only what the
    // sequence under test adds.
    BassMemory_ClearCalls();
    g_skipCover = 0;
    g_skipClosing = 0;
  }
  void TearDown() override {
    g_skipCover = 0;
    g_skipClosing = 0;
    CloseDirectDraw();
    FrameBuffer = {0, 0, nullptr};
    DisplayMemory_Reset();
  }
  // Packs both pictures into a new archive. A test that wants other sizes calls this again before
  // it loads or shows either picture.
  void Write(int coverW, int coverH, int closingW, int closingH) {
    dir_.WriteArchive(
        {{"DATA/coverek.png",
          Png_FromRgb(coverW, coverH, Rgb(coverW, coverH), {PNG_COLOR_TYPE_RGB, 8})},
         {"DATA/!tavrik2.png",
          Png_FromRgb(closingW, closingH, Rgb(closingW, closingH), {PNG_COLOR_TYPE_RGB, 8})}});
  }
  // Gives a picture's pixels as the loader makes them, copied to a vector so that the loader's
  // heap block can go back at once. The tests call it before SysMemory_Reset, which keeps this
  // load out of the clock and sleep totals they check. The struct is written ::Picture because
  // inside the class the plain name means this method.
  static std::vector<uint16_t> Picture(const char* name) {
    ::Picture p;
    LoadPNG(name, &p);
    std::vector<uint16_t> v(p.pixels, p.pixels + size_t(p.width) * size_t(p.height));
    Heap_Free(p.pixels);
    return v;
  }
  ScratchDir dir_;
  std::vector<uint16_t> frame_;
};

// The levels the dissolve shows when every step takes elapsed ms to build.
std::vector<int> DissolveLevels(uint32_t elapsed) {
  std::vector<int> levels;
  for (int level = 4;;) {
    levels.push_back(level);
    // A step of exactly 40 ms adds nothing extra. Past that, each whole 40 ms adds 4, and the
    // division drops the rest: 100 / 40 is 2, so 8 is added before the usual 4.
    if (elapsed > 40) level += int(elapsed / 40) * 4;
    level += 4;
    if (level >= 256) break;
  }
  return levels;
}

// A pixel is visible once the low eight bits of x ^ y are no more than the level. At level 4,
// pixel (5, 0) gives 5 and is still black, while (5, 1) gives 4 and shows the cover.
void ExpectDissolved(const std::vector<uint16_t>& frame, const std::vector<uint16_t>& cover,
                     int level, size_t index) {
  // Mismatches are counted and checked once per frame, so a broken frame gives one message instead
  // of up to 307200.
  int wrong = 0;
  for (int y = 0; y < kH; y++)
    for (int x = 0; x < kW; x++) {
      size_t i = size_t(y) * kW + size_t(x);
      uint16_t want = ((x ^ y) & 255) <= level ? cover[i] : 0;
      wrong += frame[i] != want;
    }
  EXPECT_EQ(wrong, 0) << "frame " << index << " at level " << level;
}

TEST_F(Transitions, TheCoverDissolvesInSixtyThreeStepsThenShowsWholeAndIsHeld) {
  std::vector<uint16_t> cover = Picture("DATA/coverek.png");
  SysMemory_Reset();
  ShowCover();
  const std::vector<DisplayFrame>& frames = DisplayMemory_Frames();
  std::vector<int> levels = DissolveLevels(0);
  ASSERT_EQ(levels.size(), 63u);
  ASSERT_EQ(frames.size(), 64u);
  for (size_t k = 0; k < levels.size(); k++) ExpectDissolved(frames[k].pixels, cover, levels[k], k);
  EXPECT_EQ(frames.back().pixels, cover) << "the whole cover, with its 253 to 255 pixels";
  // Each step is shown at least 40 ms after the one before began.
  for (size_t k = 1; k < levels.size(); k++)
    EXPECT_GE(frames[k].clock - frames[k - 1].clock, 40u) << "frame " << k;
  // The steps' own waits of 40 ms show in the frames' clock but not in this total, so it holds the
  // two long pauses alone.
  EXPECT_EQ(SysMemory_TotalSlept(), 7000u) << "two seconds before, five after";
  for (const DisplayFrame& f : frames) EXPECT_EQ(f.flags, DISPLAY_FLIP_WAIT);
}

TEST_F(Transitions, ASlowMachineRaisesTheLevelByTheStepsItOverran) {
  std::vector<uint16_t> cover = Picture("DATA/coverek.png");
  SysMemory_Reset();
  SysMemory_SetClockStep(100);  // every step takes 100 ms to build
  ShowCover();
  const std::vector<DisplayFrame>& frames = DisplayMemory_Frames();
  // Each step now raises the level by 12: 4, 16, 28 and so on to 244. That is 21 levels, and the
  // whole cover makes the 22nd frame.
  std::vector<int> levels = DissolveLevels(100);
  ASSERT_EQ(levels[1], 16) << "8 + 4 after a step of 100 ms";
  ASSERT_EQ(frames.size(), levels.size() + 1);
  for (size_t k = 0; k < levels.size(); k++) ExpectDissolved(frames[k].pixels, cover, levels[k], k);
}

TEST_F(Transitions, TheClosingWipesInFromBothSidesThenFadesTheMusicOut) {
  std::vector<uint16_t> closing = Picture("DATA/!tavrik2.png");
  SysMemory_Reset();
  ShowClosing();
  const std::vector<DisplayFrame>& frames = DisplayMemory_Frames();
  // Strips of 4 columns would need 160 steps to fill 640 columns. The wipe has 159 frames, and the
  // whole picture stands where the 160th would be.
  ASSERT_EQ(frames.size(), 1u + 159u + 1u) << "black, the wipe, the whole picture";
  EXPECT_EQ(frames[0].pixels, std::vector<uint16_t>(size_t(kW) * kH, 0));
  // The first step: the picture's leftmost 4 columns at the right edge of
  // even rows, its rightmost 4 at the left edge of odd rows.
  const std::vector<uint16_t>& first = frames[1].pixels;
  int wrong = 0;
  for (int y = 0; y < kH; y++)
    for (int x = 0; x < kW; x++) {
      uint16_t want = 0;
      // On an even row, column 636 shows the picture's column 0 and column 639 its column 3. On an
      // odd row, column 0 shows the picture's column 636. Everything between must still be black.
      if (y % 2 == 0 && x >= kW - 4) want = closing[size_t(y) * kW + size_t(x - (kW - 4))];
      if (y % 2 == 1 && x < 4) want = closing[size_t(y) * kW + size_t(kW - 4 + x)];
      wrong += first[size_t(y) * kW + size_t(x)] != want;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(frames.back().pixels, closing);
  // Each step is shown at once and then waited out to 18 ms.
  for (size_t k = 2; k + 1 < frames.size(); k++)
    EXPECT_GE(frames[k].clock - frames[k - 1].clock, 18u) << "frame " << k;

  std::vector<std::string> calls = BassMemory_Calls();
  // One call for each volume from 100 down to 1 makes 100. The test checks the count and both
  // ends, not the values between.
  ASSERT_EQ(calls.size(), 100u);
  EXPECT_EQ(calls.front(), "BASS_SetVolume(100)");
  EXPECT_EQ(calls.back(), "BASS_SetVolume(1)") << "the last volume set is 1, not 0";
  EXPECT_EQ(SysMemory_TotalSlept(), 4000u);
}

TEST_F(Transitions, PicturesOfAnotherSizeAreShownFromTheCornerOverBlack) {
  Write(300, 200, 700, 500);
  std::vector<uint16_t> cover = Picture("DATA/coverek.png");
  std::vector<uint16_t> closing = Picture("DATA/!tavrik2.png");
  SysMemory_Reset();
  ShowCover();
  ShowClosing();
  const std::vector<DisplayFrame>& frames = DisplayMemory_Frames();
  // The 63 dissolve frames are numbers 0 to 62, so 63 is the whole cover. The frames of the
  // closing follow it in the same list.
  const std::vector<uint16_t>& wholeCover = frames[63].pixels;
  // The same point has two indexes, because a row of the frame is 640 pixels long and a row of
  // this cover 300. Equal pixels at (20, 10) mean the cover is neither centred nor scaled.
  EXPECT_EQ(wholeCover[10 * kW + 20], cover[10 * 300 + 20]);
  EXPECT_EQ(wholeCover[10 * kW + 400], 0) << "right of the cover: black";
  EXPECT_EQ(wholeCover[300 * kW + 20], 0) << "below the cover: black";
  const std::vector<uint16_t>& wholeClosing = frames.back().pixels;
  EXPECT_EQ(wholeClosing[479 * kW + 639], closing[479 * 700 + 639]) << "cut at the frame's edge";
}

TEST_F(Transitions, ASkipShowsTheWholeCoverAtOnceAndForgetsThePress) {
  std::vector<uint16_t> cover = Picture("DATA/coverek.png");
  SysMemory_Reset();
  // Both fields start nonzero, so the zeros checked at the end can only come from the sequence
  // clearing them.
  InputState.key = VK_SPACE;
  InputState.buttons = 1;
  g_skipCover = 1;
  ShowCover();
  const std::vector<DisplayFrame>& frames = DisplayMemory_Frames();
  ASSERT_EQ(frames.size(), 1u) << "no dissolve";
  EXPECT_EQ(frames[0].pixels, cover);
  EXPECT_EQ(SysMemory_TotalSlept(), 0u) << "neither hold";
  EXPECT_EQ(InputState.key, 0u) << "Space does not page down the first page";
  EXPECT_EQ(InputState.buttons, 0u) << "nor does the click act on it";
}

TEST_F(Transitions, WithoutASkipThePressesStayForTheFirstPage) {
  SysMemory_Reset();
  InputState.key = VK_DOWN;
  // A key waiting in InputState does not skip anything by itself; only g_skipCover does, and it is
  // 0 here.
  ShowCover();
  EXPECT_EQ(InputState.key, uint32_t(VK_DOWN)) << "as the original left it";
  EXPECT_EQ(SysMemory_TotalSlept(), 7000u);
  // ShowCover leaves the key standing, so the test that set it takes it back.
  InputState.key = 0;
}

TEST_F(Transitions, ASkipOfTheClosingShowsItWholeAndSetsTheFadesLastVolume) {
  std::vector<uint16_t> closing = Picture("DATA/!tavrik2.png");
  SysMemory_Reset();
  g_skipCover = 1;  // asks the cover, not the closing
  g_skipClosing = 1;
  ShowClosing();
  const std::vector<DisplayFrame>& frames = DisplayMemory_Frames();
  ASSERT_EQ(frames.size(), 2u) << "black, then the whole picture";
  EXPECT_EQ(frames[1].pixels, closing);
  // The full fade ends on the same call, so the volume is left at 1 whether or not the closing is
  // skipped.
  EXPECT_EQ(BassMemory_Calls(), std::vector<std::string>{"BASS_SetVolume(1)"});
  EXPECT_EQ(SysMemory_TotalSlept(), 0u);
}

TEST_F(Transitions, ASkipOfTheCoverLeavesTheClosingAsItIs) {
  SysMemory_Reset();
  g_skipCover = 1;
  ShowClosing();
  // The count of the full closing: 1 black frame, 159 of the wipe and 1 of the whole picture.
  EXPECT_EQ(DisplayMemory_Frames().size(), 161u);
  EXPECT_EQ(BassMemory_Calls().size(), 100u);
  EXPECT_EQ(SysMemory_TotalSlept(), 4000u);
}

TEST_F(Transitions, APressSkipsTheCoverAlwaysAndTheClosingOnlyOnceTheReaderIsQuitting) {
  Transitions_SkipPressed();
  EXPECT_EQ(g_skipCover, 1u);
  EXPECT_EQ(g_skipClosing, 0u) << "the click on QUIT itself";
  g_quitRequested = 1;
  Transitions_SkipPressed();
  EXPECT_EQ(g_skipClosing, 1u);
  // TearDown sets the two skip flags back but not this one, and left at 1 it would change what a
  // press means in a later test.
  g_quitRequested = 0;
}

TEST_F(Transitions, AMissingPictureIsTheLoadersFatalError) {
  // An archive with no entries, so the cover's load is the first to fail.
  dir_.WriteArchive({});
  EXPECT_FATAL(ShowCover(), "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !");
}

}  // namespace
