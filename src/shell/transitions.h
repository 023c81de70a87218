// The two timed full-screen sequences that open and close a run of the
// viewer: the cover dissolving in over black, and the closing picture
// wiping in from both sides while the music fades out.
#pragma once

#include <atomic>
#include <cstdint>

#include "resources/picture.h"

// The screen image the sequences build up step by step: 640 x 480 RGB555
// words, 8-byte aligned inside a block the viewer takes and releases.
extern Picture FrameBuffer;

// Loads "DATA/coverek.png", waits two seconds, dissolves it in over black
// in an XOR pattern of 256 x 256 tiles (a step every 40 ms at least), shows
// it whole and holds it five seconds. A skip (below) at any point shows the
// whole cover at once and returns, with the key and the buttons of the
// input words cleared, so that the press does nothing on the first page.
void ShowCover();

// Loads "DATA/!tavrik2.png", clears the screen and wipes the picture in,
// odd rows from the left and even rows from the right (a step every 18 ms
// at least), shows it whole, then fades the output volume from 100 to 1
// over about four seconds. A skip ends the wipe with the whole picture and
// the fade with the volume at 1 at once.
void ShowClosing();

// A press that skips the waits: a left click, Space, Enter or Esc, told by
// the window procedure on the window's thread as it arrives. Every such
// press asks the cover to end; one that arrives once the reader has been
// asked to quit also asks the closing to end (so the click on QUIT that
// started the closing does not end it).
void Transitions_SkipPressed();

// Set by Transitions_SkipPressed, read by the sequences; Reader_ResetState
// clears them for another run.
extern std::atomic<uint32_t> g_skipCover;
extern std::atomic<uint32_t> g_skipClosing;
