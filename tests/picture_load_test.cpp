// The picture loaders: the keyed packing, the choice of loader by
// extension, every PNG colour type and depth to the same RGB555 pixels, GIF
// pictures through their palette, and the failures of each.
#include "resources/picture_load.h"

#include "base/fatal.h"
#include "platform/system_memory.h"
#include "support/archive_fixture.h"
#include "support/fatal_catch.h"
#include "support/gif_build.h"
#include "support/png_build.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>

namespace {

// Copies the pixels into a vector, so the result stays valid after the picture's block is freed.
// p.pixels must hold width times height words.
std::vector<uint16_t> Pixels(const Picture& p) {
  return {p.pixels, p.pixels + size_t(p.width) * size_t(p.height)};
}

// Builds the expected words with Picture_PackKeyed itself, so comparisons against it test the
// decoding only; the packing is pinned by literal words in KeyedPackingTest. A trailing group of
// fewer than three bytes is ignored.
std::vector<uint16_t> Keyed(const std::vector<uint8_t>& rgb) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    out.push_back(Picture_PackKeyed(rgb[i], rgb[i + 1], rgb[i + 2]));
  return out;
}

// Loads name with LoadPicture and hands back its pixels.
std::vector<uint16_t> Load(const char* name, int32_t* width = nullptr, int32_t* height = nullptr) {
  Picture p{-1, -1, nullptr};
  LoadPicture(name, &p);
  if (width) *width = p.width;
  if (height) *height = p.height;
  // The copy has to come before the free on the next line.
  std::vector<uint16_t> out = Pixels(p);
  Heap_Free(p.pixels);
  return out;
}

using PictureLoadTest = ArchiveFixture;

