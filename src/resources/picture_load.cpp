// LoadPicture, which picks a loader by the name's extension, and
// LoadGIFPicture, which turns the GIF decoder's indices into RGB555.
#include "resources/picture_load.h"

#include "base/fatal.h"
#include "resources/gif.h"
#include "resources/names.h"

#include <cstring>

PictureFormat Picture_FormatOf(const char* name) {
  // ORIGINAL: the extension is what follows the first '.', folder parts
  // included, so "DATA.v2/pic.png" has the extension "v2/pic.png".
  const char* dot = name ? std::strchr(name, '.') : nullptr;
  if (!dot) return PICTURE_NO_EXTENSION;
  const char* extension = dot + 1;
  if (Name_EqualFolded(extension, "PNG")) return PICTURE_PNG;
  if (Name_EqualFolded(extension, "GIF")) return PICTURE_GIF;
  return PICTURE_UNSUPPORTED;
}

void LoadPicture(const char* name, Picture* picture) {
  switch (Picture_FormatOf(name)) {
    case PICTURE_PNG: LoadPNG(name, picture); break;
    case PICTURE_GIF: LoadGIFPicture(name, picture); break;
    case PICTURE_NO_EXTENSION: FatalError("File has no eXtension !");
    case PICTURE_UNSUPPORTED: FatalError("Unsupported PIC format !");
  }
}

void LoadGIFPicture(const char* name, Picture* picture) {
  uint8_t palette[768];
  GifImage image;
  LoadGIF(name, &image, palette);

  // A GIF's size is at most 65535 x 65535; its RGB555 words must fit one block.
  int64_t count = int64_t(image.width) * image.height;
  if (count * 2 > INT32_MAX - 8) {
    Heap_Free(image.pixels);
    FatalError("ERROR LOADING GIF !");
  }
  uint16_t colours[256];
  for (int i = 0; i < 256; i++)
    colours[i] = Picture_PackKeyed(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
  auto* out = static_cast<uint16_t*>(AllocOrDie(static_cast<int32_t>(count * 2)));
  for (int64_t i = 0; i < count; i++) out[i] = colours[image.pixels[i]];
  Heap_Free(image.pixels);

  picture->width = image.width;
  picture->height = image.height;
  picture->pixels = out;
}
