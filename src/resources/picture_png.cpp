// LoadPNG: a PNG entry of the archive through libpng into RGB555.
//
// libpng reports a damaged file by a longjmp to the setjmp in PngLoad_Decode.
// Everything that must be handed back afterwards lives in a PngLoad record
// of the caller's frame, so no value the jump crosses is indeterminate and no
// object with a destructor is jumped over. The error path destroys libpng's
// structures and frees the buffers before the fatal end.
#include "resources/picture_load.h"

#include "resources/archive.h"
#include "shell/fatal.h"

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
  uint8_t* decoded;    // height rows of width R, G, B bytes, no gap
  png_bytep* rows;     // row pointers into decoded
  int32_t width;
  int32_t height;
  int colorType;       // with the alpha bit cleared
  bool tooLarge;       // the decoded image would not fit one block
};

void PngLoad_Read(png_structp png, png_bytep out, size_t n) {
  auto* file = static_cast<MemFile*>(png_get_io_ptr(png));
  if (n > size_t(INT32_MAX) || ResRead(out, 1, static_cast<int32_t>(n), file) != int32_t(n))
    png_error(png, "Read Error");
}

void PngLoad_Release(PngLoad* s) {
  if (s->png) png_destroy_read_struct(&s->png, &s->info, &s->endInfo);
  FreeMemory(s->rows);
  FreeMemory(s->decoded);
  ResClose(s->file);
  s->png = nullptr;
  s->rows = nullptr;
  s->decoded = nullptr;
  s->file = nullptr;
}

// Asks libpng for 8-bit R, G, B whatever the file holds. The original asked
// only for grey to RGB, alpha stripped and palettes expanded, and then read
// 3 bytes a pixel regardless: 16-bit samples, grey below 8 bits and
// palettes with a transparency chunk came out in other layouts.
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
  png_set_interlace_handling(png);
}

// Reads the whole image into s->decoded. False when libpng raised an error.
bool PngLoad_Decode(PngLoad* s) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_read_fn(s->png, s->file, PngLoad_Read);
  png_set_sig_bytes(s->png, 8);
  png_read_info(s->png, s->info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(s->png, s->info, &width, &height, &bitDepth, &colorType, nullptr, nullptr,
               nullptr);
  PngLoad_RequestRgb8(s, bitDepth, colorType);
  png_read_update_info(s->png, s->info);

  size_t rowBytes = png_get_rowbytes(s->png, s->info);
  // The conversion reads 3 bytes a pixel; any other layout is refused
  // rather than read past.
  if (png_get_bit_depth(s->png, s->info) != 8 || png_get_channels(s->png, s->info) != 3 ||
      rowBytes != size_t(width) * 3)
    png_error(s->png, "unexpected row layout");
  // Both the decoded rows and the RGB555 words must fit one block.
  uint64_t pixels = uint64_t(width) * height;
  if (pixels * 3 > uint64_t(INT32_MAX - 8)) {
    s->tooLarge = true;
    png_error(s->png, "image too large");
  }
  s->width = static_cast<int32_t>(width);
  s->height = static_cast<int32_t>(height);

  s->decoded = static_cast<uint8_t*>(AllocOrDie(static_cast<int32_t>(rowBytes * height)));
  s->rows = static_cast<png_bytep*>(
      AllocOrDie(static_cast<int32_t>(sizeof(png_bytep) * (height ? height : 1))));
  for (png_uint_32 i = 0; i < height; i++) s->rows[i] = s->decoded + size_t(i) * rowBytes;
  png_read_image(s->png, s->rows);
  FreeMemory(s->rows);
  s->rows = nullptr;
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
    std::snprintf(message, sizeof message, "%s%s ", tooLarge ? "PNG - too large: " : "PNG - damaged file: ",
                  name ? name : "");
    FatalError(message);
  }
  png_destroy_read_struct(&s.png, &s.info, &s.endInfo);
  s.png = nullptr;

  if (s.colorType != PNG_COLOR_TYPE_GRAY && s.colorType != PNG_COLOR_TYPE_RGB &&
      s.colorType != PNG_COLOR_TYPE_PALETTE) {
    PngLoad_Release(&s);
    FatalError("Unsupported PNG (alpha).");
  }

  int32_t count = s.width * s.height;
  auto* out = static_cast<uint16_t*>(AllocOrDie(count * int32_t(sizeof(uint16_t))));
  const uint8_t* rgb = s.decoded;
  for (int32_t i = 0; i < count; i++, rgb += 3) out[i] = Picture_PackKeyed(rgb[0], rgb[1], rgb[2]);
  PngLoad_Release(&s);

  picture->width = s.width;
  picture->height = s.height;
  picture->pixels = out;
}
