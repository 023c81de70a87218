// The viewer: the body of the viewer thread. It shows the cover, loads the
// panel artwork, opens the main menu and then runs one pass per frame:
// compose and present the page, export on S, scroll, follow links, go back
// through a history of 32 documents and act on the panel's buttons, until
// the reader quits; then the closing sequence and the release of it all.
#pragma once

#include <atomic>
#include <cstdint>
#include "base/magazine.h"

#include "base/input.h"
#include "document/document.h"

// One document left for another: its name and the row it was shown from.
struct HistoryEntry {
  char name[kDocumentNameSize];
  int32_t topRow;
};

// The screen record: every full-screen buffer has these dimensions, and the
// width is the stride the hit map is read with.
struct ScreenRecord {
  int32_t width;
  int32_t height;
};
extern ScreenRecord g_screen;

// The document on screen; exactly one from the first open to the teardown.
extern Document* g_document;
// Documents left by following links, newest at g_historyTop (-1: none).
extern HistoryEntry g_history[kHistorySize];
extern int32_t g_historyTop;

// Set by panel code 5 and by the X key on the window's thread; ends the
// loop before the next frame. Never cleared.
extern SharedWord g_quitRequested;

// What the viewer wants done with the mouse cursor, which belongs to the
// window's thread: the window procedure carries it out on its next mouse
// message and sets it back to none.
enum CursorRequest : uint32_t { CURSOR_NONE = 0, CURSOR_HIDE = 1, CURSOR_SHOW = 2 };
extern SharedWord g_cursorRequest;

// Input words of the reader's own, beside InputState, written by the window
// procedure on the window's thread and read by the viewer:
// the left button's presses so far (WM_LBUTTONDOWN), so that a press is told
// from the same button still held;
extern SharedWord g_leftPresses;
// the wheel's turns not yet scrolled, in 120ths of a notch, away from the
// reader positive (the viewer takes them whole each frame);
extern std::atomic<int32_t> g_wheelTurn;
// 1 when Shift was down at the last key-down (Shift+Space pages up).
extern SharedWord g_keyShifted;

// Rows the wheel scrolls a notch.
constexpr int32_t kWheelRowsPerNotch = 3;

// Runs the viewer from the cover to the release of everything it loaded.
void ViewerMain();

// The viewer's loading, in its order: the panel and its strip, the bitmap
// font, the hit map, the button images, and the page canvas. Failures are
// fatal inside. The headless renderer loads a page's world with it too.
void Viewer_LoadResources();
// Releases, in the viewer's order, the bitmap font, g_document, the frame
// buffer's block, the panel pictures, the page canvas, the previous page
// of the cross-fade, the button images and the picture cache; whatever
// was never loaded is skipped, so a half-made start is released too.
void Viewer_ReleaseResources();

// Opens name through the ordinary open (the page on screen goes into the
// history, the cross-fade runs when it is on) and shows it from row: a hit
// of the search, a bookmark.
void Viewer_OpenAt(const char* name, int32_t row);
// Puts doc on the screen in place of the document there, with the
// cross-fade when it is on; the history is the caller's (continuing where
// an earlier run stopped sets it).
void Viewer_Show(Document* doc);
