// Sprite blitting: the clipped copy of a picture with 0 as its transparent
// key, as document pictures are drawn onto the page.
#pragma once

#include "resources/picture.h"

#include <cstdint>

// Copies the top-left (x1 - x0) x (y1 - y0) pixels of source into target
// with their corner at (x0, y0). Nothing is drawn when x0 or y0 lies beyond
// the target's width or height, the rectangle is larger than the source, or
// x1 or y1 is negative. The right and bottom edges clip at the target's;
// rows above clipTop (and above the target's top) are skipped; columns left
// of the target are cut.
//
// Transparency is decided per pair of pixels, left to right, after an odd
// leading pixel that is tested alone: a pair is written whole unless both
// of its pixels are 0, so a 0 beside a visible pixel is drawn, as black.
void BlitSprite(Picture source, Picture target, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                int32_t clipTop);