// Each channel keeps its top five bits, red shifted by 10 and green by 5: (0x80, 0x40, 0x20) gives
// 0x4000 + 0x100 + 4 = 0x4104. Only pure black may give 0; (7, 7, 7) would also lose all its bits
// and is raised to 1, the word that (0, 0, 8) has anyway.
TEST(KeyedPackingTest, BlackIsTransparentAndNearBlackStaysVisible) {
  struct Case {
    uint8_t r, g, b;
    uint16_t word;
  } cases[] = {
      {0, 0, 0, 0},        {7, 7, 7, 1},       {1, 0, 0, 1},      {0, 0, 7, 1},
      {8, 0, 0, 0x400},    {0, 8, 0, 0x20},    {0, 0, 8, 1},      {255, 255, 255, 0x7FFF},
      {255, 0, 0, 0x7C00}, {0, 255, 0, 0x3E0}, {0, 0, 255, 0x1F}, {0x80, 0x40, 0x20, 0x4104},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Picture_PackKeyed(c.r, c.g, c.b), c.word)
        << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

// --- PNG -----------------------------------------------------------------

// A grey picture with black, near-black and the depth's extremes.
std::vector<uint8_t> GreyPicture(int width, int height, int depth) {
  // Seeded by the depth, so a failing case gets the same picture on each run.
  std::mt19937 rng{uint32_t(depth)};
  // Below 8 bits the greys are spaced to reach exactly 255, so they survive being stored at that
  // depth: depth 4 gives 16 levels 17 apart, depth 2 gives 4 levels 85 apart, depth 1 gives 0 and
  // 255. Depth 16 still draws from 256 levels.
  int levels = depth >= 8 ? 256 : 1 << depth, step = depth >= 8 ? 1 : 255 / (levels - 1);
  std::vector<uint8_t> rgb;
  for (int i = 0; i < width * height; i++) {
    int v;
    // The fixed values take the first three pixels because the smallest picture tested, 1 x 3, has
    // no more.
    if (i == 0)
      v = 0;
    else if (i == 1)
      v = 255;
    else if (i == 2 && depth >= 8)
      v = 5;  // packs to 0, kept as 1
    else
      v = int(rng() % uint32_t(levels)) * step;
    for (int c = 0; c < 3; c++) rgb.push_back(uint8_t(v));
  }
  return rgb;
}

// A colour picture of at most colours distinct colours, the corners of the
// keyed packing (black, near-black, the smallest visible steps) among them.
std::vector<uint8_t> ColourPicture(int width, int height, int colours) {
  // Six fixed colours, then random ones up to the count asked for. Random triples may repeat,
  // hence "at most" that many distinct colours.
  std::vector<uint8_t> base = {0, 0, 0, 7, 7, 7, 8, 0, 0, 0, 0, 8, 255, 255, 255, 200, 100, 50};
  std::mt19937 rng{uint32_t(colours)};
  while (base.size() < size_t(colours) * 3) base.push_back(uint8_t(rng()));
  // Cuts the fixed list when fewer than six colours are wanted: with 2, only black and near-black
  // remain, with 4 also (8, 0, 0) and (0, 0, 8).
  base.resize(size_t(colours) * 3);
  std::vector<uint8_t> rgb;
  for (int i = 0; i < width * height; i++) {
    // The first pixels walk through the colours in order, so each one appears if the picture has
    // enough pixels; the rest are picked at random. The factor 3 turns a colour number into a byte
    // offset.
    size_t k = size_t(i < int(base.size() / 3) ? i : int(rng() % (base.size() / 3))) * 3;
    rgb.insert(rgb.end(), base.begin() + ptrdiff_t(k), base.begin() + ptrdiff_t(k + 3));
  }
  return rgb;
}

// The expected words come from the RGB values alone in every case, so neither an alpha channel nor
// a transparent colour may change a pixel; only black gives the key.
TEST_F(PictureLoadTest, EveryColourTypeAndDepthLoadsToTheSameColours) {
  struct Case {
    const char* what;
    PngFormat format;
    // Selects the source picture: grey formats need equal channels, and the shallow ones also need
    // levels they can store without loss.
    bool grey;
  } cases[] = {
      {"grey 8", {PNG_COLOR_TYPE_GRAY, 8}, true},
      {"grey 16", {PNG_COLOR_TYPE_GRAY, 16}, true},
      {"grey 4", {PNG_COLOR_TYPE_GRAY, 4}, true},
      {"grey 2", {PNG_COLOR_TYPE_GRAY, 2}, true},
      {"grey 1", {PNG_COLOR_TYPE_GRAY, 1}, true},
      {"grey 8 with a transparent colour", {PNG_COLOR_TYPE_GRAY, 8, false, true}, true},
      {"grey 2 with a transparent colour", {PNG_COLOR_TYPE_GRAY, 2, false, true}, true},
      {"grey with alpha 8", {PNG_COLOR_TYPE_GRAY_ALPHA, 8}, true},
      {"grey with alpha 16", {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, true},
      {"RGB 8 of a grey picture", {PNG_COLOR_TYPE_RGB, 8}, true},
      {"palette 8 of a grey picture", {PNG_COLOR_TYPE_PALETTE, 8}, true},
      {"RGB 8", {PNG_COLOR_TYPE_RGB, 8}, false},
      {"RGB 16", {PNG_COLOR_TYPE_RGB, 16}, false},
      {"RGB 8 with a transparent colour", {PNG_COLOR_TYPE_RGB, 8, false, true}, false},
      {"RGBA 8", {PNG_COLOR_TYPE_RGB_ALPHA, 8}, false},
      {"RGBA 16", {PNG_COLOR_TYPE_RGB_ALPHA, 16}, false},
      {"palette 8", {PNG_COLOR_TYPE_PALETTE, 8}, false},
      {"palette 8 with transparency", {PNG_COLOR_TYPE_PALETTE, 8, false, true}, false},
      {"palette 4 with transparency", {PNG_COLOR_TYPE_PALETTE, 4, false, true}, false},
      {"palette 2", {PNG_COLOR_TYPE_PALETTE, 2}, false},
      {"palette 1", {PNG_COLOR_TYPE_PALETTE, 1}, false},
      {"interlaced grey 8", {PNG_COLOR_TYPE_GRAY, 8, true}, true},
      {"interlaced RGB 8", {PNG_COLOR_TYPE_RGB, 8, true}, false},
      {"interlaced RGBA 16", {PNG_COLOR_TYPE_RGB_ALPHA, 16, true}, false},
      {"interlaced palette 4 with transparency", {PNG_COLOR_TYPE_PALETTE, 4, true, true}, false},
  };
  // These widths are not multiples of 8, so rows at 1, 2 and 4 bits end inside a byte. A width of
  // 1 also leaves some interlace passes without pixels, and the unequal sides would show up a swap
  // of width and height.
  for (int size : {1, 7, 33}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << size << "x" << size + 2);
      int width = size, height = size + 2;
      // A palette picture gets no more colours than its depth can index, 16 at depth 4. The cap at
      // 8 keeps 16-bit formats to 256 colours instead of 65536.
      std::vector<uint8_t> rgb =
          c.grey ? GreyPicture(width, height, c.format.bitDepth)
                 : ColourPicture(width, height, 1 << std::min(c.format.bitDepth, 8));
      dir_.WriteArchive({{"pic.png", Png_FromRgb(width, height, rgb, c.format)}});
      int32_t w = 0, h = 0;
      std::vector<uint16_t> pixels = Load("pic.png", &w, &h);
      EXPECT_EQ(w, width);
      EXPECT_EQ(h, height);
      EXPECT_EQ(pixels, Keyed(rgb));
    }
  }
}

