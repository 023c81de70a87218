// LoadPNG: a PNG entry of the archive through libpng into RGB555.
//
// libpng reports a damaged file by a longjmp to the setjmp in PngLoad_Decode.
// Everything that must be handed back afterwards lives in a PngLoad record
// of the caller's frame, so no value the jump crosses is indeterminate and no
// object with a destructor is jumped over. The error path destroys libpng's
// structures and frees the buffers before the fatal end.
#include "resources/picture_load.h"

#include "base/fatal.h"
#include "resources/archive.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

struct PngLoad {
  MemFile* file;
  png_structp png;
  png_infop info;
  png_infop endInfo;
  uint8_t* decoded;  // decoded R, G, B rows: one, or all of an interlaced file
  png_bytep* rows;   // row pointers into decoded
  uint16_t* pixels;  // the picture being made
  int32_t width;
  int32_t height;
  int colorType;  // with the alpha bit cleared
  bool tooLarge;  // the decoded image would not fit one block
};

void PngLoad_Read(png_structp png, png_bytep out, size_t n) {
  auto* file = static_cast<MemFile*>(png_get_io_ptr(png));
  if (n > size_t(INT32_MAX) || ResRead(out, 1, static_cast<int32_t>(n), file) != int32_t(n))
    png_error(png, "Read Error");
}

void PngLoad_Release(PngLoad* s) {
  if (s->png) png_destroy_read_struct(&s->png, &s->info, &s->endInfo);
  Heap_Free(s->rows);
  Heap_Free(s->decoded);
  Heap_Free(s->pixels);
  ResClose(s->file);
  s->png = nullptr;
  s->rows = nullptr;
  s->decoded = nullptr;
  s->pixels = nullptr;
  s->file = nullptr;
}

// Four pixels at a time; GCC and clang map this onto vector registers.
typedef uint32_t PngPixelVector __attribute__((vector_size(16)));

// One row of R, G, B bytes to RGB555 with the transparent key, as
// Picture_PackKeyed gives it, without branches: this runs for every pixel.
// Each pixel is read as 4 bytes, so one byte past the row is read (and
// masked off); AllocOrDie's 8 zero bytes after every block make that safe.
void PngLoad_ConvertRow(const uint8_t* rgb, uint16_t* out, int32_t width) {
  int32_t i = 0;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  for (; i + 4 <= width; i += 4, rgb += 12) {
    uint32_t words[4];
    for (int k = 0; k < 4; k++) std::memcpy(&words[k], rgb + 3 * k, 4);
    PngPixelVector v;
    std::memcpy(&v, words, sizeof v);
    v &= 0xFFFFFF;  // little-endian: R in bits 0-7, G 8-15, B 16-23
    PngPixelVector w = ((v >> 3) & 0x1F) << 10 | ((v >> 11) & 0x1F) << 5 | ((v >> 19) & 0x1F);
    w |= (w == 0) & (v != 0) & 1;
    for (int k = 0; k < 4; k++) out[i + k] = static_cast<uint16_t>(w[k]);
  }
#endif
  for (; i < width; i++, rgb += 3) out[i] = Picture_PackKeyed(rgb[0], rgb[1], rgb[2]);
}

// Asks libpng for 8-bit R, G, B whatever the file holds.
// DIVERGES(png-any-layout-to-rgb8): the original asked only for grey to
// RGB, alpha stripped and palettes expanded, and then read 3 bytes a pixel
// regardless, so 16-bit samples, grey below 8 bits and palettes with a
// transparency chunk came out as garbage or were read past; they are
// scaled, expanded and stripped to 8-bit RGB here.
void PngLoad_RequestRgb8(PngLoad* s, int bitDepth, int colorType) {
  png_structp png = s->png;
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  if (colorType & PNG_COLOR_MASK_ALPHA) {
    png_set_strip_alpha(png);
    colorType &= ~PNG_COLOR_MASK_ALPHA;
  }
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_expand(png);
  s->colorType = colorType;

  if (bitDepth == 16) png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  // Expanding a palette turns a transparency chunk into alpha; it goes too.
  if (png_get_valid(png, s->info, PNG_INFO_tRNS)) png_set_strip_alpha(png);
}

