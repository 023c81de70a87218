// Row drawing and link hit-testing: one row of runs drawn into the page
// canvas, red where a link is under the pointer, spread to x 640 inside a
// justified block; and the hover scan that finds the link under the pointer.
#pragma once

#include "document/document.h"
#include "resources/picture.h"

#include <cstdint>

constexpr int kHoverTargetSize = 512;

// The pointer position of this frame, copied from InputState when the frame
// starts, so that every run of it tests the same point.
extern uint32_t g_pointerX;
extern uint32_t g_pointerY;
// The target of the link run under the pointer, or empty; cleared at the
// start of every frame.
extern char g_hoverTarget[kHoverTargetSize];
// The font row drawing last selected into compatible_hdc in this frame;
// null (no text font) at the start of a frame, so the first run selects.
extern TextFont* g_selectedFont;
// The extra character spacing of the row being drawn.
extern int32_t g_justifyExtra;

// Walks the runs from first (an index) while their y is below firstY +
// textHeight and copies the target of the first link run that strictly
// contains the pointer (parse-time extent x to xEnd, top y - firstY +
// textTop, its height) into g_hoverTarget.
void FindHoverTarget(const Document* doc, int32_t first, int32_t firstY, int32_t textTop,
                     int32_t textHeight);

// Draws the count runs of the row that starts at row, each at screen y =
// its y - firstY + textTop: GDI runs through compatible_hdc, bitmap-font
// runs into target. A link under the pointer, or with the target of the one
// under it, is drawn red, and a left click on it is carried out once
// (buttons is then 0). Bitmap-font text in a justified row is fatal
// ("BITFONTS INSIDE JUSTIFICATION BLOCK !").
void DrawTextRow(Picture target, TextRun* row, int32_t firstY, int32_t textTop, int32_t count);
