// The two timed full-screen sequences that open and close a run of the
// viewer: the cover dissolving in over black, and the closing picture
// wiping in from both sides while the music fades out.
#pragma once

#include "resources/picture.h"

// The screen image the sequences build up step by step: 640 x 480 RGB555
// words, 8-byte aligned inside a block the viewer takes and releases.
extern Picture FrameBuffer;

// Loads "DATA/coverek.png", waits two seconds, dissolves it in over black
// in an XOR pattern of 256 x 256 tiles (a step every 40 ms at least), shows
// it whole and holds it five seconds.
void ShowCover();

// Loads "DATA/!tavrik2.png", clears the screen and wipes the picture in,
// odd rows from the left and even rows from the right (a step every 18 ms
// at least), shows it whole, then fades the output volume from 100 to 1
// over about four seconds.
void ShowClosing();