// Decodes the image into s->pixels. False when libpng raised an error.
bool PngLoad_Decode(PngLoad* s) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_read_fn(s->png, s->file, PngLoad_Read);
  png_set_sig_bytes(s->png, 8);
  png_read_info(s->png, s->info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(s->png, s->info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  // DIVERGES(png-pixel-limit): the original decoded a picture of any size
  // its header gave, so a small file claiming 30000 x 30000 took gigabytes
  // and half a minute before the page came; a picture of more than
  // kPictureMaxPixels is refused from its header, before anything is
  // allocated, with the loader's message for a picture too large. Its
  // RGB555 words and decoded rows then always fit one block.
  if (uint64_t(width) * height > kPictureMaxPixels) {
    s->tooLarge = true;
    png_error(s->png, "image too large");
  }
  PngLoad_RequestRgb8(s, bitDepth, colorType);
  int passes = png_set_interlace_handling(s->png);
  png_read_update_info(s->png, s->info);

  size_t rowBytes = png_get_rowbytes(s->png, s->info);
  // The conversion reads 3 bytes a pixel; any other layout is refused
  // rather than read past.
  if (png_get_bit_depth(s->png, s->info) != 8 || png_get_channels(s->png, s->info) != 3 ||
      rowBytes != size_t(width) * 3)
    png_error(s->png, "unexpected row layout");
  uint64_t count = uint64_t(width) * height;  // at most kPictureMaxPixels
  s->width = static_cast<int32_t>(width);
  s->height = static_cast<int32_t>(height);
  s->pixels = static_cast<uint16_t*>(AllocOrDie(static_cast<int32_t>(count * 2)));

  if (passes == 1) {
    // A progressive file row by row, each converted while it is in the
    // cache, instead of the original's whole decoded image first.
    s->decoded = static_cast<uint8_t*>(AllocOrDie(static_cast<int32_t>(rowBytes)));
    for (int32_t y = 0; y < s->height; y++) {
      png_read_row(s->png, s->decoded, nullptr);
      PngLoad_ConvertRow(s->decoded, s->pixels + size_t(y) * width, s->width);
    }
  } else {
    // libpng fills in an interlaced image over seven passes: all of it first.
    s->decoded = static_cast<uint8_t*>(AllocOrDie(static_cast<int32_t>(rowBytes * height)));
    s->rows = static_cast<png_bytep*>(AllocOrDie(static_cast<int32_t>(sizeof(png_bytep) * height)));
    for (png_uint_32 i = 0; i < height; i++) s->rows[i] = s->decoded + size_t(i) * rowBytes;
    png_read_image(s->png, s->rows);
    for (int32_t y = 0; y < s->height; y++)
      PngLoad_ConvertRow(s->rows[y], s->pixels + size_t(y) * width, s->width);
  }
  Heap_Free(s->rows);
  s->rows = nullptr;
  Heap_Free(s->decoded);
  s->decoded = nullptr;
  png_read_end(s->png, s->endInfo);
  return true;
}

}  // namespace

void LoadPNG(const char* name, Picture* picture) {
  PngLoad s{};
  s.file = ResOpen(name, "rb");
  if (!s.file) {
    char message[300];
    std::snprintf(message, sizeof message, "Load PNG Error - file: %s ", name ? name : "");
    FatalError(message);
  }
  uint8_t signature[8] = {};
  ResRead(signature, 1, 8, s.file);
  if (png_sig_cmp(signature, 0, 8) != 0) {
    PngLoad_Release(&s);
    FatalError("PNG - format error !");
  }

  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (s.png) s.info = png_create_info_struct(s.png);
  if (s.info) s.endInfo = png_create_info_struct(s.png);
  if (!s.endInfo) {
    PngLoad_Release(&s);
    FatalError("Alloc error !");
  }

  if (!PngLoad_Decode(&s)) {
    bool tooLarge = s.tooLarge;
    PngLoad_Release(&s);
    char message[300];
    std::snprintf(message, sizeof message, "%s%s ",
                  tooLarge ? "PNG - too large: " : "PNG - damaged file: ", name ? name : "");
    FatalError(message);
  }
  png_destroy_read_struct(&s.png, &s.info, &s.endInfo);
  s.png = nullptr;

  if (s.colorType != PNG_COLOR_TYPE_GRAY && s.colorType != PNG_COLOR_TYPE_RGB &&
      s.colorType != PNG_COLOR_TYPE_PALETTE) {
    PngLoad_Release(&s);
    FatalError("Unsupported PNG (alpha).");
  }

  picture->pixels = s.pixels;
  s.pixels = nullptr;
  PngLoad_Release(&s);
  picture->width = s.width;
  picture->height = s.height;
}
