// The GIF decoder: its indices against giflib's and against the pictures
// that were encoded, hand-made streams for the table's corner cases, the bit
// reader, and every way a file can be damaged.
#include "resources/gif.h"

#include "base/fatal.h"
#include "platform/system_memory.h"
#include "support/archive_fixture.h"
#include "support/fatal_catch.h"
#include "support/gif_build.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

constexpr const char* kGifError = "ERROR LOADING GIF !";

struct Decoded {
  int32_t width = -1;
  int32_t height = -1;
  std::vector<uint8_t> indices;
  std::vector<uint8_t> palette;  // 768 bytes
};

// Packs file as "pic.gif" and decodes it with ours.
Decoded DecodeOurs(ScratchDir& dir, const std::vector<uint8_t>& file) {
  dir.WriteArchive({{"pic.gif", file}});
  Decoded d;
  d.palette.assign(768, 0xAA);  // all of it must be overwritten
  GifImage image{};
  LoadGIF("pic.gif", &image, d.palette.data());
  d.width = image.width;
  d.height = image.height;
  d.indices.assign(image.pixels, image.pixels + size_t(image.width) * size_t(image.height));
  Heap_Free(image.pixels);
  return d;
}

// Pictures whose codes fill the table quickly (noise) or slowly (runs and
// gradients), so both long strings and full tables occur.
std::vector<uint8_t> Pattern(int width, int height, int colours, int kind, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> p(size_t(width) * size_t(height));
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      int v;
      switch (kind) {
        case 0: v = int(rng() % uint32_t(colours)); break;  // noise
        case 1: v = ((x / 7) + (y / 5)) % colours; break;   // bands
        case 2:
          v = (rng() % 16 == 0) ? int(rng() % uint32_t(colours)) : (x * y / 64) % colours;
          break;
        default: v = 0; break;  // flat
      }
      p[size_t(y) * size_t(width) + size_t(x)] = uint8_t(v);
    }
  return p;
}

using GifTest = ArchiveFixture;

TEST_F(GifTest, AgreesWithGiflibOnGeneratedPictures) {
  struct Case {
    int width, height, colours, kind;
  } cases[] = {
      {1, 1, 2, 0},       {2, 1, 2, 0},       {1, 3, 4, 0},       {7, 5, 8, 1},
      {17, 13, 16, 0},    {64, 64, 32, 0},    {255, 1, 64, 0},    {1, 300, 128, 0},
      {100, 100, 256, 0}, {320, 240, 2, 0},   {320, 240, 4, 2},   {320, 240, 8, 1},
      {320, 240, 16, 3},  {640, 480, 256, 0}, {640, 480, 128, 2}, {640, 480, 2, 0},
      {640, 480, 256, 1},
  };
  uint32_t seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << "x" << c.height << ", " << c.colours << " colours, kind " << c.kind);
    GiflibImage image;
    image.width = c.width;
    image.height = c.height;
    image.colours = c.colours;
    image.palette = Gif_TestPalette(c.colours);
    image.indices = Pattern(c.width, c.height, c.colours, c.kind, seed++);
    std::vector<uint8_t> file = Giflib_Encode(image);
    GiflibDecoded theirs = Giflib_Decode(file);
    ASSERT_TRUE(theirs.ok) << theirs.error;
    Decoded ours = DecodeOurs(dir_, file);
    EXPECT_EQ(ours.width, c.width);
    EXPECT_EQ(ours.height, c.height);
    EXPECT_TRUE(ours.indices == theirs.indices) << "indices differ from giflib's";
    EXPECT_TRUE(ours.indices == image.indices) << "indices differ from the picture";
    std::vector<uint8_t> colours(ours.palette.begin(), ours.palette.begin() + 3 * c.colours);
    EXPECT_EQ(colours, theirs.palette);
    for (size_t i = size_t(3 * c.colours); i < 768; i++) ASSERT_EQ(ours.palette[i], 0) << i;
  }
}

