// The bitmap font: loading .fnt entries, every failure, and the drawing
// operations against the glyph bits, with the all-or-nothing edges.
#include "fonts/bitmap_font.h"

#include "base/fatal.h"
#include "platform/system_memory.h"
#include "support/fatal_catch.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint16_t kInk = 0x7C00;
constexpr uint16_t kFill = 0xFF00;

// A glyph row byte of the fixture font: distinct for most codes and rows,
// with a blank space, a full block 'A' and a one-pixel-column '|'.
uint8_t RowByte(int ch, int r) {
  if (ch == ' ') return 0;
  if (ch == 'A') return 0xFF;
  if (ch == '|') return 0x10;
  return uint8_t(ch * 37 + r * 11 + (ch >> 3) * r);
}

std::vector<uint8_t> FontFile(int height, int size = -1) {
  std::vector<uint8_t> bytes;
  for (int ch = 0; ch < 256; ch++)
    for (int r = 0; r < height; r++) bytes.push_back(RowByte(ch, r));
  if (size >= 0) bytes.resize(size_t(size), 0x5A);
  return bytes;
}

// A 16-bit target with a background pattern and a margin around it that
// drawing must never touch.
class Target {
 public:
  Target(int32_t w, int32_t h) : w_(w), h_(h), words_(size_t(w + 2 * kM) * (h + 2 * kM) + 2 * kM) {
    for (size_t i = 0; i < words_.size(); i++) words_[i] = uint16_t(0x1000 + i % 977);
    original_ = words_;
  }
  // The picture: rows of w words inside the larger block (the margin words
  // sit before and after it, not between rows, so the picture has no gap).
  Picture picture() { return {w_, h_, words_.data() + kM * (w_ + 2 * kM) + kM}; }
  uint16_t at(int32_t x, int32_t y) { return picture().pixels[y * w_ + x]; }
  uint16_t before(int32_t x, int32_t y) { return original_[Offset() + y * w_ + x]; }
  bool MarginIntact() {
    size_t start = Offset(), end = start + size_t(w_) * h_;
    for (size_t i = 0; i < words_.size(); i++)
      if ((i < start || i >= end) && words_[i] != original_[i]) return false;
    return true;
  }
  int32_t Changed() {
    int32_t n = 0;
    for (int32_t y = 0; y < h_; y++)
      for (int32_t x = 0; x < w_; x++) n += at(x, y) != before(x, y);
    return n;
  }

 private:
  size_t Offset() const { return size_t(kM) * (w_ + 2 * kM) + kM; }
  static constexpr int32_t kM = 40;
  int32_t w_, h_;
  std::vector<uint16_t> words_, original_;
};

// Expected state of a target after glyph ch is drawn at (gx, gy), for the
// pixel (x, y): ink, fill, or what was there.
uint16_t Expected(Target& t, int height, int ch, int32_t gx, int32_t gy, bool filled, int32_t x,
                  int32_t y) {
  if (x < gx || x >= gx + 8 || y < gy || y >= gy + height) return t.before(x, y);
  bool ink = RowByte(ch, y - gy) & (0x80 >> (x - gx));
  return ink ? kInk : filled ? kFill : t.before(x, y);
}

class BitmapFontTest : public ::testing::Test {
 protected:
  void SetUp() override { SysMemory_Reset(); }
  void TearDown() override {
    if (font_.loaded) BitmapFont_Free(&font_);
    EXPECT_EQ(SysMemory_LiveBlocks(), live_) << "a block leaked";
  }
  void Load(int height, const std::vector<uint8_t>& file) {
    dir_.WriteArchive({{"DATA/font1.fnt", file}});
    BitmapFont_Init(&font_, "DATA/font1.fnt", 8, height);
  }
  ScratchDir dir_;
  size_t live_ = SysMemory_LiveBlocks();
  BitmapFont font_ = {};
};

TEST_F(BitmapFontTest, A4096ByteFileLoadsAsAn8By16Font) {
  Load(16, FontFile(16));
  EXPECT_EQ(font_.width, 8);
  EXPECT_EQ(font_.height, 16);
  EXPECT_EQ(font_.loaded, 1);
  for (int ch = 0; ch < 256; ch++)
    for (int r = 0; r < 16; r++)
      ASSERT_EQ(font_.glyphRows[ch][r], RowByte(ch, r)) << ch << " row " << r;
}

