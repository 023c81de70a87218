// The display service: the screen the reader takes for itself, 640 x 480
// pixels of 16 bits with a front and a back buffer that are flipped, in the
// terms of the full-screen device the display operations were written for.
//
// Backends: display_real.cpp (SDL: the viewer thread fills an in-memory back
// buffer and a flip hands it to the main thread, which uploads and presents
// it) and display_memory.cpp, a memory device that records every flipped
// frame and can be told to refuse a depth, report another red mask, lose a
// surface, fail a lock or report another pitch (display_memory.h).
//
// Each operation gives true on success and false on failure, as the device's
// result codes did; the reader decides what a failure means. Callers
// serialise their use of one device (the reader's g_displayLock).
#pragma once

#include <cstdint>

struct DisplayDevice;   // the device: the screen's mode and its surfaces
struct DisplaySurface;  // a surface: the primary one or its back buffer

// The device for the default display; null when there is none.
DisplayDevice* Display_CreateDevice();

// Takes the screen for window (the reader's g_hWnd) alone, full-screen.
bool Display_SetCooperativeLevel(DisplayDevice* device, void* window);

// Sets the mode width x height at bitsPerPixel (15 or 16), the default
// refresh rate. False when the display refuses the mode.
bool Display_SetMode(DisplayDevice* device, int32_t width, int32_t height, int32_t bitsPerPixel);

// Creates the primary surface as a flipping chain with one back buffer;
// null on failure.
DisplaySurface* Display_CreatePrimary(DisplayDevice* device);

// The back buffer attached to the primary surface; null on failure.
DisplaySurface* Display_GetBackBuffer(DisplaySurface* primary);

// The red mask of the mode in force: 0x7C00 for 5-5-5 pixels, 0xF800 for
// 5-6-5. False when the mode cannot be read.
bool Display_GetRedMask(DisplayDevice* device, uint32_t* redMask);

// True when the surface was taken away (another program had the screen);
// its contents are then undefined until it is restored and drawn again.
bool Display_IsLost(DisplaySurface* surface);
bool Display_Restore(DisplaySurface* surface);

// Locks the whole surface, waiting while it is busy: *pixels gets its first
// row and *pitch the distance between rows in bytes. False (and nothing
// given) when it cannot be locked.
bool Display_Lock(DisplaySurface* surface, void** pixels, int32_t* pitch);
bool Display_Unlock(DisplaySurface* surface);

// How a flip shows the back buffer.
constexpr uint32_t DISPLAY_FLIP_WAIT = 1;     // at the next retrace, retrying while busy
constexpr uint32_t DISPLAY_FLIP_NOVSYNC = 8;  // at once, no retrace wait, no retry

// Shows the back buffer of the primary surface; the buffers change roles.
bool Display_Flip(DisplaySurface* primary, uint32_t flags);

// Releases the primary surface, and with it its back buffer.
void Display_ReleasePrimary(DisplaySurface* primary);
// Releases the device: the screen and the desktop's mode are given back.
void Display_ReleaseDevice(DisplayDevice* device);
