// The panel's parts of a frame, drawn into the page canvas by composition.
#pragma once

#include <cstdint>

// The hover image of the panel button whose hit-map code lies under the
// pointer: every pixel of that code in the button's window (rows 376 to
// 479, columns 100 to 199 for codes 1 to 4, 300 to 374 for 5 to 7) takes
// the next word of the button's image, until the image ends.
void Panel_DrawButtonHover(uint16_t* canvas, uint32_t pointerX, uint32_t pointerY);

// The strip offset for a document of lineCount lines shown from topRow:
// 185 at the top of a long document down to 0 at its end, 92 for a
// document of at most 19 lines.
int32_t Panel_ScrollIndicatorOffset(int32_t lineCount, int32_t topRow);

// Copies 185 pixels from column offset of every row of g_flow to x 13,
// y 6 + row of the canvas.
void Panel_DrawScrollIndicator(uint16_t* canvas, int32_t offset);