// What today's editors write: a version 89a file with a graphic control, a
// comment and an application block before the image, and the colours only
// in a local table.
TEST_F(GifTest, SkipsExtensionBlocksAndTakesTheLocalTable) {
  for (bool local : {false, true}) {
    for (bool extensions : {false, true}) {
      SCOPED_TRACE(testing::Message() << "local " << local << ", extensions " << extensions);
      GiflibImage image;
      image.width = 40;
      image.height = 30;
      image.colours = 16;
      image.palette = Gif_TestPalette(16);
      image.indices = Pattern(40, 30, 16, 0, 7);
      image.localTable = local;
      image.extensions = extensions;
      std::vector<uint8_t> file = Giflib_Encode(image);
      GiflibDecoded theirs = Giflib_Decode(file);
      ASSERT_TRUE(theirs.ok) << theirs.error;
      Decoded ours = DecodeOurs(dir_, file);
      EXPECT_TRUE(ours.indices == image.indices);
      EXPECT_TRUE(ours.indices == theirs.indices);
      EXPECT_TRUE(std::equal(image.palette.begin(), image.palette.end(), ours.palette.begin()));
      EXPECT_EQ(ours.palette[48], 0);
    }
  }
}

TEST_F(GifTest, LocalTableReplacesTheGlobalOne) {
  GifLayout l;
  l.width = 2;
  l.height = 1;
  l.globalTable = Gif_TestPalette(16);
  l.localTable = {1, 2, 3, 4, 5, 6};
  l.data = Lzw_PackCodes(Lzw_Encode({1, 0}, 2, {}), 2);
  Decoded d = DecodeOurs(dir_, Gif_Assemble(l));
  EXPECT_EQ((std::vector<uint8_t>(d.palette.begin(), d.palette.begin() + 6)), l.localTable);
  for (size_t i = 6; i < 768; i++) ASSERT_EQ(d.palette[i], 0) << "global colour " << i / 3;
  EXPECT_EQ(d.indices, (std::vector<uint8_t>{1, 0}));
}

