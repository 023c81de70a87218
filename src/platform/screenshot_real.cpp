// Saving the frame on the screen as a PNG (F12), the way a reader of today
// expects to keep what a page looked like: "tavrik-NNN.png" in the
// magazine's folder, the first free number, never over an existing file.
#include "platform/screenshot_real.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/notice_sink.h"
#include "platform/system.h"

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

bool EncodePng(const uint16_t* pixels, int32_t width, int32_t height, bool is565,
               std::vector<uint8_t>* file) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> row(size_t(width) * 3);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, file, AppendBytes, nullptr);
  png_set_IHDR(png, info, uint32_t(width), uint32_t(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < height; y++) {
    for (int32_t x = 0; x < width; x++) {
      uint16_t w = pixels[size_t(y) * size_t(width) + size_t(x)];
      int r = is565 ? w >> 11 & 31 : w >> 10 & 31;
      int g = is565 ? (w >> 5 & 63) * 31 / 63 : w >> 5 & 31;
      int b = w & 31;
      row[size_t(x) * 3] = uint8_t(r * 255 / 31);
      row[size_t(x) * 3 + 1] = uint8_t(g * 255 / 31);
      row[size_t(x) * 3 + 2] = uint8_t(b * 255 / 31);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool Screenshot_Save(const uint16_t* pixels, int32_t width, int32_t height, bool is565,
                     std::string* name, std::string* why) {
  std::vector<uint8_t> file;
  if (!EncodePng(pixels, width, height, is565, &file)) {
    if (why) *why = "the picture could not be made";
    return false;
  }
  for (int n = 0; n < 1000; n++) {
    char candidate[32];
    std::snprintf(candidate, sizeof candidate, "tavrik-%03d.png", n);
    if (name) *name = candidate;
    if (Sys_NameTaken(candidate)) continue;
    SysFile* f = Sys_FileOpen(candidate, SYS_FILE_CREATE);
    if (!f) {
      if (Sys_NameTaken(candidate)) continue;  // taken a moment ago
      if (why) *why = Sys_FileError();         // the folder refused it
      return false;
    }
    bool ok = Sys_FileWrite(f, file.data(), file.size()) == file.size();
    ok = Sys_FileClose(f) && ok;
    if (!ok) {
      if (why) *why = Sys_FileError();
      Sys_FileRemove(candidate);
      return false;
    }
    // The reader shows the name over its panel for a moment.
    Platform_Notice((std::string("saved ") + candidate).c_str());
    return true;
  }
  if (why) *why = "tavrik-000.png to tavrik-999.png are all taken";
  return false;
}
