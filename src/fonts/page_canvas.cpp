// The page canvas, its drawing context and the default text font. The
// canvas is made the way a 16-bit top-down device-independent bitmap is:
// from a 44-byte bitmap description taken from the heap and released right
// after, so the bitmap's pixels are plain RGB555 words.
#include "fonts/page_canvas.h"

#include "base/fatal.h"
#include "platform/system.h"

#include <new>

Picture g_pageCanvas = {0, 0, nullptr};
TextContext* compatible_hdc = nullptr;
TextFont* g_textFont = nullptr;

namespace {

// The bitmap-information header at the start of the description (40
// bytes), followed by one unused colour entry.
struct BitmapInfoHeader {
  uint32_t size;
  int32_t width;
  int32_t height;  // negative: rows run top to bottom
  uint16_t planes;
  uint16_t bitCount;
  uint32_t compression;  // 0: uncompressed RGB
  uint32_t sizeImage;
  int32_t xPelsPerMeter;
  int32_t yPelsPerMeter;
  uint32_t clrUsed;
  uint32_t clrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);
constexpr int32_t kBitmapInfoSize = 44;

// The canvas bitmap: 16-bit pixels described by a bitmap header.
struct DibSection {
  int32_t width;
  int32_t height;
  uint16_t* bits;
};

// The bitmap selected into compatible_hdc; its bits are the canvas pixels.
DibSection* font_bitmap = nullptr;

// A bitmap from the description: 16 bits a pixel, uncompressed, one plane.
// Null when the description asks for anything else or the heap has no room.
DibSection* CreateDibSection(const BitmapInfoHeader* info) {
  if (info->size != sizeof(BitmapInfoHeader) || info->planes != 1 || info->bitCount != 16 ||
      info->compression != 0 || info->width <= 0 || info->height == 0)
    return nullptr;
  int32_t height = info->height < 0 ? -info->height : info->height;
  if (height <= 0 || int64_t(info->width) * height > (int64_t(1) << 26)) return nullptr;
  void* record = Sys_HeapAlloc(sizeof(DibSection));
  if (!record) return nullptr;
  void* bits = Sys_HeapAlloc(size_t(info->width) * size_t(height) * 2);
  if (!bits) {
    Sys_HeapFree(record);
    return nullptr;
  }
  return new (record) DibSection{info->width, height, static_cast<uint16_t*>(bits)};
}

void DeleteDibSection(DibSection* dib) {
  if (!dib) return;
  Sys_HeapFree(dib->bits);
  Sys_HeapFree(dib);
}

}  // namespace

// DIVERGES(canvas-without-window-context): the original made its memory
// context compatible with the window's device context, passed in; the text
// service has no window context, so nothing is passed.
void CreatePageCanvas() {
  g_textFont = Text_CreateFont(16, 8, 700, 1, 0, "");

  compatible_hdc = Text_CreateContext();
  if (!compatible_hdc) FatalError("compatible_hdc == NULL");
  Text_SelectFont(compatible_hdc, g_textFont);

  auto* pbmi = static_cast<BitmapInfoHeader*>(Sys_HeapAlloc(kBitmapInfoSize));
  if (!pbmi) FatalError("pbmi == NULL");
  pbmi->size = sizeof(BitmapInfoHeader);
  pbmi->width = kPageCanvasWidth;
  pbmi->height = -kPageCanvasHeight;
  pbmi->planes = 1;
  pbmi->bitCount = 16;
  pbmi->compression = 0;
  font_bitmap = CreateDibSection(pbmi);
  Sys_HeapFree(pbmi);
  if (!font_bitmap) FatalError("font_bitmap == NULL");

  g_pageCanvas = {font_bitmap->width, font_bitmap->height, font_bitmap->bits};
  Text_SetTarget(compatible_hdc, font_bitmap->bits, font_bitmap->width, font_bitmap->height);
  Text_SetColor(compatible_hdc, 0xFF0000);
}

void ReleasePageCanvas() {
  // DIVERGES(canvas-release-deletes-context): the original left the context
  // itself to the end of the process; here it goes too, once nothing is
  // selected into it, so that a viewer started again in one process (the
  // tests) leaks nothing.
  if (compatible_hdc) {
    Text_SetTarget(compatible_hdc, nullptr, 0, 0);
    Text_SelectFont(compatible_hdc, nullptr);
  }
  DeleteDibSection(font_bitmap);
  font_bitmap = nullptr;
  g_pageCanvas = {0, 0, nullptr};
  Text_DeleteFont(g_textFont);
  g_textFont = nullptr;
  Text_DeleteContext(compatible_hdc);
  compatible_hdc = nullptr;
}