TEST_F(BitmapFontTest, OtherHeightsLoadWithTheirOwnSize) {
  Load(10, FontFile(10));
  EXPECT_EQ(font_.loaded, 1);
  EXPECT_EQ(font_.glyphRows[255][9], RowByte(255, 9));
}

TEST_F(BitmapFontTest, FailuresAreFatalWithTheirMessages) {
  for (int size : {4095, 4097, 0, 2048}) {
    dir_.WriteArchive({{"DATA/font1.fnt", FontFile(16, size)}});
    BitmapFont font = {};
    EXPECT_FATAL(BitmapFont_Init(&font, "DATA/font1.fnt", 8, 16), "ERROR IN *.FNT FILE !");
    EXPECT_EQ(font.loaded, 0) << size;
  }
  dir_.WriteArchive({{"DATA/font1.fnt", FontFile(16)}});
  BitmapFont font = {};
  EXPECT_FATAL(BitmapFont_Init(&font, "DATA/font1.fnt", 16, 16), "Unsupported font size !");
  EXPECT_EQ(font.width, 16);
  EXPECT_NE(font.glyphRows[255], nullptr) << "the rows are allocated before the size is refused";
  EXPECT_FATAL(BitmapFont_Init(&font, "DATA/font2.fnt", 8, 16),
               "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !");
}

TEST_F(BitmapFontTest, AHeightNoRowArrayCanHoldEndsInTheAllocator) {
  dir_.WriteArchive({{"DATA/font1.fnt", FontFile(16)}});
  // The rows are asked for before the width is looked at, so even a width
  // the font refuses ends in the allocator here.
  for (int32_t width : {8, 16}) {
    for (int32_t height : {-1, -16, INT32_MIN, INT32_MAX / 4 + 1, INT32_MAX}) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
      BitmapFont font = {};
      EXPECT_FATAL(BitmapFont_Init(&font, "DATA/font1.fnt", width, height), "Alloc error !");
    }
  }
}

TEST_F(BitmapFontTest, GlyphsDrawTheirBitsOverTheBackgroundOrOnAFilledCell) {
  Load(16, FontFile(16));
  for (bool filled : {false, true}) {
    for (int ch : {0, int('A'), int(' '), int('|'), int('g'), 127, 128, 200, 255}) {
      Target t(40, 30);
      if (filled) {
        BitmapFont_DrawCharFilled(&font_, t.picture(), uint8_t(ch), kInk, 13, 7);
      } else {
        BitmapFont_DrawChar(&font_, t.picture(), uint8_t(ch), kInk, 13, 7);
      }
      for (int32_t y = 0; y < 30; y++)
        for (int32_t x = 0; x < 40; x++)
          ASSERT_EQ(t.at(x, y), Expected(t, 16, ch, 13, 7, filled, x, y))
              << "code " << ch << (filled ? " filled" : "") << " at " << x << "," << y;
      EXPECT_TRUE(t.MarginIntact());
    }
  }
}

TEST_F(BitmapFontTest, AGlyphIsDrawnWholeOrNotAtAll) {
  Load(16, FontFile(16));
  const int32_t W = 64, H = 40;
  struct Case {
    int32_t x, y;
    bool drawn;
  } cases[] = {
      {W - 8, 0, true},          {W - 7, 0, false}, {0, H - 16, true},
      {0, H - 15, false},        {-1, 0, false},    {0, -1, false},
      {-8, -16, false},          {W, H, false},     {INT32_MAX - 4, 0, false},
      {0, INT32_MAX - 4, false},
  };
  for (const Case& c : cases) {
    for (bool filled : {false, true}) {
      Target t(W, H);
      if (filled) {
        BitmapFont_DrawCharFilled(&font_, t.picture(), 'A', kInk, c.x, c.y);
      } else {
        BitmapFont_DrawChar(&font_, t.picture(), 'A', kInk, c.x, c.y);
      }
      EXPECT_EQ(t.Changed(), c.drawn ? 8 * 16 : 0) << c.x << "," << c.y;
      EXPECT_TRUE(t.MarginIntact()) << c.x << "," << c.y;
    }
  }
}

