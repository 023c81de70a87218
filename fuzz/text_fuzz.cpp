// Text measuring and drawing with any font request, position, rectangle,
// spacing and bytes, into a small target with guard words around it.
// Input: 20 bytes of parameters, then the text.
#include "platform/text.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Little-endian and signed: bytes FF FF give -1. It reads two bytes, so the caller checks the size
// first.
int16_t Int16(const uint8_t* p) { return int16_t(p[0] | p[1] << 8); }

const char* const kFaces[] = {"",
                              "Arial",
                              "Times New Roman",
                              "Courier New",
                              "Comic Sans MS",
                              "NoSuchFace",
                              "\xC4\xE4\x01\x7F",
                              "                                "};
// The count matches the % 8 that picks an entry, as with kFaces; change them together.
const int32_t kCodePages[] = {437, 850, 852, 866, 737, 857, 775, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 20) return 0;
  int32_t height = int8_t(data[0]);
  int32_t width = int8_t(data[1]) / 4;
  int32_t weight = data[2] * 4;
  int32_t italic = data[3] & 1, underline = (data[3] >> 1) & 1;
  // Dividing by 64 leaves -512 to 511, so text can start well outside the 64 by 48 target on
  // either side.
  int32_t x = Int16(data + 4) / 64, y = Int16(data + 6) / 64;
  int32_t left = Int16(data + 8) / 256, top = Int16(data + 10) / 256;
  // Nothing orders the edges, so right may lie left of left, and bottom above top.
  int32_t right = Int16(data + 12) / 256, bottom = Int16(data + 14) / 256;
  int32_t extra = int8_t(data[16]) / 8;
  auto align = TextAlign(data[17] % 3);
  const char* face = kFaces[data[18] % 8];
  Text_SetCodePage(kCodePages[data[19] % 8]);
  const char* text = reinterpret_cast<const char*>(data + 20);
  // The text has no terminator, so its length goes with it; 20 input bytes give length 0.
  int32_t length = int32_t(size - 20);

  constexpr int32_t W = 64, H = 48, kGuard = 2048;
  // 2048 guard words, 32 rows' worth, lie on each side of the 3072 pixels: 7168 in all.
  std::vector<uint16_t> words(size_t(W) * H + 2 * kGuard, 0xA5A5);
  uint16_t* pixels = words.data() + kGuard;
  std::memset(pixels, 0, size_t(W) * H * 2);

  TextFont* font = Text_CreateFont(height, width, weight, italic, underline, face);
  TextContext* c = Text_CreateContext();
  Text_SetTarget(c, pixels, W, H);
  Text_SelectFont(c, font);
  Text_SetColor(c, 0xFFFFFF);
  Text_SetCharacterExtra(c, extra);
  int32_t widths[256];
  Text_GetCharWidths(c, 0, 255, widths);
  int32_t cx = 0, cy = 0;
  Text_GetExtent(c, text, length, &cx, &cy);
  Text_Out(c, x, y, text, length);
  Text_DrawInRect(c, text, length, left, top, right, bottom, align);
  // Deselected first, so that the context no longer holds the font when both are deleted.
  Text_SelectFont(c, nullptr);
  Text_DeleteContext(c);
  Text_DeleteFont(font);
  Text_SetCodePage(0);

  // Walks both guards inwards: i = 2047 checks words 2047 and 5120, the target's direct
  // neighbours.
  for (int32_t i = 0; i < kGuard; i++)
    if (words[size_t(i)] != 0xA5A5 || words[words.size() - 1 - size_t(i)] != 0xA5A5) std::abort();
  return 0;
}
