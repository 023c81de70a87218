// The page canvas: the 640x480 RGB555 picture every page is composed in,
// the text drawing context whose target it is, and the default text font
// that every document starts with.
#pragma once

#include "base/magazine.h"
#include "platform/text.h"
#include "resources/picture.h"

#include <cstdint>

constexpr int32_t kPageCanvasWidth = kScreenWidth;
constexpr int32_t kPageCanvasHeight = kScreenHeight;

// The canvas: 640 x 480 RGB555 words, rows top to bottom with no gap (1280
// bytes a row). Its pixels are the bitmap selected into compatible_hdc, so
// text drawn there lands in them. Zero width and height and null pixels
// while no canvas exists. Owned by this module.
extern Picture g_pageCanvas;

// The context all document text is measured and drawn through. After
// CreatePageCanvas: g_textFont selected, the canvas as target, transparent
// background, text colour 0xFF0000 (pure blue; every run sets its own).
extern TextContext* compatible_hdc;

// Height 16, width 8, weight 700, italic, no underline, the default face:
// the starting style of every document. Documents never delete it.
extern TextFont* g_textFont;

// Makes g_textFont, compatible_hdc and the canvas, in that order. Failures
// are fatal: "compatible_hdc == NULL", "pbmi == NULL" (no room for the
// bitmap description), "font_bitmap == NULL" (no canvas bitmap); the steps
// after a failed one are not attempted.
void CreatePageCanvas();

// Releases the canvas bitmap, then g_textFont, then the context; all three
// are null (and the canvas empty) afterwards.
void ReleasePageCanvas();