TEST_F(BitmapFontTest, TheFourGlyphPassDrawsWhatFourSingleGlyphsWould) {
  Load(16, FontFile(16));
  const char* groups[] = {"ABCD", "\x01\x80\xFF ", "g|x7", "    "};
  for (const char* g : groups) {
    Target four(80, 20), single(80, 20);
    BitmapFont_DrawChars4(&font_, four.picture(), g, kInk, 5, 2);
    for (int i = 0; i < 4; i++)
      BitmapFont_DrawChar(&font_, single.picture(), uint8_t(g[i]), kInk, 5 + 8 * i, 2);
    for (int32_t y = 0; y < 20; y++)
      for (int32_t x = 0; x < 80; x++)
        ASSERT_EQ(four.at(x, y), single.at(x, y)) << g << " " << x << "," << y;
  }
  // All four or none: 31 pixels of room are not enough.
  Target t(64, 20);
  BitmapFont_DrawChars4(&font_, t.picture(), "AAAA", kInk, 64 - 31, 0);
  BitmapFont_DrawChars4(&font_, t.picture(), "AAAA", kInk, 0, 5);
  BitmapFont_DrawChars4(&font_, t.picture(), "AAAA", kInk, -1, 0);
  EXPECT_EQ(t.Changed(), 0);
  BitmapFont_DrawChars4(&font_, t.picture(), "AAAA", kInk, 64 - 32, 4);
  EXPECT_EQ(t.Changed(), 32 * 16);
  EXPECT_TRUE(t.MarginIntact());
}

// What DrawText must give: each glyph where the pen is, a group of four
// only where all four fit.
void DrawReference(BitmapFont* font, Picture target, const std::string& s, int32_t x, int32_t y) {
  size_t i = 0;
  for (; i + 4 <= s.size(); i += 4, x += 32)
    if (x >= 0 && x + 32 <= target.width)
      for (int k = 0; k < 4; k++)
        BitmapFont_DrawChar(font, target, uint8_t(s[i + k]), kInk, x + 8 * k, y);
  for (; i < s.size(); i++, x += 8) BitmapFont_DrawChar(font, target, uint8_t(s[i]), kInk, x, y);
}

TEST_F(BitmapFontTest, TextGoesFourGlyphsAtATimeThenOneByOne) {
  Load(16, FontFile(16));
  const int32_t W = 200;
  struct Case {
    std::string text;
    int32_t x;
    int32_t glyphsDrawn;
  } cases[] = {
      {"AAAAAAAA", W - 60, 4},   // the second group would need 32 pixels from W - 28: skipped whole
      {"AAAAA", 10, 5},          // one group, one glyph
      {"AAAAAA", W - 44, 5},     // one group, one glyph that fits, one that does not
      {"AAAAAAAAA", W - 68, 8},  // two groups fit, the last glyph does not
      {"", 0, 0},
      {"AAA", W - 16, 2},
  };
  for (const Case& c : cases) {
    Target drawn(W, 20), reference(W, 20);
    BitmapFont_DrawText(&font_, drawn.picture(), c.text.c_str(), kInk, c.x, 2);
    DrawReference(&font_, reference.picture(), c.text, c.x, 2);
    EXPECT_EQ(drawn.Changed(), c.glyphsDrawn * 8 * 16) << c.text << " at " << c.x;
    for (int32_t y = 0; y < 20; y++)
      for (int32_t x = 0; x < W; x++)
        ASSERT_EQ(drawn.at(x, y), reference.at(x, y)) << c.text << " " << x;
    EXPECT_TRUE(drawn.MarginIntact());
  }
  // Mixed glyphs land at their pen positions.
  Target drawn(W, 20), reference(W, 20);
  BitmapFont_DrawText(&font_, drawn.picture(), "Hi, \x80\xFFgy|", kInk, 3, 1);
  DrawReference(&font_, reference.picture(), "Hi, \x80\xFFgy|", 3, 1);
  EXPECT_GT(drawn.Changed(), 0);
  EXPECT_EQ(drawn.Changed(), reference.Changed());
  for (int32_t x = 0; x < W; x++) ASSERT_EQ(drawn.at(x, 5), reference.at(x, 5)) << x;
}