// The 32-bit CRC of PNG chunks.
uint32_t Crc(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFF;
  for (size_t i = 0; i < n; i++) {
    c ^= p[i];
    // The term 0u - (c & 1) is all ones when the lowest bit is set and 0 otherwise, so the
    // polynomial is applied only when a 1 is shifted out.
    for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// Its 81 pixels are fewer than the 200 colours, so they simply take the first 81 colours in order.
// The width of 9 is relied on by the test of the extensions.
std::vector<uint8_t> SmallPng() {
  return Png_FromRgb(9, 9, ColourPicture(9, 9, 200), {PNG_COLOR_TYPE_RGB, 8});
}

// Offset of the first chunk of the given type.
size_t ChunkAt(const std::vector<uint8_t>& png, const char* type) {
  // Starts after the 8-byte signature. The bound guarantees that the length and type of a chunk
  // can be read before they are used.
  for (size_t at = 8; at + 8 <= png.size();) {
    size_t length =
        size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
    if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
    // Length, type and checksum take 4 bytes each around the data. The length field counts the
    // data alone.
    at += 12 + length;
  }
  // This marks the test as failed but does not stop it; the caller goes on with offset 0.
  ADD_FAILURE() << "no chunk " << type;
  return 0;
}

// Each file must end with its exact message, with no block still held while the message box is up,
// and with the caller's picture untouched.
TEST_F(PictureLoadTest, DamagedPngsEndTheProgramWithoutAPicture) {
  std::vector<uint8_t> good = SmallPng();
  size_t idat = ChunkAt(good, "IDAT");
  size_t iend = ChunkAt(good, "IEND");
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* message;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "PNG - format error !"});
  cases.push_back({"five bytes of the signature",
                   std::vector<uint8_t>(good.begin(), good.begin() + 5), "PNG - format error !"});
  cases.push_back({"a GIF named .png", Gif_Assemble({}), "PNG - format error !"});
  {
    std::vector<uint8_t> f = good;
    f[7] ^= 1;
    cases.push_back({"signature's last byte wrong", f, "PNG - format error !"});
  }
  // With all eight signature bytes present the format check passes, so the message changes from a
  // format error to a damaged file.
  cases.push_back({"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8),
                   "PNG - damaged file: pic.png "});
  // Twenty bytes from the chunk's start are its 8 bytes of length and type and 12 bytes of data.
  cases.push_back({"cut inside the image data",
                   std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(idat) + 20),
                   "PNG - damaged file: pic.png "});
  cases.push_back({"cut before the end chunk",
                   std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(iend)),
                   "PNG - damaged file: pic.png "});
  {
    std::vector<uint8_t> f = good;
    f[idat + 12] ^= 0x55;  // the checksum no longer matches
    cases.push_back({"image data with a wrong checksum", f, "PNG - damaged file: pic.png "});
  }
  {
    // Image data that inflates to too few rows, with a correct checksum.
    std::vector<uint8_t> f = good;
    size_t length =
        size_t(f[idat]) << 24 | size_t(f[idat + 1]) << 16 | size_t(f[idat + 2]) << 8 | f[idat + 3];
    // A zlib header, then a final stored block with length 2, the complement of that length and
    // two zero bytes. A 9 x 9 RGB picture needs 9 rows of 1 + 27 bytes, 252 in all.
    std::vector<uint8_t> stored = {0x78, 0x01, 0x01, 0x02, 0x00,
                                   0xFD, 0xFF, 0x00, 0x00};  // 2 bytes
    std::vector<uint8_t> chunk = {0, 0, 0, uint8_t(stored.size()), 'I', 'D', 'A', 'T'};
    chunk.insert(chunk.end(), stored.begin(), stored.end());
    // The checksum covers the type and the data but not the length, so the first 4 bytes are
    // skipped.
    uint32_t crc = Crc(chunk.data() + 4, chunk.size() - 4);
    for (int i = 3; i >= 0; i--) chunk.push_back(uint8_t(crc >> (8 * i)));
    // Removes the whole old chunk, its 12 bytes of framing included. Nothing before idat moves, so
    // the same offset serves for the insertion.
    f.erase(f.begin() + ptrdiff_t(idat), f.begin() + ptrdiff_t(idat + 12 + length));
    f.insert(f.begin() + ptrdiff_t(idat), chunk.begin(), chunk.end());
    cases.push_back({"image data too short", f, "PNG - damaged file: pic.png "});
  }
  {
    // 100000 x 100000 in the header, with its checksum made right.
    std::vector<uint8_t> f = good;
    // Width and height are at 16 and 20, after the signature and the header chunk's length and
    // type. The bytes 00 01 86 A0 are 65536 + 34304 + 160 = 100000.
    for (size_t at : {size_t(16), size_t(20)}) {
      f[at] = 0;
      f[at + 1] = 0x01;
      f[at + 2] = 0x86;
      f[at + 3] = 0xA0;
    }
    // The 4 type bytes and 13 data bytes of the header chunk start at 12, so its checksum is at 12
    // + 17 = 29.
    uint32_t crc = Crc(&f[12], 17);
    for (int i = 0; i < 4; i++) f[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    cases.push_back({"larger than one block holds", f, "PNG - too large: pic.png "});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.WriteArchive({{"pic.png", c.file}});
    // Counted after the archive is written, so the comparison covers only what LoadPicture takes.
    size_t before = SysMemory_LiveBlocks();
    size_t duringBox = 0;
    SysMemory_SetMessageBoxHook([&] { duringBox = SysMemory_LiveBlocks(); });
    Picture p{-1, -1, nullptr};
    EXPECT_FATAL(LoadPicture("pic.png", &p), c.message);
    // The hook refers to duringBox, which lives for one pass of the loop, so it must be removed
    // before the pass ends.
    SysMemory_SetMessageBoxHook(nullptr);
    EXPECT_EQ(duringBox, before) << "blocks still held when the box is up";
    EXPECT_EQ(p.pixels, nullptr) << "a picture came out";
  }
}