// Streams giflib does not write, checked against the picture and against
// giflib's decoder.
TEST_F(GifTest, OwnStreamsDecodeToThePicture) {
  struct Case {
    const char* what;
    int width, height, minCodeSize, kind;
    LzwOptions options;
  } cases[] = {
      {"a full table at width 12 kept without clearing", 400, 300, 8, 0, {true, false, 1, 0, true}},
      {"the same at minimum code size 2", 640, 200, 2, 0, {true, false, 1, 0, true}},
      {"no leading clear code", 90, 70, 4, 0, {false, true, 1, 0, true}},
      {"no leading clear code, full table kept", 300, 300, 8, 0, {false, false, 1, 0, true}},
      {"three clear codes wherever one goes", 120, 80, 3, 2, {true, true, 3, 50, true}},
      {"a clear code after every data code", 30, 20, 5, 0, {true, true, 1, 1, true}},
      {"no end code", 33, 33, 6, 1, {true, true, 1, 0, false}},
      {"runs that make codes equal to the next slot", 200, 100, 2, 3, {true, true, 1, 0, true}},
      {"minimum code size 9 (indices of one byte)", 64, 64, 9, 0, {true, true, 1, 0, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> picture =
        Pattern(c.width, c.height, 1 << std::min(c.minCodeSize, 8), c.kind, 3);
    GifLayout l;
    l.width = c.width;
    l.height = c.height;
    l.globalTable = Gif_TestPalette(1 << std::min(c.minCodeSize, 8));
    l.minCodeSize = c.minCodeSize;
    l.data = Lzw_PackCodes(Lzw_Encode(picture, c.minCodeSize, c.options), c.minCodeSize);
    std::vector<uint8_t> file = Gif_Assemble(l);
    Decoded ours = DecodeOurs(dir_, file);
    EXPECT_TRUE(ours.indices == picture);
    if (c.minCodeSize <= 8) {
      GiflibDecoded theirs = Giflib_Decode(file);
      ASSERT_TRUE(theirs.ok) << theirs.error;
      EXPECT_TRUE(theirs.indices == picture) << "the stream itself is wrong";
    }
  }
}

// Small streams written code by code, with the indices they must give.
TEST_F(GifTest, HandWrittenCodeStreams) {
  struct Case {
    const char* what;
    int width, height, minCodeSize;
    std::vector<int> codes;
    std::vector<uint8_t> expected;
  } cases[] = {
      // S = 2: clear 4, end 5, first free 6.
      {"a code equal to the next slot is the old string and its first index",
       4,
       1,
       2,
       {4, 1, 6, 5},
       {1, 1, 1, 0}},
      {"strings built on strings", 7, 1, 2, {4, 2, 3, 6, 8, 5}, {2, 3, 2, 3, 2, 3, 2}},
      {"clear codes in a row are skipped", 3, 1, 2, {4, 4, 4, 3, 2, 5}, {3, 2, 0}},
      {"a clear code and then the end code ends the image", 4, 1, 2, {4, 1, 4, 5, 2}, {1, 0, 0, 0}},
      {"the end code first leaves every index 0", 2, 2, 2, {5, 1, 1}, {0, 0, 0, 0}},
      {"a first code after a clear beyond the table reads as 0", 2, 1, 2, {4, 7, 1, 5}, {0, 1}},
      {"a stream without a clear code starts as after one", 3, 1, 2, {1, 6, 5}, {1, 1, 1}},
      {"indices beyond the image are dropped", 2, 1, 2, {4, 1, 6, 6, 6, 5}, {1, 1}},
      {"the image ends when full, the end code unread", 2, 1, 2, {4, 2, 2}, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GifLayout l;
    l.width = c.width;
    l.height = c.height;
    l.globalTable = Gif_TestPalette(4);
    l.minCodeSize = c.minCodeSize;
    l.data = Lzw_PackCodes(c.codes, c.minCodeSize);
    Decoded d = DecodeOurs(dir_, Gif_Assemble(l));
    EXPECT_EQ(d.indices, c.expected);
  }
}

TEST_F(GifTest, HeaderLayoutAndPalette) {
  // A two-colour file: a 6-byte table, the image descriptor at offset 19.
  GifLayout l;
  l.width = 3;
  l.height = 2;
  l.globalTable = {10, 20, 30, 40, 50, 60};
  l.data = Lzw_PackCodes(Lzw_Encode({1, 0, 1, 1, 0, 0}, 2, {}), 2);
  std::vector<uint8_t> file = Gif_Assemble(l);
  ASSERT_EQ(file[19], 0x2C);
  Decoded d = DecodeOurs(dir_, file);
  EXPECT_EQ(d.width, 3);
  EXPECT_EQ(d.height, 2);
  EXPECT_EQ(d.indices, (std::vector<uint8_t>{1, 0, 1, 1, 0, 0}));
  EXPECT_EQ((std::vector<uint8_t>(d.palette.begin(), d.palette.begin() + 6)), l.globalTable);

  // A 16-entry table: entries 16 to 255 come back black.
  l.globalTable = Gif_TestPalette(16);
  d = DecodeOurs(dir_, Gif_Assemble(l));
  EXPECT_TRUE(std::equal(l.globalTable.begin(), l.globalTable.end(), d.palette.begin()));
  for (size_t i = 48; i < 768; i++) ASSERT_EQ(d.palette[i], 0) << i;

  // Without a palette the indices are the same.
  dir_.WriteArchive({{"pic.gif", Gif_Assemble(l)}});
  GifImage image{};
  LoadGIF("pic.gif", &image, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(image.pixels, image.pixels + 6), d.indices);
  Heap_Free(image.pixels);
}

TEST_F(GifTest, AnyVersionTextIsAccepted) {
  for (const char* version : {"87a", "89a", "00z", "\0\0\0"}) {
    GifLayout l;
    l.version = std::string(version, 3);
    l.width = 2;
    l.globalTable = Gif_TestPalette(4);
    l.data = Lzw_PackCodes(Lzw_Encode({3, 2}, 2, {}), 2);
    EXPECT_EQ(DecodeOurs(dir_, Gif_Assemble(l)).indices, (std::vector<uint8_t>{3, 2})) << version;
  }
}

TEST_F(GifTest, InterlacedFileStaysInStreamOrder) {
  GiflibImage image;
  image.width = 5;
  image.height = 9;
  image.colours = 16;
  image.palette = Gif_TestPalette(16);
  for (int y = 0; y < 9; y++)
    for (int x = 0; x < 5; x++) image.indices.push_back(uint8_t(y));  // row r holds r
  image.interlace = true;
  std::vector<uint8_t> file = Giflib_Encode(image);
  Decoded d = DecodeOurs(dir_, file);
  EXPECT_EQ(d.indices, image.indices);  // rows as written, not moved to their places

  // giflib puts them in their places: stream row s goes to row place[s].
  GiflibDecoded theirs = Giflib_Decode(file);
  ASSERT_TRUE(theirs.ok) << theirs.error;
  const int place[9] = {0, 8, 4, 2, 6, 1, 3, 5, 7};
  for (int s = 0; s < 9; s++)
    EXPECT_EQ(theirs.indices[size_t(place[s]) * 5], s) << "stream row " << s;
}

TEST_F(GifTest, EmptyImageDecodesToNoPixels) {
  GifLayout l;
  l.width = 0;
  l.height = 5;
  l.globalTable = Gif_TestPalette(4);
  l.data = {0};  // not even a code
  Decoded d = DecodeOurs(dir_, Gif_Assemble(l));
  EXPECT_EQ(d.width, 0);
  EXPECT_EQ(d.height, 5);
  EXPECT_TRUE(d.indices.empty());
}

// --- the bit reader ------------------------------------------------------

TEST(GifReadCodeTest, LeastSignificantBitFirstAcrossBytesAndSubBlocks) {
  std::mt19937 rng(5);
  for (int width = 2; width <= 12; width++) {
    for (int blockSize : {1, 2, 3, 255}) {
      SCOPED_TRACE(testing::Message() << "width " << width << ", blocks of " << blockSize);
      // Lzw_PackCodes widens codes as a table fills; clear codes keep the
      // width fixed, so pack by hand here.
      std::vector<int> codes;
      for (int i = 0; i < 200; i++) codes.push_back(int(rng() % (1u << width)));
      std::vector<uint8_t> stream;
      uint64_t acc = 0;
      int bits = 0;
      for (int c : codes) {
        acc |= uint64_t(c) << bits;
        bits += width;
        while (bits >= 8) {
          stream.push_back(uint8_t(acc));
          acc >>= 8;
          bits -= 8;
        }
      }
      if (bits) stream.push_back(uint8_t(acc));
      std::vector<uint8_t> data = {0xEE};  // a byte before the stream
      for (size_t at = 0; at < stream.size(); at += size_t(blockSize)) {
        size_t n = std::min(size_t(blockSize), stream.size() - at);
        data.push_back(uint8_t(n));
        data.insert(data.end(), stream.begin() + ptrdiff_t(at), stream.begin() + ptrdiff_t(at + n));
      }
      data.push_back(0);
      GifBitReader r;
      GifBitReader_Init(&r, data.data(), int32_t(data.size()), 1, width);
      for (size_t i = 0; i < codes.size(); i++) ASSERT_EQ(Gif_ReadCode(&r), codes[i]) << i;
    }
  }
}

TEST(GifReadCodeTest, EndsAtTheTerminatorAndAtTheEndOfTheData) {
  // Two 4-bit codes in one byte, then the terminator.
  std::vector<uint8_t> data = {1, 0x5A, 0};
  GifBitReader r;
  GifBitReader_Init(&r, data.data(), int32_t(data.size()), 0, 4);
  EXPECT_EQ(Gif_ReadCode(&r), 0xA);
  EXPECT_EQ(Gif_ReadCode(&r), 0x5);
  EXPECT_EQ(Gif_ReadCode(&r), -1);

  // A sub-block that claims more bytes than there are: what is there is read,
  // nothing beyond (the vector is exactly this long, so a sanitizer sees it).
  std::vector<uint8_t> cut = {200, 0x12, 0x34};
  GifBitReader_Init(&r, cut.data(), int32_t(cut.size()), 0, 8);
  EXPECT_EQ(Gif_ReadCode(&r), 0x12);
  EXPECT_EQ(Gif_ReadCode(&r), 0x34);
  EXPECT_EQ(Gif_ReadCode(&r), -1);

  // A code whose bits straddle the end.
  std::vector<uint8_t> half = {1, 0xFF};
  GifBitReader_Init(&r, half.data(), int32_t(half.size()), 0, 12);
  EXPECT_EQ(Gif_ReadCode(&r), -1);

  GifBitReader_Init(&r, half.data(), int32_t(half.size()), 2, 3);  // starts at the end
  EXPECT_EQ(Gif_ReadCode(&r), -1);
}

// --- damaged and refused files -------------------------------------------

// A valid 3x3 four-colour file to damage.
GifLayout SmallLayout() {
  GifLayout l;
  l.width = 3;
  l.height = 3;
  l.globalTable = Gif_TestPalette(4);
  l.data = Lzw_PackCodes(Lzw_Encode({0, 1, 2, 3, 0, 1, 2, 3, 0}, 2, {}), 2);
  return l;
}

TEST_F(GifTest, RefusedFilesEndWithTheDecodersMessage) {
  std::vector<std::pair<const char*, std::vector<uint8_t>>> files;
  std::vector<uint8_t> good = Gif_Assemble(SmallLayout());
  files.push_back({"empty file", {}});
  files.push_back({"two bytes", Bytes("GI")});
  files.push_back({"lower-case signature", Bytes("gif89a")});
  {
    std::vector<uint8_t> f = good;
    f[0] = 'P';
    files.push_back({"not GIF", f});
  }
  files.push_back({"screen descriptor cut", std::vector<uint8_t>(good.begin(), good.begin() + 12)});
  files.push_back({"colour table cut", std::vector<uint8_t>(good.begin(), good.begin() + 20)});
  files.push_back({"image descriptor cut", std::vector<uint8_t>(good.begin(), good.begin() + 30)});
  files.push_back({"no code size", std::vector<uint8_t>(good.begin(), good.begin() + 35)});
  for (int s : {0, 1, 10, 12, 255}) {
    GifLayout l = SmallLayout();
    l.minCodeSize = s;
    files.push_back({"code size outside 2 to 9", Gif_Assemble(l)});
  }
  {
    // A comment block cut by the end of the file, right after the table.
    std::vector<uint8_t> f(good.begin(), good.begin() + 25);
    f.insert(f.end(), {0x21, 0xFE, 5, 'a', 'b'});
    files.push_back({"extension running off the end", f});
    f = std::vector<uint8_t>(good.begin(), good.begin() + 25);
    f.insert(f.end(), {0x21, 0xFE});
    files.push_back({"extension without its sub-blocks", f});
  }
  {
    GifLayout l = SmallLayout();
    l.width = 65535;
    l.height = 65535;
    files.push_back({"more pixels than one block holds", Gif_Assemble(l)});
  }
  {
    GifLayout l = SmallLayout();
    l.localTable = Gif_TestPalette(256);
    std::vector<uint8_t> f = Gif_Assemble(l);
    f.resize(19 + 10 + 100);
    files.push_back({"local table cut", f});
  }
  for (const auto& [what, file] : files) {
    SCOPED_TRACE(what);
    dir_.WriteArchive({{"pic.gif", file}});
    uint8_t palette[768];
    GifImage image{};
    EXPECT_FATAL(LoadGIF("pic.gif", &image, palette), kGifError);
  }
}

TEST_F(GifTest, DamagedStreamsEndWithTheDecodersMessage) {
  struct Case {
    const char* what;
    GifLayout layout;
  };
  std::vector<Case> cases;
  {
    GifLayout l = SmallLayout();
    l.data = {0};  // the terminator where the codes should be
    cases.push_back({"no codes at all", l});
  }
  {
    GifLayout l = SmallLayout();
    l.data = Lzw_PackCodes({4, 1, 2}, 2);  // three codes, then the terminator
    cases.push_back({"terminator before the image is complete", l});
  }
  {
    GifLayout l = SmallLayout();
    l.data.resize(2);  // the first sub-block cut, no terminator
    l.trailer = false;
    cases.push_back({"file ends inside the stream", l});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.WriteArchive({{"pic.gif", Gif_Assemble(c.layout)}});
    GifImage image{};
    EXPECT_FATAL(LoadGIF("pic.gif", &image, nullptr), kGifError);
  }
}

// A prefix chain that loops: slot 6's prefix is slot 7 and slot 7's is 6.
// Built by damaging a stream so that the table refers to itself; the
// decoder must stop at the pixel stack's end instead of writing past it.
TEST_F(GifTest, LoopingPrefixChainStopsAtThePixelStack) {
  // S = 2, clear 4, end 5. After clear: 1 (first). Then 7 (beyond next
  // slot 6): pushes first index, code = old 1; adds slot 6 = prefix 1;
  // old = 7. Then 7 again (now equal to next slot): code = old 7 -> walks
  // slot 7 (unfilled: prefix 0) ... ; adds slot 7 with prefix old 7, a
  // self-reference; any later use of 7 loops.
  GifLayout l;
  l.width = 10000;
  l.height = 1;
  l.globalTable = Gif_TestPalette(4);
  l.data = Lzw_PackCodes({4, 1, 7, 7, 7, 5}, 2);
  dir_.WriteArchive({{"pic.gif", Gif_Assemble(l)}});
  GifImage image{};
  EXPECT_FATAL(LoadGIF("pic.gif", &image, nullptr), kGifError);
}

TEST_F(GifTest, FailuresHandEverythingBackBeforeTheFatalEnd) {
  std::vector<uint8_t> good = Gif_Assemble(SmallLayout());
  GifLayout cut = SmallLayout();
  cut.data = Lzw_PackCodes({4, 1, 2}, 2);
  for (const std::vector<uint8_t>& file :
       {std::vector<uint8_t>(good.begin(), good.begin() + 20), Gif_Assemble(cut)}) {
    dir_.WriteArchive({{"pic.gif", file}});
    size_t before = SysMemory_LiveBlocks();
    size_t duringBox = 0;
    SysMemory_SetMessageBoxHook([&] { duringBox = SysMemory_LiveBlocks(); });
    GifImage image{};
    EXPECT_FATAL(LoadGIF("pic.gif", &image, nullptr), kGifError);
    SysMemory_SetMessageBoxHook(nullptr);
    EXPECT_EQ(duringBox, before) << "blocks still held when the box is up";
  }
}

TEST_F(GifTest, MissingEntryEndsWithTheArchiveMessage) {
  dir_.WriteArchive({{"other.gif", Gif_Assemble(SmallLayout())}});
  GifImage image{};
  EXPECT_FATAL(LoadGIF("pic.gif", &image, nullptr),
               "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !");
}

}  // namespace

namespace {

TEST_F(GifTest, ExhaustedMemoryEndsWithTheAllocatorsMessage) {
  GifLayout l = SmallLayout();
  l.width = 200;
  l.height = 100;  // 20,000 indices: more than the heap will give below
  dir_.WriteArchive({{"pic.gif", Gif_Assemble(l)}});
  SysMemory_SetHeapLimit(10000);
  GifImage image{};
  EXPECT_FATAL(LoadGIF("pic.gif", &image, nullptr), "Alloc error !");
  SysMemory_SetHeapLimit(0);
}

}  // namespace
