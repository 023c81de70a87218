// GIF files for tests: written by giflib's encoder, read back by giflib's
// decoder as a second opinion, and hand-assembled from a code list of our
// own for the streams giflib never writes (no leading clear code, a full
// table kept without clearing, runs of clear codes, no end code).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One GIF image as giflib should write it.
struct GiflibImage {
  int width = 1;
  int height = 1;
  int colours = 2;               // a power of two, 2 to 256
  std::vector<uint8_t> palette;  // colours x R, G, B
  std::vector<uint8_t> indices;  // width x height, in stream order
  bool interlace = false;        // only the flag: rows stay in the order given
  bool localTable = false;       // the palette as a local table, no global one
  bool extensions = false;       // graphic control, comment and application blocks first
};

// The file giflib's encoder writes; fails the test when giflib does.
std::vector<uint8_t> Giflib_Encode(const GiflibImage& image);

// What giflib's DGifSlurp reads from a file: the first image's indices
// (rows of an interlaced file put in their places) and its colours (the
// local table when there is one).
struct GiflibDecoded {
  bool ok = false;
  std::string error;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;
  std::vector<uint8_t> palette;  // colours x R, G, B
};
GiflibDecoded Giflib_Decode(const std::vector<uint8_t>& file);

// --- streams of our own -----------------------------------------------------

struct LzwOptions {
  bool leadingClear = true;   // a clear code first
  bool clearWhenFull = true;  // false: keep a full table at width 12
  int clearRepeat = 1;        // clear codes written wherever one is written
  int clearEvery = 0;         // also clear after this many data codes (0: never)
  bool endCode = true;
};

// The LZW codes of indices (each below 2 to the power minCodeSize).
std::vector<int> Lzw_Encode(const std::vector<uint8_t>& indices, int minCodeSize,
                            const LzwOptions& options);

// Packs codes into sub-blocks ending in a terminator, each code as wide as a
// decoder's table is at that point (from minCodeSize + 1 up to 12). The
// width model starts as a clear code leaves it.
std::vector<uint8_t> Lzw_PackCodes(const std::vector<int>& codes, int minCodeSize,
                                   int blockSize = 255);

// Assembles a file: "GIF" + version, screen descriptor, global table (its
// size from globalColours, 2 to 256; 0 for none), extensions as given, the
// image descriptor, then minCodeSize and data, then the trailer.
struct GifLayout {
  std::string version = "89a";
  int width = 1;
  int height = 1;
  std::vector<uint8_t> globalTable;  // 3 x a power of two entries, or empty
  bool globalFlag = true;            // the table-present bit (only with a table)
  std::vector<uint8_t> beforeImage;  // raw bytes between the table and the descriptor
  std::vector<uint8_t> localTable;   // 3 x a power of two entries, or empty
  bool interlace = false;
  int minCodeSize = 2;
  std::vector<uint8_t> data;  // sub-blocks with their terminator
  bool trailer = true;
};
std::vector<uint8_t> Gif_Assemble(const GifLayout& layout);

// A palette of n colours, entry i = (i, 255 - i, i * 7) with entry 0 black.
std::vector<uint8_t> Gif_TestPalette(int n);
