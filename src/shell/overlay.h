// What the reader draws over a frame as it is presented, never into the
// page canvas: the frames a page is composed into stay exactly as they
// were, and only the picture on the screen carries it. Today that is the
// notice line ("saved art-3.txt") over the panel's bottom hint line, and
// the question before a link's address leaves the reader (address_confirm.h)
// over the middle of the text area, drawn over all the rest, and the
// finder's boxes (the search box, the page of keys, the line that offers to
// continue), drawn before the notice so that a notice shows over them;
// whatever is presented carries them.
#pragma once

#include <cstdint>

// The process clock of the frame being presented: the viewer sets it once
// a frame, and the overlay shows what is due at it (the notice of the last
// two seconds). 0 until a viewer runs, so a page composed outside the
// reader (the headless renderer) shows none.
extern uint32_t g_overlayClock;

// Draws every overlay due at g_overlayClock (and a question that is up) into surface, a locked back
// buffer of 640 x 480 words at 1280 bytes a row holding a whole presented
// frame, RGB565 when is565 and RGB555 otherwise. Draws nothing without the
// bitmap font.
void Overlay_Draw(void* surface, bool is565);