// SmallPng with another size in its header, the checksum made right; its
// image data no longer fits the size.
std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
  std::vector<uint8_t> f = SmallPng();
  for (int i = 0; i < 4; i++) {
    // Most significant byte first: 4097 is written as 00 00 10 01.
    f[16 + size_t(i)] = uint8_t(width >> (24 - 8 * i));
    f[20 + size_t(i)] = uint8_t(height >> (24 - 8 * i));
  }
  // With a stale checksum the header itself would count as damaged and the claimed size would not
  // be what is tested.
  uint32_t crc = Crc(&f[12], 17);
  for (int i = 0; i < 4; i++) f[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
  return f;
}

// Pictures whose header claims more than 4096 x 4096 pixels: refused from
// the header, before any block of their size is asked for; one at the
// limit is decoded (and found damaged, or loads).
TEST_F(PictureLoadTest, PicturesPastThePixelLimitAreRefusedFromTheirHeader) {
  // A stream of four pixels serves for every claimed size, so the files stay tiny however large
  // the picture they announce.
  GifLayout small;
  small.globalTable = Gif_TestPalette(4);
  small.data = Lzw_PackCodes(Lzw_Encode({0, 1, 2, 3}, 2, {}), 2);
  auto gif = [&](int w, int h) {
    GifLayout l = small;
    l.width = w;
    l.height = h;
    return Gif_Assemble(l);
  };
  struct Case {
    const char* what;
    const char* name;
    std::vector<uint8_t> file;
    const char* message;  // null: it loads
    size_t largestBlock;  // at least (it loads) or below (refused) this
  };
  const size_t kSmall = 1 << 20;
  // 16777216 pixels. The limit is on the product, not on a side: 65535 x 257 = 16842495 is
  // refused, while 65535 x 256 = 16776960 loads below. Even at one byte per pixel, a refused
  // picture would need far more than kSmall.
  const size_t kAtLimit = 4096u * 4096u;
  std::vector<Case> cases = {
      {"PNG 30000 x 30000", "pic.png", PngClaiming(30000, 30000), "PNG - too large: pic.png ",
       kSmall},
      {"PNG 4097 x 4096", "pic.png", PngClaiming(4097, 4096), "PNG - too large: pic.png ", kSmall},
      {"PNG 4096 x 4097", "pic.png", PngClaiming(4096, 4097), "PNG - too large: pic.png ", kSmall},
      {"PNG 65535 x 257", "pic.png", PngClaiming(65535, 257), "PNG - too large: pic.png ", kSmall},
      {"GIF 4097 x 4096", "pic.gif", gif(4097, 4096), "ERROR LOADING GIF !", kSmall},
      {"GIF 65535 x 65535", "pic.gif", gif(65535, 65535), "ERROR LOADING GIF !", kSmall},
      {"GIF 65535 x 257", "pic.gif", gif(65535, 257), "ERROR LOADING GIF !", kSmall},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.WriteArchive({{c.name, c.file}});
    size_t largest = 0;
    // Returning false lets the request succeed; the hook is used here only to record the largest
    // size asked for.
    SysMemory_SetHeapFailure([&](size_t n) {
      largest = std::max(largest, n);
      return false;
    });
    Picture p{-1, -1, nullptr};
    EXPECT_FATAL(LoadPicture(c.name, &p), c.message);
    SysMemory_SetHeapFailure(nullptr);
    EXPECT_LT(largest, c.largestBlock) << "a block for the picture was asked for";
  }

  // At the limit the header passes: the PNG's data is then found wanting,
  // the GIF (its stream ending early, the rest index 0) loads whole.
  dir_.WriteArchive({{"pic.png", PngClaiming(4096, 4096)}});
  Picture p{-1, -1, nullptr};
  EXPECT_FATAL(LoadPicture("pic.png", &p), "PNG - damaged file: pic.png ");
  dir_.WriteArchive({{"pic.gif", gif(4096, 4096)}, {"wide.gif", gif(65535, 256)}});
  for (const char* name : {"pic.gif", "wide.gif"}) {
    SCOPED_TRACE(name);
    std::optional<std::string> fatal = CatchFatal([&] { LoadPicture(name, &p); });
    ASSERT_FALSE(fatal.has_value()) << *fatal;
    // The name's first letter tells pic.gif, exactly at the limit, from wide.gif, just under it.
    EXPECT_EQ(uint64_t(p.width) * uint64_t(p.height), name[0] == 'p' ? kAtLimit : 65535u * 256u);
    // The second pixel has index 1 from the stream, so it proves that real data was decoded; the
    // filled-in rest has index 0.
    EXPECT_EQ(p.pixels[1], Picture_PackKeyed(1, 254, 7));
    Heap_Free(p.pixels);
  }
}