TEST_F(BitmapFontTest, FilledTextMakesEveryCellInkOnTheFill) {
  Load(16, FontFile(16));
  Target t(100, 20);
  const std::string s = "a| \x90";
  BitmapFont_DrawTextFilled(&font_, t.picture(), s.c_str(), kInk, 4, 3);
  for (int32_t y = 0; y < 20; y++)
    for (int32_t x = 0; x < 100; x++) {
      int32_t cell = (x - 4) / 8;
      bool inside = x >= 4 && x < 4 + 8 * int32_t(s.size()) && y >= 3 && y < 19;
      uint16_t want =
          inside ? Expected(t, 16, uint8_t(s[cell]), 4 + 8 * cell, 3, true, x, y) : t.before(x, y);
      ASSERT_EQ(t.at(x, y), want) << x << "," << y;
    }
  // A cell past the right edge is skipped; the ones before it are filled.
  Target edge(20, 20);
  BitmapFont_DrawTextFilled(&font_, edge.picture(), "   ", kInk, 0, 0);
  EXPECT_EQ(edge.Changed(), 2 * 8 * 16);
  EXPECT_TRUE(edge.MarginIntact());
}

TEST_F(BitmapFontTest, AShorterFontIsDrawnWholeAndNoRowBeyondItIsRead) {
  Load(10, FontFile(10));
  Target t(80, 20), reference(80, 20);
  BitmapFont_DrawText(&font_, t.picture(), "AAAAA", kInk, 0, 0);
  for (int i = 0; i < 5; i++) BitmapFont_DrawChar(&font_, reference.picture(), 'A', kInk, 8 * i, 0);
  EXPECT_EQ(t.Changed(), 5 * 8 * 10);
  for (int32_t y = 0; y < 20; y++)
    for (int32_t x = 0; x < 80; x++) ASSERT_EQ(t.at(x, y), reference.at(x, y));
  Target group(80, 20);
  BitmapFont_DrawChars4(&font_, group.picture(), "AAAA", kInk, 0, 0);
  EXPECT_EQ(group.Changed(), 32 * 10);
}

TEST_F(BitmapFontTest, FreeReleasesOnceAndAFreedFontDrawsNothing) {
  size_t before = SysMemory_LiveBlocks();
  Load(16, FontFile(16));
  EXPECT_EQ(SysMemory_LiveBlocks(), before + 256);
  EXPECT_EQ(BitmapFont_Free(&font_), &font_);
  EXPECT_EQ(font_.loaded, 0);
  EXPECT_EQ(SysMemory_LiveBlocks(), before);
  EXPECT_EQ(BitmapFont_Free(&font_), &font_);  // the second call does nothing
  Target t(64, 20);
  BitmapFont_DrawChar(&font_, t.picture(), 'A', kInk, 0, 0);
  BitmapFont_DrawText(&font_, t.picture(), "AAAAAA", kInk, 0, 0);
  BitmapFont_DrawTextFilled(&font_, t.picture(), "AA", kInk, 0, 0);
  EXPECT_EQ(t.Changed(), 0);
}

}  // namespace

TEST_F(BitmapFontTest, APenAtTheEndsOfTheRangeMovesOnWithoutWrapping) {
  // A run laid out at a saturated x: its pen passes INT32_MAX (undefined in
  // 32 bits, caught by the sanitizer build) and draws nothing; one far to
  // the left never reaches the target either.
  Load(16, FontFile(16));
  Target t(64, 20);
  for (int32_t x : {INT32_MAX, INT32_MAX - 4, INT32_MAX - 40, INT32_MIN, INT32_MIN + 3}) {
    BitmapFont_DrawText(&font_, t.picture(), "IJKLMNOPQRS", kInk, x, 0);
    BitmapFont_DrawTextFilled(&font_, t.picture(), "IJKLMNOPQRS", kInk, x, 0);
  }
  EXPECT_EQ(t.Changed(), 0);
  EXPECT_TRUE(t.MarginIntact());
  // A pen that starts left of the target still comes into it: what lies
  // inside is drawn as from any other start.
  for (int32_t x : {-40, -9, -1}) {
    Target from(64, 20), reference(64, 20);
    BitmapFont_DrawText(&font_, from.picture(), "AAAAAAAAAA", kInk, x, 0);
    DrawReference(&font_, reference.picture(), "AAAAAAAAAA", x, 0);
    EXPECT_GT(from.Changed(), 0) << x;
    for (int32_t y = 0; y < 20; y++)
      for (int32_t px = 0; px < 64; px++) ASSERT_EQ(from.at(px, y), reference.at(px, y)) << x;
  }
}
