// The default face as a bitmap font, through the text service.
#include "common/tool_font.h"

#include "platform/text.h"

#include <algorithm>

// Draws each of the 256 byte values alone into one reused 8 x 16 cell of 16-bit pixels, then packs
// it into 16 bytes, one per row.
std::vector<uint8_t> ToolFont_RasteriseFnt() {
  std::vector<uint8_t> fnt(4096, 0);
  TextFont* font = Text_CreateFont(16, 8, 400, 0, 0, "");
  TextContext* c = Text_CreateContext();
  if (!font || !c) {
    if (c) Text_DeleteContext(c);
    if (font) Text_DeleteFont(font);
    return {};
  }
  std::vector<uint16_t> cell(8 * 16);
  Text_SetTarget(c, cell.data(), 8, 16);
  Text_SelectFont(c, font);
  Text_SetColor(c, 0xFFFFFF);
  for (int ch = 0; ch < 256; ch++) {
    // Without clearing, pixels of the previous glyph would stay set.
    std::fill(cell.begin(), cell.end(), 0);
    char byte = char(ch);
    Text_Out(c, 0, 0, &byte, 1);
    for (int r = 0; r < 16; r++)
      for (int k = 0; k < 8; k++)
        if (cell[r * 8 + k]) fnt[ch * 16 + r] |= uint8_t(0x80 >> k);
  }
  Text_SelectFont(c, nullptr);
  Text_DeleteContext(c);
  Text_DeleteFont(font);
  return fnt;
}
