// A bitmap font for the tools where a magazine has none: the default text
// face rasterised into the reader's 8 x 16 cells.
#pragma once

#include <cstdint>
#include <vector>

// The 4096 bytes of a .fnt file (256 glyphs of 16 rows, the leftmost pixel
// in the top bit) drawn from the default face (an empty face name) in the
// text service's code page; empty when the face cannot be made.
std::vector<uint8_t> ToolFont_RasteriseFnt();
