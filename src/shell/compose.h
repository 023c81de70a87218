// Page composition: one whole screen for the current document each frame
// (panel, text rows, pictures, the hovered panel button, the scroll
// indicator), the cross-fade from the previous page, and the presentation
// on the display under the display lock. Also the panel resources and the
// fade state that the viewer loop loads and sets.
#pragma once

#include "base/magazine.h"
#include "document/document.h"
#include "resources/gif.h"
#include "resources/picture.h"

#include <cstdint>

// A panel button's hover image: a bare run of little-endian RGB555 words,
// one for each hit-map pixel of its code inside its button window, in row
// order. The whole file as LoadBinary gave it.
struct ButtonImage {
  uint8_t* data;   // owned by the viewer; null while not loaded
  int32_t length;  // bytes
};

// The screen's background and frame, "DATA/panel.png": rows 0 to 364 go
// under the text, rows 365 to 479 over the text and pictures.
extern Picture g_panel;
// The scroll indicator strip, "DATA/flow.png", at least 370 pixels wide.
extern Picture g_flow;
// The panel's hit map, "DATA/pmap.gif": a byte a screen pixel, 640 a row;
// 1 to 7 are the panel buttons.
extern GifImage g_hitMap;
// "DATA/but_1.dat" to "DATA/but_7.dat", for the codes 1 to 7.
extern ButtonImage g_buttonImages[kButtonCount];

// Set by the viewer loop when it opened a document with the cross-fade on;
// cleared by the fade.
extern int32_t g_pageChanged;
// 614400 bytes: the page as it was before the new document, blended toward
// the new page by each fade step. Taken by the viewer loop when the
// cross-fade is on, else null.
extern uint16_t* g_previousPage;

// Loads "DATA/but_1.dat" to "DATA/but_7.dat" into g_buttonImages, in that
// order, as whole files.
void Panel_LoadButtonImages();
// Releases the seven button images.
void Panel_FreeButtonImages();
// Releases the pixels of g_panel, g_hitMap and g_flow, in that order.
void Panel_FreePictures();

// The hit-map code under (x, y): the byte at y * 640 + x, or 0 for a
// position outside the screen or the map.
uint8_t HitMap_CodeAt(const GifImage* map, uint32_t x, uint32_t y);

// Composes and presents one frame of doc over panel, the text area starting
// at screen y textTop and textHeight high. Nothing is drawn or presented
// when topRow lies past the last row.
void Document_ComposePage(Document* doc, Picture panel, int32_t textTop, int32_t textHeight);

// Presents the page canvas once more as it was last composed, with what is
// drawn over it (the overlays), composing nothing and acting on no link or
// button under the pointer: for the frames in which the page beneath a
// question takes no input.
void Compose_PresentAgain();

// One fade step: previous becomes the average of itself and page (each
// 5-bit channel without its lowest bit) and is written to surface, as 5-6-5
// when g_convert565 is 1; then waits until 50 ms have passed since the step
// began.
void CrossFadeStep(uint16_t* previous, const uint16_t* page, void* surface);