// Calls LoadPNG directly, so the choice by extension plays no part. The archive itself is present
// and lacks only this entry.
TEST_F(PictureLoadTest, PngEntryMissingEndsWithTheArchiveMessage) {
  dir_.WriteArchive({{"other.png", SmallPng()}});
  Picture p{};
  EXPECT_FATAL(LoadPNG("pic.png", &p), "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !");
}

// --- GIF pictures ---------------------------------------------------------

TEST_F(PictureLoadTest, GifPictureGoesThroughItsPaletteWithTheKey) {
  GifLayout l;
  l.width = 4;
  l.height = 2;
  // 0 black, 1 near-black, 2 (8,0,0), 3 white.
  l.globalTable = {0, 0, 0, 7, 7, 7, 8, 0, 0, 255, 255, 255};
  l.minCodeSize = 3;  // indices 4 to 7 exist in the stream but not in the table
  l.data = Lzw_PackCodes(Lzw_Encode({0, 1, 2, 3, 4, 7, 3, 2}, 3, {}), 3);
  dir_.WriteArchive({{"pic.gif", Gif_Assemble(l)}});
  int32_t w = 0, h = 0;
  // Indices 4 and 7 have no entry in the four-colour table and must come out as 0, the same word
  // as black.
  EXPECT_EQ(Load("pic.gif", &w, &h),
            (std::vector<uint16_t>{0, 1, 0x400, 0x7FFF, 0, 0, 0x7FFF, 0x400}));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
}

