// Finding and returning: the search over every page (Ctrl+F or /), the
// bookmarks (B), the page of keys (?), and continuing where the reader
// stopped (the line on the contents page, R, --resume), kept per magazine
// in the user's state folder.
//
// The window procedure hands these their keys, characters and clicks on
// the window's thread: a key that opens a box, and everything while one is
// up, is theirs and goes nowhere else (so X and S typed into the search
// line neither quit nor export). The viewer runs them once a frame and
// draws them over the presented frame. With none of their keys pressed
// they change no frame, except for the line that offers to continue on the
// contents page when an earlier run left a place to continue from.
#pragma once

#include "base/input.h"

#include <cstdint>
#include <string>

enum FinderMode : uint32_t {
  FINDER_CLOSED = 0,
  FINDER_SEARCH = 1,  // the search box is up and takes the typing
  FINDER_HELP = 2,    // the page of keys is up; any key or click closes it
};
// Which box is up. The window's thread opens one (and closes it on the keys
// that close it), so that the very next key already goes to it; the viewer
// closes one it is done with.
extern SharedWord g_finderMode;

// From the command line, before the viewer starts: the folder the state
// files are kept in ("" keeps none), the magazine's path (its tavrik.rs, or
// author mode's tree) and whether --resume asked to continue at once.
void Finder_Configure(const std::string& stateFolder, const std::string& magazine, bool resume);

// After Finder_Configure, before the music starts: the reader's volume as
// the magazine's last run left it (kept beside its place), when one was kept.
void Finder_RestoreVolume();

// --- On the window's thread ---------------------------------------------------

// A key-down; true when it is the finder's (it opens a box, or one is up):
// it is then nothing else's.
bool Finder_WindowKeyDown(uint32_t virtualKey, bool ctrl);
// A key-up.
void Finder_WindowKeyUp(uint32_t virtualKey);
// A character typed (WM_CHAR); true when it is the finder's.
bool Finder_WindowChar(uint32_t character);
// A mouse message at (x, y) with its buttons; true when the finder takes
// its buttons (a box is up, or the press that closed one is still held):
// the position is still the viewer's, the buttons not.
bool Finder_WindowMouse(uint32_t message, uint32_t buttons, int32_t x, int32_t y);
// A turn of the wheel (120ths of a notch); true when the finder takes it.
bool Finder_WindowWheel(int32_t turn);

// --- On the viewer's thread -------------------------------------------------------

// The first document is open: reads the magazine's state, offers to
// continue (or continues at once with --resume).
void Finder_Start();
// Once a frame, after the composition and before the page's own use of the
// mouse: a press on the line that offers to continue is taken there.
void Finder_TakeClick();
// Once a frame, at its end, with the frame's key: B, R (or the press
// taken), what the boxes were given; the first frame starts building the
// index.
void Finder_Frame(uint32_t key);
// True while a box is up: the S key exports nothing then.
bool Finder_TakesTyping();
// Draws what is up over a presented frame (640 x 480 words at 1280 bytes a
// row, RGB565 when is565).
void Finder_Draw(void* surface, bool is565);
// The reader quits (X, QUIT, a close by the system): the place and the
// bookmarks are written to the state file, the index's thread stopped.
void Finder_Stop();

// Back to the state of a new process, for another run in the same one.
void Finder_Reset();
