/*
 * Makes and reads GIF data for tests by two routes. Giflib_Encode and Giflib_Decode run giflib
 * over memory through callbacks. The other route builds a file by hand: Lzw_Encode turns indices
 * into codes, Lzw_PackCodes turns codes into sub-blocks, and Gif_Assemble sets such data behind
 * headers whose flags the caller picks. The minimum code size must be the same at all three steps,
 * or the codes are read at the wrong widths.
 */
#include "support/gif_build.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

struct MemorySink {
  std::vector<uint8_t> bytes;
};

// giflib takes a count other than n as a failed write; appending to a vector is complete, so n is
// returned.
int WriteToMemory(GifFileType* gif, const GifByteType* data, int n) {
  auto* sink = static_cast<MemorySink*>(gif->UserData);
  sink->bytes.insert(sink->bytes.end(), data, data + n);
  return n;
}

struct MemorySource {
  const std::vector<uint8_t>* bytes;
  size_t pos;
};

// Near the end of the file this gives fewer bytes than asked, then 0, which is how giflib learns
// that a file is cut short.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int n) {
  auto* src = static_cast<MemorySource*>(gif->UserData);
  size_t left = src->bytes->size() - src->pos;
  size_t take = std::min(left, size_t(n));
  if (take) std::memcpy(out, src->bytes->data() + src->pos, take);
  src->pos += take;
  return int(take);
}

// The smallest bit count that holds the colours, at least 1: 5 colours need 3 bits, 256 need 8.
int BitsFor(int colours) {
  int bits = 1;
  while ((1 << bits) < colours) bits++;
  return bits;
}

}  // namespace

std::vector<uint8_t> Giflib_Encode(const GiflibImage& image) {
  MemorySink sink;
  int error = 0;
  GifFileType* gif = EGifOpen(&sink, WriteToMemory, &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (!gif) return {};
  // Entries start as black, and stay so where the palette has fewer than three bytes left for
  // them.
  std::vector<GifColorType> colours(size_t(image.colours));
  for (int i = 0; i < image.colours; i++) {
    size_t at = size_t(3 * i);
    if (at + 2 < image.palette.size())
      colours[size_t(i)] = {image.palette[at], image.palette[at + 1], image.palette[at + 2]};
  }
  ColorMapObject* map = GifMakeMapObject(image.colours, colours.data());
  EXPECT_NE(map, nullptr) << "colours must be a power of two";
  // Once ok is false the remaining writing steps are skipped, but the closing and the map's
  // release at the end still run.
  bool ok = map != nullptr;
  // The version has to be chosen before the screen descriptor, because giflib writes the signature
  // along with it.
  EGifSetGifVersion(gif, image.extensions);
  int bits = BitsFor(image.colours);
  ok = ok && EGifPutScreenDesc(gif, image.width, image.height, bits, 0,
                               image.localTable ? nullptr : map) == GIF_OK;
  if (ok && image.extensions) {
    GifByteType control[4] = {0x04, 10, 0, 0};  // delay 10, no transparency
    const char comment[] = "made for a test";
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK &&
         EGifPutExtension(gif, COMMENT_EXT_FUNC_CODE, int(sizeof comment - 1), comment) == GIF_OK &&
         EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
         EGifPutExtensionBlock(gif, 3, "\x01\x00\x00") == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, image.width, image.height, image.interlace,
                              image.localTable ? map : nullptr) == GIF_OK;
  std::vector<GifPixelType> row(size_t(std::max(image.width, 1)));
  for (int y = 0; ok && y < image.height; y++) {
    std::copy_n(image.indices.begin() + ptrdiff_t(y) * image.width, image.width, row.begin());
    ok = EGifPutLine(gif, row.data(), image.width) == GIF_OK;
  }
  EXPECT_TRUE(ok) << "giflib's encoder failed: " << GifErrorString(gif->Error);
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK) << GifErrorString(error);
  GifFreeMapObject(map);
  return sink.bytes;
}

GiflibDecoded Giflib_Decode(const std::vector<uint8_t>& file) {
  GiflibDecoded out;
  MemorySource src{&file, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&src, ReadFromMemory, &error);
  if (!gif) {
    out.error = GifErrorString(error);
    return out;
  }
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
    const SavedImage& image = gif->SavedImages[0];
    out.width = image.ImageDesc.Width;
    out.height = image.ImageDesc.Height;
    // Copied out here because closing the file frees giflib's saved images. Only the first image
    // is looked at.
    out.indices.assign(image.RasterBits, image.RasterBits + size_t(out.width) * size_t(out.height));
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    // An image's own map wins over the screen's; with neither, the palette stays empty.
    for (int i = 0; map && i < map->ColorCount; i++) {
      out.palette.push_back(map->Colors[i].Red);
      out.palette.push_back(map->Colors[i].Green);
      out.palette.push_back(map->Colors[i].Blue);
    }
    out.ok = true;
  } else {
    out.error = GifErrorString(gif->Error);
  }
  DGifCloseFile(gif, &error);
  return out;
}