TEST_F(PictureLoadTest, GifAndPngOfOnePictureAreEqual) {
  GiflibImage g;
  g.width = 50;
  g.height = 20;
  g.colours = 64;
  // With 64 pixels for 64 colours, the picture holds each colour once in order and so serves as
  // the palette.
  g.palette = ColourPicture(64, 1, 64);
  std::mt19937 rng(3);
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 1000; i++) {
    g.indices.push_back(uint8_t(rng() % 64));
    // The RGB copy is looked up through the same palette, three bytes per index, so both files
    // describe identical pixels.
    rgb.insert(rgb.end(), g.palette.begin() + 3 * g.indices.back(),
               g.palette.begin() + 3 * g.indices.back() + 3);
  }
  g.extensions = true;
  dir_.WriteArchive(
      {{"a.gif", Giflib_Encode(g)}, {"a.png", Png_FromRgb(50, 20, rgb, {PNG_COLOR_TYPE_RGB, 8})}});
  std::vector<uint16_t> fromGif = Load("a.gif");
  // Ties the result to the source colours, so the two loaders cannot pass by being wrong in the
  // same way.
  EXPECT_EQ(fromGif, Keyed(rgb));
  EXPECT_EQ(fromGif, Load("a.png"));
}

TEST_F(PictureLoadTest, DamagedGifPictureEndsWithTheDecodersMessage) {
  // The signature alone, with nothing after it for the decoder to read.
  dir_.WriteArchive({{"pic.gif", Bytes("GIF89a")}});
  Picture p{-1, -1, nullptr};
  EXPECT_FATAL(LoadPicture("pic.gif", &p), "ERROR LOADING GIF !");
  EXPECT_EQ(p.pixels, nullptr);
}

// --- choosing the loader ----------------------------------------------------

TEST_F(PictureLoadTest, TheExtensionAfterTheFirstDotChoosesTheLoader) {
  std::vector<uint8_t> png = SmallPng();
  GifLayout l;
  // Two pixels wide against the PNG's nine, so the loaded width reveals which file was decoded.
  l.width = 2;
  l.globalTable = {0, 0, 0, 255, 255, 255};
  l.data = Lzw_PackCodes(Lzw_Encode({1, 1}, 2, {}), 2);
  std::vector<uint8_t> gif = Gif_Assemble(l);
  struct Case {
    const char* name;
    const char* fatal;  // null: loads
  } cases[] = {
      {"a.PNG", nullptr},
      {"a.png", nullptr},
      {"a.Png", nullptr},
      {"b.gif", nullptr},
      {"b.GIF", nullptr},
      {"b.gIf", nullptr},
      {"a.jpg", "Unsupported PIC format !"},
      {"a.pn", "Unsupported PIC format !"},
      {"a.pngx", "Unsupported PIC format !"},
      {"a.", "Unsupported PIC format !"},
      {"PICS.OLD/a.png", "Unsupported PIC format !"},  // the extension is "OLD/a.png"
      {"a.png.bak", "Unsupported PIC format !"},
      {"picture", "File has no eXtension !"},
      {"", "File has no eXtension !"},
  };
  // Only a.PNG and b.gif are stored, so the other spellings load only if names match regardless of
  // case. Names such as "a.pn" are absent but still expect the format message, so the extension
  // must be judged before the entry is looked for. a.jpg holds a valid PNG, which must not help
  // it.
  dir_.WriteArchive({{"a.PNG", png},
                     {"b.gif", gif},
                     {"a.jpg", png},
                     {"PICS.OLD/a.png", png},
                     {"a.png.bak", png},
                     {"picture", png}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p{-1, -1, nullptr};
    auto fatal = CatchFatal([&] { LoadPicture(c.name, &p); });
    if (c.fatal) {
      // A case that loads when it should fail is reported as "<loaded>" instead of reading an
      // empty optional.
      EXPECT_EQ(fatal.value_or("<loaded>"), c.fatal);
    } else {
      // The message is evaluated only when the check fails, which is when fatal holds a value.
      EXPECT_FALSE(fatal.has_value()) << *fatal;
      EXPECT_EQ(p.width, c.name[0] == 'a' ? 9 : 2);
      Heap_Free(p.pixels);
    }
  }
}

}  // namespace
