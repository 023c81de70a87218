// The display operations: the exclusive 640 x 480 screen at 15 bits a pixel
// (or 16), its flipping pair of surfaces, whole-frame presentation for the
// cover and closing sequences, and the release at shut-down. Page
// composition uses the same objects itself, under the same lock.
#pragma once

#include "base/magazine.h"
#include "platform/display.h"

#include <cstdint>
#include <mutex>

// The device and its two surfaces; null while the display is closed. Every
// use of them happens while g_displayLock is held.
extern DisplayDevice* g_pDD;
extern DisplaySurface* g_pDDSPrimary;
extern DisplaySurface* g_pDDSBack;

// 1 when the display's pixels are 5-6-5 and every frame is converted on its
// way to the back buffer; set once by OpenDisplay.
extern int32_t g_convert565;

// Guards the display objects between the main thread (start-up, shut-down)
// and the viewer thread (every presentation). Re-entrant for its holder.
extern std::recursive_mutex g_displayLock;

// The row distance of a back buffer that a whole frame can be copied into.
constexpr int32_t kDisplayPitch = 1280;
// One whole frame: 640 x 480 pixels of 16 bits.

// Takes the screen for window, sets 640 x 480 at 15 bits (16 when 15 is
// refused), makes the flipping pair and decides g_convert565 from the red
// mask of the mode. Each step is traced; every failure is fatal.
void OpenDisplay(void* window);

// Shows one whole RGB555 frame of length bytes (always kFrameBytes): under
// the lock, restores lost surfaces, copies or converts the frame into the
// back buffer and flips, waiting for the retrace. A failed lock still flips.
void PresentFrame(const void* pixels, int32_t length);

// Releases the surfaces and the device; the desktop gets its mode back.
void CloseDirectDraw();

// Restores the primary surface and then the back buffer when the display
// was taken away. Called with g_displayLock held.
void Screen_RestoreLostSurfaces();