// Greedy LZW: w is the code of the longest run matched so far, and a miss writes w and enters the
// run plus one index as a new code. With minCodeSize 2 the indices 1, 1, 1, 1 give 1, 6, 1: code 6
// stands for the pair 1, 1. A single leading clear and the end code make it 4, 1, 6, 1, 5.
std::vector<int> Lzw_Encode(const std::vector<uint8_t>& indices, int minCodeSize,
                            const LzwOptions& options) {
  const int clear = 1 << minCodeSize, end = clear + 1, firstFree = clear + 2;
  std::vector<int> codes;
  // (code, index) -> code, valid where its stamp is the current generation,
  // so that a clear code empties the table without touching it.
  std::vector<int> table(size_t(4096) * 256, -1);
  // Stamps of 0 against generation 1 mean that the table starts out empty.
  std::vector<uint32_t> stamp(table.size(), 0);
  uint32_t generation = 1;
  int next = firstFree;
  int dataCodes = 0;
  auto writeClear = [&] {
    for (int i = 0; i < options.clearRepeat; i++) codes.push_back(clear);
    generation++;
    next = firstFree;
  };
  if (options.leadingClear) writeClear();
  if (!indices.empty()) {
    int w = indices[0];
    for (size_t i = 1; i < indices.size(); i++) {
      int c = indices[i];
      size_t at = size_t(w) * 256 + size_t(c);
      if (stamp[at] == generation) {
        w = table[at];
        continue;
      }
      codes.push_back(w);
      dataCodes++;
      // Codes have at most 12 bits, so 4095 is the last one given out. Without clearWhenFull the
      // full table stays in use unchanged.
      if (next < 4096) {
        table[at] = next++;
        stamp[at] = generation;
      } else if (options.clearWhenFull) {
        writeClear();
      }
      // The test on next avoids a second clear right after the one a full table has just written.
      if (options.clearEvery && dataCodes % options.clearEvery == 0 && next != firstFree)
        writeClear();
      // The index that broke the run was not written, so it begins the next one.
      w = c;
    }
    codes.push_back(w);
  }
  if (options.endCode) codes.push_back(end);
  return codes;
}

// Packs codes lowest bit first, widening them in step with the decoder's table. With minCodeSize 2
// the codes 4, 1, 6, 1, 5 take 3, 3, 3, 3 and 4 bits and give 0x8C, 0x53; the output is then 2,
// 0x8C, 0x53, 0. blockSize must lie between 1 and 255, since each block's length is a single byte.
std::vector<uint8_t> Lzw_PackCodes(const std::vector<int>& codes, int minCodeSize, int blockSize) {
  const int clear = 1 << minCodeSize, firstFree = clear + 2;
  std::vector<uint8_t> stream;
  uint32_t acc = 0;
  int bits = 0;
  int width = minCodeSize + 1, next = firstFree;
  bool afterClear = true;
  for (int code : codes) {
    acc |= uint32_t(code) << bits;
    bits += width;
    while (bits >= 8) {
      stream.push_back(uint8_t(acc));
      acc >>= 8;
      bits -= 8;
    }
    // How the decoder's table moves on after reading this code.
    if (code == clear) {
      width = minCodeSize + 1;
      next = firstFree;
      afterClear = true;
    } else if (code == clear + 1) {
    } else if (afterClear) {
      // The first code after a clear has no predecessor to extend, so the decoder adds no entry
      // for it.
      afterClear = false;
    } else {
      // At 12 bits next stops at 4096 and the width stays put, matching a full table.
      if (next < (1 << width)) next++;
      if (next >= (1 << width) && width < 12) width++;
    }
  }
  if (bits > 0) stream.push_back(uint8_t(acc));
  std::vector<uint8_t> out;
  for (size_t at = 0; at < stream.size(); at += size_t(blockSize)) {
    size_t n = std::min(size_t(blockSize), stream.size() - at);
    out.push_back(uint8_t(n));
    out.insert(out.end(), stream.begin() + ptrdiff_t(at), stream.begin() + ptrdiff_t(at + n));
  }
  // A block of length 0 ends the image data, and is written even when there are no codes.
  out.push_back(0);
  return out;
}

namespace {
// The size field n stands for 2 to the power n + 1 colours of three bytes: 12 bytes give 1, 768
// give 7.
int TableBits(size_t bytes) {
  int n = 0;
  while ((size_t(3) << (n + 1)) < bytes) n++;
  return n;
}
void Put16(std::vector<uint8_t>& out, int v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
}  // namespace

std::vector<uint8_t> Gif_Assemble(const GifLayout& l) {
  std::string signature = "GIF" + l.version;
  std::vector<uint8_t> out(signature.begin(), signature.end());
  Put16(out, l.width);
  Put16(out, l.height);
  // Stays 0 without a global table. With globalFlag off the table's bytes are still written below,
  // but the flag bit does not announce them. A flagged table of 768 bytes gives 0xF7.
  uint8_t packed = 0;
  if (!l.globalTable.empty())
    packed = uint8_t((l.globalFlag ? 0x80 : 0) | 0x70 | TableBits(l.globalTable.size()));
  out.push_back(packed);
  out.push_back(0);  // background
  out.push_back(0);  // aspect
  out.insert(out.end(), l.globalTable.begin(), l.globalTable.end());
  out.insert(out.end(), l.beforeImage.begin(), l.beforeImage.end());
  out.push_back(0x2C);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, l.width);
  Put16(out, l.height);
  uint8_t imagePacked = l.interlace ? 0x40 : 0;
  if (!l.localTable.empty()) imagePacked |= uint8_t(0x80 | TableBits(l.localTable.size()));
  out.push_back(imagePacked);
  out.insert(out.end(), l.localTable.begin(), l.localTable.end());
  out.push_back(uint8_t(l.minCodeSize));
  // Goes in as it is, so it must already be split into sub-blocks with the closing 0, as
  // Lzw_PackCodes returns it.
  out.insert(out.end(), l.data.begin(), l.data.end());
  if (l.trailer) out.push_back(0x3B);
  return out;
}

// Red equals the index, so up to 256 entries are all different. Blue wraps at 256: entry 40 is 40,
// 215, 24.
std::vector<uint8_t> Gif_TestPalette(int n) {
  std::vector<uint8_t> p;
  for (int i = 0; i < n; i++) {
    p.push_back(uint8_t(i));
    p.push_back(uint8_t(i == 0 ? 0 : 255 - i));
    p.push_back(uint8_t(i * 7));
  }
  return p;
}
