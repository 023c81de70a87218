/*
 * Turns an RGB picture into packed PNG rows, then has libpng encode them into a vector.
 * Png_FromRgb builds the palette first, because palette pixels are stored as indices into it, and
 * packs each row through Sample and RowWriter. It then lends its buffers to WritePng through a
 * PngWriteJob, which keeps objects with destructors out of the frame that libpng's longjmp returns
 * to.
 */
#include "support/png_build.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <map>

namespace {

void WriteToVector(png_structp png, png_bytep data, size_t n) {
  // libpng delivers the file in many pieces, so each call appends to the vector given to
  // png_set_write_fn.
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Without a flush function libpng may fall back on its own, which takes the io pointer for a FILE.
void Flush(png_structp) {}

// Owns nothing: the pointers lead to the caller's buffers, which must outlive WritePng.
struct PngWriteJob {
  std::vector<uint8_t>* out;
  int width, height;
  const PngFormat* format;
  png_colorp palette;
  int paletteSize;
  png_bytep paletteAlpha;
  png_color_16 transparentColour;
  png_bytepp rows;
};

// libpng's errors come back here by longjmp; only plain values in this frame.
bool WritePng(PngWriteJob* job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Set before the calls that can fail; an error makes setjmp return a second time, with a nonzero
  // value, and the structs are released here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, job->out, WriteToVector, Flush);
  png_set_IHDR(png, info, png_uint_32(job->width), png_uint_32(job->height), job->format->bitDepth,
               job->format->colorType,
               job->format->interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette and transparency must be set before png_write_info, which writes their chunks
  // ahead of the pixels.
  if (job->format->colorType == PNG_COLOR_TYPE_PALETTE)
    png_set_PLTE(png, info, job->palette, job->paletteSize);
  if (job->format->transparency) {
    if (job->format->colorType == PNG_COLOR_TYPE_PALETTE)
      png_set_tRNS(png, info, job->paletteAlpha, job->paletteSize, nullptr);
    else
      png_set_tRNS(png, info, nullptr, 0, &job->transparentColour);
  }
  png_write_info(png, info);
  // Takes whole rows even for Adam7: libpng makes the passes itself.
  png_write_image(png, job->rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Appends one sample of depth bits to a row, most significant bits first.
struct RowWriter {
  std::vector<uint8_t>& row;
  int depth;
  // Bits taken in the last byte; 0 means that the next sample opens a new one.
  int bitsUsed = 0;
  void Put(int value) {
    if (depth == 16) {
      row.push_back(uint8_t(value >> 8));
      row.push_back(uint8_t(value));
    } else if (depth == 8) {
      row.push_back(uint8_t(value));
    } else {
      if (bitsUsed == 0) row.push_back(0);
      // At depth 2, the values 1 and 3 give 0x40, then 0x40 | 0x30 = 0x70. Depths 1, 2 and 4
      // divide 8, so no sample crosses a byte.
      row.back() |= uint8_t(value << (8 - depth - bitsUsed));
      bitsUsed = (bitsUsed + depth) % 8;
    }
  }
};

int Sample(uint8_t v, int depth) {
  // 257 repeats the byte in both halves, so 255 becomes 65535.
  if (depth == 16) return v * 257;
  if (depth == 8) return v;
  // The gap between neighbouring levels: 17 at depth 4, where 51 becomes 3. A value between levels
  // fails the test and is rounded down.
  int step = 255 / ((1 << depth) - 1);
  EXPECT_EQ(v % step, 0) << "component " << int(v) << " not representable in " << depth << " bits";
  return v / step;
}

}  // namespace

std::vector<uint8_t> Png_FromRgb(int width, int height, const std::vector<uint8_t>& rgb,
                                 const PngFormat& format) {
  const int type = format.colorType, depth = format.bitDepth;
  std::map<uint32_t, int> indexOf;
  std::vector<png_color> palette;
  if (type == PNG_COLOR_TYPE_PALETTE) {
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
      uint32_t key = uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
      // emplace succeeds only for a new colour, so indices follow first appearance: colours A, B,
      // A become 0, 1, 0.
      if (indexOf.emplace(key, int(palette.size())).second)
        palette.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
    }
    EXPECT_LE(palette.size(), size_t(1) << depth) << "too many colours for the depth";
  }
  std::vector<uint8_t> paletteAlpha;
  for (size_t i = 0; i < palette.size(); i++) paletteAlpha.push_back(uint8_t(i * 37));

  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; y++) {
    // A new writer for each row makes every row start on a byte boundary, as PNG requires.
    RowWriter w{rows[size_t(y)], depth};
    for (int x = 0; x < width; x++) {
      const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
      // Every third diagonal is fully transparent; elsewhere the value wraps at 256, so x = 7, y =
      // 0 gives 280 - 256 = 24.
      int alpha = (x + y) % 3 == 0 ? 0 : (x * 40 + y) % 256;
      if (depth == 16) alpha *= 257;
      switch (type) {
        case PNG_COLOR_TYPE_GRAY: w.Put(Sample(p[0], depth)); break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
          w.Put(Sample(p[0], depth));
          w.Put(alpha);
          break;
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_RGB_ALPHA:
          for (int c = 0; c < 3; c++) w.Put(Sample(p[c], depth));
          if (type == PNG_COLOR_TYPE_RGB_ALPHA) w.Put(alpha);
          break;
        case PNG_COLOR_TYPE_PALETTE:
          w.Put(indexOf[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]]);
          break;
      }
    }
  }
  // Pointers are taken only once the rows are full, since growing a row can move its bytes.
  std::vector<png_bytep> rowPointers;
  for (auto& r : rows) rowPointers.push_back(r.data());

  std::vector<uint8_t> out;
  PngWriteJob job{&out,
                  width,
                  height,
                  &format,
                  palette.data(),
                  int(palette.size()),
                  paletteAlpha.data(),
                  {},
                  rowPointers.data()};
  // One colour of the picture (its first pixel) is marked transparent.
  if (!rgb.empty()) {
    // libpng reads gray for grey pictures and the other three for RGB. All are converted for every
    // type, so below depth 8 each component of the first pixel must be an exact level.
    job.transparentColour.gray = png_uint_16(Sample(rgb[0], depth));
    job.transparentColour.red = png_uint_16(Sample(rgb[0], depth));
    job.transparentColour.green = png_uint_16(Sample(rgb[1], depth));
    job.transparentColour.blue = png_uint_16(Sample(rgb[2], depth));
  }
  EXPECT_TRUE(WritePng(&job)) << "libpng could not write the test picture";
  return out;
}
